#pragma once
// The platform's basic types under their usual names, declared exactly as the Windows headers declare
// them, so that a caller may include those headers before or after this one.
#include <cstdint>

typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef int BOOL;
typedef unsigned int UINT;
typedef char CHAR;
typedef char TCHAR;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef LPCSTR LPCTSTR;
typedef LPSTR LPTSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
#if defined(_WIN32)
typedef unsigned long DWORD;
typedef long LONG;
#else
typedef std::uint32_t DWORD;
typedef std::int32_t LONG;
#endif
typedef unsigned long long ULONGLONG;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Module and instance handles, as the Windows headers declare them with STRICT.
struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;

// An opaque place in a list or map; null means "no more".
struct __POSITION { };
typedef __POSITION* POSITION;
