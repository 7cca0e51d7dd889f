/*
 * Finds unused numbered names in an output folder and claims them by creating empty files.
 * ReserveDisc and ReserveFile share ReserveNumbered, which makes the folder and counts upwards,
 * and differ only in the callback that tries to take a number. The claim is the file itself, so it
 * holds after the handle is closed and until the recorder fills or discards it.
 */
#include "DiscOutput.h"

#include <classlib/Win32Handles.h>

#include <windows.h>

#include <cstdio>
#include <functional>

namespace burnwell {

namespace {

bool MakeFolder(const std::string& folder)
{
    if (folder.empty())
        return false;
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Parents are made first, by recursion. In C:\A\B the last backslash is at 4, so C:\A is made
    // before it; there it is at 2, the drive's root, and the recursion stops.
    const size_t slash = folder.find_last_of('\\');
    if (slash != std::string::npos && slash > 2 && !MakeFolder(folder.substr(0, slash)))
        return false;
    // An "already exists" answer is accepted because another process may have made the folder
    // since the check above.
    return CreateDirectoryA(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool CreateNew(const std::string& path)
{
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(file);
}

// Offers "<folder>\<stem> NNN" from 001 on to `take`, which creates what it needs and answers
// whether it got that number.
bool ReserveNumbered(const std::string& folder, const std::string& stem, std::string* error,
    const std::function<bool(const std::string& base, const std::string& name)>& take)
{
    if (!MakeFolder(folder)) {
        *error = "Burnwell cannot make the folder " + folder + " for its discs.";
        return false;
    }
    // back() needs a folder that is not empty, which MakeFolder has ensured.
    const std::string base = folder.back() == '\\' ? folder : folder + "\\";
    for (int n = 1; n <= 9999; ++n) {
        char number[8];
        // Three digits are a minimum: 7 gives " 007" and 1000 gives " 1000", which still fits the
        // buffer.
        std::snprintf(number, sizeof number, " %03d", n);
        if (take(base, stem + number))
            return true;
    }
    *error = "Burnwell cannot write a new disc into " + folder + ".";
    return false;
}

} // namespace

std::string DiscStem(const std::string& discName)
{
    // For example, "Mix 1/2: Live. " becomes "Mix 1_2_ Live". The unsigned cast matters: as
    // negative chars, bytes above 127 would count as control characters and turn into '_'.
    std::string stem;
    for (char c : discName)
        stem += (static_cast<unsigned char>(c) < 32 || std::string("\\/:*?\"<>|").find(c) != std::string::npos) ? '_'
                                                                                                                : c;
    while (!stem.empty() && (stem.back() == '.' || stem.back() == ' '))
        stem.pop_back();
    while (!stem.empty() && stem.front() == ' ')
        stem.erase(stem.begin());
    return stem.empty() ? "Disc" : stem;
}

bool ReserveDisc(const std::string& folder, const std::string& stem, DiscFiles* files, std::string* error)
{
    return ReserveNumbered(folder, stem, error, [&](const std::string& base, const std::string& name) {
        const std::string cue = base + name + ".cue";
        const std::string bin = base + name + ".bin";
        // A number counts as taken when either file of an earlier disc is left.
        if (GetFileAttributesA(cue.c_str()) != INVALID_FILE_ATTRIBUTES
            || GetFileAttributesA(bin.c_str()) != INVALID_FILE_ATTRIBUTES || !CreateNew(cue))
            return false;
        // The BIN can still have appeared since the check. The cue file just made is then removed,
        // so that no half pair stays behind, and the next number is tried.
        if (!CreateNew(bin)) {
            DeleteFileA(cue.c_str());
            return false;
        }
        *files = {cue, bin, name + ".bin"};
        return true;
    });
}

bool ReserveFile(const std::string& folder, const std::string& stem, const std::string& extension, std::string* path,
    std::string* error)
{
    // Only the name with this extension is tested, so an image may share its number with a cue and
    // BIN pair.
    return ReserveNumbered(folder, stem, error, [&](const std::string& base, const std::string& name) {
        if (!CreateNew(base + name + extension))
            return false;
        *path = base + name + extension;
        return true;
    });
}

void DiscardDisc(const DiscFiles& files)
{
    DeleteFileA(files.cue.c_str());
    DeleteFileA(files.bin.c_str());
}

} // namespace burnwell
