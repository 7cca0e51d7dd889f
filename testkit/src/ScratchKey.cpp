/*
 * Holds a registry key under HKEY_CURRENT_USER for the lifetime of an object and removes it with
 * its subkeys at the end. The process id and a serial number shared by the instances keep their
 * key names apart.
 */
#include "testkit/ScratchKey.h"

#include <windows.h>

#include <atomic>
#include <sstream>

namespace testkit {
namespace {

const char kRoot[] = "Software\\SuiteTests";

// RegDeleteKey removes only empty keys on NT, so subkeys go first.
void DeleteTree(HKEY parent, const std::string& name)
{
    HKEY key;
    if (RegOpenKeyExA(parent, name.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return;
    char child[256];
    // Index 0 is asked for each time, because deleting a child moves the next one into its place.
    while (RegEnumKeyA(key, 0, child, sizeof child) == ERROR_SUCCESS)
        DeleteTree(key, child);
    RegCloseKey(key);
    RegDeleteKeyA(parent, name.c_str());
}

} // namespace

ScratchKey::ScratchKey()
{
    static std::atomic<unsigned> serial {0};
    std::ostringstream path;
    path << kRoot << "\\k" << GetCurrentProcessId() << "_" << serial++;
    m_path = path.str();
    // Process ids come round again, so a key left by an earlier process of the same number is
    // cleared first.
    DeleteTree(HKEY_CURRENT_USER, m_path);
    HKEY key;
    if (RegCreateKeyA(HKEY_CURRENT_USER, m_path.c_str(), &key) == ERROR_SUCCESS)
        RegCloseKey(key);
}

ScratchKey::~ScratchKey()
{
    DeleteTree(HKEY_CURRENT_USER, m_path);
}

} // namespace testkit
