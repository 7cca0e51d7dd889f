// Effects run over a sound through the audio sequence: the same bytes as the arithmetic alone, only
// the range changed, one undo step that brings back every byte, Stop, and sounds it must not touch.
#include "EffectFixtures.h"

#include "effects/Echo.h"
#include "effects/Fade.h"
#include "effects/run/EffectRunner.h"

#include "../../sound/tests/SequenceHelpers.h"
#include "../../sound/tests/WaveFixtures.h"

#include <gtest/gtest.h>

using fixtures::Noise;
using fixtures::Pcm;

namespace {

// Size in bytes, not frames: a 16-bit stereo frame takes 4 bytes, so one block holds 8192 frames
// and a count of blocks can be turned into an offset such as 2 * kBlock.
constexpr unsigned kBlock = 32768;

// Stops after a given number of blocks.
class StopAfter : public CQuietProgress {
public:
    explicit StopAfter(unsigned blocks)
        : m_left(blocks)
    {
    }
    // Holding at 0 matters because the counter is unsigned: one more step would wrap it to a huge
    // number and ShouldContinue would answer true again.
    void Step() override { m_left = m_left ? m_left - 1 : 0; }
    bool ShouldContinue() const override { return m_left > 0; }

private:
    unsigned m_left;
};

fx::Bytes AsBytes(const std::string& s)
{
    return fx::Bytes(s.begin(), s.end());
}

} // namespace

TEST(EffectRun, ChangesTheRangeAsTheArithmeticDoesAndUndoesWhole)
{
    const SampleFormat format {22050, 2, 2};
    // Three and a half blocks, so the last block is a partial one. The selection 5000 to 20000
    // covers bytes 20000 to 80000, which starts inside the first block and ends inside the third.
    const size_t bytes = kBlock * 3 + kBlock / 2, frames = bytes / 4;
    const std::string original = Noise(bytes, 17);
    struct Case {
        const char* name;
        bool selection;
        uint64_t start, end;
        bool workCopy;
    } cases[] = {
        {"mid-block selection, working copy", true, 5000, 20000, true},
        {"mid-block selection, straight into the file", true, 5000, 20000, false},
        {"select all", true, 0, frames - 1, true},
        {"no selection", false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SequenceBench bench;
        auto sequence = bench.Open(bench.dir.Write("e.wav", Pcm(2, 22050, 16, original)), kBlock, 2, c.workCopy);
        ASSERT_TRUE(sequence) << c.name;
        const EffectRange range = EffectRangeFor(c.selection, c.start, c.end, sequence->GetFrameCount());
        // The end of a range is exclusive. A selection that reaches the last frame (28671) is
        // widened to the frame count (28672), as is no selection at all, while 20000 stays as
        // given.
        EXPECT_EQ(range.end, c.selection && c.end != frames - 1 ? c.end : frames) << c.name;
        EchoProcessor echo;
        echo.settings.delayMs = 100;
        CQuietProgress progress;
        ASSERT_EQ(RunEffect(*sequence, echo, range, progress, nullptr), EffectRunResult::Done) << c.name;
        EchoProcessor alone;
        alone.settings.delayMs = 100;
        // The reference uses a processor of its own, so no echo state carries over from the run
        // above. Its block of 1 MiB takes the whole sound at once, so equality also shows that the
        // cut into 32768-byte blocks leaves no trace.
        const fx::Bytes expected = fx::RunInBlocks(alone, AsBytes(original), format, 1 << 20, range.start, range.end);
        EXPECT_EQ(AsBytes(ReadSound(*sequence)), expected) << c.name;
        EXPECT_EQ(sequence->Undo(progress), UndoResult::Done) << c.name;
        EXPECT_EQ(ReadSound(*sequence), original) << c.name;
    }
}

TEST(EffectRun, SelectAllFadesTheLastFrameToo)
{
    SequenceBench bench;
    const SampleFormat format {22050, 2, 1};
    const size_t frames = 40000;
    const fx::Bytes loud = fx::Constant(format, 20000, frames);
    auto sequence = bench.Open(
        bench.dir.Write("f.wav", Pcm(1, 22050, 16, std::string(loud.begin(), loud.end()))), kBlock, 2, true);
    ASSERT_TRUE(sequence);
    FadeProcessor fade;
    fade.settings = {100, 0, 0, 0};
    // The selection ends at 39999 and the range at 40000. Without that widening the last frame
    // would lie outside the range and keep its 20000 instead of fading to nearly 0.
    const EffectRange range = EffectRangeFor(true, 0, frames - 1, frames);
    fade.start = range.start;
    fade.end = range.end;
    CQuietProgress progress;
    ASSERT_EQ(RunEffect(*sequence, fade, range, progress, nullptr), EffectRunResult::Done);
    const fx::Bytes out = AsBytes(ReadSound(*sequence));
    EXPECT_LE(std::abs(fx::SampleAt(out, format, frames - 1, 0)), 1);
    EXPECT_EQ(fx::SampleAt(out, format, 0, 0), 20000);
}

TEST(EffectRun, StopKeepsTheBlocksDoneAndUndoRestoresThem)
{
    SequenceBench bench;
    const std::string original = Noise(kBlock * 5, 4);
    auto sequence = bench.Open(bench.dir.Write("s.wav", Pcm(2, 44100, 16, original)), kBlock, 2, true);
    ASSERT_TRUE(sequence);
    EchoProcessor echo;
    // No dry signal, full wet, 1 ms of delay, no feedback: the output is the input moved by a few
    // dozen frames, so noise differs from the original almost from the start.
    echo.settings = {0, 100, 1, 0};
    StopAfter progress(2);
    ASSERT_EQ(RunEffect(*sequence, echo, {0, sequence->GetFrameCount()}, progress, nullptr), EffectRunResult::Stopped);
    const std::string after = ReadSound(*sequence);
    EXPECT_NE(after.substr(0, 2 * kBlock), original.substr(0, 2 * kBlock));
    EXPECT_EQ(after.substr(2 * kBlock), original.substr(2 * kBlock));
    // Undo needs a progress of its own, since the one used for the run has counted down to 0 and
    // would tell it to stop.
    CQuietProgress quiet;
    EXPECT_EQ(sequence->Undo(quiet), UndoResult::Done);
    EXPECT_EQ(ReadSound(*sequence), original);
}

TEST(EffectRun, LeavesOtherFormatsAlone)
{
    SequenceBench bench;
    const std::string file = Pcm(2, 44100, 24, Noise(6000, 2));
    const std::string path = bench.dir.Write("deep.wav", file);
    auto sequence = bench.Open(path, kBlock, 2, false);
    ASSERT_TRUE(sequence);
    EchoProcessor echo;
    CQuietProgress progress;
    EXPECT_EQ(RunEffect(*sequence, echo, {0, 1000}, progress, nullptr), EffectRunResult::NotEditable);
    // The file is compared after Close, so anything written while closing would show up as well.
    // The sound was opened without a working copy, and the comparison takes in the header.
    sequence->Close();
    EXPECT_EQ(testkit::ReadFile(path), file);
}
