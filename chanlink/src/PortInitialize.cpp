// The library's entry point, which is also exported: the first process attach opens the devices,
// the last detach closes them.
#include "ChannelState.h"

extern "C" BOOL WINAPI PortInitialize(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        if (!critInitialized) {
            InitializeCriticalSection(&critSection);
            critInitialized = 1;
        }
        if (nProcs == 0 && !OpenChandrv(&maxHost)) {
            MessageBoxA(
                nullptr, "Unable to locate Kernel driver : chandrv.sys", "CHANDRV WIN32 DLL INTERFACE", MB_ICONWARNING);
            // The library is about to be unmapped: its critical section must leave the process's list.
            DeleteCriticalSection(&critSection);
            critInitialized = 0;
            return FALSE;
        }
        ++nProcs;
    } else if (reason == DLL_PROCESS_DETACH && nProcs != 0) {
        if (--nProcs == 0) {
            CloseChandrv(maxHost);
            // A client that calls the exported entry point itself must not reach closed handles.
            maxHost = 0;
            DeleteCriticalSection(&critSection);
            critInitialized = 0;
        }
    }
    return TRUE;
}

extern "C" DWORD WINAPI PortGetInfo(DWORD)
{
    return maxHost;
}
