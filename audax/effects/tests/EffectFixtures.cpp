/*
 * Builds test sounds as plain byte vectors, runs an effect over them block by block, measures the
 * result and has sox make a reference to compare with. Sounds carry no format of their own, so the
 * caller passes the matching SampleFormat each time. Builders and measurements reach samples
 * through SampleAt and SetSample, which do not check the frame or channel. Nothing is kept between
 * calls, so equal arguments give equal sounds.
 */
#include "EffectFixtures.h"

#include "testkit/HostPath.h"
#include "testkit/Judge.h"
#include "testkit/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

namespace fx {

// A linear congruential generator wrapping at 32 bits. The top byte is taken because the low bits
// of such a generator repeat after short periods.
Bytes Noise(size_t bytes, uint32_t seed)
{
    Bytes b(bytes);
    for (uint8_t& v : b) {
        seed = seed * 1664525 + 1013904223;
        v = uint8_t(seed >> 24);
    }
    return b;
}

int SampleAt(const Bytes& sound, const SampleFormat& format, size_t frame, unsigned channel)
{
    return LoadSampleInt(&sound[frame * format.FrameSize() + channel * format.bytesPerSample], format.bytesPerSample);
}

void SetSample(Bytes& sound, const SampleFormat& format, size_t frame, unsigned channel, int value)
{
    StoreSampleInt(&sound[frame * format.FrameSize() + channel * format.bytesPerSample], format.bytesPerSample, value);
}

// A sine starting at phase zero, the same in each channel; `amplitude` is its peak in sample
// units.
Bytes Tone(const SampleFormat& format, double hz, double amplitude, size_t frames)
{
    Bytes sound(frames * format.FrameSize());
    for (size_t f = 0; f < frames; ++f)
        for (unsigned c = 0; c < format.channels; ++c)
            SetSample(sound, format, f, c,
                int(std::lround(amplitude * std::sin(2 * std::numbers::pi * hz * double(f) / format.rate))));
    return sound;
}

Bytes Constant(const SampleFormat& format, int value, size_t frames)
{
    Bytes sound(frames * format.FrameSize());
    for (size_t f = 0; f < frames; ++f)
        for (unsigned c = 0; c < format.channels; ++c)
            SetSample(sound, format, f, c, value);
    return sound;
}

// Works on its own copy of the sound. Reset comes once, before the first block, so the effect's
// state carries over block borders. With 1024 frames a block, the range 1000 to 2500 of a longer
// sound runs as frames 1000-1024, 0-1024 and 0-452 of blocks 0, 1 and 2. A block must hold at
// least one frame.
Bytes RunInBlocks(
    EffectProcessor& effect, Bytes sound, const SampleFormat& format, size_t blockBytes, size_t start, size_t end)
{
    const size_t perBlock = blockBytes / format.FrameSize(), frames = sound.size() / format.FrameSize();
    effect.Reset(format);
    for (size_t b = start / perBlock; b * perBlock < std::min(end, frames); ++b) {
        const size_t first = b * perBlock, last = std::min(first + perBlock, frames);
        const FrameBlock block {sound.data() + first * format.FrameSize(), format, first};
        effect.Process(block, unsigned(std::max(start, first) - first), unsigned(std::min(end, last) - first));
    }
    return sound;
}

// Compares neighbours inside the range only: the step into frame `from` is not counted, and fewer
// than two frames give 0.
int LargestStep(const Bytes& sound, const SampleFormat& format, unsigned channel, size_t from, size_t to)
{
    int largest = 0;
    for (size_t f = from + 1; f < to; ++f)
        largest = std::max(
            largest, std::abs(SampleAt(sound, format, f, channel) - SampleAt(sound, format, f - 1, channel)));
    return largest;
}

// Mean square in decibels relative to a sample value of 1, not to full scale: a constant 1000
// gives 60. Silence gives minus infinity, and the range must not be empty.
double LevelDb(const Bytes& sound, const SampleFormat& format, unsigned channel, size_t from, size_t to)
{
    double sum = 0;
    for (size_t f = from; f < to; ++f) {
        const double v = SampleAt(sound, format, f, channel);
        sum += v * v;
    }
    return 10 * std::log10(sum / double(to - from));
}

// Scans channel 0 in steps of half a hertz, which limits the precision. On a tie the lowest
// frequency wins, and silence gives 0.
double PeakHz(const Bytes& sound, const SampleFormat& format, size_t from, size_t to, double lowHz, double highHz)
{
    double best = 0, bestHz = 0;
    for (double hz = lowHz; hz <= highHz; hz += 0.5) {
        // Goertzel's recursion for one frequency.
        const double k = 2 * std::cos(2 * std::numbers::pi * hz / format.rate);
        double s1 = 0, s2 = 0;
        for (size_t f = from; f < to; ++f) {
            const double s = SampleAt(sound, format, f, 0) + k * s1 - s2;
            s2 = s1;
            s1 = s;
        }
        const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
        if (power > best) {
            best = power;
            bestHz = hz;
        }
    }
    return bestHz;
}

// Raw files have no header, so sox must be told everything; any sample size other than one byte is
// described as signed 16-bit little-endian.
std::string SoxRaw(const SampleFormat& format)
{
    return "-t raw -r " + std::to_string(format.rate) + " -c " + std::to_string(format.channels)
        + (format.bytesPerSample == 1 ? " -e unsigned -b 8" : " -e signed -b 16 -L");
}

Bytes Sox(const Bytes& sound, const SampleFormat& format, const std::string& effect)
{
    return Sox(sound, format, format, effect);
}

Bytes Sox(const Bytes& sound, const SampleFormat& format, const SampleFormat& resultFormat, const std::string& effect)
{
    testkit::TempDir dir;
    const std::string in = dir.Write("in.raw", std::string(sound.begin(), sound.end()));
    const std::string out = dir.File("out.raw");
    // Each format description stands before the file it applies to, and -D turns dither off, which
    // would otherwise add noise to the reference.
    const auto result = testkit::RunJudge("sox -D " + SoxRaw(format) + " " + testkit::Quote(testkit::HostPath(in)) + " "
        + SoxRaw(resultFormat) + " " + testkit::Quote(testkit::HostPath(out)) + " " + effect);
    // ASSERT cannot be used in a function that returns a value, so a failed run is recorded and
    // the output is still read.
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const std::string bytes = testkit::ReadFile(out);
    return Bytes(bytes.begin(), bytes.end());
}

} // namespace fx
