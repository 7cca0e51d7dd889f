#pragma once
// The arithmetic of one effect with its running state. One processor serves a preview and the run
// alike: Reset before each, then Process the frame ranges of consecutive blocks in order. State
// (delay lines, filter memories, positions) runs on from one call to the next, so the output does
// not depend on how the sound is cut into blocks.
#include "effects/Samples.h"

class EffectProcessor {
public:
    virtual ~EffectProcessor() = default;
    // Clears all running state and sizes it for `format`; called before every preview and run.
    virtual void Reset(const SampleFormat& format) = 0;
    // Processes frames first <= f < end of the block in place; frames outside stay untouched. A
    // format that is not editable, or another than Reset's, is left alone.
    virtual void Process(const FrameBlock& block, unsigned first, unsigned end) = 0;
};
