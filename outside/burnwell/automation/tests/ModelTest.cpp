// The server's own rules without a server process: settings as the file gives them, the layout's
// names and sizes, and the names discs are written under.
#include "../src/DiscOutput.h"
#include "../src/LayoutModel.h"
#include "../src/ServerSettings.h"

#include <gtest/gtest.h>
#include <testkit/TempDir.h>

using namespace burnwell;

TEST(Settings, RecordersAndSwitchesComeFromTheFile)
{
    // The text mixes cases, blanks around the equals sign and after a comma, a comment and a gap
    // in the recorder numbers, all of which the parser must take in one pass.
    const ServerSettings s
        = ServerSettings::Parse("; a comment\r\n[burnwell]\r\nlog = C:\\x.log\r\nSIMULATEONLY=1\r\n"
                                "Fail=CopyDisc\r\nDefaultRecorder=0\r\n[Recorder1]\r\nName=One\r\n"
                                "Speeds=1, 4\r\nScsiAddress=2,5,1\r\n[Recorder2]\r\n[Recorder4]\r\nName=Gap\r\n",
            "D:\\discs");
    EXPECT_EQ(s.logPath, "C:\\x.log");
    EXPECT_TRUE(s.simulateOnly);
    EXPECT_FALSE(s.quiet);
    EXPECT_EQ(s.failingMember, "CopyDisc");
    EXPECT_EQ(s.defaultRecorder, 0);
    // Numbered without gaps: the fourth is not reached past the missing third.
    ASSERT_EQ(s.recorders.size(), 2u);
    EXPECT_EQ(s.recorders[0].name, "One");
    EXPECT_EQ(s.recorders[0].speeds, (std::vector<short> {1, 4}));
    // Recorder1 names no default speed, yet 4 is expected from its list, not the structure's
    // initial 1.
    EXPECT_EQ(s.recorders[0].defaultSpeed, 4);
    // Folds the three address parts into one number: 2, 5 and 1 give 251.
    EXPECT_EQ(s.recorders[0].adapter * 100 + s.recorders[0].target * 10 + s.recorders[0].lun, 251);
    EXPECT_EQ(s.recorders[0].output, "D:\\discs");
    // An empty section still counts as a recorder; its name comes from its number and its speeds
    // from the built-in list.
    EXPECT_EQ(s.recorders[1].name, "Recorder 2");
    EXPECT_EQ(s.recorders[1].speeds, (std::vector<short> {1, 2, 4, 8}));

    // Empty text must still give one usable recorder, and it is the default.
    const ServerSettings none = ServerSettings::Parse("", "D:\\discs");
    ASSERT_EQ(none.recorders.size(), 1u);
    EXPECT_EQ(none.defaultRecorder, 1);
    EXPECT_FALSE(none.recorders[0].name.empty());
}

TEST(Layout, FoldersAndNamesWithoutRegardToCase)
{
    LayoutModel layout;
    EXPECT_TRUE(layout.SetCurrent("\\VELTRIX\\DEEP"));
    EXPECT_EQ(layout.CurrentPath(), "\\VELTRIX\\DEEP");
    // Another spelling finds the existing folder instead of making a second one, and the path
    // keeps the case it was created with.
    EXPECT_TRUE(layout.SetCurrent("\\veltrix"));
    EXPECT_EQ(layout.CurrentPath(), "\\VELTRIX");
    EXPECT_NE(layout.Find("\\VELTRIX\\deep"), nullptr);
    EXPECT_EQ(layout.Find("\\OTHER"), nullptr);

    LayoutFile file;
    file.source = "C:\\photos\\IMG0001.PCD";
    // No name is set, so the file is entered under the last part of its source path.
    EXPECT_TRUE(layout.AddFile(file));
    EXPECT_NE(layout.Find("\\VELTRIX")->File("img0001.pcd"), nullptr);
    file.name = "Deep";
    EXPECT_FALSE(layout.AddFile(file)); // a folder has the name
    // A folder cannot be made where a file is, nor named what no disc can hold.
    EXPECT_FALSE(layout.SetCurrent("\\VELTRIX\\IMG0001.PCD"));
    EXPECT_FALSE(layout.SetCurrent("\\A*B"));
    // A refused change leaves the current folder where it was.
    EXPECT_EQ(layout.CurrentPath(), "\\VELTRIX");

    file.name = "IMG0002.PCD";
    // One byte more than two sectors counts as three. With 23 fixed sectors and two each for the
    // root, VELTRIX and DEEP, the check below reaches 32 sectors; IMG0001.PCD has size 0 and adds
    // none.
    file.size = 4097;
    EXPECT_TRUE(layout.AddFile(file));
    EXPECT_TRUE(layout.Rename("\\VELTRIX", "img0002.pcd", "Img0002.pcd")); // its own name in another case
    EXPECT_FALSE(layout.Rename("\\VELTRIX", "IMG0002.PCD", "img0001.PCD"));
    EXPECT_FALSE(layout.Rename("\\VELTRIX", "NONE.PCD", "X.PCD"));
    EXPECT_FALSE(layout.Remove("\\NOWHERE", "IMG0001.PCD"));

    // Fixed structures, two sectors a folder, files in whole sectors.
    EXPECT_EQ(layout.UsedBytes(), (23 + 2 * 3 + 3) * 2048);
    file.name = "BIG.PCD";
    // The largest signed 32-bit value: rounded up to whole sectors it becomes 2147483648, which no
    // longer fits that type, and the space left must still come out negative.
    file.size = 0x7FFFFFFF;
    EXPECT_TRUE(layout.AddFile(file));
    EXPECT_LT(layout.SpaceRemaining(), 0);
    // The root survives clearing, hence 23 + 2 sectors, and becomes the current folder again.
    layout.Clear();
    EXPECT_EQ(layout.UsedBytes(), (23 + 2) * 2048);
    EXPECT_EQ(layout.CurrentPath(), "\\");
}

TEST(DiscOutput, NamesAreFitForFilesAndNeverReused)
{
    EXPECT_EQ(DiscStem("A:B/C*D?"), "A_B_C_D_");
    // Blanks and dots at the end are stripped even when they alternate, as are leading blanks.
    EXPECT_EQ(DiscStem("  Trailing. . "), "Trailing");
    EXPECT_EQ(DiscStem(""), "Disc");
    testkit::TempDir dir;
    const std::string folder = dir.File("new\\deeper");
    DiscFiles first, second;
    std::string error;
    ASSERT_TRUE(ReserveDisc(folder, "X", &first, &error)) << error;
    // A number is free only if neither of its two files exists, so this lone BIN makes the next
    // disc 003.
    dir.Write("new\\deeper\\X 002.bin", "an earlier disc's BIN without its cue sheet");
    ASSERT_TRUE(ReserveDisc(folder, "X", &second, &error)) << error;
    EXPECT_EQ(first.cue, folder + "\\X 001.cue");
    EXPECT_EQ(second.cue, folder + "\\X 003.cue");
    EXPECT_EQ(second.binName, "X 003.bin");
    std::string iso;
    // The number is judged for this extension alone: X 001.cue exists, yet the image still gets
    // 001.
    ASSERT_TRUE(ReserveFile(folder, "X", ".iso", &iso, &error));
    EXPECT_EQ(iso, folder + "\\X 001.iso");
    EXPECT_EQ(testkit::ReadFile(folder + "\\X 002.bin"), "an earlier disc's BIN without its cue sheet");
}
