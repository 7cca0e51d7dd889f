/*
 * Reads and writes single DWORD and text values under a registry key that the caller opens and
 * closes. The readers return the caller's default on a null key or a failed query; the writers
 * return FALSE on failure.
 */
#include <common/Registry.h>

#include <vector>

DWORD RegReadDword(HKEY key, const char* name, DWORD defaultValue)
{
    if (!key)
        return defaultValue;
    DWORD value = 0;
    DWORD size = sizeof value;
    // A stored value longer than four bytes fails with ERROR_MORE_DATA and so also gives the
    // default.
    if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
        return defaultValue;
    return value;
}

CString RegReadString(HKEY key, const char* name, const char* defaultText)
{
    if (!key)
        return CString(defaultText);
    DWORD size = 0;
    if (RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return CString(defaultText);
    // One byte more than the value holds: stored text need not be terminated.
    std::vector<char> buffer(size + 1, '\0');
    // A value that grew after the size query fails here and gives the default.
    if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS)
        return CString(defaultText);
    buffer[std::min<size_t>(size, buffer.size() - 1)] = '\0';
    return CString(buffer.data());
}

BOOL RegWriteDword(HKEY key, const char* name, DWORD value)
{
    if (!key)
        return FALSE;
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value)
        == ERROR_SUCCESS;
}

BOOL RegWriteString(HKEY key, const char* name, const char* text)
{
    if (!key)
        return FALSE;
    // Null text deletes the value; deleting an absent one gives FALSE.
    if (!text)
        return RegDeleteValueA(key, name) == ERROR_SUCCESS;
    DWORD size = static_cast<DWORD>(strlen(text) + 1);
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), size) == ERROR_SUCCESS;
}
