#pragma once
// Writes a layout as a disc image through Burnwell's authoring core, which lays it out with the
// layout database and the Joliet plug-in: an ISO 9660 image file in the output folder, named after
// the volume label with a number no earlier disc there has taken.
#include "DocumentState.h"

#include <string>

namespace burnwell {

// False with a reason; no image is left behind then. *imagePath receives the file written.
bool WriteLayoutImage(const LayoutModel& layout, const FileSystemOptionsState& options, const std::string& folder,
    const std::string& label, std::string* imagePath, std::string* error);

} // namespace burnwell
