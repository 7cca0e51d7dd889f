#include "DiscOutput.h"

#include <classlib/Win32Handles.h>

#include <windows.h>

#include <cstdio>

namespace burnwell {

namespace {

bool MakeFolder(const std::string& folder)
{
    if (folder.empty())
        return false;
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const size_t slash = folder.find_last_of('\\');
    if (slash != std::string::npos && slash > 2 && !MakeFolder(folder.substr(0, slash)))
        return false;
    return CreateDirectoryA(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool CreateNew(const std::string& path)
{
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(file);
}

} // namespace

std::string DiscStem(const std::string& discName)
{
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
    if (!MakeFolder(folder)) {
        *error = "Burnwell cannot make the folder " + folder + " for its discs.";
        return false;
    }
    const std::string base = folder.back() == '\\' ? folder : folder + "\\";
    for (int n = 1; n <= 9999; ++n) {
        char number[8];
        std::snprintf(number, sizeof number, " %03d", n);
        const std::string name = stem + number;
        const std::string cue = base + name + ".cue";
        const std::string bin = base + name + ".bin";
        if (GetFileAttributesA(cue.c_str()) != INVALID_FILE_ATTRIBUTES
            || GetFileAttributesA(bin.c_str()) != INVALID_FILE_ATTRIBUTES)
            continue;
        if (!CreateNew(cue))
            continue;
        if (!CreateNew(bin)) {
            DeleteFileA(cue.c_str());
            continue;
        }
        *files = {cue, bin, name + ".bin"};
        return true;
    }
    *error = "Burnwell cannot write a new disc into " + folder + ".";
    return false;
}

bool ReserveFile(const std::string& folder, const std::string& stem, const std::string& extension, std::string* path,
    std::string* error)
{
    if (!MakeFolder(folder)) {
        *error = "Burnwell cannot make the folder " + folder + " for its discs.";
        return false;
    }
    const std::string base = folder.back() == '\\' ? folder : folder + "\\";
    for (int n = 1; n <= 9999; ++n) {
        char number[8];
        std::snprintf(number, sizeof number, " %03d", n);
        const std::string candidate = base + stem + number + extension;
        if (CreateNew(candidate)) {
            *path = candidate;
            return true;
        }
    }
    *error = "Burnwell cannot write a new disc into " + folder + ".";
    return false;
}

void DiscardDisc(const DiscFiles& files)
{
    DeleteFileA(files.cue.c_str());
    DeleteFileA(files.bin.c_str());
}

} // namespace burnwell
