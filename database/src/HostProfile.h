#pragma once
// What the layout reads of its host: the application profile and the host's string table. Without
// a host application every value takes its default.
#include <classlib/CString.h>

int HostProfileInt(const char* section, const char* entry, int defaultValue);
CString HostProfileString(const char* section, const char* entry, const char* defaultText);
// The host's string, or the fallback when the host has none under that id.
CString HostString(unsigned id, const char* fallback);
