#pragma once
// What a document's recording calls do once the arguments are checked: copy a disc, record a disc
// image file, record the layout. Each tells the user how it went (where each disc was written, or
// what failed) and answers whether a disc was made or simulated without fault.
#include "DocumentState.h"
#include "ServerSettings.h"

#include <string>

namespace burnwell {

struct RecordingTarget {
    RecorderSettings recorder;
    RecordOptionsState options;
};

bool RecordDiscCopy(
    const DocumentState& document, const RecordingTarget& target, char letter, const std::string& discName);
bool RecordImageFile(const DocumentState& document, const RecordingTarget& target, const std::string& imagePath);
bool RecordLayoutImage(DocumentState& document, const RecordingTarget& target);

} // namespace burnwell
