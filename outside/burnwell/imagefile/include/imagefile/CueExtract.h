#pragma once
// Unpacks a disc image file into a cue sheet and its BINARY files, the form CD tools read: one BIN
// beside the cue sheet when every track stores frames of one size, else one BIN per track. A
// stored pregap goes into the BIN with INDEX 00; one not stored becomes a PREGAP line.
#include "imagefile/ImageReader.h"

#include <string>

namespace imagefile {

// Writes `cuePath` and its BIN files (named after it). False with a reason on a failed read or
// write; files already written are then removed.
bool ExtractCueSheet(ImageReader& image, const std::string& cuePath, std::string* error);

} // namespace imagefile
