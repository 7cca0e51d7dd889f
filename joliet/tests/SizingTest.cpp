// Directory sizes, padding and the size estimate, on worked examples.
#include "generation/Sizing.h"
#include "names/JolietFileName.h"
#include "volbuild/DirRecord.h"

#include <gtest/gtest.h>

using namespace joliet;

TEST(Sizing, RecordsNeverCrossASector)
{
    EXPECT_EQ(AddRecordToDirectory(2040, 34), 2082u);
    EXPECT_EQ(AddRecordToDirectory(2014, 34), 2048u);
    EXPECT_EQ(AddRecordToDirectory(0, 34), 34u);
    EXPECT_EQ(AddRecordToDirectory(2048, 34), 2082u);

    // A root with ".", ".." and README.;1: two records of 34 bytes and one of 52.
    const std::string id = FileIdentifier("README", true);
    uint32_t root = AddRecordToDirectory(0, 34);
    root = AddRecordToDirectory(root, 34);
    root = AddRecordToDirectory(root, uint32_t(volbuild::CDDirRecord::GetDirRecordSize(2 * id.size())));
    EXPECT_EQ(root, 120u);
    EXPECT_EQ(volbuild::CDDirRecord::GetDirRecordSize(2 * id.size(), true), 66u);
}

TEST(Sizing, Padding)
{
    EXPECT_EQ(PadToMultiple(100, 2048), 1948u);
    EXPECT_EQ(PadToMultiple(2048, 2048), 0u);
    EXPECT_EQ(PadToMultiple(0, 2048), 0u);
    EXPECT_EQ(PadToMultiple(108, 2056), 1948u); // 100 bytes with one subheader in Mode 2 XA
    EXPECT_EQ(PadToMultiple(5000, 2332), 1996u);
}

TEST(Sizing, Estimate)
{
    struct Case {
        uint32_t directories, files, bytes;
    } cases[] = {
        {1, 0, 40960}, {1, 10, 43622}, {1, 43, 43622}, {1, 44, 46284}, {10, 100, 67584}, {50, 1000, 174080},
        {0, 500, 0}, {3000000, 3000000000u, 0xFFFFFFFFu}, // saturates instead of wrapping
    };
    for (const Case& c : cases)
        EXPECT_EQ(EstimateFileSysSize(c.directories, c.files), c.bytes) << c.directories << " " << c.files;
}
