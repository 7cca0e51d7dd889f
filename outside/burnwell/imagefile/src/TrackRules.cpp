/*
 * Checks one track record against its own fields, the track before it and the disc header,
 * stopping at the first rule broken; the reader and the writer both call it track by track, in
 * order.
 */
#include "TrackRules.h"

namespace imagefile {

bool CheckTrack(const TrackRecord& t, const TrackRecord* before, const DiscHeader& disc, std::string* error)
{
    const std::string name = "track " + std::to_string(t.number);
    if (t.number < 1 || t.number > kMaxTracks || (before && t.number != before->number + 1))
        return Fail(error, name + ": track numbers must run on, within 1 to 99");
    if (!IsSectorSizeOfMode(t.mode, t.sectorSize))
        return Fail(error, name + ": mode and stored sector size do not agree");
    if (t.pregapStart > t.start || t.start >= t.end || t.end > disc.leadOut)
        return Fail(error, name + ": its frames do not lie within the disc");
    // End frames are exclusive, so a track may begin at the very frame where the last one ended; a
    // gap between them is allowed too.
    if (before && t.pregapStart < before->end)
        return Fail(error, name + ": it overlaps the track before it");
    // A disc's first track opens session 1; each later one stays in its track's session or opens the next.
    const bool follows = before ? t.session == before->session || t.session == before->session + 1 : t.session == 1;
    if (!follows || t.session > disc.sessionCount)
        return Fail(error, name + ": its session does not follow");
    return true;
}

} // namespace imagefile
