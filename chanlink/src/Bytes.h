#pragma once
// Byte copies. The library links no C run time, so it carries the two routines the compiler may
// also call on its own.
#include <cstddef>

extern "C" void* memcpy(void* to, const void* from, size_t n);
extern "C" void* memset(void* to, int value, size_t n);
