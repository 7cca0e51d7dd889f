#pragma once
// A string of the resource chain, for the editor's windows.
#include <classlib/CString.h>

// Empty, or `fallback`, when the string is missing.
CString LoadText(UINT id);
CString LoadText(UINT id, const char* fallback);
