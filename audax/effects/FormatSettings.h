#pragma once
// The new format a format conversion asks for, in the order of its preset record: rate, bits per
// sample, channels. Its defaults are the sound's own format, so it has no fixed list of ranges.
#include "effects/Samples.h"

#include <cstdint>
#include <vector>

struct FormatSettings {
    int rate; // Hz, at least 1
    int bits; // 8 or 16
    int channels; // 1 or 2

    static FormatSettings Of(const SampleFormat& f) { return {int(f.rate), 8 * f.bytesPerSample, f.channels}; }
    SampleFormat Format() const { return {uint32_t(rate), uint16_t(bits / 8), uint16_t(channels)}; }
    std::vector<int32_t> Values() const { return {rate, bits, channels}; }

    // Values from a stored record: each one that is not a possible choice (a rate below 1, bits other
    // than 8 or 16, channels other than 1 or 2) keeps the current format's value.
    static FormatSettings FromValues(const int32_t* values, size_t count, const SampleFormat& current)
    {
        FormatSettings s = Of(current);
        if (count > 0 && values[0] >= 1)
            s.rate = values[0];
        if (count > 1 && (values[1] == 8 || values[1] == 16))
            s.bits = values[1];
        if (count > 2 && (values[2] == 1 || values[2] == 2))
            s.channels = values[2];
        return s;
    }
};
