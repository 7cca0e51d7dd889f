// Blocks, the block bit set and the zoom arithmetic.
#include "sound/BlockMath.h"
#include "sound/CacheTable.h"
#include "sound/DataBlock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Makes a two-channel block with index 3 whose buffer holds one repeated value, so a single byte
// tells which block it came from. The size counts bytes, not frames.
CDataBlock Filled(unsigned size, uint16_t bytesPerSample, uint8_t value)
{
    CDataBlock block(3, CBlockFormat(44100, bytesPerSample, 2), size, nullptr);
    std::memset(block.buffer, value, size);
    return block;
}

} // namespace

TEST(DataBlock, AssignmentSilencesWhatTheBlockHeldBeyondTheSource)
{
    for (uint16_t bytes : {1, 2}) {
        CDataBlock target = Filled(4096, bytes, 0x55);
        CDataBlock source = Filled(1000, bytes, 0x11);
        target = source;
        EXPECT_EQ(target.length, 1000u);
        EXPECT_EQ(target.buffer[999], 0x11);
        // These 3096 bytes held 0x55 before the assignment. Silence is the midpoint 0x80 for
        // unsigned 8-bit samples and 0 for signed 16-bit ones, hence the run over both widths.
        for (unsigned i = 1000; i < 4096; ++i)
            ASSERT_EQ(target.buffer[i], bytes == 1 ? 0x80 : 0x00) << "byte " << i << ", " << bytes << " bytes a sample";
    }
    CDataBlock self = Filled(64, 2, 0x42);
    // Going through a reference puts the same object on both sides of the assignment, which must
    // lose neither the length nor the data.
    CDataBlock& alias = self;
    self = alias;
    EXPECT_EQ(self.length, 64u);
    EXPECT_EQ(self.buffer[63], 0x42);
}

TEST(DataBlock, CopyTailKeepsTheRecordedFrontAndTakesTheOlderRest)
{
    CDataBlock older = Filled(4096, 2, 0xAA);
    older.index = 9;
    CDataBlock recorded = Filled(4096, 2, 0x01);
    // Only the length drops: bytes 1000 to 4095 still hold 0x01, so 0xAA found there later must
    // have come from the older block.
    recorded.length = 1000;
    recorded.CopyTail(older);
    EXPECT_EQ(recorded.length, 4096u);
    EXPECT_EQ(recorded.index, 9u);
    EXPECT_EQ(recorded.buffer[999], 0x01);
    EXPECT_EQ(recorded.buffer[1000], 0xAA);

    // A full block has no tail to take, yet it still takes over the older block's index.
    CDataBlock full = Filled(4096, 2, 0x02);
    full.CopyTail(older);
    EXPECT_EQ(full.buffer[4095], 0x02);
    EXPECT_EQ(full.index, 9u);
}

TEST(DataBlock, CountsFramesAndKeepsARateAbove65535)
{
    // 96000 does not fit 16 bits; a truncated rate would read back as 30464.
    CDataBlock mono(0, CBlockFormat(96000, 2, 1), 4096, nullptr);
    EXPECT_EQ(mono.GetFrameSize(), 2u);
    EXPECT_EQ(mono.GetFrameCount(), 2048u);
    EXPECT_EQ(mono.format.rate, 96000u);
    CDataBlock stereo8(0, CBlockFormat(8000, 1, 2), 4095, nullptr);
    // 4095 bytes at 2 bytes a frame give 2047 whole frames; the odd byte is not counted.
    EXPECT_EQ(stereo8.GetFrameCount(), 2047u);
    EXPECT_TRUE(stereo8.IsStereo() && stereo8.Is8Bit() && !stereo8.Is16Bit());
}

TEST(DataBlock, AFailedAllocationRaisesTheMemoryException)
{
    bool raised = false;
    try {
        CDataBlock huge(0, CBlockFormat(), 0xFFFFFF00u, nullptr);
    } catch (CMemoryException* error) {
        raised = true;
        error->Delete();
    }
    EXPECT_TRUE(raised);
}

TEST(CacheTable, LaysBitsOutMostSignificantFirstAndGrowsOnDemand)
{
    CCacheTable table;
    ASSERT_TRUE(table.Create(0));
    EXPECT_FALSE(table.IsMarked(0));
    EXPECT_EQ(table.ClearAll(), 0);
    // The value comes first, then the bit index. Marking bit 40 grows the empty table to 41 bits.
    table.Mark(1, 40);
    EXPECT_EQ(table.GetCount(), 41u);
    EXPECT_TRUE(table.IsMarked(40));
    EXPECT_FALSE(table.IsMarked(39));

    CCacheTable words;
    ASSERT_TRUE(words.Create(100));
    words.Mark(1, 0);
    EXPECT_EQ(words.GetWord(0), 0x80000000u);
    words.Mark(1, 31);
    EXPECT_EQ(words.GetWord(0), 0x80000001u);
    words.Mark(0, 31);
    EXPECT_FALSE(words.IsMarked(31));
    // Any non-zero value sets the bit, not just 1.
    words.Mark(2, 0);
    EXPECT_TRUE(words.IsMarked(0));
    words.Mark(1, 70);
    EXPECT_EQ(words.NextMarked(1), 70u);
    // With no marked bit left, the search returns the table's size.
    EXPECT_EQ(words.NextMarked(71), 100u);
    words.ClearFrom(50);
    EXPECT_FALSE(words.IsMarked(70));
    EXPECT_TRUE(words.IsMarked(0));
    EXPECT_EQ(words.ClearAll(), 1);
    for (unsigned i = 0; i < 100; ++i)
        ASSERT_FALSE(words.IsMarked(i));
}

TEST(BlockMath, HalvesAndRoundsToPowersOfTwo)
{
    // For 3000 the logarithm is 11, as 2048 <= 3000 < 4096, and rounding up gives 4096. Zero has
    // the defined results 0 and 1.
    struct Case {
        unsigned value, log, rounded;
    } cases[]
        = {{0, 0, 1}, {1, 0, 1}, {3, 1, 4}, {2048, 11, 2048}, {3000, 11, 4096}, {4095, 11, 4096}, {4096, 12, 4096}};
    for (const Case& c : cases) {
        EXPECT_EQ(Log2Floor(c.value), int(c.log)) << c.value;
        unsigned value = c.value;
        RoundUpToPowerOfTwo(&value);
        EXPECT_EQ(value, c.rounded) << c.value;
    }
}
