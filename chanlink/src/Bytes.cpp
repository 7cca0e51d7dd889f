#include "Bytes.h"

// Kept as plain loops: the compiler must not turn them back into calls of themselves.
extern "C" __attribute__((optimize("no-tree-loop-distribute-patterns"))) void* memcpy(
    void* to, const void* from, size_t n)
{
    auto* d = static_cast<unsigned char*>(to);
    auto* s = static_cast<const unsigned char*>(from);
    while (n--)
        *d++ = *s++;
    return to;
}

extern "C" __attribute__((optimize("no-tree-loop-distribute-patterns"))) void* memset(void* to, int value, size_t n)
{
    auto* d = static_cast<unsigned char*>(to);
    while (n--)
        *d++ = static_cast<unsigned char>(value);
    return to;
}
