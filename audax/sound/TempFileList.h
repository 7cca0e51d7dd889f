#pragma once
// The registry list of the editor's temporary files (untitled sounds, working copies, undo files):
// one REG_SZ value "File<n>" per file under "<settings key>\Temp Files". A file listed by a run
// that crashed is deleted at the next start.
#include <windows.h>

#include <string>

class CTempFileList {
public:
    // settingsKey lies under HKEY_CURRENT_USER.
    explicit CTempFileList(std::string settingsKey);

    // Lists a path under the next free value name of this run: "File1", "File2", ... A name that
    // another running instance already used is skipped. Registry failures are silent.
    void Add(const char* path) const;
    // Deletes the listed file equal to `path` (exact comparison) and its entry. An entry whose file
    // is already gone is dropped; one whose file cannot be deleted (still open) stays.
    void Remove(const char* path) const;
    // Drops an entry without touching its file: a path the user saved to is no longer temporary.
    void Forget(const char* path) const;
    // Deletes every listed file (failures ignored) and empties the list.
    void Clean() const;
    bool Contains(const char* path) const;

    const std::string& KeyPath() const { return m_key; }

private:
    enum class Action { Delete, Forget };
    void Drop(const char* path, Action action) const;

    std::string m_key;
};
