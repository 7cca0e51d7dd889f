#pragma once
// Copies the disc of a lettered drive into cue sheets with BIN files: every track's frames from its
// start to the next track's (or its session's end), raw, in one BIN, and a cue sheet that puts each
// track at its place and starts each further session. A simulation reads the whole disc the same
// way and writes nothing.
#include "DiscOutput.h"

#include <string>
#include <vector>

namespace burnwell {

struct CopyRequest {
    char letter = 0;
    std::string discName;
    std::string outputFolder;
    int copies = 1;
    bool simulate = false; // read the disc through first
    bool record = true; // then write the copies
};

// The discs written, in order. False with a reason; discs already complete stay, the one in
// progress is removed.
bool CopyDisc(const CopyRequest& request, std::vector<DiscFiles>* written, std::string* error);

} // namespace burnwell
