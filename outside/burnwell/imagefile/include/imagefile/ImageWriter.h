#pragma once
// Writing a disc image file from a plan of its tracks. The file's layout is worked out first and
// every form is checked to end where the plan put it; the file is complete only when the call
// succeeds, and a failed write leaves no file behind.
#include "imagefile/ImageFormat.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace imagefile {

struct TrackPlan {
    TrackRecord record {};
    // The frames stored for the track, one extent: storedFrom up to storedTo (none when equal).
    uint32_t storedFrom = 0;
    uint32_t storedTo = 0;
};

struct DiscPlan {
    uint16_t sessionCount = 1;
    uint32_t leadOut = 0;
    std::vector<TrackPlan> tracks;
};

// Fills `out` with `count` frames of track `index` from absolute frame `frame`, each the track's
// sectorSize bytes. False stops the writing.
using FrameSource = std::function<bool(size_t index, uint32_t frame, uint32_t count, uint8_t* out)>;

// Checks the plan (1 to 99 tracks, ascending and within the disc, sizes that suit the modes, stored
// frames inside each track), then writes the file. False with a reason, and no file, on failure.
bool WriteImage(const std::string& path, const DiscPlan& plan, const FrameSource& frames, std::string* error);

// The check alone.
bool CheckPlan(const DiscPlan& plan, std::string* error);

} // namespace imagefile
