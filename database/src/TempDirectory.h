#pragma once
// The temporary directory of the system and the host's choice of it, and a registry string reader.
#include <classlib/CString.h>

#include <windows.h>

// TEMP of the process, else TEMP under the user's "Environment" key, else the system's temporary
// path; without a trailing backslash unless it is a three-character drive root.
void GetTempDirectory(CString& out);
// "Settings"/"bUseWindowsTempDir" nonzero: the system's; otherwise the profile's "Settings"/"TempDir".
CString HostTempDirectory();
// The value as text (terminated whatever its type), or the default.
void ReadRegistryString(CString& result, HKEY key, const char* name, const char* defaultText);
