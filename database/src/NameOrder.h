#pragma once
// The case-blind name order of the in-memory views, multibyte-aware.
#include <classlib/CString.h>

#include <mbstring.h>

inline int CompareNoCase(const char* a, const char* b)
{
    return _mbsicmp(reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(b));
}

inline int CompareExact(const char* a, const char* b)
{
    return _mbscmp(reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(b));
}
