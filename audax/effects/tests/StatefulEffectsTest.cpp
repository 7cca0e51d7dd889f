// Echo, flange, pitch shift, pop removal and the equalizer: their state runs on across blocks, so
// the cut into blocks and the previews before a run change nothing; each is judged by what it
// should do to a tone, an impulse or a click, and the echo by sox.
#include "EffectFixtures.h"

#include "effects/Echo.h"
#include "effects/Flange.h"
#include "effects/GraphicEq.h"
#include "effects/PitchShift.h"
#include "effects/PopRemoval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace fx;

namespace {

const SampleFormat kCd {44100, 2, 2};

struct Named {
    const char* name;
    // Gives a new processor on each call, so a test can compare a used one with one that has no
    // past.
    std::function<std::unique_ptr<EffectProcessor>()> make;
};

const Named kStateful[] = {
    {"echo",
        [] {
            auto e = std::make_unique<EchoProcessor>();
            e->settings.delayMs = 100; // the echo lands well inside the test sound
            return e;
        }},
    {"flange", [] { return std::make_unique<FlangeProcessor>(); }},
    {"pitch",
        [] {
            auto e = std::make_unique<PitchProcessor>();
            e->settings.semitones = 7;
            return e;
        }},
    {"pop removal", [] { return std::make_unique<PopRemovalProcessor>(); }},
    {"equalizer",
        [] {
            auto e = std::make_unique<GraphicEqProcessor>();
            // No band is left flat: the odd ones are raised by 9 dB and the even ones lowered by 5
            // dB, so the state of each active filter matters to the output.
            for (int b = 0; b < kEqBands; ++b)
                e->settings.gainDb[b] = b % 2 ? 9 : -5;
            return e;
        }},
};

Bytes ToneWithNoise(size_t frames)
{
    Bytes sound = Tone(kCd, 440, 12000, frames);
    uint32_t seed = 7;
    for (size_t f = 0; f < frames; ++f) {
        seed = seed * 1664525 + 1013904223;
        // The top 12 bits give 0 to 4095, so the noise runs from -2048 to 2047. Added to a halved
        // tone of about 6000 it stays far from clipping. The left channel remains a clean tone, so
        // state mixed up between the channels would show.
        SetSample(sound, kCd, f, 1, SampleAt(sound, kCd, f, 1) / 2 + int(seed >> 20) - 2048);
    }
    return sound;
}

} // namespace

TEST(StatefulEffects, OutputDoesNotDependOnBlocksOrOnPreviews)
{
    // Neither end falls on a block edge for the sizes used below, so the runs begin and end inside
    // a block.
    const size_t frames = 3 * 44100, start = 20011, end = frames - 777;
    const Bytes sound = ToneWithNoise(frames);
    for (const Named& fx : kStateful) {
        auto effect = fx.make();
        const Bytes reference = RunInBlocks(*effect, sound, kCd, 32 * 1024, start, end);
        // Guards the comparisons that follow: an effect that did nothing would pass them all.
        EXPECT_NE(reference, sound) << fx.name;
        // The sizes are 32768, 262144 and 1001 frames. The second takes the whole sound in one
        // block and the last cuts it into many small ones. The same processor is used again each
        // time, so a run must also start without the state of the one before.
        for (size_t blockBytes : {128 * 1024, 1024 * 1024, 4004})
            EXPECT_EQ(RunInBlocks(*effect, sound, kCd, blockBytes, start, end), reference)
                << fx.name << " " << blockBytes;
        // Two previews over the same range leave nothing behind for the run.
        auto previewed = fx.make();
        // A preview of 2.5 seconds that stops short of the end, so the effect is left with its
        // delay lines or filters in mid-sound. Its output is not needed.
        RunInBlocks(*previewed, sound, kCd, 32 * 1024, start, start + 5 * 44100 / 2);
        RunInBlocks(*previewed, sound, kCd, 32 * 1024, start, end);
        EXPECT_EQ(RunInBlocks(*previewed, sound, kCd, 32 * 1024, start, end), reference)
            << fx.name << " after previews";
    }
}

TEST(Echo, IsTheDelayedInputAsSoxPadsIt)
{
    const size_t frames = 30000;
    const Bytes sound = ToneWithNoise(frames);
    EchoProcessor echo;
    echo.settings = {0, 100, 100, 0};
    const Bytes ours = RunInBlocks(echo, sound, kCd, 32768, 0, frames);
    // 100 ms is 4410 frames at 44100 Hz, and the echo comes three frames later than that. sox puts
    // 4413 frames of silence in front and cuts the result back to the original length.
    EXPECT_EQ(ours, Sox(sound, kCd, "pad 4413s trim 0 " + std::to_string(frames) + "s"));
}

TEST(Echo, LongestDelayAndFeedback)
{
    const SampleFormat mono {44100, 2, 1};
    // The longest delay, 2000 ms, is 88200 frames and the same three more. Three echoes fit, with
    // ten frames to spare after the last.
    const size_t frames = 3 * 88203 + 10;
    Bytes impulse = Constant(mono, 0, frames);
    SetSample(impulse, mono, 0, 0, 20000);
    EchoProcessor echo;
    echo.settings = {0, 100, 2000, 50};
    const Bytes out = RunInBlocks(echo, impulse, mono, 32768, 0, frames);
    int peaks = 0;
    for (size_t f = 0; f < frames; ++f) {
        const int v = SampleAt(out, mono, f, 0);
        if (f % 88203 == 0 && f > 0) {
            // The first echo has the full 20000 and each later one half of the one before: 10000,
            // then 5000. The impulse itself at frame 0 must be silent, since the dry level is 0.
            EXPECT_EQ(v, int(20000 * std::pow(0.5, double(f / 88203 - 1)))) << f;
            ++peaks;
        } else
            ASSERT_EQ(v, 0) << f;
    }
    EXPECT_EQ(peaks, 3);
    // Dry only: unchanged, 8-bit and 16-bit.
    for (const SampleFormat& format : {SampleFormat {22050, 1, 2}, kCd}) {
        const Bytes sound = Tone(format, 300, format.bytesPerSample == 1 ? 100 : 20000, 5000);
        // The feedback of 60 is set on purpose: with the wet level at 0, nothing circulating in
        // the delay may reach the output.
        echo.settings = {100, 0, 500, 60};
        EXPECT_EQ(RunWhole(echo, sound, format), sound);
    }
}

TEST(GraphicEq, BandsReachTheirGainAtTheirCentre)
{
    for (uint32_t rate : {8000u, 11025u, 22050u, 44100u, 48000u}) {
        const SampleFormat mono {rate, 2, 1};
        for (int band = 0; band < kEqBands; ++band) {
            EqBandCoefficients k;
            // A band that does not act at this rate has no gain to measure and is passed over.
            if (!GraphicEqProcessor::BandCoefficients(band, rate, &k))
                continue;
            const int hz = GraphicEqProcessor::kCentreHz[band];
            const size_t frames = rate * 2;
            // 12 dB is a factor of about 4, which takes 4000 to about 16000. A much louder tone
            // would clip and the measured gain would come out too small.
            const Bytes tone = Tone(mono, hz, 4000, frames);
            for (int gain : {12, -12}) {
                GraphicEqProcessor eq;
                eq.settings.gainDb[band] = gain;
                const Bytes out = RunInBlocks(eq, tone, mono, 32768, 0, frames);
                const double moved
                    = LevelDb(out, mono, 0, frames / 2, frames) - LevelDb(tone, mono, 0, frames / 2, frames);
                EXPECT_NEAR(moved, gain, 0.1) << rate << " Hz, band " << hz << ", " << gain << " dB";
            }
        }
    }
    for (uint32_t rate : {44100u, 22050u}) {
        const SampleFormat mono {rate, 2, 1};
        const Bytes low = Tone(mono, 100, 8000, rate * 2);
        GraphicEqProcessor eq;
        eq.settings.gainDb[5] = 12;
        const Bytes out = RunWhole(eq, low, mono);
        EXPECT_LT(std::abs(LevelDb(out, mono, 0, rate, 2 * rate) - LevelDb(low, mono, 0, rate, 2 * rate)), 0.5) << rate;
    }
    // Disabled bands add nothing: at 8000 Hz the 4, 8 and 16 kHz bands do not act.
    EqBandCoefficients k;
    // The results fit a centre that must lie below half the rate in whole hertz. For 4 kHz, 8000 /
    // 2 is not enough but 8002 / 2 = 4001 is; for 16 kHz, 32001 / 2 gives 16000 and still fails.
    EXPECT_FALSE(GraphicEqProcessor::BandCoefficients(7, 8000, &k));
    EXPECT_TRUE(GraphicEqProcessor::BandCoefficients(7, 8002, &k));
    EXPECT_FALSE(GraphicEqProcessor::BandCoefficients(9, 32001, &k));
}

TEST(GraphicEq, FlatIsAlmostNeutral)
{
    GraphicEqProcessor eq;
    const SampleFormat mono16 {44100, 2, 1}, mono8 {44100, 1, 1};
    Bytes sound(4);
    StoreSampleInt(&sound[0], 2, 10000);
    StoreSampleInt(&sound[2], 2, -10000);
    const Bytes out = RunWhole(eq, sound, mono16);
    // With all gains at 0 the result falls just short of the input and the fraction is dropped. In
    // 16 bits both signs lose one step; in 8 bits 133 becomes 132, while 123, below the centre,
    // stays.
    EXPECT_EQ(LoadSampleInt(&out[0], 2), 9999);
    EXPECT_EQ(LoadSampleInt(&out[2], 2), -9999);
    const Bytes bytes {133, 128, 123};
    EXPECT_EQ(RunWhole(eq, bytes, mono8), (Bytes {132, 128, 123}));
}

TEST(PitchShift, MovesTheToneAndKeepsTheLength)
{
    const SampleFormat mono {44100, 2, 1};
    const size_t frames = 2 * 44100;
    const Bytes tone = Tone(mono, 440, 12000, frames);
    // Each semitone multiplies the frequency by the twelfth root of 2, so 7 of them turn 440 Hz
    // into 659.26 Hz. Neighbouring semitones lie about 6 % apart, so the 1 % allowed below still
    // tells them apart.
    for (auto [semitones, expected] : {std::pair {-12, 220.0}, {7, 659.26}, {12, 880.0}}) {
        PitchProcessor pitch;
        pitch.settings.semitones = semitones;
        const Bytes out = RunInBlocks(pitch, tone, mono, 32768, 0, frames);
        ASSERT_EQ(out.size(), tone.size());
        EXPECT_NEAR(PeakHz(out, mono, 44100, frames, 150, 1000), expected, expected * 0.01) << semitones;
    }
    // Pitch 0 delays by three frames and changes nothing else.
    PitchProcessor pitch;
    const Bytes out = RunInBlocks(pitch, tone, mono, 32768, 0, frames);
    for (size_t f = 3; f < frames; f += 101)
        ASSERT_EQ(SampleAt(out, mono, f, 0), SampleAt(tone, mono, f - 3, 0)) << f;
}

TEST(PopRemoval, RemovesAClickAndAddsNoSteps)
{
    const SampleFormat mono {44100, 2, 1};
    const size_t frames = 44100;
    const Bytes clean = Tone(mono, 440, 12000, frames);
    Bytes clicked = clean;
    // Two neighbouring samples near opposite ends of the range make a jump of 60000, far steeper
    // than any step of the tone.
    SetSample(clicked, mono, 20000, 0, 30000);
    SetSample(clicked, mono, 20001, 0, -30000);
    PopRemovalProcessor pop;
    const Bytes cleanOut = RunInBlocks(pop, clean, mono, 32768, 0, frames);
    const Bytes clickedOut = RunInBlocks(pop, clicked, mono, 32768, 0, frames);
    EXPECT_LE(LargestStep(cleanOut, mono, 0, 0, frames), LargestStep(clean, mono, 0, 0, frames));
    // The click is gone: the output keeps within a little of the clean tone's and of its steps.
    int apart = 0;
    for (size_t f = 0; f < frames; ++f)
        apart = std::max(apart, std::abs(SampleAt(clickedOut, mono, f, 0) - SampleAt(cleanOut, mono, f, 0)));
    EXPECT_LT(apart, 1000);
    // The repaired sound may have steps 2 % larger than the clean tone's; multiplying before
    // dividing keeps that margin in whole numbers.
    EXPECT_LE(LargestStep(clickedOut, mono, 0, 0, frames), LargestStep(clean, mono, 0, 0, frames) * 102 / 100);
    // Narrow windows: W - 2P below 1 keeps the input; P is fitted to the window.
    for (auto [window, width] : {std::pair {1, 1}, {2, 1}, {4, 2}, {10, 12}}) {
        PopRemovalProcessor narrow;
        narrow.settings = {window, width};
        const Bytes out = RunInBlocks(narrow, clean, mono, 32768, 0, frames);
        // The width in use is at most MaxPopWidth. For window 10 that is 5, so a width of 12
        // becomes 5, 10 - 2 * 5 leaves 0, and the input must come back unchanged.
        if (window - 2 * MaxPopWidth(window) < 1 && width >= MaxPopWidth(window))
            EXPECT_EQ(out, clean) << window << " " << width;
        else
            EXPECT_NE(out, clean) << window << " " << width;
    }
    PopRemovalSettings fitted {10, 12};
    ClampSettings(fitted);
    EXPECT_EQ(fitted.popWidth, 5);
}

TEST(Flange, SweepSpansItsRangeInItsCycle)
{
    // A ramp of one step a frame: the wet output lags it by exactly the tap's delay.
    const SampleFormat mono {44100, 2, 1};
    // Seven seconds is longer than the sweep's cycle of six, so both the shortest and the longest
    // delay occur.
    const size_t frames = 7 * 44100, period = 20000;
    Bytes ramp(frames * 2);
    for (size_t f = 0; f < frames; ++f)
        SetSample(ramp, mono, f, 0, int(f % period) - 10000);
    FlangeProcessor flange;
    flange.settings = {0, 100, 5, 0, 2, 6};
    const Bytes out = RunInBlocks(flange, ramp, mono, 32768, 0, frames);
    double lowest = 1e9, highest = 0;
    size_t lowestAt = 0, highestAt = 0;
    // The first 1000 frames are left out because the delay line has to fill with ramp before a
    // difference can be read as a delay.
    for (size_t f = 1000; f < frames; ++f) {
        // 600 frames is more than the longest delay of about 487, so past this point input and
        // output belong to the same rise of the ramp.
        if (f % period < 600)
            continue; // the tap still reads the ramp before its restart
        const double delay = SampleAt(ramp, mono, f, 0) - SampleAt(out, mono, f, 0);
        if (delay < lowest)
            lowest = delay, lowestAt = f;
        if (delay > highest)
            highest = delay, highestAt = f;
    }
    // The delay sweeps from 5 ms to 5 + 6 = 11 ms, which is 220.5 and 485.1 frames at 44100 Hz;
    // the tap is expected to lag slightly more than that at both ends.
    EXPECT_NEAR(lowest, 222, 1.5);
    EXPECT_NEAR(highest, 487, 1.5);
    // From the shortest to the longest delay is half a cycle of 2 x 6 / 2 = 6 seconds.
    EXPECT_NEAR(std::fabs(double(highestAt) - double(lowestAt)) / 44100, 3.0, 0.1);
}
