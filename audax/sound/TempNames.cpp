/*
 * Builds a file name from a directory, a document's title and an extension, and claims it by
 * creating the file, adding a number while the name is taken.
 */
#include "sound/TempNames.h"

#include <windows.h>

#include <string>

CString FileTitleOf(const CString& path)
{
    std::string name(static_cast<const char*>(path));
    size_t slash = name.find_last_of("\\/:");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    // Searched after the folder is cut off, so a dot in a folder name does not count:
    // "a.b\mix.v2.wav" gives "mix.v2".
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return CString(name.c_str());
}

CString ReserveTempName(const CString& directory, const CString& documentPath, const char* extension)
{
    // Joined without a separator: the directory must already end in one.
    const std::string stem
        = std::string(static_cast<const char*>(directory)) + static_cast<const char*>(FileTitleOf(documentPath));
    for (int number = 1; number < 1000; ++number) {
        std::string candidate = stem;
        if (number > 1)
            candidate += " (" + std::to_string(number) + ")";
        candidate += std::string(".") + extension;
        // Creating it is the test: a file that already exists is never opened, let alone cut.
        HANDLE file
            = CreateFileA(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return CString(candidate.c_str());
        }
        // Only a taken name is worth another number; other errors would meet the next name too.
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    return CString();
}
