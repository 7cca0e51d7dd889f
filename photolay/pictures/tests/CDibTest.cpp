// The picture object over global memory: its stored form refuses damage with the archive's
// exception and leaves an empty picture, its .bmp files satisfy ImageMagick, and the conversions
// reach the block.
#include "pictures/CDib.h"
#include "pictures/Dither236.h"

#include <classlib/CMemFile.h>
#include <classlib/Exceptions.h>
#include <gtest/gtest.h>

#include <memory>
#include <testkit/HostPath.h>
#include <testkit/Judge.h>
#include <testkit/TempDir.h>

#include <cstring>

namespace {

// The archive lives in an inner block so that it is flushed and gone before the file's bytes are
// read.
std::vector<BYTE> Store(CDib& dib)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        dib.Serialize(ar);
        ar.Close();
    }
    return file.GetBytes();
}

// Loads `bytes`; the cause of the archive exception, or 0 when none was thrown.
int Load(std::vector<BYTE> bytes, CDib& dib)
{
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive ar(&file, CArchive::load);
    try {
        dib.Serialize(ar);
    } catch (CArchiveException* e) {
        // The cause must be read before Delete, which disposes of the exception object.
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return 0;
}

} // namespace

// The stored form is two magic bytes, a 32-bit little-endian block length and the block itself.
// The test reads back what it wrote, then damages the magic, the length and the header in turn,
// and lastly cuts the stream at every length.
TEST(StoredDib, RoundTripEmptyFormAndDamage)
{
    CDib picture(5, 3, 24);
    // A mark in the first pixel byte shows that the pixels travel too, not just the header.
    picture.m_pBits[0] = 77;
    const std::vector<BYTE> stored = Store(picture);
    ASSERT_EQ(stored.size(), 6 + picture.m_dwSize);
    EXPECT_EQ(stored[0], 0x42);
    EXPECT_EQ(stored[1], 0x41);
    CDib back;
    ASSERT_EQ(Load(stored, back), 0);
    EXPECT_EQ(back.m_dwSize, picture.m_dwSize);
    EXPECT_EQ(back.m_pBits[0], 77);

    CDib empty;
    // No block follows, so an empty picture is the magic and a length of 0.
    EXPECT_EQ(Store(empty), (std::vector<BYTE> {0x42, 0x41, 0, 0, 0, 0}));

    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        bool archiveError;
    };
    std::vector<BYTE> badMagic = stored;
    badMagic[0] = 0x43;
    std::vector<BYTE> longer = stored;
    // Rows of 15 bytes pad to 16, so the block is 40 + 48 = 88 bytes and the low length byte goes
    // to 89 without a carry.
    longer[2] += 1; // one byte more than follows
    std::vector<BYTE> badHeader = stored;
    // The offset is the 6 bytes before the block plus the place of the bit count in the header.
    badHeader[6 + 14] = 16; // 16 bits a pixel
    // The length reads as 0xFFFFFFF0 with no data after it.
    std::vector<BYTE> huge = {0x42, 0x41, 0xF0, 0xFF, 0xFF, 0xFF};
    std::vector<BYTE> wrongMagicEmpty = {0x00, 0x00, 0, 0, 0, 0};
    const Case cases[] = {{"magic", badMagic, true}, {"length past the end", longer, true}, {"header", badHeader, true},
        {"4 GB length", huge, true}, {"empty with a wrong magic", wrongMagicEmpty, true}};
    for (const Case& c : cases) {
        // Starting from a filled picture shows what a failed load does to the old one: it may be
        // emptied or keep its size, but not end up with another.
        CDib dib(2, 2, 8);
        EXPECT_NE(Load(c.bytes, dib), 0) << c.what;
        EXPECT_TRUE(dib.IsEmpty() || dib.m_dwSize == CDib(2, 2, 8).m_dwSize) << c.what;
    }
    // n stops short of the full size, so each stream lacks at least its last byte; n = 0 is an
    // empty stream.
    for (std::size_t n = 0; n < stored.size(); ++n) {
        CDib dib;
        EXPECT_NE(Load(std::vector<BYTE>(stored.begin(), stored.begin() + std::ptrdiff_t(n)), dib), 0) << n;
    }
}

TEST(BitmapFile, ImageMagickReadsItWithoutComplaintAndAFailedWriteSaysSo)
{
    testkit::TempDir dir;
    CDib picture(31, 7, 24); // rows of 93 bytes padded to 96
    // Fills the pixel bytes of the first stored row, the bottom one, and leaves its 3 padding
    // bytes alone.
    for (DWORD i = 0; i < 31 * 3; ++i)
        picture.m_pBits[i] = BYTE(i * 5);
    const std::string path = dir.File("picture.bmp");
    {
        // The inner block closes the file before it is read back.
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        ASSERT_TRUE(picture.WriteBitmapFile(&file, TRUE));
    }
    const std::string bytes = testkit::ReadFile(path);
    // The block is 40 + 7 * 96 = 712 bytes, so the file has 726.
    ASSERT_EQ(bytes.size(), 14 + picture.m_dwSize);
    // The two low bytes of the length field are enough for 726. The BYTE casts keep a char above
    // 127 from extending its sign into the sum.
    EXPECT_EQ(std::uint32_t(BYTE(bytes[2]) | BYTE(bytes[3]) << 8), bytes.size());
    // With -regard-warnings a mere warning from ImageMagick also gives a non-zero exit code.
    const auto id
        = testkit::RunJudge("identify -regard-warnings -format '%w %h' " + testkit::Quote(testkit::HostPath(path)));
    EXPECT_EQ(id.exitCode, 0) << id.output;
    EXPECT_EQ(id.output, "31 7");

    CDib empty;
    CFile file(dir.File("empty.bmp").c_str(), CFile::modeCreate | CFile::modeWrite);
    EXPECT_FALSE(empty.WriteBitmapFile(&file, TRUE));
    CFile readOnly(path.c_str(), CFile::modeRead);
    // The write error has to arrive as FALSE; an exception leaving the call would fail the test.
    EXPECT_FALSE(picture.WriteBitmapFile(&readOnly, TRUE));
}

TEST(Conversions, DitherTurnCopyAndScaleReachTheBlock)
{
    CDib tall(2, 3, 24);
    std::memset(tall.m_pBits, 255, tall.m_dwSize - 40);
    std::unique_ptr<CDib> turned(tall.MakeTransposed());
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->Width(), 3);
    EXPECT_EQ(turned->Height(), 2);
    // The result is 3 x 2, wider than high, and only portrait pictures are turned.
    EXPECT_EQ(turned->MakeTransposed(), nullptr);

    CDib copy(tall);
    copy.DitherTo236(FALSE, FALSE); // true colour: stays 24 bits
    EXPECT_EQ(copy.m_nBitCount, 24u);
    copy.DitherTo236(TRUE);
    EXPECT_EQ(copy.m_nBitCount, 8u);
    // Rows of 2 indexes pad to 4 bytes, and there are 3 of them.
    EXPECT_EQ(copy.m_dwSize, 3u * 4 + pictures::kDitherHeadRoom);
    EXPECT_EQ(copy.m_pBits[0], 215); // white

    CDib small(1, 1, 8);
    small.StretchFrom(copy);
    EXPECT_EQ(small.m_pBits[0], 215);

    // The handle belongs to the caller, hence the GlobalFree below.
    HGLOBAL h = copy.CopyToGlobal();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), copy.m_dwSize);
    GlobalFree(h);
    EXPECT_EQ(CDib().CopyToGlobal(), nullptr);
    // A failed construction is reported through m_nError and leaves an object that can still be
    // asked.
    EXPECT_EQ(CDib(0, 4, 8).m_nError, CDib::errDimensions);
    // The first four bytes give a header size of 0, which is neither the info nor the core size.
    const BYTE junk[8] = {};
    EXPECT_EQ(CDib(junk, sizeof junk).m_nError, CDib::errLibrary);
}

namespace {

// A memory device context holding a 24-bit DIB section of w x h.
struct Canvas {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    void* bits = nullptr;
    Canvas(int w, int h)
    {
        BITMAPINFO info {};
        // A positive height makes the section bottom-up, the same row order as the pictures.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bitmap);
    }
    ~Canvas()
    {
        // A bitmap should not be deleted while it is selected into a device context, so the old
        // one goes back in first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
    CDC* Dc() const { return CDC::FromHandle(dc); }
};

} // namespace

TEST(Drawing, DrawCaptureCellAndDragBitmap)
{
    CDib picture(6, 4, 24);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            // Blue follows the column and green the stored row, so a mirrored or upside-down
            // drawing would show. A row is 18 bytes padded to 20.
            BYTE* p = picture.m_pBits + y * 20 + x * 3;
            p[0] = BYTE(40 * x);
            p[1] = BYTE(60 * y);
            p[2] = 200;
        }
    Canvas canvas(6, 4);
    ASSERT_TRUE(picture.Draw(canvas.Dc(), 0, 0));
    // Stored row 0 is the bottom row on the screen.
    EXPECT_EQ(canvas.At(5, 3), RGB(200, 0, 200));
    CDib captured(canvas.Dc(), 24, FALSE);
    ASSERT_FALSE(captured.IsEmpty());
    ASSERT_EQ(captured.m_dwSize, picture.m_dwSize);
    // Compares whole rows, so the 2 padding bytes of each must match too.
    EXPECT_EQ(0, std::memcmp(captured.m_pBits, picture.m_pBits, 4 * 20));
    EXPECT_FALSE(CDib().Draw(canvas.Dc(), 0, 0));

    Canvas cell(40, 30);
    ASSERT_TRUE(picture.DrawInCell(cell.Dc(), 0, 0, 40, 30, 3, TRUE));
    EXPECT_EQ(cell.At(3, 3), RGB(166, 202, 240)); // the selected background
    // (40 - 6) / 2 = 17 and (30 - 4) / 2 = 13; adding 5 and 3 reaches the bottom right pixel, the
    // one checked on the canvas above.
    EXPECT_EQ(cell.At(17 + 5, 13 + 3), RGB(200, 0, 200)); // the picture, centred at (17, 13)
    EXPECT_EQ(cell.At(0, 10), GetSysColor(COLOR_BTNHIGHLIGHT) & 0xFFFFFF); // the raised frame
    // An empty picture still counts as a drawn cell, unlike Draw, which returns false for it.
    EXPECT_TRUE(CDib().DrawInCell(cell.Dc(), 0, 0, 40, 30, 3, FALSE));

    int w = 0, h = 0;
    // The caller owns the bitmap, here through the unique_ptr.
    std::unique_ptr<CBitmap> drag(picture.MakeBitmap(canvas.Dc(), w, h));
    ASSERT_NE(drag, nullptr);
    ASSERT_NE(drag->GetSafeHandle(), nullptr);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(CDib().MakeBitmap(canvas.Dc(), w, h), nullptr);
    // w held 6 from the call before, so the failed call must have cleared it.
    EXPECT_EQ(w, 0);
}

// A 24-bit picture 7 pixels wide whose top row lacks its 3 padding bytes is completed with zeros;
// one that lacks more is refused.
TEST(FromFile, RowsWithoutTheirLastPaddingAreCompleted)
{
    CDib whole(7, 3, 24);
    for (int row = 0; row < 3; ++row)
        std::memset(whole.m_pBits + row * 24, 9, 21); // 21 bytes of pixels, 3 of padding
    // The block is 40 + 72 = 112 bytes. The top row is stored last, so the 3 bytes taken off are
    // its padding.
    std::vector<BYTE> trimmed(whole.m_pDib, whole.m_pDib + whole.m_dwSize - 3);
    CMemFile file(trimmed.data(), UINT(trimmed.size()));
    CDib read(&file, DWORD(trimmed.size()));
    ASSERT_FALSE(read.IsEmpty());
    ASSERT_EQ(read.m_dwSize, whole.m_dwSize);
    EXPECT_EQ(0, std::memcmp(read.m_pDib, whole.m_pDib, whole.m_dwSize));

    // Twenty bytes are more than the last row's padding, so pixels are lost as well;
    // CompletedDibSize tolerates 3 bytes a row, 9 here.
    std::vector<BYTE> cut(whole.m_pDib, whole.m_pDib + whole.m_dwSize - 20);
    CMemFile short_(cut.data(), UINT(cut.size()));
    EXPECT_TRUE(CDib(&short_, DWORD(cut.size())).IsEmpty());
}
