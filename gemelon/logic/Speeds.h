#pragma once
// Write speeds: the codes Burnwell knows, and which of them a copy may use given how fast the
// source reader reads.
#include <windows.h>

#include <cstdint>
#include <vector>

namespace gemelon {

struct SpeedCode {
    int code; // as Burnwell takes it
    int blocksPerSecond;
    UINT textId; // "1X" ... "6X"
};
inline constexpr SpeedCode kSpeeds[] = {{1, 75, 136}, {2, 150, 137}, {4, 300, 138}, {8, 450, 139}};

// The source and the rules a speed is judged by.
struct CopySituation {
    int sourceMode = 2; // 2 not chosen, 1 a CD, 0 an image file
    BOOL directCopy = TRUE;
    uint32_t readerSpeed = 0; // blocks per second
    BOOL requireFasterReader = FALSE;
    BOOL enforceSafeCopies = TRUE;
};

// Whole multiples of 1X the reader keeps up with, one less when a faster reader is required.
uint32_t ReaderMultiple(const CopySituation& s);
// TRUE when the reader allows no direct copy.
BOOL IsReaderTooSlow(const CopySituation& s);
// TRUE unless a direct copy from a CD must be kept safe and the reader cannot feed the speed.
BOOL IsSpeedAllowed(const CopySituation& s, int code);

// What the speed list needs of a recorder; the automation proxy stands behind it.
class RecorderSpeeds {
public:
    virtual ~RecorderSpeeds() = default;
    virtual BOOL IsSpeedSupported(short code) = 0;
    virtual short GetDefaultSpeed() = 0;
};

struct SpeedList {
    std::vector<int> codes; // in the order 1, 2, 4, 8
    int selected = -1; // index into codes; -1 for none
};
// The speeds the recorder supports and the situation allows, with the recorder's default speed
// selected, else the fastest listed. Errors of the recorder pass through.
SpeedList ListSpeeds(RecorderSpeeds& recorder, const CopySituation& s);

} // namespace gemelon
