/*
 * Converts sound between mono and stereo and between 8 and 16 bits in one forward pass, with no
 * state kept between calls. A sample or frame cut short at the end of the input is dropped.
 */
#include "effects/SampleConvert.h"

#include "effects/Samples.h"

void MonoToStereo(const uint8_t* in, size_t bytes, unsigned bytesPerSample, uint8_t* out)
{
    for (size_t i = 0; i + bytesPerSample <= bytes; i += bytesPerSample) {
        for (unsigned k = 0; k < bytesPerSample; ++k)
            out[k] = out[bytesPerSample + k] = in[i + k];
        out += 2 * bytesPerSample;
    }
}

void StereoToMono(const uint8_t* in, size_t bytes, unsigned bytesPerSample, uint8_t* out)
{
    const unsigned frame = 2 * bytesPerSample;
    for (size_t i = 0; i + frame <= bytes; i += frame, out += bytesPerSample) {
        // Bytes are averaged with their 128 offset still on, so 127 and 128 (-1 and 0) give 127,
        // while 16-bit -1 and 0 give 0.
        if (bytesPerSample == 1)
            out[0] = uint8_t((in[i] + in[i + 1]) / 2);
        else
            StoreSampleInt(out, 2, (LoadSampleInt(in + i, 2) + LoadSampleInt(in + i + 2, 2)) / 2);
    }
}

void EightToSixteen(const uint8_t* in, size_t bytes, uint8_t* out)
{
    // Bytes 0 and 255 become -32768 and 32512, so the result fits 16 bits without a clamp.
    for (size_t i = 0; i < bytes; ++i, out += 2)
        StoreSampleInt(out, 2, (int(in[i]) - 128) * 256);
}

void SixteenToEight(const uint8_t* in, size_t bytes, uint8_t* out)
{
    // The high byte of a signed sample is floor(v / 256); adding 128 flips its top bit.
    for (size_t i = 0; i + 1 < bytes; i += 2)
        *out++ = uint8_t(in[i + 1] ^ 0x80);
}
