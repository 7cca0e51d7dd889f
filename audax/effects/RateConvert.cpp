/*
 * Converts one chunk of whole frames in integer arithmetic, upward by linear interpolation and
 * downward by copying chosen input frames. Both directions return the number of frames written and
 * keep no state between calls, so the caller provides the room in the output and joins the chunks.
 */
#include "effects/RateConvert.h"

#include "effects/Samples.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// a / c to the nearest integer, halves away from zero, in 64 bits.
int64_t DivRound(int64_t a, int64_t c)
{
    const int64_t half = c / 2;
    return a >= 0 ? (a + half) / c : -((-a + half) / c);
}

// Eight-bit samples stay 0 .. 255: the interpolation weights add up to count, so their constant
// offset passes through unchanged.
int Sample(const uint8_t* p, unsigned bytesPerSample)
{
    return bytesPerSample == 1 ? int(p[0]) : LoadSampleInt(p, 2);
}

void Put(uint8_t* p, unsigned bytesPerSample, int64_t v)
{
    if (bytesPerSample == 1)
        p[0] = uint8_t(v);
    else
        StoreSampleInt(p, 2, int(v));
}

} // namespace

uint64_t UpsampledFrames(uint64_t n, uint32_t oldRate, uint32_t newRate)
{
    return uint64_t(DivRound(int64_t(uint64_t(newRate) * n), oldRate));
}

uint64_t Upsample(
    uint8_t* out, const uint8_t* in, uint64_t n, uint32_t oldRate, uint32_t newRate, const RateChunkFormat& format)
{
    const unsigned b = format.bytesPerSample, second = format.frameSize / 2;
    uint64_t previous = 0, written = 0;
    for (uint64_t i = 0; i < n; ++i) {
        // The last frame has no successor and is interpolated with itself, that is, held.
        const uint64_t j = std::min(i + 1, n - 1);
        // Differences of rounded totals keep rounding errors from piling up: from rate 2 to 3, two
        // frames give totals 2 and 3, so counts 2 and 1.
        const uint64_t next = UpsampledFrames(i + 1, oldRate, newRate);
        const int64_t count = int64_t(next - previous);
        previous = next;
        const uint8_t* fi = in + i * format.frameSize;
        const uint8_t* fj = in + j * format.frameSize;
        for (int64_t k = 0; k < count; ++k, ++written) {
            uint8_t* o = out + written * format.frameSize;
            Put(o, b, DivRound(int64_t(Sample(fi, b)) * (count - k) + int64_t(Sample(fj, b)) * k, count));
            if (format.channels == 2)
                Put(o + second, b,
                    DivRound(
                        int64_t(Sample(fi + second, b)) * (count - k) + int64_t(Sample(fj + second, b)) * k, count));
        }
    }
    return written;
}

uint64_t Downsample(uint8_t* out, const uint8_t* in, uint64_t n, uint64_t m, uint32_t oldRate, uint32_t newRate,
    const RateChunkFormat& format)
{
    if (newRate == 0 || oldRate == 0)
        return 0;
    // Each input frame supplies newRate units and each output frame uses up oldRate of them. From
    // rate 3 to 2, the outputs copy frames 0, 1, 3, 4 and so on.
    std::vector<int64_t> weight(n, int64_t(newRate));
    int64_t pending = 0;
    int64_t last = -1;
    uint64_t firstFrame = 0, written = 0;
    const int64_t rate = oldRate, halfWeight = int64_t(newRate) / 2;
    while (written < m) {
        do {
            // Input that cannot fill another output frame is dropped.
            if (uint64_t(++last) >= n)
                return written;
            pending += weight[size_t(last)];
        } while (pending < rate);
        uint64_t pick = firstFrame;
        // Passes over frames that have less than half their weight left, stopping at the newest.
        while (pick < uint64_t(last) && weight[size_t(pick)] < halfWeight)
            ++pick;
        int64_t need = rate;
        for (uint64_t k = firstFrame; k <= uint64_t(last); ++k) {
            const int64_t t = std::min(need, weight[size_t(k)]);
            weight[size_t(k)] -= t;
            pending -= t;
            need -= t;
        }
        // Only the newest frame can have weight left, since the sum fell short of rate without it.
        firstFrame = weight[size_t(last)] > 0 ? uint64_t(last) : uint64_t(last) + 1;
        std::memcpy(out + written * format.frameSize, in + pick * format.frameSize, format.frameSize);
        ++written;
    }
    return written;
}
