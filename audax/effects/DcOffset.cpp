/*
 * Adds a constant to each sample of the range in place, with no state kept between calls; Process
 * picks the amount by channel and Shift does the clamped addition.
 */
#include "effects/DcOffset.h"

namespace {

// 8-bit: the unsigned byte itself is shifted within 0 .. 255; 16-bit within -32768 .. 32767.
void Shift(uint8_t* p, unsigned bytesPerSample, int shift)
{
    if (bytesPerSample == 1) {
        // The amount may be any int, so the sum could overflow 32 bits. A byte of 200 shifted by
        // 100 gives 300 and is stored as 255.
        p[0] = uint8_t(std::clamp<int64_t>(int64_t(p[0]) + shift, 0, 255));
        return;
    }
    StoreSampleInt(p, 2, int(std::clamp<int64_t>(int64_t(LoadSampleInt(p, 2)) + shift, -32768, 32767)));
}

} // namespace

void DcOffsetProcessor::Process(const FrameBlock& block, unsigned first, unsigned end)
{
    if (!IsEditableFormat(block.format) || first >= end)
        return;
    const DcOffsetSettings s = settings;
    const unsigned b = block.format.bytesPerSample, frameSize = block.format.FrameSize();
    const bool mono = block.format.channels == 1;
    for (unsigned f = first; f < end; ++f) {
        uint8_t* frame = block.data + size_t(f) * frameSize;
        Shift(frame, b, mono ? s.amount : s.left);
        if (!mono)
            Shift(frame + b, b, s.right);
    }
}
