#pragma once
// What each command of the Effects menu shows and runs: its effect object, its page over the
// effect's settings (or over the new format, for the format conversion) and the caption of its
// sheet. The document's command builds one, shows the sheet, and on OK runs the effect (or the
// conversion) with the settings the page left.
#include "FxPages.h"

#include "effects/run/FxEffect.h"

#include <memory>

struct FxCommand {
    std::unique_ptr<CFxEffect> effect; // null for the format conversion
    FormatSettings target {}; // the format conversion's new format
    std::unique_ptr<CFxPage> page; // after what it edits, so that it goes first
    UINT caption = 0;
};

// The command's effect and page for a sound of `format`; null for an id of no effect command. The
// fade runs along `range`, the run's frames (the selection, else the whole sound), in its previews
// too, so that the first seconds previewed sound as the run will make them.
std::unique_ptr<FxCommand> MakeFxCommand(UINT commandId, const SampleFormat& format, const EffectRange& range);
