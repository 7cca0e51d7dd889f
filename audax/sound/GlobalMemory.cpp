/*
 * Callers hold only the locked pointer; GlobalHandle recovers its handle at release, so the
 * pointer passed must be the one handed out.
 */
#include "sound/GlobalMemory.h"

void* GlobalAllocLock(DWORD size)
{
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!handle)
        return nullptr;
    void* pointer = GlobalLock(handle);
    if (!pointer)
        GlobalFree(handle);
    return pointer;
}

void GlobalUnlockFree(void* pointer)
{
    if (!pointer)
        return;
    HGLOBAL handle = GlobalHandle(pointer);
    GlobalUnlock(handle);
    GlobalFree(handle);
}
