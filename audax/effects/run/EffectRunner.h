#pragma once
// Runs an effect over a range of a sound, one block at a time through the audio sequence, as one
// undo step: read, process, write back, one progress step and one pump pass per block.
#include "effects/run/EffectPass.h"
#include "sound/FileErrors.h"
#include "sound/OperationProgress.h"

enum class EffectRunResult {
    Done,
    Stopped, // the user stopped: the blocks done so far stay changed, and Undo restores them
    WriteFailed, // a write failed (see the failure): the blocks before it form the undo step
    Quit, // the pump met a quit message: the run ended at once, without its closing steps
    NotEditable, // not PCM of 8 or 16 bits and 1 or 2 channels, or read-only: nothing changed
};

// Clears the processor's state for the sound, then processes the range. `failure` (may be null)
// receives the reason of a failed write.
EffectRunResult RunEffect(CAudioSequence& sequence, EffectProcessor& effect, const EffectRange& range,
    IOperationProgress& progress, SoundFailure* failure);
