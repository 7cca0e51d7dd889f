// The effect preview over a sound: it plays what the run would write for the same frames, keeps
// only a few blocks queued, counts only the buffers the device took, stops at once, and leaves the
// sound and the effect's next run as they would be without it.
#include "EffectFixtures.h"
#include "HeldPlayer.h"

#include "effects/run/EffectPreview.h"
#include "effects/run/EffectRunner.h"
#include "effects/run/FxEffect.h"

#include "../../sound/tests/SequenceHelpers.h"
#include "../../sound/tests/WaveFixtures.h"

#include <gtest/gtest.h>

#include <deque>

using fixtures::Noise;
using fixtures::Pcm;

namespace {

constexpr unsigned kBlock = 32768;

struct MessageWindow {
    HWND handle = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ~MessageWindow() { DestroyWindow(handle); }
};

// Returns buffers one by one until the preview ends.
void PlayToTheEnd(CEffectPreview& preview, HeldPlayer::Log& log)
{
    while (preview.IsActive() && !log.pending.empty()) {
        WAVEHDR* header = log.pending.front();
        log.pending.pop_front();
        ASSERT_TRUE(preview.OnWomDone(header));
    }
}

std::string Part(const std::string& sound, unsigned frameSize, const EffectRange& r)
{
    return sound.substr(size_t(r.start) * frameSize, size_t(r.end - r.start) * frameSize);
}

} // namespace

TEST(EffectPreview, PlaysWhatTheRunWritesAndChangesNothing)
{
    SequenceBench bench;
    MessageWindow window;
    const unsigned frame = 4, frames = 7 * 22050 + 1234;
    const std::string original = Noise(frames * frame, 6);
    auto sequence = bench.Open(bench.dir.Write("p.wav", Pcm(2, 22050, 16, original)), kBlock, 2, true);
    ASSERT_TRUE(sequence);
    // A selection from mid-block over most of the sound, previewed for 5 seconds.
    const EffectRange selection {3000, frames - 5000};
    const EffectRange played = PreviewRangeFor(selection, true, 0, frames, 22050, 5);
    EXPECT_EQ(played.start, 3000u);
    EXPECT_EQ(played.end, 3000u + 5 * 22050);
    CFxEcho echo;
    echo.GetSettings().delayMs = 50;
    HeldPlayer::Log log;
    CEffectPreview preview(Held(log));
    // Twice: nothing the first preview left in the delay lines reaches the second, or the run.
    for (int round = 0; round < 2; ++round) {
        log.heard.clear();
        ASSERT_EQ(preview.Start(window.handle, *sequence, &echo.Processor(), played), PreviewResult::Started);
        EXPECT_LE(log.pending.size(), CEffectPreview::kQueued);
        PlayToTheEnd(preview, log);
        EXPECT_FALSE(preview.IsActive());
        EXPECT_FALSE(log.open);
        EXPECT_LE(log.mostPending, CEffectPreview::kQueued);
        EXPECT_EQ(ReadSound(*sequence), original) << "a preview changed the sound";
        EXPECT_EQ(log.heard.size(), size_t(played.end - played.start) * frame);
    }
    CQuietProgress progress;
    ASSERT_EQ(RunEffect(*sequence, echo.Processor(), selection, progress, nullptr), EffectRunResult::Done);
    const std::string run = ReadSound(*sequence);
    EXPECT_TRUE(log.heard == Part(run, frame, played)) << "the preview sounds otherwise than the run writes";
    EXPECT_FALSE(log.heard == Part(original, frame, played));
}

TEST(EffectPreview, WithoutSelectionPlaysFromTheCursorUnprocessedWhenThereIsNoEffect)
{
    SequenceBench bench;
    MessageWindow window;
    const std::string original = Noise(3 * kBlock + 100, 7);
    auto sequence = bench.Open(bench.dir.Write("c.wav", Pcm(1, 8000, 8, original)), kBlock, 2, false);
    ASSERT_TRUE(sequence);
    const EffectRange played = PreviewRangeFor({}, false, 40000, original.size(), 8000, 5);
    EXPECT_EQ(played.end, original.size()) << "without a selection the preview runs to the end";
    HeldPlayer::Log log;
    CEffectPreview preview(Held(log));
    ASSERT_EQ(preview.Start(window.handle, *sequence, nullptr, played), PreviewResult::Started);
    PlayToTheEnd(preview, log);
    EXPECT_TRUE(log.heard == original.substr(40000));
    EXPECT_EQ(preview.Start(window.handle, *sequence, nullptr, {uint64_t(original.size()), uint64_t(original.size())}),
        PreviewResult::NothingToPlay);
    EXPECT_FALSE(log.open);
}

TEST(EffectPreview, RefusedBuffersAreNotCountedAndStopDrainsAtOnce)
{
    SequenceBench bench;
    MessageWindow window;
    const std::string original = Noise(8 * kBlock, 8);
    auto sequence = bench.Open(bench.dir.Write("r.wav", Pcm(2, 44100, 16, original)), kBlock, 2, false);
    ASSERT_TRUE(sequence);
    CFxAmplify amplify;
    const EffectRange all {0, sequence->GetFrameCount()};
    {
        // The device takes two buffers, then refuses: the preview ends when those two are back.
        HeldPlayer::Log log;
        log.refuseFrom = 2;
        CEffectPreview preview(Held(log));
        ASSERT_EQ(preview.Start(window.handle, *sequence, &amplify.Processor(), all), PreviewResult::Started);
        EXPECT_EQ(preview.GetBuffersOut(), 2u);
        PlayToTheEnd(preview, log);
        EXPECT_FALSE(preview.IsActive());
        EXPECT_FALSE(log.open);
    }
    {
        HeldPlayer::Log log;
        log.refuseFrom = 0;
        CEffectPreview preview(Held(log));
        EXPECT_EQ(preview.Start(window.handle, *sequence, &amplify.Processor(), all), PreviewResult::DeviceRefused);
        EXPECT_FALSE(log.open);
    }
    {
        HeldPlayer::Log log;
        CEffectPreview preview(Held(log));
        ASSERT_EQ(preview.Start(window.handle, *sequence, &amplify.Processor(), all), PreviewResult::Started);
        EXPECT_TRUE(preview.Drain(2000));
        EXPECT_FALSE(preview.IsActive());
        EXPECT_FALSE(log.open);
        EXPECT_EQ(log.queued, CEffectPreview::kQueued) << "Stop queued more";
    }
    EXPECT_EQ(ReadSound(*sequence), original);
}
