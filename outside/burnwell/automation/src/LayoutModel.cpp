/*
 * Holds a disc layout in memory as a tree of folders and files, edits it by path and estimates the
 * bytes it takes on disc. Paths are split into names and followed from the root, ignoring case.
 * The current folder is kept as path text, which SetCurrent sets and AddFile looks up again. Edits
 * that are refused return false without a reason.
 */
#include "LayoutModel.h"

#include <algorithm>
#include <cctype>

namespace burnwell {

namespace {

bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
        return std::toupper(x) == std::toupper(y);
    });
}

// Cuts after a colon too, so both C:\in\a.txt and C:a.txt give a.txt.
std::string FileNameOf(const std::string& path)
{
    const size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The parts A and B give \A\B; no parts give a lone backslash, the root.
std::string Join(const std::vector<std::string>& parts)
{
    std::string path;
    for (const std::string& p : parts)
        path.append(1, '\\').append(p);
    if (path.empty())
        path.assign(1, '\\');
    return path;
}

int64_t Sectors(int64_t bytes)
{
    // Rounds up to whole sectors: 0 bytes take 0, 2048 take 1 and 2049 take 2.
    return (bytes + 2047) / 2048;
}

// Each folder counts two sectors however many entries it has, plus its files and subfolders. Files
// of 1 and 2049 bytes in one folder give 4096 + 2048 + 4096 = 10240.
int64_t FolderBytes(const LayoutFolder& folder)
{
    int64_t bytes = 2 * 2048;
    for (const LayoutFile& f : folder.files)
        bytes += Sectors(std::max<int64_t>(f.size, 0)) * 2048;
    for (const auto& sub : folder.folders)
        bytes += FolderBytes(*sub);
    return bytes;
}

} // namespace

LayoutFolder* LayoutFolder::Folder(const std::string& wanted) const
{
    for (const auto& f : folders)
        if (SameName(f->name, wanted))
            return f.get();
    return nullptr;
}

// The pointer leads into the vector, so it holds only until a file is added to or removed from
// this folder.
LayoutFile* LayoutFolder::File(const std::string& wanted)
{
    for (LayoutFile& f : files)
        if (SameName(f.name, wanted))
            return &f;
    return nullptr;
}

bool LayoutFolder::HasName(const std::string& wanted) const
{
    return Folder(wanted)
        || std::any_of(files.begin(), files.end(), [&](const LayoutFile& f) { return SameName(f.name, wanted); });
}

bool LayoutModel::IsValidName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.size() > 255)
        return false;
    return std::none_of(name.begin(), name.end(),
        [](unsigned char c) { return c < 32 || std::string("\\/:*?\"<>|").find(char(c)) != std::string::npos; });
}

std::vector<std::string> LayoutModel::SplitPath(const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

LayoutFolder* LayoutModel::Find(const std::string& path)
{
    LayoutFolder* folder = &m_root;
    for (const std::string& part : SplitPath(path))
        if (!(folder = folder->Folder(part)))
            return nullptr;
    return folder;
}

bool LayoutModel::SetCurrent(const std::string& path)
{
    const std::vector<std::string> parts = SplitPath(path);
    LayoutFolder* folder = &m_root;
    std::vector<std::string> names;
    for (const std::string& part : parts) {
        if (LayoutFolder* next = folder->Folder(part)) {
            folder = next;
        } else {
            // No folder matched, so HasName can only find a file here; a new folder may not share
            // its name.
            if (!IsValidName(part) || folder->HasName(part))
                return false;
            folder->folders.push_back(std::make_unique<LayoutFolder>());
            folder = folder->folders.back().get();
            folder->name = part;
        }
        // The stored spelling is kept, not the typed one: \music with an existing folder Music
        // becomes \Music.
        names.push_back(folder->name);
    }
    // Set only after the whole path has been followed, so a refused path leaves the current folder
    // as it was.
    m_currentPath = Join(names);
    return true;
}

bool LayoutModel::AddFile(LayoutFile file)
{
    LayoutFolder* folder = Find(m_currentPath);
    if (!folder)
        return false;
    if (file.name.empty())
        file.name = FileNameOf(file.source);
    if (!IsValidName(file.name) || folder->HasName(file.name))
        return false;
    folder->files.push_back(std::move(file));
    return true;
}

bool LayoutModel::Rename(const std::string& folderPath, const std::string& oldName, const std::string& newName)
{
    LayoutFolder* folder = Find(folderPath);
    LayoutFile* file = folder ? folder->File(oldName) : nullptr;
    if (!file || !IsValidName(newName))
        return false;
    // A change of case alone is no clash with itself.
    if (!SameName(oldName, newName) && folder->HasName(newName))
        return false;
    file->name = newName;
    return true;
}

// Looks among the files alone; the name of a subfolder gives false.
bool LayoutModel::Remove(const std::string& folderPath, const std::string& name)
{
    LayoutFolder* folder = Find(folderPath);
    if (!folder)
        return false;
    const auto it = std::find_if(
        folder->files.begin(), folder->files.end(), [&](const LayoutFile& f) { return SameName(f.name, name); });
    if (it == folder->files.end())
        return false;
    folder->files.erase(it);
    return true;
}

void LayoutModel::Clear()
{
    m_root.folders.clear();
    m_root.files.clear();
    m_currentPath.assign(1, '\\');
}

// An empty layout gives 23 fixed sectors and 2 for the root, 25 * 2048 = 51200 bytes.
int64_t LayoutModel::UsedBytes() const
{
    // System area, the two volume descriptors and their terminator, four path tables.
    constexpr int64_t kFixed = (16 + 3 + 4) * 2048;
    return kFixed + FolderBytes(m_root);
}

} // namespace burnwell
