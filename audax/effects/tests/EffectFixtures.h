#pragma once
// Sound for the effect tests: raw interleaved PCM in a byte vector, tones, running a processor over
// it block by block as the editor does, and handing it to sox through raw files.
#include "effects/EffectProcessor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fx {

using Bytes = std::vector<uint8_t>;

// Deterministic pseudo-random bytes.
Bytes Noise(size_t bytes, uint32_t seed);
// A sine of `hz` at `amplitude` in every channel (8-bit: amplitude in -128..127 units).
Bytes Tone(const SampleFormat& format, double hz, double amplitude, size_t frames);
// Every channel at the same constant value.
Bytes Constant(const SampleFormat& format, int value, size_t frames);
int SampleAt(const Bytes& sound, const SampleFormat& format, size_t frame, unsigned channel);
void SetSample(Bytes& sound, const SampleFormat& format, size_t frame, unsigned channel, int value);

// Runs `effect` over frames [start, end) of the sound in blocks of `blockBytes`, as the editor's
// runner does: Reset, then each block of the range in order with its part of the range.
Bytes RunInBlocks(
    EffectProcessor& effect, Bytes sound, const SampleFormat& format, size_t blockBytes, size_t start, size_t end);
inline Bytes RunWhole(EffectProcessor& effect, const Bytes& sound, const SampleFormat& format)
{
    return RunInBlocks(effect, sound, format, sound.size() + 1, 0, sound.size() / format.FrameSize());
}

// Largest difference between neighbouring frames of one channel over [from, to).
int LargestStep(const Bytes& sound, const SampleFormat& format, unsigned channel, size_t from, size_t to);
// Root-mean-square level in dB of one channel over [from, to).
double LevelDb(const Bytes& sound, const SampleFormat& format, unsigned channel, size_t from, size_t to);
// The frequency between lowHz and highHz, to 0.5 Hz, with the most energy over [from, to).
double PeakHz(const Bytes& sound, const SampleFormat& format, size_t from, size_t to, double lowHz, double highHz);

// Writes the sound as raw PCM, runs `sox -D <raw in> -t raw <raw out> <effect>` and reads the
// result; the test fails when sox does.
Bytes Sox(const Bytes& sound, const SampleFormat& format, const std::string& effect);
// The same with another format for the result.
Bytes Sox(const Bytes& sound, const SampleFormat& format, const SampleFormat& resultFormat, const std::string& effect);
// The sox options that describe raw sound of this format.
std::string SoxRaw(const SampleFormat& format);

} // namespace fx
