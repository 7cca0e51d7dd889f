#pragma once
// The unit conversions of the format conversion: channels (mono <-> stereo) and sample size
// (8 <-> 16 bits), each from one run of whole frames into another buffer.
#include <cstddef>
#include <cstdint>

// Mono to stereo: each sample written into both channels. Writes 2 x bytes.
void MonoToStereo(const uint8_t* in, size_t bytes, unsigned bytesPerSample, uint8_t* out);
// Stereo to mono: (left + right) / 2 truncated toward zero, on the unsigned bytes (8-bit) or the
// signed values (16-bit). Writes bytes / 2.
void StereoToMono(const uint8_t* in, size_t bytes, unsigned bytesPerSample, uint8_t* out);
// 8 to 16 bits: the byte b becomes (b - 128) x 256. Writes 2 x bytes.
void EightToSixteen(const uint8_t* in, size_t bytes, uint8_t* out);
// 16 to 8 bits: floor(sample / 256) + 128, no dither. Writes bytes / 2.
void SixteenToEight(const uint8_t* in, size_t bytes, uint8_t* out);
