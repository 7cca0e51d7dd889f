/* Under Wine a driver runs in a process of its own, so the caller's buffer is reached through a
 * handle on the calling process: while a request is dispatched, the current process id is the
 * caller's. The process calls come from kernelbase.dll; the driver cannot import kernel32. */
#include <ddk/ntddk.h>

#include "TargetMemory.h"

#define CALLER_ACCESS (0x0008 | 0x0010 | 0x0020) /* PROCESS_VM_OPERATION | _VM_READ | _VM_WRITE */

__declspec(dllimport) HANDLE NTAPI OpenProcess(ULONG access, BOOLEAN inherit, ULONG processId);
__declspec(dllimport) BOOLEAN NTAPI ReadProcessMemory(HANDLE, const void*, void*, SIZE_T, SIZE_T*);
__declspec(dllimport) BOOLEAN NTAPI WriteProcessMemory(HANDLE, void*, const void*, SIZE_T, SIZE_T*);

static HANDLE OpenCaller(void)
{
    return OpenProcess(CALLER_ACCESS, FALSE, (ULONG)(ULONG_PTR)PsGetCurrentProcessId());
}

int ReadCallerMemory(uint32_t address, uint8_t* to, uint32_t n)
{
    HANDLE process = OpenCaller();
    if (!process)
        return 0;
    SIZE_T done = 0;
    int ok = ReadProcessMemory(process, (const void*)(ULONG_PTR)address, to, n, &done) && done == n;
    ZwClose(process);
    return ok;
}

int WriteCallerMemory(uint32_t address, const uint8_t* from, uint32_t n)
{
    HANDLE process = OpenCaller();
    if (!process)
        return 0;
    SIZE_T done = 0;
    int ok = WriteProcessMemory(process, (void*)(ULONG_PTR)address, from, n, &done) && done == n;
    ZwClose(process);
    return ok;
}
