/*
 * Works out where temporary files go: the host's profile either names the directory or defers to a
 * search of the system, in which a source is tried only if those before it gave nothing.
 */
#include "TempDirectory.h"

#include "HostProfile.h"

#include <common/Registry.h>

void ReadRegistryString(CString& result, HKEY key, const char* name, const char* defaultText)
{
    result = RegReadString(key, name, defaultText);
}

void GetTempDirectory(CString& out)
{
    char buffer[MAX_PATH + 1] = {};
    DWORD n = GetEnvironmentVariableA("TEMP", buffer, sizeof buffer);
    // With too small a buffer the call returns the size it needs, so an n at or past the buffer's
    // size means there is no usable text.
    out = n > 0 && n < sizeof buffer ? CString(buffer) : CString();
    if (out.IsEmpty()) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, "Environment", 0, KEY_READ, &key) == ERROR_SUCCESS) {
            ReadRegistryString(out, key, "TEMP", "");
            RegCloseKey(key);
        }
    }
    if (out.IsEmpty()) {
        n = GetTempPathA(MAX_PATH, buffer);
        out = n > 0 && n <= MAX_PATH ? CString(buffer) : CString();
    }
    if (out.GetLength() != 3 && out.GetLength() > 0 && out.ReverseFind('\\') == out.GetLength() - 1)
        out = out.Left(out.GetLength() - 1);
}

CString HostTempDirectory()
{
    CString dir;
    if (HostProfileInt("Settings", "bUseWindowsTempDir", 0))
        GetTempDirectory(dir);
    else
        dir = HostProfileString("Settings", "TempDir", "");
    return dir;
}
