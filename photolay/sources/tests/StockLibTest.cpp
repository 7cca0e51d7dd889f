// The stock photo library on tables written by python3-dbf: 150 thumbnails in two series, memos
// with leading bytes, an empty one, one longer than 64 KB and a damaged one, and a picture that the
// picture table lacks.
#include "sources/StockLibSource.h"

#include "HostDouble.h"

#include <gtest/gtest.h>
#include <testkit/HostPath.h>
#include <testkit/Judge.h>
#include <testkit/TempDir.h>

namespace {

const char* const kMakeTables = R"(import dbf, os, struct, sys
d = sys.argv[1]
def bmp(w, h, seed):
    stride = (w * 3 + 3) & ~3
    rows = b''.join(b''.join(bytes([(x + seed) % 256, y % 256, seed % 256]) for x in range(w)).ljust(stride, b'\0')
                    for y in range(h))
    dib = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(rows), 0, 0, 0, 0) + rows
    return b'BM' + struct.pack('<IHHI', 14 + len(dib), 0, 0, 54) + dib
t = dbf.Table(os.path.join(d, 'MPBMP.DBF'), 'mpfile C(10); mpbitmp G', dbf_type='fp')
t.open(dbf.READ_WRITE)
for i in range(150):
    if i == 0: memo = b'\x07' * 6 + bmp(124, 82, i)
    elif i == 1: memo = b''
    elif i == 2: memo = bmp(160, 140, i)
    elif i == 3: memo = b'BM' + b'\xff' * 40
    else: memo = bmp(20, 10, i)
    name = '..\\X' if i == 6 else '%d' % (123500 + i)
    t.append((name, memo))
t.close()
p = dbf.Table(os.path.join(d, 'MPPICT.DBF'), 'mpfile C(10); mpsize C(10); mptitle C(40)', dbf_type='db3')
p.open(dbf.READ_WRITE)
for i in reversed(range(150)):
    if i != 5: p.append(('%d' % (123500 + i), '%d' % (700000 + i), 'Picture %d' % i))
p.close()
s = dbf.Table(os.path.join(d, 'MPSERIES.DBF'), 'msseriekey C(10); mstitle C(30)', dbf_type='db3')
s.open(dbf.READ_WRITE)
s.append(('123600', 'Hills'))
s.append(('123500', 'Harbours'))
s.close()
)";

struct Library {
    testkit::TempDir dir;
    std::string path;
    Library()
    {
        CreateDirectoryA((dir.Path() + "\\LIBRARY").c_str(), nullptr);
        const std::string script = dir.Write("make.py", kMakeTables);
        const auto made = testkit::RunJudge("/usr/bin/python3 " + testkit::Quote(testkit::HostPath(script)) + " "
            + testkit::Quote(testkit::HostPath(dir.Path() + "\\LIBRARY")));
        EXPECT_EQ(made.exitCode, 0) << made.output;
        path = dir.Path() + "\\LIBRARY\\MPBMP.DBF";
    }
};

} // namespace

TEST(StockLibrary, SeriesNamesSizesTitlesAndThumbnails)
{
    Library lib;
    RecordingHost host;
    CString path = (lib.dir.Path() + "\\").c_str();
    CImageSource* raw = nullptr;
    ASSERT_EQ(DetectSource(path, &raw, host), kindStockLibrary);
    std::unique_ptr<CStockLibSource> source(static_cast<CStockLibSource*>(raw));
    EXPECT_EQ(source->GetImageCount(), 100);
    // The library lies in a folder: its pictures are looked for beside it, not at the drive's root.
    EXPECT_EQ((source->m_strRoot + source->m_strImageFolder).Str(), lib.dir.Path() + "\\VELTRIX\\");
    // The default series 1000 matches no block: the first is shown.
    EXPECT_EQ(source->m_nBase, 0);
    ASSERT_EQ(host.combo.items.size(), 2u);
    EXPECT_TRUE(host.combo.shown);
    CString name;
    ASSERT_TRUE(source->GetImageName(1, name));
    EXPECT_EQ(name.Str(), "123500.PCD");
    EXPECT_FALSE(source->GetImageName(7, name)); // "..\X" would lead out of VELTRIX
    CString disc;
    source->GetDiscProperty(propName, disc);
    EXPECT_EQ(disc.Str(), "VELTRIX_123_5");
    EXPECT_EQ(source->GetImageSize(5), 700004u);
    EXPECT_EQ(source->GetImageDescription(5).Left(9).Str(), "Picture 4");
    // Picture 123505 has no record: no other picture's size or title.
    EXPECT_EQ(source->GetImageSize(6), 0u);
    EXPECT_EQ(source->GetImageDescription(6).Str(), "");

    std::unique_ptr<CDib> first(source->GetThumbnail(1));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Width(), 124);
    EXPECT_EQ(first->m_nBitCount, 24u);
    std::unique_ptr<CDib> empty(source->GetThumbnail(2));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Width(), 32);
    for (DWORD i = 0; i < 32 * 96; ++i)
        ASSERT_EQ(empty->m_pBits[i], 0) << i;
    std::unique_ptr<CDib> large(source->GetThumbnail(3));
    ASSERT_TRUE(large);
    EXPECT_EQ(large->Width(), 160);
    EXPECT_GT(large->m_dwSize, 65535u);
    EXPECT_EQ(source->GetThumbnail(4), nullptr);
    host.palette = TRUE;
    std::unique_ptr<CDib> dithered(source->GetThumbnail(5));
    ASSERT_TRUE(dithered);
    EXPECT_EQ(dithered->m_nBitCount, 8u);

    // The second series holds 50 pictures: the rest have no name.
    source->SelectSeries(123600, &host.combo);
    EXPECT_EQ(source->m_nBase, 100);
    EXPECT_EQ(source->GetGroupName(1).Str(), "Hills");
    int named = 0;
    for (WORD n = 1; n <= 100; ++n)
        named += source->GetImageName(n, name) ? 1 : 0;
    EXPECT_EQ(named, 50);
    EXPECT_EQ(source->GetThumbnail(51), nullptr);
    source.reset();
    EXPECT_FALSE(host.combo.shown);
}

TEST(StockLibrary, AMissingTableLeavesNoImages)
{
    Library lib;
    DeleteFileA((lib.dir.Path() + "\\LIBRARY\\MPSERIES.DBF").c_str());
    RecordingHost host;
    CStockLibSource source(lib.path.c_str(), host);
    EXPECT_EQ(source.GetImageCount(), 0);
    CString name;
    EXPECT_FALSE(source.GetImageName(1, name));
    EXPECT_EQ(source.GetThumbnail(1), nullptr);
}
