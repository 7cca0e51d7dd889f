// The level meter's arithmetic: what a level lights, and the level measured at the play position.
#include "devices/LevelScale.h"

#include "SequenceHelpers.h"
#include "WaveFixtures.h"

#include <gtest/gtest.h>

using namespace fixtures;

TEST(LevelScale, LightsOneSegmentAStepAndNothingBeforeARangeIsSet)
{
    CLevelScale scale;
    scale.SetLedCount(15);
    EXPECT_FALSE(scale.HasRange());
    EXPECT_EQ(scale.LitCount(20000), -1) << "no range: the row stays as it is";
    struct Case {
        int maximum, level, lit;
    };
    // The step is the maximum divided by the 15 segments in whole numbers: 127 / 15 gives 8, so
    // 119 lights 14 and 120 lights 15, and 500 is held at 15. For 32767 the step is 2184.
    for (Case c : {Case {127, 7, 0}, Case {127, 8, 1}, Case {127, 64, 8}, Case {127, 119, 14}, Case {127, 120, 15},
             Case {127, 500, 15}, Case {32767, 2184 * 15 - 1, 14}, Case {32767, 2184 * 15, 15}, Case {32767, 0, 0}}) {
        scale.SetRange(0, c.maximum);
        EXPECT_EQ(scale.LitCount(c.level), c.lit) << c.maximum << " / " << c.level;
    }
    scale.SetLedCount(0);
    scale.SetRange(0, 127);
    EXPECT_EQ(scale.LitCount(64), -1) << "a row without segments has no step";
}

TEST(LevelScale, MeasuresTheMeanOf25FramesPerChannelAroundSilence)
{
    SequenceBench bench;
    auto frame16 = [](int16_t left, int16_t right) { return U16(uint16_t(left)) + U16(uint16_t(right)); };
    std::string stereo;
    for (int f = 0; f < 40; ++f)
        stereo += f < 20 ? frame16(-1000, 300) : frame16(2000, -32768);
    auto sequence = bench.Open(bench.dir.Write("s.wav", Pcm(2, 44100, 16, stereo)), 256, 2, false);
    ASSERT_TRUE(sequence);
    // The window from frame 0 covers 20 frames of the first value and 5 of the second: left is
    // 30000 / 25 = 1200, right 169840 / 25 = 6793 after truncation. The magnitude of -32768 does
    // not fit in 16 bits.
    ChannelLevels at0 = MeasureLevels(*sequence, 0);
    EXPECT_EQ(at0.left, (20 * 1000 + 5 * 2000) / 25);
    EXPECT_EQ(at0.right, (20 * 300 + 5 * 32768) / 25);
    // Only frames 38 and 39 are left, so the divisor must be 2 and not 25.
    ChannelLevels nearEnd = MeasureLevels(*sequence, 38);
    EXPECT_EQ(nearEnd.left, 2000) << "the frames that remain";
    // A 64-byte block holds 16 frames, all of them -1000 on the left; reading on into the next
    // block would give 1200.
    auto small = bench.Open(bench.dir.Write("b.wav", Pcm(2, 44100, 16, stereo)), 64, 2, false);
    EXPECT_EQ(MeasureLevels(*small, 0).left, 1000) << "the frames that remain in the block";
    EXPECT_EQ(MeasureLevels(*sequence, 40).left, 0);
    EXPECT_EQ(MeasureLevels(*sequence, 4000000).right, 0);

    // Silence in 8-bit samples is 128, so a byte of 88 has level 40.
    std::string mono(30, char(128 - 40));
    auto eight = bench.Open(bench.dir.Write("m.wav", Pcm(1, 8000, 8, mono)), 4096, 2, false);
    ChannelLevels m = MeasureLevels(*eight, 0);
    EXPECT_EQ(m.left, 40);
    EXPECT_EQ(m.right, 40) << "a mono sound gives both rows its value";
}
