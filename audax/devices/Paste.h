#pragma once
// Paste Over and Mix Paste without their windows: frames of one sound moved, or mixed, into
// another (or the same) from a cursor on, as one undo step.
//
// Guarantees a caller may rely on:
// - Frames first .. last of the source, last included and cut to the source's end, land from the
//   cursor on as they were before the paste began, also when the range and its destination overlap
//   in one sound.
// - The sound never gets shorter, and grows by no more than the bytes moved: a paste that reaches
//   past the end extends the sound without a gap and without padding to a block's end.
// - Undo saves only the blocks the paste can change, and brings the sound back as it was.
// - A failed write ends the paste at once; the failure is returned, and the sound holds what the
//   sound model's own failure handling left (a working copy's loss returns it to its saved file).
// Reads each source and destination block once; pumps no messages, so it cannot be stopped.
#include "sound/AudioSequence.h"
#include "sound/OperationProgress.h"

#include <cstdint>

enum class PasteMode { Over, Mix };

struct PasteRange {
    uint32_t firstFrame;
    uint32_t lastFrame; // included
};

// Adds `count` bytes of source samples into the destination's, limited to the sample range:
// unsigned around 128 for 1 byte a sample, else signed 16-bit little-endian.
void MixSamples(uint8_t* destination, const uint8_t* source, unsigned count, unsigned bytesPerSample);

// TRUE when the paste ran to its end. On FALSE, *failure (when given) says why; a range that holds
// no frame of the source pastes nothing and answers TRUE.
bool PasteFrames(CAudioSequence& source, PasteRange range, CAudioSequence& destination, uint32_t cursor, PasteMode mode,
    IOperationProgress& progress, SoundFailure* failure = nullptr);
