#include "LayoutImage.h"

#include "DiscOutput.h"

#include <generation/Sizing.h>
#include <names/JolietFileName.h>
#include <volbuild/DirRecord.h>
#include <volbuild/PtRecord.h>
#include <volume/JolietRecords.h>
#include <volume/JolietVolume.h>
#include <volume/PrimaryVolume.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <deque>
#include <vector>

namespace burnwell {

namespace {

constexpr uint32_t kBlock = 2048;
// The session's fixed sectors: system area, the primary volume's five (descriptor, two path tables,
// root, README.TXT), the Joliet descriptor and the terminator come before sector 24.
constexpr uint32_t kJolietPathTables = 24 * kBlock;

uint32_t Rounded(uint32_t bytes)
{
    return std::max<uint32_t>(kBlock, (bytes + kBlock - 1) / kBlock * kBlock);
}

size_t Ucs2Bytes(const std::string& identifier)
{
    return joliet::EncodeUcs2(identifier, 254).size();
}

// One entry of a directory as the session records it.
struct PlannedEntry {
    bool directory = false;
    std::string name;
    const LayoutFile* file = nullptr;
    size_t folder = 0; // the planned folder, for a directory
};

struct PlannedFolder {
    const LayoutFolder* folder = nullptr;
    joliet::JolietDirectory record;
    std::vector<PlannedEntry> entries; // in identifier order (ECMA-119 9.3)
    std::vector<uint32_t> fileLbns; // per entry; 0 for directories
};

// Directories breadth-first from the root, their sizes and blocks, then every file's first block:
// the planning that the session's writers check their output against.
class SessionPlan {
public:
    bool Make(const LayoutFolder& root, std::string* error)
    {
        folders.push_back({&root, {}, {}, {}});
        for (size_t i = 0; i < folders.size(); ++i) {
            if (!ListFolder(i, error))
                return false;
        }
        uint16_t number = 1;
        for (PlannedFolder& f : folders) {
            pathTableSize
                += uint32_t(volbuild::CDPtRecord::GetPtRecordSize(f.folder == &root ? 1 : Ucs2Bytes(f.record.name)));
            f.record.lbn = directoryBytes / kBlock;
            directoryBytes += Rounded(f.record.size);
            for (const PlannedEntry& e : f.entries)
                if (e.directory) {
                    joliet::JolietDirectory& child = folders[e.folder].record;
                    child.parentNumber = number;
                    child.parentLbn = f.record.lbn;
                    child.parentSize = f.record.size;
                }
            ++number;
        }
        folders[0].record.parentSize = folders[0].record.size;
        uint64_t next = FileSystemBytes() / kBlock;
        for (PlannedFolder& f : folders) {
            f.fileLbns.assign(f.entries.size(), 0);
            for (size_t i = 0; i < f.entries.size(); ++i)
                if (!f.entries[i].directory) {
                    f.fileLbns[i] = uint32_t(next);
                    next += volbuild::GetNumBlocksIn(uint64_t(f.entries[i].file->size), kBlock);
                    ++fileCount;
                }
        }
        if (next > 0xFFFFFFFFu) {
            *error = "The layout is too large for a disc image.";
            return false;
        }
        volumeSpaceSize = uint32_t(next);
        return true;
    }

    uint32_t PathTableBytes() const { return Rounded(pathTableSize); }
    uint64_t FileSystemBytes() const { return kJolietPathTables + 2ull * PathTableBytes() + directoryBytes; }

    std::vector<PlannedFolder> folders;
    uint32_t pathTableSize = 0, directoryBytes = 0, volumeSpaceSize = 0, fileCount = 0;

private:
    bool ListFolder(size_t index, std::string* error)
    {
        const LayoutFolder& folder = *folders[index].folder;
        std::vector<PlannedEntry> entries;
        for (const auto& sub : folder.folders) {
            if (!joliet::IsDirNameValid(sub->name)) {
                *error = "The folder name \"" + sub->name + "\" cannot be recorded.";
                return false;
            }
            entries.push_back({true, sub->name, nullptr, 0});
        }
        for (const LayoutFile& f : folder.files) {
            if (!joliet::IsFileNameValid(f.name)) {
                *error = "The file name \"" + f.name + "\" cannot be recorded.";
                return false;
            }
            entries.push_back({false, f.name, &f, 0});
        }
        std::sort(entries.begin(), entries.end(), [](const PlannedEntry& a, const PlannedEntry& b) {
            return joliet::EncodeUcs2(a.name, 254) < joliet::EncodeUcs2(b.name, 254);
        });
        uint32_t size = volbuild::CDDirRecord::GetEmptyDirFileSize();
        for (PlannedEntry& e : entries) {
            const std::string id = e.directory ? e.name : joliet::FileIdentifier(e.name, true);
            size = joliet::AddRecordToDirectory(size, uint32_t(volbuild::CDDirRecord::GetDirRecordSize(Ucs2Bytes(id))));
            if (e.directory) {
                const auto sub = std::find_if(folder.folders.begin(), folder.folders.end(),
                    [&](const std::unique_ptr<LayoutFolder>& f) { return f->name == e.name; });
                e.folder = folders.size();
                folders.push_back({sub->get(), {}, {}, {}});
                folders.back().record.name = e.name;
                folders.back().record.time = std::time(nullptr);
            }
        }
        folders[index].record.size = size;
        if (index == 0)
            folders[0].record.time = std::time(nullptr);
        folders[index].entries = std::move(entries);
        return true;
    }
};

// The session's entries in the planned order, for the Joliet writer.
class PlanWalk : public joliet::JolietWalk {
public:
    explicit PlanWalk(const SessionPlan& plan)
        : m_plan(plan)
    {
    }
    int GetNext(const joliet::JolietEntry*& entry) override
    {
        m_new = false;
        while (m_folder < m_plan.folders.size()) {
            const PlannedFolder& f = m_plan.folders[m_folder];
            if (m_child == 0)
                m_new = true;
            if (f.entries.empty() && m_child == 0) {
                ++m_child;
                entry = nullptr;
                return 1;
            }
            if (m_child < f.entries.size()) {
                const size_t i = m_child++;
                const PlannedEntry& e = f.entries[i];
                m_entry = {};
                m_entry.directory = e.directory;
                m_entry.name = e.name;
                if (e.directory) {
                    const joliet::JolietDirectory& d = m_plan.folders[e.folder].record;
                    m_entry.lbn = d.lbn;
                    m_entry.size = d.size;
                    m_entry.time = d.time;
                } else {
                    m_entry.lbn = f.fileLbns[i];
                    m_entry.size = uint32_t(e.file->size);
                    m_entry.time = e.file->time > 0 ? time_t(e.file->time) : std::time(nullptr);
                }
                entry = &m_entry;
                return 1;
            }
            ++m_folder;
            m_child = 0;
        }
        entry = nullptr;
        return 0;
    }
    bool IsNewDirectory() const override { return m_new; }
    joliet::JolietDirectory Listed() const override { return m_plan.folders[m_folder].record; }

private:
    const SessionPlan& m_plan;
    size_t m_folder = 0, m_child = 0;
    bool m_new = false;
    joliet::JolietEntry m_entry;
};

// ECMA-119 7.4.1 d-characters for the primary volume's identifier.
std::string PrimaryLabel(const std::string& label)
{
    std::string out;
    for (unsigned char c : label.substr(0, 32)) {
        const char u = char(std::toupper(c));
        out += (std::isalnum(static_cast<unsigned char>(u)) && c < 0x80) || u == '_' ? u : '_';
    }
    return out;
}

bool CopySource(volbuild::ImageFile& image, const LayoutFile& file, uint32_t lbn, std::string* error)
{
    std::FILE* in = std::fopen(file.source.c_str(), "rb");
    if (!in) {
        *error = "Burnwell cannot read " + file.source + ".";
        return false;
    }
    std::vector<char> buffer(256 * 1024);
    uint64_t at = uint64_t(lbn) * kBlock, copied = 0;
    size_t n;
    bool ok = true;
    while (ok && (n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) {
        ok = copied + n <= uint64_t(file.size) && image.WriteAt(at, buffer.data(), n);
        at += n;
        copied += n;
    }
    ok = ok && !std::ferror(in) && copied == uint64_t(file.size);
    std::fclose(in);
    if (!ok)
        *error = "Burnwell could not copy " + file.source
            + " into the disc image: the file changed or the image could not be written.";
    return ok;
}

bool WriteSession(const std::string& path, const SessionPlan& plan, const std::string& label, std::string* error)
{
    volbuild::StdioImageFile image;
    if (!image.Open(path, true)) {
        *error = "Burnwell cannot write " + path + ".";
        return false;
    }
    const time_t now = std::time(nullptr);
    joliet::PrimaryVolumeSettings primary;
    primary.volumeLabel = PrimaryLabel(label);
    primary.volumeSpaceSize = plan.volumeSpaceSize;
    primary.now = now;
    joliet::JolietVolumeSettings joliet;
    joliet.volumeLabel = label.substr(0, 16);
    joliet.volumeSpaceSize = plan.volumeSpaceSize;
    joliet.pathTableOffset = kJolietPathTables;
    joliet.pathTableBytes = plan.PathTableBytes();
    joliet.pathTableSize = plan.pathTableSize;
    joliet.fileCount = plan.fileCount;
    joliet.now = now;
    joliet.root = plan.folders[0].record;
    PlanWalk walk(plan);
    if (joliet::WritePrimaryVolume(image, primary) != joliet::kResultOk
        || joliet::WriteJolietVolume(image, joliet, walk, nullptr) != joliet::kResultOk) {
        *error = "Burnwell could not write the file system of " + path + ".";
        return false;
    }
    for (const PlannedFolder& f : plan.folders)
        for (size_t i = 0; i < f.entries.size(); ++i)
            if (!f.entries[i].directory && !CopySource(image, *f.entries[i].file, f.fileLbns[i], error))
                return false;
    // The volume ends with its last block, also when the last file leaves part of it empty.
    const char zero = 0;
    if (!image.WriteAt(uint64_t(plan.volumeSpaceSize) * kBlock - 1, &zero, 1) || !image.Close()) {
        *error = "Burnwell could not write " + path + ".";
        return false;
    }
    return true;
}

} // namespace

bool WriteLayoutImage(const LayoutModel& layout, const FileSystemOptionsState&, const std::string& folder,
    const std::string& label, std::string* imagePath, std::string* error)
{
    SessionPlan plan;
    if (!plan.Make(layout.Root(), error))
        return false;
    if (!ReserveFile(folder, DiscStem(label), ".iso", imagePath, error))
        return false;
    if (!WriteSession(*imagePath, plan, label, error)) {
        DeleteFileA(imagePath->c_str());
        return false;
    }
    return true;
}

} // namespace burnwell
