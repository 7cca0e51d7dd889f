// The directory and path-table writers: sector boundaries, subheaders and the planned sizes.
#include "MemoryImage.h"

#include "volbuild/DirFile.h"
#include "volbuild/PtFile.h"

#include <gtest/gtest.h>

using namespace volbuild;

namespace {

CDDirRecord Named(size_t idBytes)
{
    CDDirRecord r;
    r.fileId.assign(idBytes, 'N');
    return r;
}

} // namespace

TEST(DirFile, RecordThatWouldCrossASectorStartsTheNext)
{
    MemoryImage image;
    CDDirFileOnDisk dir(image, 10 * 2048, false);
    ASSERT_TRUE(dir.StartNewDirFile(2082));
    size_t used = 0;
    while (used + 34 <= 2040) { // sixty records fill the first sector to 2040 bytes
        dir << Named(1);
        used += 34;
    }
    dir << Named(1); // 34 bytes do not fit into the remaining 8
    ASSERT_TRUE(dir.Flush());
    ASSERT_EQ(image.data.size(), 12u * 2048);
    EXPECT_EQ(image.data[10 * 2048 + 2040], 0);
    EXPECT_EQ(image.data[11 * 2048], 34);
    EXPECT_EQ(dir.NextOffset(), 12u * 2048);
}

TEST(DirFile, RecordsBeyondThePlanAreAnError)
{
    MemoryImage image;
    CDDirFileOnDisk dir(image, 0, false);
    ASSERT_TRUE(dir.StartNewDirFile(68));
    for (int i = 0; i < 60; ++i) // 60 × 34 bytes fill one sector
        dir << Named(1);
    EXPECT_TRUE(dir.Good());
    dir << Named(1);
    EXPECT_FALSE(dir.Good());
}

TEST(DirFile, XaSectorsCarrySubheadersAndEndOfFileOnTheLast)
{
    MemoryImage image;
    CDDirFileOnDisk dir(image, 2 * 2048, true);
    ASSERT_TRUE(dir.StartNewDirFile(4096));
    dir << Named(1);
    ASSERT_TRUE(dir.StartNewDirFile(10)); // closes the first: two sectors
    dir << Named(3);
    ASSERT_TRUE(dir.Flush());
    ASSERT_EQ(image.data.size(), 5u * 2056);
    const uint8_t data[8] = {0, 0, 0x08, 0, 0, 0, 0x08, 0}, last[8] = {0, 0, 0x89, 0, 0, 0, 0x89, 0};
    EXPECT_EQ(std::memcmp(&image.data[2 * 2056], data, 8), 0);
    EXPECT_EQ(std::memcmp(&image.data[3 * 2056], last, 8), 0);
    EXPECT_EQ(std::memcmp(&image.data[4 * 2056], last, 8), 0);
    EXPECT_EQ(image.data[2 * 2056 + 8], 34);
    EXPECT_EQ(image.data[4 * 2056 + 8], 36);
}

TEST(DirFile, AFailedWriteSticks)
{
    MemoryImage image;
    image.failFrom = 2048;
    CDDirFileOnDisk dir(image, 0, false);
    ASSERT_TRUE(dir.StartNewDirFile(4096));
    dir << Named(1);
    EXPECT_FALSE(dir.Flush());
    EXPECT_FALSE(dir.StartNewDirFile(10));
}

TEST(PtFile, RecordsCrossSectorsAndXaSubheadersFallInside)
{
    MemoryImage image;
    const uint32_t planned = 205 * 10 + 12; // crosses into a second sector
    CDPtFileOnDisk table(image, 3 * 2048, true, false, planned);
    CDPtRecord r;
    r.dirId = "AB";
    for (int i = 0; i < 205; ++i) {
        r.extentLBN = uint32_t(i);
        table << r;
    }
    r.dirId = "ABC";
    table << r;
    ASSERT_TRUE(table.IsComplete());
    // Record 204 starts at 2040 and its identifier lies in the second sector.
    const size_t first = 3 * 2056 + 8;
    EXPECT_EQ(image.data[first + 2040], 2);
    EXPECT_EQ(image.data[first + 2042], 204);
    EXPECT_EQ(image.data[3 * 2056 + 2], 0x08);
    EXPECT_EQ(image.data[4 * 2056 + 2], 0x89);
    EXPECT_EQ(image.data[first + 2046], 1); // its parent number ends the sector
    EXPECT_EQ(image.data[4 * 2056 + 8], 'A'); // its identifier follows the subheader
    EXPECT_EQ(image.data[4 * 2056 + 8 + 2], 3); // then the last record

    CDPtFileOnDisk tooSmall(image, 0, false, false, 10);
    tooSmall << r;
    EXPECT_FALSE(tooSmall.Good());
    EXPECT_EQ(tooSmall.BytesWritten(), 0u);
}
