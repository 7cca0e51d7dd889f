#pragma once
// The two resamplers of the sample-rate conversion, each over one chunk of whole frames; nothing
// passes from one chunk to the next. Frames of `frameSize` bytes hold one or two samples, 8-bit
// samples taken as the unsigned values 0 .. 255.
#include <cstddef>
#include <cstdint>

struct RateChunkFormat {
    unsigned frameSize; // bytes a frame
    unsigned channels; // 1 or 2
    unsigned bytesPerSample; // 1 or 2
};

// The output frames a chunk of n input frames gives at a higher rate: q(newRate x n, oldRate).
uint64_t UpsampledFrames(uint64_t n, uint32_t oldRate, uint32_t newRate);

// Linear interpolation to the higher rate: input frame i becomes output frame q(newRate x i, oldRate)
// unchanged and the frames between are the rounded straight line to the next frame; the last frame
// is held. `out` must hold UpsampledFrames(n) frames. Answers the frames written.
uint64_t Upsample(
    uint8_t* out, const uint8_t* in, uint64_t n, uint32_t oldRate, uint32_t newRate, const RateChunkFormat& format);

// Frame picking to the lower rate: each output frame stands for oldRate / newRate input frames and
// is the first of them that still carries at least half its weight; no filter. Writes at most m
// frames and answers how many.
uint64_t Downsample(uint8_t* out, const uint8_t* in, uint64_t n, uint64_t m, uint32_t oldRate, uint32_t newRate,
    const RateChunkFormat& format);
