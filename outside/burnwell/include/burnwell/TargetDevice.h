#pragma once
// The device an earlier session is read from: 2048-byte sectors by absolute logical block number.
#include <windows.h>

class TargetDevice {
public:
    virtual ~TargetDevice() = default;
    // Reads `count` sectors from `lbn` into out (count × 2048 bytes); FALSE when any is unreadable.
    virtual BOOL ReadSectors(DWORD lbn, DWORD count, BYTE* out) = 0;
};
