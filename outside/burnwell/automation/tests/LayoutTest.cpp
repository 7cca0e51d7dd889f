// The layout side of Burnwell's server in its own process: folders and files with their names, the
// space left, the file systems' options, the jewel-case insert, and the recording of the layout
// as an ISO 9660 image with a Joliet tree, judged by xorriso, isoinfo, cmp and ImageMagick.
#include "ServerFixture.h"

#include <burnwell/proxies/BurnwellDrivers.h>
#include <testkit/HostPath.h>
#include <testkit/Judge.h>

#include <gtest/gtest.h>

#include <cstring>

using testkit::HostPath;
using testkit::Quote;
using testkit::RunJudge;

namespace {

// A 24-bit bitmap file of one colour.
std::string SolidBitmap(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    // Bitmap rows are padded to a multiple of four bytes: a width of 8 needs 24 bytes and stays at
    // 24, while a width of 5 needs 15 and takes 16.
    const int stride = (width * 3 + 3) & ~3;
    std::string file(54 + size_t(stride) * height, '\0');
    // Copying the bytes avoids an unaligned 32-bit write, since the file size sits at offset 2.
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&file[at], &v, 4); };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, uint32_t(file.size()));
    // The pixels begin at 54, after the 14-byte file header and the 40-byte information header
    // whose size is written next.
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(width));
    put32(22, uint32_t(height));
    // Planes and bits per pixel are 16-bit fields; their high bytes stay zero from the string's
    // filling.
    file[26] = 1;
    file[28] = 24;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            char* p = &file[54 + size_t(y) * stride + size_t(x) * 3];
            // Bitmaps store blue first, then green, then red.
            p[0] = char(b);
            p[1] = char(g);
            p[2] = char(r);
        }
    return file;
}

class LayoutTest : public burnwell_test::ServerFixture { };

// Walks one document through adding, renaming, removing and clearing, so each step depends on the
// layout the earlier ones left. Refusals come in three forms: lookups give null, methods answer
// FALSE, and property assignments throw.
TEST_F(LayoutTest, FoldersFilesAndNamesFollowTheLayoutsRules)
{
    const std::string a = m_dir.Write("src/a.pcd", std::string(5000, 'a'));
    const std::string b = m_dir.Write("src/IMG0002.PCD", std::string(3000, 'b'));
    {
        CBurnwellDocDriver doc;
        ASSERT_TRUE(doc.CreateDispatch(kBurnwellProgId));
        CLayoutDriver layout(doc.GetLayout());
        doc.SetClientMode(TRUE);
        const long empty = doc.GetSpaceRemaining();
        // The empty disc is bracketed between 680000000 and 681984000 bytes (333000 sectors of
        // 2048), which leaves room for the fixed structures without pinning their size.
        EXPECT_GT(empty, 680000000L);
        EXPECT_LT(empty, 333000L * 2048);

        EXPECT_EQ(layout.GetFolder("\\VELTRIX"), nullptr);
        // Setting the current folder creates it when it is missing, which is why the lookup just
        // before finds nothing and the one in lower case below succeeds.
        EXPECT_TRUE(layout.SetCurrentFolder("\\VELTRIX"));
        CFamilyListDriver families(layout.GetFamilies());
        // This second list is kept unused until the layout has been cleared, to show that a family
        // from before is refused then.
        CFamilyListDriver stale(layout.GetFamilies());
        EXPECT_EQ(families.Item(1), nullptr);
        CLayoutFolderDriver folder(layout.GetFolder("\\veltrix"));
        ASSERT_NE(folder.m_lpDispatch, nullptr);
        {
            COleDispatchDriver family(families.Item(0));
            // The order of the rows matters: the third clashes with the name the first has just
            // taken. The last is accepted although it claims more bytes than the disc holds.
            const struct {
                const char* source;
                const char* name;
                long size;
                BOOL added;
            } files[] = {
                {a.c_str(), "IMG0001.PCD", 0, TRUE},
                {b.c_str(), "", 3000, TRUE}, // the source's own name
                {a.c_str(), "img0001.pcd", 0, FALSE}, // the name is taken, whatever its case
                {a.c_str(), "BAD?NAME.PCD", 0, FALSE},
                {a.c_str(), "HUGE.PCD", 700000000, TRUE},
            };
            for (const auto& f : files)
                EXPECT_EQ(layout.AddFile(f.source, f.name, family.m_lpDispatch, "VELTRIX_123_5", "brief", f.size,
                              1000000000, FALSE),
                    f.added)
                    << f.name;
        }
        // Sizes count as the caller gave them, and a layout too large leaves less than nothing.
        EXPECT_LT(doc.GetSpaceRemaining(), 0);
        // Removal ignores case, and the second attempt fails because the file is already gone.
        EXPECT_TRUE(folder.RemoveFile("huge.pcd"));
        EXPECT_FALSE(folder.RemoveFile("HUGE.PCD"));
        // What remains in use is two sectors for the new folder and two for the 3000 bytes of
        // IMG0002.PCD, 8192 bytes in all. IMG0001.PCD was added with size 0 and takes nothing from
        // the count, although its source has 5000 bytes.
        EXPECT_EQ(doc.GetSpaceRemaining(), empty - 2 * 2048 - 2048 * 2);

        CLayoutFileDriver file(folder.GetFile("IMG0002.PCD"));
        ASSERT_NE(file.m_lpDispatch, nullptr);
        file.SetFileFlag(TRUE);
        EXPECT_EQ(folder.GetFile("NONE.PCD"), nullptr);
        // A property assignment has no result to return, so the clash arrives as an exception. The
        // file keeps its old name and can still be renamed through the same driver below.
        try {
            file.SetName("IMG0001.PCD");
            ADD_FAILURE() << "a clashing rename was taken";
        } catch (COleDispatchException* e) {
            e->Delete();
        }
        file.SetName("IMG000~1.PCD");
        CLayoutFileDriver renamed(folder.GetFile("img000~1.pcd"));
        EXPECT_NE(renamed.m_lpDispatch, nullptr);
        EXPECT_EQ(folder.GetFile("IMG0002.PCD"), nullptr);

        // After the layout is emptied, a family fetched before no longer counts.
        doc.ClearLayout(TRUE);
        // Clearing removes the folders too, so the space returns to exactly the value measured at
        // the start.
        EXPECT_EQ(layout.GetFolder("\\VELTRIX"), nullptr);
        EXPECT_EQ(doc.GetSpaceRemaining(), empty);
        // The list predates the clearing though its item is fetched only now; AddFile answers
        // FALSE for it, while a family from a fresh list is accepted.
        COleDispatchDriver old(stale.Item(0));
        EXPECT_FALSE(layout.AddFile(a.c_str(), "", old.m_lpDispatch, "", "", 0, 0, FALSE));
        CFamilyListDriver fresh(layout.GetFamilies());
        COleDispatchDriver family(fresh.Item(0));
        EXPECT_TRUE(layout.AddFile(a.c_str(), "", family.m_lpDispatch, "", "", 0, 0, FALSE));

        CFileSystemDriver fs(doc.GetFileSystem());
        // The file system starts out as another one, so the assignment that follows makes a
        // visible change.
        EXPECT_STRNE(fs.GetName(), "ISO9660");
        fs.SetName("ISO9660");
        EXPECT_STREQ(fs.GetName(), "ISO9660");
        EXPECT_STREQ(fs.GetActiveName(), "ISO9660");
        CFileSystemOptionsDriver options(fs.GetOptions("ISO9660"));
        options.SetOriginText("made by the test");
        EXPECT_EQ(options.GetNameMode(), 2);
        options.SetNameMode(0);
        EXPECT_EQ(options.GetNameMode(), 0);
        // Asking for the options of an unknown file system gives null, whereas selecting it below
        // throws.
        EXPECT_EQ(fs.GetOptions("NOSUCH"), nullptr);
        try {
            fs.SetName("NOSUCH");
            ADD_FAILURE() << "an unknown file system was taken";
        } catch (COleDispatchException* e) {
            e->Delete();
        }
        doc.Close();
    }
    // This must stay outside the block: the drivers are released at its end, and the server only
    // ends after that.
    EXPECT_TRUE(ServerEnded());
}

// Records a small layout for real and then examines the results from outside: the extracted files
// against their sources, the Joliet names and label, and single pixels of the jewel-case page.
TEST_F(LayoutTest, RecordLayoutWritesTheTreeAndTheJewelCasePage)
{
    // With its extension the name has 34 characters, and it must come back from the image uncut.
    const std::string stem30 = "A_THIRTY_CHARACTER_STEM_NAME_X";
    ASSERT_EQ(stem30.size(), 30u);
    std::string photo(200000, '\0');
    // The first term alone repeats every 256 bytes and would make all full sectors alike. The
    // second shifts the pattern, so byte 0 is 0 but byte 2048 is 2, and a misplaced sector shows
    // in the comparison.
    for (size_t i = 0; i < photo.size(); ++i)
        photo[i] = char(i * 31 + i / 977);
    const std::string first = m_dir.Write("src/first.pcd", photo);
    // Neither file ends on a sector boundary: 77777 bytes are 37 sectors and 2001 bytes. The image
    // must therefore record the exact length, or cmp would find padding at the end.
    const std::string second = m_dir.Write("src/second.pcd", photo.substr(0, 77777));
    const std::string ini = m_dir.Write("src/INFO.INI", "[PHOTO DISC]\r\nIMG000~1.PCD=a brief\r\n");
    const std::string picture = m_dir.File("tmpLumo.bmp");
    {
        CBurnwellDocDriver doc;
        ASSERT_TRUE(doc.CreateDispatch(kBurnwellProgId));
        CLayoutDriver layout(doc.GetLayout());
        ASSERT_TRUE(layout.SetCurrentFolder("\\VELTRIX"));
        {
            CFamilyListDriver families(layout.GetFamilies());
            COleDispatchDriver family(families.Item(0));
            // Sizes given as 0: the recording reads the sources' own.
            EXPECT_TRUE(
                layout.AddFile(first.c_str(), "IMG000~1.PCD", family.m_lpDispatch, "MADE_UP_7", "", 0, 0, FALSE));
            EXPECT_TRUE(layout.AddFile(
                second.c_str(), (stem30 + ".PCD").c_str(), family.m_lpDispatch, "MADE_UP_7", "", 0, 0, FALSE));
        }
        ASSERT_TRUE(layout.SetCurrentFolder("\\UTILS"));
        // An empty name takes the source's own, here INFO.INI, and this file is added without a
        // family.
        EXPECT_TRUE(layout.AddFile(ini.c_str(), "", nullptr, "", "", 0, 0, TRUE));
        CFileSystemDriver fs(doc.GetFileSystem());
        // The label is set on the options of whichever file system is active; it also becomes the
        // stem of the output's file name.
        CFileSystemOptionsDriver options(fs.GetOptions(fs.GetActiveName()));
        options.SetVolumeLabel("PHOTODISC1");

        CJewelCaseDriver jewel(doc.GetJewelCase());
        jewel.SelectPage(0);
        CJewelCasePageDriver page(jewel.GetCurrentPage());
        double x = 0, y = 0;
        jewel.GetInsertOrigin(&x, &y);
        // The pixel calculation at the end subtracts this origin, so it must remain 1.0 in both
        // directions.
        EXPECT_EQ(x, 1.0);
        EXPECT_EQ(y, 1.0);
        // The file is reused for the next picture, so each must be copied when inserted.
        m_dir.Write("tmpLumo.bmp", SolidBitmap(8, 6, 255, 0, 0));
        page.InsertPicture(picture.c_str(), "LumoOb0", 13.3, 1.1);
        page.SelectObject("LumoOb0");
        page.SetSelectionRect(13.3, 1.1, 1.9, 1.26);
        page.ClearSelection();
        m_dir.Write("tmpLumo.bmp", SolidBitmap(8, 6, 0, 0, 255));
        page.InsertPicture(picture.c_str(), "LumoOb1", 15.3, 1.1);
        page.SelectObject("LumoOb1");
        page.SetSelectionRect(15.3, 1.1, 1.9, 1.26);
        page.ClearSelection();
        // With the source file deleted and then rewritten in green, the page can only show red and
        // blue from its own copies.
        DeleteFileA(picture.c_str());
        m_dir.Write("tmpLumo.bmp", SolidBitmap(8, 6, 0, 255, 0));
        page.InsertPicture(picture.c_str(), "Gone", 3, 3);
        // Clearing the selection must only deselect. Were it to delete, the red and blue pictures
        // would be missing from the page below.
        page.SelectAll(0);
        page.ClearSelection();
        page.SelectObject("Gone");
        // Only the selected object goes, so its place must be white again while the others stay.
        page.DeleteSelection();

        doc.PrepareRecording();
        EXPECT_TRUE(doc.RecordLayout(nullptr));
        doc.Close();
    }
    ASSERT_TRUE(ServerEnded());

    // No recorder was named, so the disc lands with the default one, number 2 in the fixture's
    // settings, which writes to m_outB.
    const std::string iso = m_outB + "\\PHOTODISC1 001.iso";
    const std::string out = m_dir.File("extracted");
    auto x = RunJudge("xorriso -osirrox on -indev " + Quote(HostPath(iso)) + " -extract / " + Quote(HostPath(out)));
    ASSERT_EQ(x.exitCode, 0) << x.output;
    const struct {
        std::string path;
        std::string source;
    } files[] = {{"/VELTRIX/IMG000~1.PCD", first}, {"/VELTRIX/" + stem30 + ".PCD", second}, {"/UTILS/INFO.INI", ini}};
    for (const auto& f : files) {
        auto same = RunJudge("cmp " + Quote(HostPath(f.source)) + " " + Quote(HostPath(out) + f.path));
        EXPECT_EQ(same.exitCode, 0) << f.path << ": " << same.output;
    }
    auto list = RunJudge("isoinfo -J -f -i " + Quote(HostPath(iso)));
    EXPECT_NE(list.output.find("/VELTRIX/IMG000~1.PCD"), std::string::npos) << list.output;
    auto label = RunJudge("isoinfo -d -J -i " + Quote(HostPath(iso)) + " | grep 'Volume id'");
    EXPECT_NE(label.output.find("PHOTODISC1"), std::string::npos) << label.output;

    // The page: white, with the first picture red and the second blue where they were put.
    const std::string page = m_outB + "\\PHOTODISC1 001 jewel case.bmp";
    // The page has 50 pixels to a unit, counted from the origin at 1.0. The point 14.2, 1.7 thus
    // falls near pixel 660, 35, well inside the first picture, so losing a pixel to truncation
    // does not matter. The channels are scaled from 0..1 to 0..255 and rounded.
    auto pixel = [&](double ux, double uy) {
        const int px = int((ux - 1.0) * 50), py = int((uy - 1.0) * 50);
        return RunJudge("convert " + Quote(HostPath(page)) + " -crop 1x1+" + std::to_string(px) + "+"
            + std::to_string(py) + " -format '%[fx:int(255*r+.5)],%[fx:int(255*g+.5)],%[fx:int(255*b+.5)]' info:")
            .output;
    };
    EXPECT_EQ(pixel(14.2, 1.7), "255,0,0");
    EXPECT_EQ(pixel(16.2, 1.7), "0,0,255");
    // Half a unit inside the corner where the deleted green picture had been put.
    EXPECT_EQ(pixel(3.5, 3.5), "255,255,255");
}

} // namespace
