// The effects' arithmetic on ten minutes of CD audio, block by block as the editor runs it:
// amplify, fade, echo and the ten-band equalizer against sox's like effect from file to file (goal:
// at most half of sox's time), every effect against real time (goal: at least 20 times faster), and
// the peak memory of a ten-minute run against a one-minute run (goal: within 10 MB).
#include "effects/Amplify.h"
#include "effects/DcOffset.h"
#include "effects/Echo.h"
#include "effects/Fade.h"
#include "effects/Flange.h"
#include "effects/GraphicEq.h"
#include "effects/Invert.h"
#include "effects/PitchShift.h"
#include "effects/PopRemoval.h"

#include "SoxTiming.h"

#include "testkit/HostPath.h"
#include "testkit/Judge.h"
#include "testkit/ProcessMemory.h"
#include "testkit/TempDir.h"

#include <windows.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr SampleFormat kCd {44100, 2, 2};
constexpr size_t kBlockBytes = 131072;
constexpr double kSeconds = 600;

struct Effect {
    const char* name;
    const char* soxEffect; // null: no like effect in sox
    std::function<std::unique_ptr<EffectProcessor>(uint64_t frames)> make;
};

const Effect kEffects[] = {
    {"amplify", "vol 0.5",
        [](uint64_t) {
            auto e = std::make_unique<AmplifyProcessor>();
            e->settings = {50, 50, 50};
            return e;
        }},
    {"fade", "fade t 600",
        [](uint64_t frames) {
            auto e = std::make_unique<FadeProcessor>();
            e->end = frames;
            return e;
        }},
    {"echo", "echo 1 0.8 1000 0.6", [](uint64_t) { return std::make_unique<EchoProcessor>(); }},
    {"equalizer",
        "equalizer 31 1q 6 equalizer 62 1q 6 equalizer 125 1q 6 equalizer 250 1q 6 equalizer 500 1q 6 "
        "equalizer 1000 1q 6 equalizer 2000 1q 6 equalizer 4000 1q 6 equalizer 8000 1q 6 equalizer 16000 1q 6",
        [](uint64_t) {
            auto e = std::make_unique<GraphicEqProcessor>();
            for (int& g : e->settings.gainDb)
                g = 6;
            return e;
        }},
    {"invert", nullptr, [](uint64_t) { return std::make_unique<InvertProcessor>(); }},
    {"dc offset", nullptr,
        [](uint64_t) {
            auto e = std::make_unique<DcOffsetProcessor>();
            e->settings = {100, 100, -100};
            return e;
        }},
    {"flange", nullptr, [](uint64_t) { return std::make_unique<FlangeProcessor>(); }},
    {"pitch shift +7", nullptr,
        [](uint64_t) {
            auto e = std::make_unique<PitchProcessor>();
            e->settings.semitones = 7;
            return e;
        }},
    {"pop removal, W 25", nullptr, [](uint64_t) { return std::make_unique<PopRemovalProcessor>(); }},
};

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Music-like content: two tones and a little noise, the same for every block position.
void Fill(std::vector<uint8_t>& sound)
{
    uint32_t seed = 1;
    const size_t frames = sound.size() / 4;
    for (size_t f = 0; f < frames; ++f) {
        seed = seed * 1664525 + 1013904223;
        const double t = double(f) / 44100;
        const int v = int(9000 * std::sin(2 * 3.14159265 * 440 * t) + 4000 * std::sin(2 * 3.14159265 * 97 * t))
            + int(seed >> 22) - 512;
        StoreSampleInt(&sound[4 * f], 2, v);
        StoreSampleInt(&sound[4 * f + 2], 2, -v / 2);
    }
}

double RunBlocks(EffectProcessor& effect, std::vector<uint8_t>& sound)
{
    const auto start = std::chrono::steady_clock::now();
    effect.Reset(kCd);
    const size_t perBlock = kBlockBytes / 4, frames = sound.size() / 4;
    for (size_t first = 0; first < frames; first += perBlock) {
        const FrameBlock block {sound.data() + first * 4, kCd, first};
        effect.Process(block, 0, unsigned(std::min(perBlock, frames - first)));
    }
    return Since(start);
}

// Peak working set after running the effect over `seconds` of sound made block by block, the way
// the editor holds one block at a time.
size_t PeakAfterStreaming(const Effect& fx, double seconds)
{
    const uint64_t frames = uint64_t(seconds * 44100);
    auto effect = fx.make(frames);
    effect->Reset(kCd);
    std::vector<uint8_t> block(kBlockBytes);
    const size_t perBlock = kBlockBytes / 4;
    for (uint64_t first = 0; first < frames; first += perBlock) {
        std::memset(block.data(), int(first & 0x7F), block.size());
        effect->Process({block.data(), kCd, first}, 0, unsigned(std::min<uint64_t>(perBlock, frames - first)));
    }
    return testkit::PeakMemory(testkit::PeakOf::WorkingSet);
}

} // namespace

int main()
{
    testkit::TempDir dir;
    const std::string wav = testkit::HostPath(dir.File("ten minutes.wav")),
                      out = testkit::HostPath(dir.File("out.wav"));
    const auto made = testkit::RunJudge(
        "sox -D -n -r 44100 -c 2 -b 16 " + testkit::Quote(wav) + " synth 600 sine 440 sine 97 remix 1,2 1,2 vol 0.4",
        600);
    if (made.exitCode != 0) {
        std::printf("could not make the fixture: %s\n", made.output.c_str());
        return 1;
    }
    bool met = true;
    // Memory first, before the timed runs hold the whole sound.
    for (const Effect& fx : kEffects) {
        const size_t one = PeakAfterStreaming(fx, 60), ten = PeakAfterStreaming(fx, 600);
        const double growth = (double(ten) - double(one)) / 1048576.0;
        met = met && growth <= 10;
        std::printf("%-40s %12.1fMB %12.1fMB %7.1fMB %10s\n", (std::string(fx.name) + ", peak 10 min vs 1 min").c_str(),
            ten / 1048576.0, one / 1048576.0, growth, "<= 10 MB");
    }
    std::vector<uint8_t> sound(size_t(kSeconds * 44100) * 4), work;
    Fill(sound);
    for (const Effect& fx : kEffects) {
        double ours = 1e9;
        for (int run = 0; run < 2; ++run) {
            work = sound;
            auto effect = fx.make(work.size() / 4);
            ours = std::min(ours, RunBlocks(*effect, work));
        }
        const double realTime = kSeconds / ours;
        met = met && realTime >= 20;
        std::printf("%-40s %13.3fs %13.3fs %8.1f %10s\n", (std::string(fx.name) + ", x real time").c_str(), ours,
            kSeconds, realTime, ">= 20");
        if (fx.soxEffect) {
            const double sox = SoxSeconds(wav, out, fx.soxEffect);
            const double ratio = sox > 0 ? ours / sox : 1e9;
            met = met && ratio <= 0.5;
            std::printf("%-40s %13.3fs %13.3fs %8.2f %10s\n", (std::string(fx.name) + ", vs sox").c_str(), ours, sox,
                ratio, "<= 0.50");
        }
    }
    return met ? 0 : 1;
}
