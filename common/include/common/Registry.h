#pragma once
// Registry readers that supply a default and writers that report success. Each takes an open key,
// which may be null.
#include <classlib/CString.h>

#include <windows.h>

// The value's 4 bytes (its type is not checked), or the default when the key is null or the read fails.
DWORD RegReadDword(HKEY key, const char* name, DWORD defaultValue);
// The value's data as text, terminated whatever its type; the default when the key is null or
// either query fails. An expandable string is not expanded.
CString RegReadString(HKEY key, const char* name, const char* defaultText);
// REG_DWORD; FALSE when the key is null or the write fails.
BOOL RegWriteDword(HKEY key, const char* name, DWORD value);
// REG_SZ with the terminating zero counted; a null text deletes the value instead.
BOOL RegWriteString(HKEY key, const char* name, const char* text);
