/*
 * Complements the bytes of whole frames in place, driven by a clamped copy of the settings; mono
 * sound obeys one switch, two-channel sound the other three.
 */
#include "effects/Invert.h"

#include <utility>

void InvertProcessor::Process(const FrameBlock& block, unsigned first, unsigned end)
{
    if (!IsEditableFormat(block.format) || first >= end)
        return;
    InvertSettings s = settings;
    ClampSettings(s);
    const unsigned b = block.format.bytesPerSample, frameSize = block.format.FrameSize();
    uint8_t* const begin = block.data + size_t(first) * frameSize;
    uint8_t* const stop = block.data + size_t(end) * frameSize;
    if (block.format.channels == 1) {
        if (s.invertData)
            for (uint8_t* p = begin; p != stop; ++p)
                *p = uint8_t(~*p);
        return;
    }
    for (uint8_t* frame = begin; frame != stop; frame += frameSize) {
        for (unsigned i = 0; i < b; ++i) {
            if (s.invertLeft)
                frame[i] = uint8_t(~frame[i]);
            if (s.invertRight)
                frame[b + i] = uint8_t(~frame[b + i]);
            // The swap follows the complement, so invertLeft acts on the sample that came in on
            // the left, even though swap then moves it right.
            if (s.swap)
                std::swap(frame[i], frame[b + i]);
        }
    }
}
