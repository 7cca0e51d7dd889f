#pragma once
// The rules a track of an image file keeps, shared by the reader and the writer.
#include "imagefile/ImageFormat.h"

#include <string>

namespace imagefile {

// The track's own rules and its place after `before` (null for the first track); false with a reason.
bool CheckTrack(const TrackRecord& t, const TrackRecord* before, const DiscHeader& disc, std::string* error);

inline bool Fail(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace imagefile
