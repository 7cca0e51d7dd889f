// The test kit's own checks: a judge sees what a test wrote, and its verdict reaches the test.
#include "testkit/HostPath.h"
#include "testkit/Judge.h"
#include "testkit/TempDir.h"

#include <gtest/gtest.h>

using namespace testkit;

TEST(Judge, SeesFilesTheTestWroteAndReportsItsVerdict)
{
    TempDir dir;
    // The explicit length keeps the embedded null: 4 + 1 + 5 = 10 bytes. Without it the string
    // would end after "same".
    std::string a = dir.Write("a.bin", std::string("same\0bytes", 10));
    std::string b = dir.Write("b.bin", std::string("same\0bytes", 10));
    std::string c = dir.Write("c.bin", "other");

    JudgeResult same = RunJudge("cmp " + Quote(HostPath(a)) + " " + Quote(HostPath(b)));
    EXPECT_EQ(same.exitCode, 0) << same.output;

    JudgeResult differ = RunJudge("cmp " + Quote(HostPath(a)) + " " + Quote(HostPath(c)));
    // cmp exits with 1 for files that differ and with a higher code when it cannot read one, so
    // exactly 1 shows that both were read.
    EXPECT_EQ(differ.exitCode, 1);
    EXPECT_NE(differ.output.find("differ"), std::string::npos) << differ.output;
}

TEST(Judge, ReportsAMissingToolAndAHungToolAsFailures)
{
    // 127 is the shell's status for a command it cannot find.
    EXPECT_EQ(RunJudge("no-such-judging-tool").exitCode, 127);
    // The limit of 1 runs out long before the sleep ends. A result of -1 cannot be mistaken for a
    // shell exit status, which lies between 0 and 255.
    EXPECT_EQ(RunJudge("sleep 30", 1).exitCode, -1);
    // The shell joins three quoted pieces, 'it', "'" and 's', into it's. The output must survive
    // the nonzero exit code.
    EXPECT_EQ(RunJudge("printf 'it'\"'\"'s'; exit 3").output, "it's");
}

TEST(TempDir, IsRemovedWithItsContents)
{
    std::string path;
    {
        TempDir dir;
        path = dir.Write("sub/file.txt", "x");
        EXPECT_TRUE(FileExists(path));
        EXPECT_EQ(ReadFile(path), "x");
    }
    EXPECT_FALSE(FileExists(path));
}

TEST(TempDir, IsRemovedWhenAJudgeLeftItsContentsReadOnlyAndIsNeverSharedWithAnEarlierFolder)
{
    std::string file, folder;
    {
        TempDir dir;
        file = dir.Write("out/README.TXT", "x");
        folder = dir.File("");
        // What an extracting tool does with a disc's files: neither they nor their folder may be written.
        JudgeResult locked = RunJudge("chmod a-w " + Quote(HostPath(file)) + " " + Quote(HostPath(dir.File("out"))));
        // If chmod had failed, the removal checked below would prove nothing about read-only
        // contents.
        ASSERT_EQ(locked.exitCode, 0) << locked.output;
        // dir is still alive here, so the two folders exist side by side and need different paths.
        TempDir next;
        EXPECT_NE(next.File(""), folder);
    }
    EXPECT_FALSE(FileExists(file));
    EXPECT_FALSE(FileExists(folder));
}
