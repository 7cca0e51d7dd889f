#pragma once
// Sample memory, chunk records and wave headers live in locked, zero-filled global memory: the
// wave devices are handed these buffers as they stand.
#include <windows.h>

#include <cstddef>

// A locked pointer to `size` zeroed bytes, or null when the memory could not be had.
void* GlobalAllocLock(DWORD size);
// Releases a pointer from GlobalAllocLock; null is accepted and ignored.
void GlobalUnlockFree(void* pointer);
