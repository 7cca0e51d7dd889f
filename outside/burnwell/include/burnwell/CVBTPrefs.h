#pragma once
// Burnwell's preferences object, as the layout database reads it. The host owns it and hands it to a
// layout with Database::SetVURPrefsPtr; families and the write-order planner read these fields.
#include <classlib/Types.h>

class CVBTPrefs {
public:
    DWORD nOrderMode = 0; // 0 list order; 1 by size, new track first; 2 by size, copy first
    DWORD nTrackRule2 = 0;
    DWORD bGroupByVolume = 0; // automatic order groups files by source volume
    DWORD bPadMode = 0; // nonzero: a full 150-sector pad before a fixed file
    DWORD nTrackRule5 = 0;
    DWORD nTrackRule6 = 0;

    // Sectors kept free before a fixed file when a track is broken: 150 in pad mode, else the
    // profile's "Advanced"/"SafetyPadInSectors" (default 10).
    int GetSafetyPad() const;
};
