#pragma once
// Marks what classlib.dll offers: exported while the library itself is built, imported by callers.
#if defined(_WIN32)
#if defined(CLASSLIB_BUILD)
#define CLASSLIB_API __declspec(dllexport)
#else
#define CLASSLIB_API __declspec(dllimport)
#endif
#else
#define CLASSLIB_API
#endif
