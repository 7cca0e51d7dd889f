#include "ChannelState.h"

#include "Bytes.h"

DeviceEntry hStruc[CHANDRV_MAX_DEVICES];
DWORD maxHost;
DWORD nProcs;
CRITICAL_SECTION critSection;
BYTE critInitialized;

BOOL OpenChandrv(DWORD* count)
{
    *count = 0;
    for (int i = 0; i < CHANDRV_MAX_DEVICES; ++i) {
        char name[32];
        wsprintfA(name, CHANDRV_DEVICE_FORMAT, i);
        HANDLE device = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (device == INVALID_HANDLE_VALUE)
            break;
        hStruc[i] = {static_cast<DWORD>(i), device};
        ++*count;
    }
    return *count > 0;
}

void CloseChandrv(DWORD count)
{
    for (DWORD i = 0; i < count && i < CHANDRV_MAX_DEVICES; ++i) {
        CloseHandle(hStruc[i].handle);
        hStruc[i] = {0, nullptr};
    }
}

HANDLE HandleChandrv(DWORD index)
{
    for (DWORD i = 0; i < maxHost; ++i) {
        if (hStruc[i].index == index)
            return hStruc[i].handle;
    }
    return nullptr;
}

BOOL IoctlChandrv(DWORD code, HANDLE device, void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned)
{
    *returned = 0;
    EnterCriticalSection(&critSection);
    BOOL ok = DeviceIoControl(device, code, in, inSize, out, outSize, returned, nullptr);
    LeaveCriticalSection(&critSection);
    return ok;
}
