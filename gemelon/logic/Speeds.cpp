/*
 * Works out which write speeds a copy may use: ListSpeeds keeps the codes that the recorder
 * supports and IsSpeedAllowed accepts, the latter comparing each code with the reader's whole
 * multiple of 1X.
 */
#include "Speeds.h"

namespace gemelon {

uint32_t ReaderMultiple(const CopySituation& s)
{
    // Division drops the rest: 400 gives 5, or 4 with requireFasterReader. Code 4 (300 / 75 = 4)
    // passes either way, code 8 (450 / 75 = 6) neither.
    uint32_t x = s.readerSpeed / 75;
    // The test for 0 keeps the unsigned value from wrapping.
    if (s.requireFasterReader && x != 0)
        --x;
    return x;
}

BOOL IsReaderTooSlow(const CopySituation& s)
{
    return ReaderMultiple(s) == 0;
}

BOOL IsSpeedAllowed(const CopySituation& s, int code)
{
    if (s.sourceMode != 1 || !s.directCopy || !s.enforceSafeCopies)
        return TRUE;
    for (const SpeedCode& speed : kSpeeds) {
        if (speed.code == code)
            return ReaderMultiple(s) >= uint32_t(speed.blocksPerSecond / 75);
    }
    return TRUE;
}

SpeedList ListSpeeds(RecorderSpeeds& recorder, const CopySituation& s)
{
    SpeedList list;
    for (const SpeedCode& speed : kSpeeds) {
        if (recorder.IsSpeedSupported(short(speed.code)) && IsSpeedAllowed(s, speed.code))
            list.codes.push_back(speed.code);
    }
    const int preferred = recorder.GetDefaultSpeed();
    for (size_t i = 0; i < list.codes.size() && list.selected < 0; ++i) {
        if (list.codes[i] == preferred)
            list.selected = int(i);
    }
    if (list.selected < 0 && !list.codes.empty())
        list.selected = int(list.codes.size()) - 1;
    return list;
}

} // namespace gemelon
