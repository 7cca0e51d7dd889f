#pragma once
// Sample access shared by every effect: the formats the effects accept, reading one sample as a
// number, and storing a result clamped and converted toward zero.
#include <algorithm>
#include <cstdint>

struct SampleFormat {
    uint32_t rate = 0; // frames per second, all 32 bits
    uint16_t bytesPerSample = 0; // 1: unsigned around 0x80; 2: signed little-endian
    uint16_t channels = 0; // interleaved, left first
    unsigned FrameSize() const { return unsigned(bytesPerSample) * channels; }
};

// The effects keep state for at most this many channels.
inline constexpr unsigned kMaxEffectChannels = 2;

// The only sound the effects and converters touch: PCM of 8 or 16 bits, mono or stereo, at a rate
// above 0. Anything else (24-bit, float, compressed, more channels) must stay as it is.
inline bool IsEditableFormat(const SampleFormat& f)
{
    return (f.bytesPerSample == 1 || f.bytesPerSample == 2) && (f.channels == 1 || f.channels == 2) && f.rate > 0;
}

// The frames an effect call may change: data holds whole frames of `format`; `soundFrame` is the
// frame number, within the whole sound, of the frame at data.
struct FrameBlock {
    uint8_t* data = nullptr;
    SampleFormat format;
    uint64_t soundFrame = 0;
};

inline int LoadSampleInt(const uint8_t* p, unsigned bytesPerSample)
{
    return bytesPerSample == 1 ? int(p[0]) - 128 : int(int16_t(uint16_t(p[0] | (p[1] << 8))));
}

inline double LoadSample(const uint8_t* p, unsigned bytesPerSample)
{
    return double(LoadSampleInt(p, bytesPerSample));
}

// 8-bit: clamp to -128..127, add 128, convert toward zero. 16-bit: clamp to -32768..32767, convert
// toward zero, little-endian.
inline void StoreSample(uint8_t* p, unsigned bytesPerSample, double y)
{
    if (bytesPerSample == 1) {
        p[0] = uint8_t(int(std::clamp(y, -128.0, 127.0) + 128.0));
        return;
    }
    const int v = int(std::clamp(y, -32768.0, 32767.0));
    p[0] = uint8_t(v & 0xFF);
    p[1] = uint8_t((v >> 8) & 0xFF);
}

// Stores an integer already inside the sample's range (8-bit: -128..127 before the offset).
inline void StoreSampleInt(uint8_t* p, unsigned bytesPerSample, int v)
{
    if (bytesPerSample == 1) {
        p[0] = uint8_t(v + 128);
        return;
    }
    p[0] = uint8_t(v & 0xFF);
    p[1] = uint8_t((v >> 8) & 0xFF);
}
