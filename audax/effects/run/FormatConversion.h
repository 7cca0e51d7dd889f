#pragma once
// The format conversion of a whole sound through its audio sequence: the sample size, the channel
// count and the rate, each changed one step at a time in place in the sound's own blocks, data
// shrinking before it grows (with more channels the sample size goes first, else the channels),
// the rate last. After each step the sound's format and length are stored and the file that holds
// the sound (the working copy, else the user's file) is finished with its new header and cut.
//
// A conversion cannot be undone: the undo file is discarded first. Once it has begun it runs to its
// end whatever Stop or a quit message say (the quit message stays queued), since half a
// conversion would be neither the old sound nor the new one. Everything that could refuse it (a
// format that is not editable, a rate below 1, a result over 2 GB, chunks that do not fit in
// memory) is checked before the first block is written.
#include "effects/FormatSettings.h"
#include "sound/AudioSequence.h"

enum class ConversionResult {
    Unchanged, // the new format is the sound's own: nothing ran
    Done,
    Refused, // checked before anything was written: the sound is as it was (see the reason)
    WriteFailed, // a write failed: with a working copy the sound is back to the file as last saved
};

struct ConversionReport {
    const char* reason = nullptr; // why a conversion was refused
    SoundFailure failure; // why a write failed
};

ConversionResult ConvertFormat(
    CAudioSequence& sequence, const FormatSettings& target, IOperationProgress& progress, ConversionReport* report);
