/*
 * Compares files by volume serial number and file index, which ignore spelling, and falls back to
 * comparing full lower-case paths when either file cannot be queried.
 */
#include "sound/FileIdentity.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

namespace {

bool IdentityOf(const char* path, BY_HANDLE_FILE_INFORMATION* info)
{
    // Access 0 asks for metadata only, and OPEN_EXISTING keeps the check from creating a file.
    HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool known = GetFileInformationByHandle(file, info) != 0;
    CloseHandle(file);
    return known;
}

std::string FullLowerPath(const char* path)
{
    char full[MAX_PATH * 2] = {};
    DWORD length = GetFullPathNameA(path, sizeof full, full, nullptr);
    // GetFullPathNameA returns 0 on failure and the needed size when the buffer is too small; both
    // cases keep the path as given.
    std::string result = length && length < sizeof full ? std::string(full, length) : std::string(path);
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return result;
}

} // namespace

bool IsSameFile(const char* first, const char* second)
{
    BY_HANDLE_FILE_INFORMATION a, b;
    if (IdentityOf(first, &a) && IdentityOf(second, &b))
        return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh
            && a.nFileIndexLow == b.nFileIndexLow;
    return FullLowerPath(first) == FullLowerPath(second);
}

std::string FolderOf(const char* path)
{
    std::string folder(path);
    size_t slash = folder.find_last_of("\\/");
    // A bare name such as "a.wav" gives an empty folder.
    return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}
