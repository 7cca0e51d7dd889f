// The layout's files and hand-overs: the .pcl file from an independent writer and damaged, the
// catalog and INFO.INI read back by an independent reader and ImageMagick, Create CD, the jewel
// case, the connection to Burnwell and the disc space shown.
#include "LayoutDoubles.h"
#include "layout/CatalogFile.h"
#include "layout/DiscSpace.h"
#include "layout/JewelCase.h"
#include "sources/CatalogReader.h"

#include <testkit/HostPath.h>
#include <testkit/Judge.h>
#include <testkit/TempDir.h>

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

// The Python helpers lie beside the tests, and the build has to define LAYOUT_TEST_DIR. HostPath
// gives the form of the path that goes into the external command.
std::string Here(const char* file)
{
    return testkit::HostPath(std::string(LAYOUT_TEST_DIR) + "/" + file);
}

// A connected layout on doubles. The document comes last because it is built with references to
// the other two, and so it is also destroyed before them. An ASSERT cannot return from a
// constructor, so a failed Connect is reported and the test goes on.
struct Rig {
    FakeBurnwell burnwell;
    RecordingLayoutHost host;
    CPcdLayout doc {burnwell, host};
    Rig() { EXPECT_TRUE(doc.Connect()); }
};

// Sets TEMP for the layout's temporary files while it lives.
struct TempFolder {
    // The destructor deletes TEMP instead of bringing back an earlier value. When several live at
    // once, the one made last decides the folder.
    explicit TempFolder(const std::string& path) { SetEnvironmentVariableA("TEMP", path.c_str()); }
    ~TempFolder() { SetEnvironmentVariableA("TEMP", nullptr); }
};

// Runs the script that writes a .pcl file and prints pairs of a name and a byte offset. The
// offsets tell the damage test where to change the file; a caller that needs none ignores the
// result.
std::map<std::string, long> RunPclWriter(const std::string& path)
{
    const auto made = testkit::RunJudge(
        "/usr/bin/python3 " + testkit::Quote(Here("make_pcl.py")) + " " + testkit::Quote(testkit::HostPath(path)));
    // ASSERT cannot be used in a function that returns a value. After a failed run the map may be
    // empty, and at() in the caller then throws.
    EXPECT_EQ(made.exitCode, 0) << made.output;
    std::map<std::string, long> offsets;
    std::istringstream lines(made.output);
    std::string name;
    long offset;
    while (lines >> name >> offset)
        offsets[name] = offset;
    return offsets;
}

} // namespace

TEST(PclFile, IndependentFileOpensAndSavesByteIdentical)
{
    testkit::TempDir dir;
    // The folder has to exist before the script writes into it. Folder and file name both hold a
    // space, so the quoting of the command is exercised as well.
    CreateDirectoryA(dir.File("my layouts").c_str(), nullptr);
    const std::string path = dir.File("my layouts\\a holiday.pcl");
    RunPclWriter(path);
    Rig rig;
    ASSERT_TRUE(rig.doc.OpenFile(path.c_str()));
    ASSERT_EQ(rig.doc.m_cat.ImageCount(), 2);
    const CImageInfo& first = *rig.doc.m_cat.Image(0);
    EXPECT_EQ(first.m_strDescription, CString("A harbour at dawn"));
    ASSERT_NE(first.m_pThumb, nullptr);
    EXPECT_EQ(first.m_pThumb->Width(), 4);
    EXPECT_EQ(rig.doc.m_cat.Image(1)->m_pThumb, nullptr);
    EXPECT_EQ(rig.doc.m_cat.Image(1)->m_strDescription.GetLength(), 300);
    EXPECT_EQ(rig.doc.m_cat.m_nTotalBytes, 9100000u);
    EXPECT_FALSE(rig.host.modified);
    // Both images went to Burnwell, with their sources on the disc they came from.
    EXPECT_EQ(rig.burnwell.LayoutFolder(), (std::set<std::string> {"IMG0001.PCD", "IMG000~1.PCD"}));
    EXPECT_EQ(rig.burnwell.folders["\\VELTRIX"]["IMG000~1.PCD"].source, "D:\\PHOTO_CD\\IMAGES\\IMG0002.PCD");
    EXPECT_EQ(rig.burnwell.folders["\\VELTRIX"]["IMG000~1.PCD"].description, "Group");
    EXPECT_EQ(rig.burnwell.folders["\\VELTRIX"]["IMG0001.PCD"].description, "string 21 PHOTO_CD");
    const std::string again = dir.File("again.pcl");
    ASSERT_TRUE(rig.doc.SaveFile(again.c_str()));
    // Comparing whole files finds a field that was lost or reordered and that none of the single
    // checks looks at.
    EXPECT_EQ(testkit::ReadFile(again), testkit::ReadFile(path));
}

TEST(PclFile, TruncatedAndDamagedFilesAreRefused)
{
    testkit::TempDir dir;
    const std::string good = dir.File("good.pcl");
    const auto at = RunPclWriter(good);
    const std::string bytes = testkit::ReadFile(good);
    Rig rig;
    // Each proper prefix is tried, from the empty file to one byte short. The same document is
    // used throughout, so a refused file must leave it empty and ready for the next open.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const std::string path = dir.Write("cut.pcl", bytes.substr(0, length));
        ASSERT_FALSE(rig.doc.OpenFile(path.c_str())) << length;
        ASSERT_EQ(rig.doc.m_cat.ImageCount(), 0) << length;
        ASSERT_EQ(rig.doc.m_cat.DiscCount(), 0) << length;
    }
    // Each entry overwrites bytes at an offset, mostly one given by the writer. The value with
    // zero bytes carries an explicit length, because a plain literal would end at the first zero.
    // The width becomes 0x7FFFFFFF, which overflows a row size computed in 32 bits.
    const struct {
        const char* what;
        long offset;
        std::string value;
    } damage[] = {
        {"tenth signature byte", 9, "X"},
        {"disc index past the discs", at.at("disc1"), std::string(1, '\x01')},
        {"marker", at.at("marker0"), "X"},
        {"thumbnail magic", at.at("magic0"), "AA"},
        {"thumbnail length past the end", at.at("length0"), "\xF0\xFF\xFF\xFF"},
        {"thumbnail length too short", at.at("length0"), std::string("\x02\0\0\0", 4)},
        {"thumbnail width", at.at("width0"), "\xFF\xFF\xFF\x7F"},
        {"image count", at.at("count"), "\xFF\xFF"},
    };
    for (const auto& d : damage) {
        // A fresh copy for each entry, and a replacement of equal length, keep the offsets valid
        // and test one kind of damage at a time.
        std::string bad = bytes;
        bad.replace(std::size_t(d.offset), d.value.size(), d.value);
        const std::string path = dir.Write("bad.pcl", bad);
        EXPECT_FALSE(rig.doc.OpenFile(path.c_str())) << d.what;
        EXPECT_EQ(rig.doc.m_cat.ImageCount(), 0) << d.what;
    }
    // Layout names that a disc or INFO.INI cannot take are remade, and the document is changed.
    std::string renamed = bytes;
    const std::size_t name = renamed.find("IMG000~1.PCD");
    // Both names have 12 characters, so nothing after the name moves. The new one holds
    // backslashes and an equals sign, which IsForbidden refuses.
    renamed.replace(name, 12, "..\\..\\=A.PCD");
    const std::string path = dir.Write("names.pcl", renamed);
    ASSERT_TRUE(rig.doc.OpenFile(path.c_str()));
    EXPECT_EQ(rig.doc.m_cat.Image(1)->m_strLayoutName, CString("IMG0002.PCD"));
    EXPECT_TRUE(rig.host.modified);
}

TEST(CatalogFile, ReadBackByAnIndependentReaderAndImageMagick)
{
    std::tm t {};
    t.tm_year = 96;
    t.tm_mon = 11;
    t.tm_mday = 21;
    t.tm_hour = 4;
    t.tm_min = 10;
    t.tm_sec = 30;
    // Year 96 is 16 years after 1980: 16 << 9 is 0x2000, month 12 << 5 is 0x180 and day 21 is
    // 0x15, together 0x2195.
    EXPECT_EQ(layout::DosDate(t), 0x2195);
    // The hour 4 << 11 is 0x2000, the minute 10 << 5 is 0x140, and seconds are stored halved, 30 /
    // 2 = 0xF.
    EXPECT_EQ(layout::DosTime(t), 0x214F);
    for (const char* good : {"PHOTOS.CLC", "A.CLC", "ABCDEFGH.CLC"})
        EXPECT_TRUE(layout::IsValidCatalogName(good)) << good;
    // Refused are lower case, path parts, a drive, an inner space, a wildcard, an empty stem, nine
    // characters before the dot, a second dot and a trailing space.
    for (const char* bad : {"photos.clc", "..\\..\\A.CLC", "C:A.CLC", "A B.CLC", "*.CLC", ".CLC", "ABCDEFGHI.CLC",
             "A.B.CLC", "PHOTOS.CLC "})
        EXPECT_FALSE(layout::IsValidCatalogName(bad)) << bad;
    EXPECT_EQ(layout::VolumePatternOf("VELTRIX_00FF"), CString("VELTRIX"));
    EXPECT_EQ(layout::VolumePatternOf("_ABC"), CString("_ABC"));

    testkit::TempDir dir;
    Rig rig;
    FakeSource source("DISC", {"IMG0001.PCD", "HOLI0001.PCD", "IMG0003.PCD"});
    source.m_noThumb.insert(3);
    source.m_portrait.insert(2);
    rig.doc.AddBatch(source, 1, 3, TRUE, nullptr);
    const std::string clc = dir.File("PHOTOS.CLC");
    ASSERT_TRUE(layout::WriteCatalogFile(rig.doc.m_cat, clc.c_str()));
    const auto read = testkit::RunJudge("/usr/bin/python3 " + testkit::Quote(Here("read_clc.py")) + " "
        + testkit::Quote(testkit::HostPath(clc)) + " " + testkit::Quote(testkit::HostPath(dir.Path())));
    ASSERT_EQ(read.exitCode, 0) << read.output;
    // The expected length of the thumbnail data is the DIB's own size plus 2; the image without a
    // thumbnail shows the 2 alone.
    const int dibLength = int(rig.doc.m_cat.Image(0)->m_pThumb->m_dwSize) + 2;
    const int portraitLength = int(rig.doc.m_cat.Image(1)->m_pThumb->m_dwSize) + 2;
    std::ostringstream expected;
    expected << "riff True\nheader 1006 (88, 88) 128 (26, 32) 15\n"
             << "IMG0001.PCD 12 D:\\VELTRIX\\ 1001 3 124 82 8 " << dibLength << " True\n"
             << "HOLI0001.PCD 14 D:\\VELTRIX\\ 1002 3 61 92 8 " << portraitLength << " True\n"
             << "IMG0003.PCD 12 D:\\VELTRIX\\ 1003 0 0 0 0 2 True\n";
    EXPECT_EQ(read.output, expected.str());
    for (const char* thumb : {"thumb0.bmp", "thumb1.bmp"}) {
        // With -regard-warnings a warning can fail the command too, and 2>&1 puts its text into
        // the output that is compared.
        const auto judged = testkit::RunJudge("identify -regard-warnings -format '%w %h' "
            + testkit::Quote(testkit::HostPath(dir.File(thumb))) + " 2>&1");
        EXPECT_EQ(judged.exitCode, 0) << judged.output;
        EXPECT_TRUE(judged.output == "124 82" || judged.output == "61 92") << judged.output;
    }
    // The program's own reader lists the same names.
    sources::MemoryByteFile file(testkit::ReadFile(clc));
    const auto catalog = sources::ReadCatalog(file);
    ASSERT_EQ(catalog.entries.size(), 3u);
    EXPECT_EQ(catalog.entries[1].name, "HOLI0001.PCD");
    EXPECT_FALSE(sources::ReadCatalogThumbnail(file, catalog.entries[0]).empty());
    EXPECT_TRUE(sources::ReadCatalogThumbnail(file, catalog.entries[2]).empty());
}

TEST(CreateCd, FilesGoToBurnwellAndFailuresStopTheRecording)
{
    testkit::TempDir dir;
    TempFolder temp(dir.Path());
    Rig rig;
    FakeSource source("DISC", {"IMG0001.PCD", "IMG0002.PCD"});
    rig.doc.AddBatch(source, 1, 2, TRUE, nullptr);
    // ChooseCreateCd copies these fields out on each run, so a setting holds for the later runs
    // until it is changed.
    rig.host.createCd.m_strCatalogName = "PHOTOS.CLC";
    rig.host.createCd.m_strVolumeLabel = "VELTRI_00FF";
    rig.doc.OnCreateCd();
    EXPECT_TRUE(rig.burnwell.recorded);
    EXPECT_TRUE(rig.burnwell.folders["\\"].count("PHOTOS.CLC"));
    EXPECT_TRUE(rig.burnwell.folders["\\"]["PHOTOS.CLC"].flag);
    EXPECT_TRUE(rig.burnwell.folders["\\UTILS"].count("INFO.INI"));
    EXPECT_EQ(rig.burnwell.volumeLabel, "VELTRI_00FF");
    EXPECT_EQ(testkit::ReadFile(dir.File("INFO.INI")),
        "[VELTRI_00FF]\r\nCatalog=1\r\nIMG0001.PCD=Picture 1\r\nIMG0002.PCD=Picture 2\r\n");
    EXPECT_EQ(rig.host.polling, 1);

    // Too big: message 19, nothing recorded; the next run replaces the files of this one.
    rig.burnwell.recorded = false;
    // The two pictures alone take 1001 + 1002 bytes, so the room left is negative before the
    // catalog is counted.
    rig.burnwell.spaceRemaining = 1000;
    rig.host.createCd.m_strCatalogName = "OTHER.CLC";
    rig.doc.OnCreateCd();
    EXPECT_FALSE(rig.burnwell.recorded);
    EXPECT_EQ(rig.host.messages.back(), UINT(IDS_TOO_BIG));
    // PHOTOS.CLC goes at the start of the run, so it is gone although this run records nothing.
    // OTHER.CLC stays until the next one.
    EXPECT_FALSE(rig.burnwell.folders["\\"].count("PHOTOS.CLC"));
    EXPECT_FALSE(testkit::FileExists(dir.File("PHOTOS.CLC")));
    EXPECT_TRUE(rig.burnwell.folders["\\"].count("OTHER.CLC"));

    // A failed call reports its code and lets the pane poll again.
    rig.burnwell.spaceRemaining = 650 * 1024 * 1024;
    // FakeBurnwell throws E_FAIL marked as not from the server, which takes the branch that shows
    // the code. The host double logs ShowText's help id among the messages, where the check below
    // finds it.
    rig.burnwell.failCall = "PrepareRecording";
    rig.doc.OnCreateCd();
    EXPECT_FALSE(rig.burnwell.recorded);
    EXPECT_EQ(rig.host.messages.back(), UINT(IDS_OLE_ERROR_CODE));
    EXPECT_NE(rig.host.texts.back().Find("0x80004005"), -1);
    EXPECT_EQ(rig.host.polling, 1);
    rig.burnwell.failCall.clear();

    // Without a catalog nothing is written and the recording starts.
    rig.host.createCd.m_bGenerateCatalog = FALSE;
    rig.doc.OnCreateCd();
    EXPECT_TRUE(rig.burnwell.recorded);
    EXPECT_FALSE(rig.burnwell.folders["\\"].count("OTHER.CLC"));

    // Files that cannot be written are reported and nothing is recorded.
    rig.burnwell.recorded = false;
    rig.host.createCd.m_bGenerateCatalog = TRUE;
    // TEMP now names a folder that does not exist. The catalog write fails first and returns, so
    // one text is added and INFO.INI is not tried.
    TempFolder missing(dir.File("no such folder"));
    const auto texts = rig.host.texts.size();
    rig.doc.OnCreateCd();
    EXPECT_FALSE(rig.burnwell.recorded);
    EXPECT_EQ(rig.host.texts.size(), texts + 1);

    // A name that is not plain 8.3 never reaches the disk.
    rig.host.createCd.m_strCatalogName = "..\\..\\A.CLC";
    rig.doc.OnCreateCd();
    EXPECT_EQ(rig.host.messages.back(), UINT(IDS_BAD_CATALOG_NAME));
    EXPECT_FALSE(rig.burnwell.recorded);

    // Temporary files go at the end of the run even when the layout is empty by then.
    TempFolder back(dir.Path());
    rig.host.createCd.m_strCatalogName = "PHOTOS.CLC";
    rig.doc.OnCreateCd();
    EXPECT_TRUE(testkit::FileExists(dir.File("PHOTOS.CLC")));
    rig.doc.RemoveSelected(1, 2);
    rig.doc.Shutdown();
    EXPECT_FALSE(testkit::FileExists(dir.File("PHOTOS.CLC")));
    EXPECT_FALSE(testkit::FileExists(dir.File("INFO.INI")));
    EXPECT_TRUE(rig.burnwell.closed);
}

TEST(JewelCase, PlacementsPicturesAndAnswers)
{
    // 101 takes the fixed 6 and 102 the formula, sqrt(103 / 3) + 0.98 = 6.84, which is cut to 6,
    // so the columns do not jump at the switch.
    EXPECT_EQ(layout::JewelColumns(101), 6);
    EXPECT_EQ(layout::JewelColumns(102), 6);
    EXPECT_EQ(layout::JewelColumns(200), 9);

    testkit::TempDir dir;
    TempFolder temp(dir.Path());
    Rig rig;
    // Eight pictures, the last without a thumbnail, give seven placements: a full row of six and
    // the start of a second.
    FakeSource source("DISC", {"A.PCD", "B.PCD", "C.PCD", "D.PCD", "E.PCD", "F.PCD", "G.PCD", "H.PCD"});
    source.m_portrait.insert(2);
    source.m_noThumb.insert(8);
    rig.doc.AddBatch(source, 1, 8, TRUE, nullptr);
    rig.doc.OnCreateJewelCase();
    ASSERT_EQ(rig.burnwell.placed.size(), 7u);
    // The origin from FakeBurnwell, plus one insert width of 12.2 and the margin of 0.1.
    const double x0 = 0.5 + 12.2 + 0.1, y0 = 0.25 + 0.1;
    for (int i = 0; i < 6; ++i) {
        const auto& p = rig.burnwell.placed[std::size_t(i)];
        // The number runs on for the whole process, so this holds only while no earlier test has
        // placed jewel pictures.
        EXPECT_EQ(p.name, "LumoOb" + std::to_string(i));
        // Six columns make cells of 2.0, which is a side of 1.9 and the margin. The turned
        // portrait is 1.9 wide as well.
        EXPECT_NEAR(p.x, x0 + 2.0 * i, 1e-9);
        EXPECT_NEAR(p.y, y0, 1e-9);
        EXPECT_NEAR(p.w, 1.9, 1e-9);
    }
    // The portrait goes turned, as 1.9 x about 1.26; the seventh starts row two.
    EXPECT_NEAR(rig.burnwell.placed[1].h, 61 * 1.9 / 92, 1e-9);
    EXPECT_NEAR(rig.burnwell.placed[0].h, 82 * 1.9 / 124, 1e-9);
    EXPECT_NEAR(rig.burnwell.placed[6].x, x0, 1e-9);
    // 0.08 is the gap between rows. The seventh picture would reach from 12.0 to 13.9, past the
    // insert width, and so it wraps.
    EXPECT_NEAR(rig.burnwell.placed[6].y, y0 + 82 * 1.9 / 124 + 0.08, 1e-9);
    for (std::size_t i = 0; i < rig.burnwell.placed.size(); ++i) {
        const std::string bmp = dir.Write("placed" + std::to_string(i) + ".bmp", rig.burnwell.placed[i].bitmapCopy);
        const auto judged = testkit::RunJudge(
            "identify -regard-warnings -format '%w %h' " + testkit::Quote(testkit::HostPath(bmp)) + " 2>&1");
        EXPECT_EQ(judged.exitCode, 0) << judged.output;
        // The second bitmap is 92 x 61, which shows that the picture itself was turned and not
        // just its rectangle.
        EXPECT_EQ(judged.output, i == 1 ? "92 61" : "124 82") << i;
    }
    EXPECT_FALSE(testkit::FileExists(dir.File("tmpLumo.bmp")));

    // Connected: No adds to what is there, Yes clears and numbers from 0, Cancel does nothing.
    rig.host.answer = IDNO;
    rig.doc.OnCreateJewelCase();
    ASSERT_EQ(rig.burnwell.placed.size(), 14u);
    EXPECT_EQ(rig.burnwell.placed[7].name, "LumoOb7");
    rig.host.answer = IDYES;
    rig.doc.OnCreateJewelCase();
    ASSERT_EQ(rig.burnwell.placed.size(), 7u);
    EXPECT_EQ(rig.burnwell.placed[0].name, "LumoOb0");
    rig.host.answer = IDCANCEL;
    rig.doc.OnCreateJewelCase();
    EXPECT_EQ(rig.burnwell.placed.size(), 7u);

    // A jewel case that cannot be reached is not tried again.
    Rig other;
    other.doc.AddBatch(source, 1, 2, TRUE, nullptr);
    other.burnwell.failCall = "ConnectJewelCase";
    other.doc.OnCreateJewelCase();
    EXPECT_EQ(other.host.messages.back(), UINT(IDS_OLE_ERROR));
    // From here a second connect would succeed, so the count of 1 shows that it was not tried.
    other.burnwell.failCall.clear();
    other.doc.OnCreateJewelCase();
    EXPECT_EQ(std::count(other.burnwell.calls.begin(), other.burnwell.calls.end(), "ConnectJewelCase"), 1);

    // A portrait thumbnail that cannot be turned stands upright in its own proportions.
    Rig upright;
    // Four bits a pixel keep OnCreateJewelCase from turning the thumbnail, so the height takes the
    // full 1.9 and the width shrinks to about 1.26.
    FakeSource coded("CODED", {"A.PCD"});
    coded.m_portrait.insert(1);
    coded.m_fourBit.insert(1);
    upright.doc.AddBatch(coded, 1, 1, TRUE, nullptr);
    upright.doc.OnCreateJewelCase();
    ASSERT_EQ(upright.burnwell.placed.size(), 1u);
    EXPECT_NEAR(upright.burnwell.placed[0].w, 61 * 1.9 / 92, 1e-9);
    EXPECT_NEAR(upright.burnwell.placed[0].h, 1.9, 1e-9);
    const std::string coded4 = dir.Write("upright.bmp", upright.burnwell.placed[0].bitmapCopy);
    const auto judged4 = testkit::RunJudge(
        "identify -regard-warnings -format '%w %h' " + testkit::Quote(testkit::HostPath(coded4)) + " 2>&1");
    EXPECT_EQ(judged4.output, "61 92") << judged4.output;
}

TEST(Connection, StartSettingsAndFailure)
{
    Rig rig;
    // FakeBurnwell starts with JOLIET and name mode 2, so these values show what Connect has set.
    EXPECT_EQ(rig.burnwell.fileSystem, "ISO9660");
    EXPECT_EQ(rig.burnwell.originText, "Veltrix Pictorum");
    EXPECT_EQ(rig.burnwell.nameMode, 0);
    // The double's 650 Mb of room in sectors of 2048 bytes, 512 to the Mb.
    EXPECT_EQ(rig.doc.m_nDiscCapacity, 650u * 512u);
    EXPECT_EQ(std::count(rig.burnwell.calls.begin(), rig.burnwell.calls.end(), "SetRecordDefaults"), 1);

    FakeBurnwell down;
    down.startFails = true;
    RecordingLayoutHost host;
    CPcdLayout doc(down, host);
    EXPECT_FALSE(doc.Connect());
    ASSERT_EQ(host.texts.size(), 1u);
    EXPECT_NE(host.texts[0].Find("0x80080005"), -1);
    EXPECT_EQ(host.messages, std::vector<UINT> {IDS_NO_BURNWELL});

    // About and Show Burnwell report a failed call and go on.
    rig.burnwell.failCall = "ShowAbout";
    rig.doc.OnAboutBurnwell();
    EXPECT_EQ(rig.host.messages.back(), UINT(IDS_OLE_ERROR));
}

TEST(DiscSpace, PicturesTextsAndPatterns)
{
    // The first two entries lie on either side of kShortDiscSectors, and the third fills the
    // capacity exactly, which already counts as over. The low 32 bits of 5 << 32 are all zero, so
    // a count cut to 32 bits would show an empty disc.
    const struct {
        ULONGLONG bytes;
        int picture;
        bool over;
    } space[] = {
        {283500ull * 2048, 0, false}, {283501ull * 2048, 1, false}, {321750ull * 2048, 2, true},
        {5ull << 32, 2, true}, // past 4 GiB never shows room
    };
    for (const auto& s : space) {
        const auto d = layout::ComputeDiscSpace(s.bytes, 321750);
        EXPECT_EQ(d.picture, s.picture) << s.bytes;
        EXPECT_EQ(d.over, s.over) << s.bytes;
    }
    const layout::ByteSizeText dot('.', "bytes", "kb", "Mb"), comma(',', "bytes", "kb", "Mb");
    EXPECT_EQ(dot.Format(1023), CString("1023 bytes"));
    EXPECT_EQ(dot.Format(1024), CString("1 kb"));
    EXPECT_EQ(comma.Format(1536), CString("1,5 kb"));
    EXPECT_EQ(dot.Format(3u << 20), CString("3 Mb"));
    EXPECT_EQ(dot.Format(3ull << 30), CString("3072 Mb")); // unsigned past 2 GiB
    // 512 sectors too many are 1048576 bytes, the smallest size shown in Mb.
    const auto over = layout::ComputeDiscSpace((321750ull + 512) * 2048, 321750);
    EXPECT_EQ(layout::SpaceRemainingLine(over, dot, "Space remaining: ", " OVERTIME"),
        CString("Space remaining: 1 Mb OVERTIME"));
    EXPECT_EQ(layout::SpaceUsedLine(layout::ComputeDiscSpace(2048, 321750), dot, 1, 1, " in %d pictures from %d disc",
                  " in %d pictures from %d discs"),
        CString("2 kb in 1 pictures from 1 disc"));
}
