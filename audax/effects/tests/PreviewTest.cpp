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
#include <functional>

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

namespace {

// Hands the player's returns to a preview and keeps what the recorder returns, in order.
struct Loopback {
    CEffectPreview* preview = nullptr;
    std::vector<WAVEHDR*> recorded;
    HWND window = nullptr;

    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<Loopback*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (self && message == MM_WOM_DONE && self->preview) {
            self->preview->OnWomDone(reinterpret_cast<WAVEHDR*>(lParam));
            return 0;
        }
        if (self && message == MM_WIM_DATA) {
            self->recorded.push_back(reinterpret_cast<WAVEHDR*>(lParam));
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    Loopback()
    {
        WNDCLASSA c {};
        c.lpfnWndProc = Procedure;
        c.lpszClassName = "EffectPreviewLoopback";
        c.hInstance = GetModuleHandleA(nullptr);
        RegisterClassA(&c);
        window = CreateWindowExA(0, c.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, c.hInstance, nullptr);
        SetWindowLongPtrA(window, GWLP_USERDATA, LONG_PTR(this));
    }
    ~Loopback() { DestroyWindow(window); }
    void PumpFor(DWORD ms, const std::function<bool()>& done = {})
    {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < ms && !(done && done())) {
            MSG m;
            while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&m);
            if (preview)
                preview->TopUp();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
    }
};

} // namespace

TEST(EffectPreview, IsHeardThroughTheRealPlayerAsTheProcessedRange)
{
    SequenceBench bench;
    constexpr unsigned frame = 4, rate = 44100;
    const std::string original = Noise(3 * rate * frame, 31);
    auto sequence = bench.Open(bench.dir.Write("h.wav", Pcm(2, rate, 16, original)), kBlock, 2, false);
    ASSERT_TRUE(sequence);
    CFxAmplify amplify;
    amplify.GetSettings().left = 50;
    amplify.GetSettings().right = 150;
    const EffectRange range {rate / 2, rate / 2 + 2 * rate};
    const SampleFormat format {rate, 2, 2};
    AmplifyProcessor alone;
    alone.settings = amplify.GetSettings();
    const fx::Bytes processed
        = fx::RunInBlocks(alone, fx::Bytes(original.begin(), original.end()), format, kBlock, range.start, range.end);
    const std::string expected(
        processed.begin() + ptrdiff_t(range.start * frame), processed.begin() + ptrdiff_t(range.end * frame));

    Loopback loop;
    CWaveInDevice recorder(rate * frame / 10, loop.window);
    WAVEFORMATEX wave = DeviceFormat(*sequence->m_pFormat);
    ASSERT_TRUE(recorder.Open(&wave)) << "no recorder: the private sound server is missing";
    std::vector<std::unique_ptr<CDataBlock>> blocks;
    std::vector<TransportChain> chains(40);
    for (unsigned i = 0; i < chains.size(); ++i) {
        blocks.push_back(std::make_unique<CDataBlock>(i, CBlockFormat(rate, 2, 2), rate * frame / 10, nullptr));
        chains[i] = TransportChain {nullptr, blocks.back().get(), i, 1, 0, 0, 0};
        ASSERT_TRUE(recorder.AddBuffer(blocks.back().get(), &chains[i]));
    }
    ASSERT_TRUE(recorder.Start());
    // The server hands the recorder its first buffer late: what plays before that may be lost.
    loop.PumpFor(5000, [&] { return !loop.recorded.empty(); });
    ASSERT_FALSE(loop.recorded.empty()) << "the recorder hears nothing";

    CEffectPreview preview;
    loop.preview = &preview;
    ASSERT_EQ(preview.Start(loop.window, *sequence, &amplify.Processor(), range), PreviewResult::Started);
    loop.PumpFor(10000, [&] { return !preview.IsActive(); });
    EXPECT_FALSE(preview.IsActive()) << "the preview did not end";
    loop.PumpFor(400);
    recorder.Reset();
    loop.PumpFor(3000, [&] { return loop.recorded.size() >= chains.size(); });
    std::string heard;
    for (WAVEHDR* header : loop.recorded) {
        heard.append(header->lpData, header->dwBytesRecorded);
        recorder.ReleaseBuffer(header);
    }
    recorder.Close();
    loop.preview = nullptr;

    // What sounded is the processed range: every stretch of it lies in the processed bytes, and
    // about as much of it as the range holds (the server may miss a little at either end).
    std::string sounding;
    for (size_t at = 0; at + frame <= heard.size(); at += frame)
        if (heard.compare(at, frame, std::string(frame, '\0')) != 0)
            sounding.append(heard, at, frame);
    EXPECT_GE(sounding.size() + (1024 + 512) * frame, expected.size());
    EXPECT_LE(sounding.size(), expected.size() + 1024 * frame);
    ASSERT_GE(sounding.size(), 64u * frame);
    for (size_t piece : {sounding.size() / 4, sounding.size() / 2, 3 * sounding.size() / 4}) {
        const std::string bytes = sounding.substr(piece / frame * frame, 16 * frame);
        EXPECT_NE(expected.find(bytes), std::string::npos) << "heard sound that is not the processed range";
        EXPECT_EQ(original.find(bytes), std::string::npos) << "heard the sound unprocessed";
    }
}
