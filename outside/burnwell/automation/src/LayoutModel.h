#pragma once
// The layout of a Burnwell document: a tree of folders with the files to put on the disc, each file
// known by its name in the layout and the path of its source. Names are compared without regard to
// case, as on the disc; a name that a file or folder of the same folder already has is refused.
// Paths in the layout start at the root "\" and step down by "\NAME".
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace burnwell {

struct LayoutFile {
    std::string name;
    std::string source;
    std::string volumeLabel; // the label of the disc the source is on, as the caller gave it
    std::string description;
    long size = 0; // as the caller gave it; recording reads the source's own size
    long time = 0;
    bool addFlag = false; // the last argument of AddFile
    bool fileFlag = false; // SetFileFlag
};

struct LayoutFolder {
    std::string name;
    std::vector<std::unique_ptr<LayoutFolder>> folders;
    std::vector<LayoutFile> files;

    LayoutFolder* Folder(const std::string& name) const;
    LayoutFile* File(const std::string& name);
    bool HasName(const std::string& name) const;
};

class LayoutModel {
public:
    // Bytes a recordable disc holds: 74 minutes of 2048-byte sectors.
    static constexpr int64_t kDiscBytes = 333000LL * 2048;

    LayoutFolder& Root() { return m_root; }
    const LayoutFolder& Root() const { return m_root; }
    // The folder of a path, or null.
    LayoutFolder* Find(const std::string& path);
    // Makes the folder current, creating what is missing; false when a part of the path is not a
    // valid name or is taken by a file.
    bool SetCurrent(const std::string& path);
    const std::string& CurrentPath() const { return m_currentPath; }

    // Adds to the current folder; an empty name takes the source's file name. False for an invalid
    // or clashing name.
    bool AddFile(LayoutFile file);
    // False when the folder or file is missing or the new name is invalid or taken by another entry.
    bool Rename(const std::string& folderPath, const std::string& oldName, const std::string& newName);
    bool Remove(const std::string& folderPath, const std::string& name);
    void Clear();

    // What the layout takes on the disc: every file rounded up to whole sectors, a directory sector
    // per folder in each of the two directory trees, and the volume's fixed structures.
    int64_t UsedBytes() const;
    int64_t SpaceRemaining() const { return kDiscBytes - UsedBytes(); }

    static bool IsValidName(const std::string& name);
    static std::vector<std::string> SplitPath(const std::string& path);

private:
    LayoutFolder m_root;
    std::string m_currentPath = "\\";
};

} // namespace burnwell
