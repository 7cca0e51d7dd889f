#pragma once
// The process-wide state of the channel: the devices opened at the first process attach, the attach
// count and the one critical section around every driver call. Names follow the driver's own
// documentation, which clients of this library read.
#include <windows.h>

#include "chandrv/PortRequests.h"

struct DeviceEntry {
    DWORD index;
    HANDLE handle;
};

extern DeviceEntry hStruc[CHANDRV_MAX_DEVICES];
extern DWORD maxHost; // devices opened; 0 while the channel is closed
extern DWORD nProcs; // process attaches not yet detached
extern CRITICAL_SECTION critSection;
extern BYTE critInitialized;

// Opens "\\.\chandrv0" upwards until one fails; *count is the number opened. TRUE when any opened.
BOOL OpenChandrv(DWORD* count);
// Closes the first count devices.
void CloseChandrv(DWORD count);
// The handle of the opened device with this index, or null.
HANDLE HandleChandrv(DWORD index);
// DeviceIoControl without overlapped I/O, inside critSection so that driver requests never overlap.
BOOL IoctlChandrv(DWORD code, HANDLE device, void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned);
