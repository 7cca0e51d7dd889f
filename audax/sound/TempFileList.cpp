/*
 * Stores file paths as string values under one registry key, so the list outlives the process that
 * wrote it. The object holds only the key's name: each operation opens the key anew, and lookups
 * and removals work on a snapshot taken by ReadEntries. Remove and Forget share Drop and differ
 * only in what happens to the file.
 */
#include "sound/TempFileList.h"

#include "sound/RegistryKey.h"

#include <atomic>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// Numbers start at 1 in every run and only count up, shared by every list of the process.
std::atomic<unsigned> g_lastNumber {0};

struct Entry {
    std::string name;
    std::string path; // empty when the value is not a string
};

std::vector<Entry> ReadEntries(const RegistryKey& key)
{
    std::vector<Entry> entries;
    for (DWORD index = 0;; ++index) {
        char name[MAX_PATH + 1];
        // The call below overwrites this with the length of the name it found, so each turn must
        // start from the full size.
        DWORD nameLength = sizeof name;
        DWORD type = 0;
        if (RegEnumValueA(key.Get(), index, name, &nameLength, nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        Entry entry {name, {}};
        // A value of another type keeps an empty path: Drop passes over it, while Clean still
        // removes the value.
        if (type == REG_SZ)
            entry.path = key.QueryString(name).value_or("");
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool FileIsThere(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

CTempFileList::CTempFileList(std::string settingsKey)
    : m_key(std::move(settingsKey) + "\\Temp Files")
{
}

void CTempFileList::Add(const char* path) const
{
    RegistryKey key = RegistryKey::Open(HKEY_CURRENT_USER, m_key, KEY_READ | KEY_WRITE);
    if (!key)
        key = RegistryKey::Create(HKEY_CURRENT_USER, m_key, nullptr, KEY_READ | KEY_WRITE);
    if (!key)
        return;
    char name[32];
    // The atomic counter gives threads different numbers, and HasValue skips names left by other
    // runs. With File1 and File2 in the key, a fresh run stores File3.
    do
        std::snprintf(name, sizeof name, "File%u", ++g_lastNumber);
    while (key.HasValue(name));
    key.SetString(name, path);
}

void CTempFileList::Remove(const char* path) const
{
    Drop(path, Action::Delete);
}

void CTempFileList::Forget(const char* path) const
{
    Drop(path, Action::Forget);
}

void CTempFileList::Drop(const char* path, Action action) const
{
    RegistryKey key = RegistryKey::Open(HKEY_CURRENT_USER, m_key, KEY_READ | KEY_SET_VALUE);
    if (!key)
        return;
    // Read the whole list first: deleting values while enumerating them shifts the indexes.
    for (const Entry& entry : ReadEntries(key)) {
        if (entry.path.empty() || entry.path != path)
            continue;
        // Forget drops every entry equal to the path. Delete drops those whose file is gone and
        // stops at the first file it deletes.
        if (action == Action::Forget || !FileIsThere(entry.path)) {
            RegDeleteValueA(key.Get(), entry.name.c_str());
            continue;
        }
        if (DeleteFileA(entry.path.c_str())) {
            RegDeleteValueA(key.Get(), entry.name.c_str());
            return;
        }
    }
}

void CTempFileList::Clean() const
{
    RegistryKey key = RegistryKey::Open(HKEY_CURRENT_USER, m_key, KEY_READ | KEY_SET_VALUE);
    if (!key)
        return;
    for (const Entry& entry : ReadEntries(key)) {
        if (!entry.path.empty())
            DeleteFileA(entry.path.c_str());
        // Unlike Drop, this removes the value even when its file could not be deleted.
        RegDeleteValueA(key.Get(), entry.name.c_str());
    }
}

bool CTempFileList::Contains(const char* path) const
{
    RegistryKey key = RegistryKey::Open(HKEY_CURRENT_USER, m_key, KEY_READ);
    if (!key)
        return false;
    for (const Entry& entry : ReadEntries(key))
        if (entry.path == path)
            return true;
    return false;
}
