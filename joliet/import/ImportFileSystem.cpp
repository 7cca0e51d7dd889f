// Reads the Joliet volume of an earlier session into the layout: every directory and file, marked
// as already on the disc with its recorded extent. Nothing read from the disc is trusted: a
// session without a readable Joliet volume is refused and leaves the settings as they were.
#include "names/JolietFileName.h"
#include "plugin/JolietFileSys.h"
#include "volume/JolietRecords.h"

#include <volbuild/DiscReader.h>

#include <burnwell/Strings.h>
#include <burnwell/TargetDevice.h>
#include <classlib/CWnd.h>
#include <database/DNode.h>
#include <database/Database.h>
#include <database/FileParams.h>

#include <map>
#include <set>
#include <vector>

namespace {

constexpr UINT kImportStatus = WM_USER + 600;
constexpr UINT kImportStart = WM_USER + 601;

class DeviceSectors : public volbuild::SectorSource {
public:
    explicit DeviceSectors(TargetDevice* device)
        : m_device(device)
    {
    }
    bool ReadSector(uint32_t lbn, uint8_t* out) override { return m_device->ReadSectors(lbn, 1, out) != 0; }

private:
    TargetDevice* m_device;
};

bool IsJolietDescriptor(const uint8_t* sector)
{
    return sector[0] == volbuild::kSupplementaryType && joliet::HasJolietEscapes(sector);
}

// The names already taken in one directory, compared as the layout compares names without
// regard to case (the letters A to Z folded).
struct NoCaseLess {
    static unsigned char Fold(char c)
    {
        return c >= 'A' && c <= 'Z' ? (unsigned char)(c - 'A' + 'a') : (unsigned char)c;
    }
    bool operator()(const std::string& a, const std::string& b) const
    {
        const size_t n = a.size() < b.size() ? a.size() : b.size();
        for (size_t i = 0; i < n; ++i) {
            const unsigned char x = Fold(a[i]), y = Fold(b[i]);
            if (x != y)
                return x < y;
        }
        return a.size() < b.size();
    }
};
using NameSet = std::set<std::string, NoCaseLess>;

// A recorded name as the layout can hold it: names that are empty, hold "\" or "/", are "." or
// "..", lost a character in conversion or do not fit are repaired and made unique in their
// directory; others stay.
std::string FitName(std::string name, bool lossless, bool directory, NameSet& taken)
{
    // A name the disc holds stays as it is even where this system would not make it (".config"),
    // so that the next session lists the earlier files under their own names; only names that
    // would act as a path (a separator, "." or "..") are repaired with the others.
    const bool fits = !name.empty() && name.find_first_of("\\/") == std::string::npos && name != "." && name != ".."
        && lossless && name.size() <= joliet::JolietFileName::kMaxStoredBytes;
    if (!fits) {
        if (directory)
            joliet::MakeDirNameValid(name);
        else
            joliet::MakeFileNameValid(name);
        if (taken.count(name)) {
            std::string stem = name, ext;
            const size_t dot = name.rfind('.');
            if (dot != std::string::npos && dot > 0) {
                stem = name.substr(0, dot);
                ext = name.substr(dot);
            }
            for (int n = 1; taken.count(name); ++n) {
                const std::string tag = "_" + std::to_string(n);
                std::string cut = stem.substr(0, joliet::JolietFileName::kMaxChars - ext.size() - tag.size());
                name = cut + tag + ext;
            }
        }
    }
    taken.insert(name);
    return name;
}

// One message of the thread's queue, handed on; a quit message is put back for the loop above.
bool PumpOne()
{
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        return true;
    if (msg.message == WM_QUIT) {
        PostQuitMessage(int(msg.wParam));
        return false;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return true;
}

int TimeOf(const volbuild::CDDirRecord& r)
{
    // DOS dates step in two seconds.
    const time_t t = r.time.ToTime();
    return int(t - t % 2);
}

// Adds the directories of one path table to the layout in the table's order, each followed by its
// files. A parent is listed before its children, so that a directory's hidden flag, which its
// parent's record holds, is known by the time the directory is added.
class DirectoryImport {
public:
    DirectoryImport(volbuild::SectorSource& disc, uint32_t blockSize, DNode* root, HWND window,
        const std::vector<volbuild::CDPtRecord>& table)
        : m_disc(disc)
        , m_blockSize(blockSize)
        , m_root(root)
        , m_window(window)
        , m_table(table)
        , m_paths(table.size() + 1)
        , m_taken(table.size() + 1)
    {
        m_paths[1] = "\\";
    }

    // Adds directory `number` (1 is the root, which the layout already has) and its files; sets
    // `cancelled` when the window asks to stop between two of its sectors.
    ISORETURN Import(size_t number, bool& cancelled)
    {
        const volbuild::CDPtRecord& pt = m_table[number - 1];
        bool hidden = number > 1 && NameDirectory(number, pt);
        volbuild::CDDirRecord self;
        if (!ReadSelf(pt, self))
            return ISO_INVALID_FSYS;
        hidden = hidden || self.flags.IsHidden();
        if (number > 1 && !AddDirectory(m_paths[number], self, hidden))
            return ISO_INVALID_FSYS;
        return ReadListing(number, self, cancelled);
    }

private:
    // Gives the directory its layout name and path; returns whether its parent's record hides it.
    bool NameDirectory(size_t number, const volbuild::CDPtRecord& pt)
    {
        bool lossless = true;
        const std::string recorded = joliet::DecodeUcs2(pt.dirId, &lossless);
        const std::string name = FitName(recorded, lossless, true, m_taken[size_t(pt.parent)]);
        m_paths[number] = (pt.parent == 1 ? std::string() : m_paths[size_t(pt.parent)]) + "\\" + name;
        auto it = m_hiddenSubdirs.find({pt.parent, recorded});
        return it != m_hiddenSubdirs.end() && it->second;
    }

    // The "." record gives the directory's length, time and (with its parent's entry) hidden flag.
    bool ReadSelf(const volbuild::CDPtRecord& pt, volbuild::CDDirRecord& self)
    {
        uint8_t sector[volbuild::kSectorBytes];
        const uint64_t first = uint64_t(pt.extentLBN) * m_blockSize;
        return first % volbuild::kSectorBytes == 0 && first / volbuild::kSectorBytes <= 0xFFFFFFFFu
            && m_disc.ReadSector(uint32_t(first / volbuild::kSectorBytes), sector)
            && self.Read(sector, volbuild::kSectorBytes) && self.fileId == std::string(1, '\0');
    }

    bool AddDirectory(const std::string& path, const volbuild::CDDirRecord& self, bool hidden)
    {
        FileParams dirParams;
        dirParams.time = TimeOf(self);
        dirParams.alreadyOnFSys = TRUE;
        dirParams.sourcePath = CString(std::string_view(path));
        dirParams.attributes = BYTE(0x10 | (hidden ? 2 : 0));
        return m_root->AddItem(&dirParams, 0) != 0;
    }

    // Reads the directory's records sector by sector, the window told of each sector first.
    ISORETURN ReadListing(size_t number, const volbuild::CDDirRecord& self, bool& cancelled)
    {
        const volbuild::CDPtRecord& pt = m_table[number - 1];
        const std::string& path = m_paths[number];
        const uint32_t sectors = uint32_t(volbuild::GetNumBlocksIn(self.dataLength, volbuild::kSectorBytes));
        for (uint32_t s = 0; s < sectors; ++s) {
            CString status;
            AfxFormatString1(status, IDS_STATUS_ENTRY, CString(std::string_view(path)));
            if (m_window && SendMessageA(m_window, kImportStatus, 0, LPARAM(LPCSTR(status))) != 0) {
                cancelled = true;
                break;
            }
            const uint32_t lbn = pt.extentLBN + uint32_t(uint64_t(s) * volbuild::kSectorBytes / m_blockSize);
            const bool read = volbuild::DirFileFromCD::Read(m_disc, lbn, m_blockSize, volbuild::kSectorBytes,
                [&](const volbuild::CDDirRecord& r) { return AddRecord(number, r); });
            if (!read)
                return ISO_INVALID_FSYS;
        }
        return ISO_OK;
    }

    // A subdirectory's record is only noted (the path table adds the directory); a file's is added.
    bool AddRecord(size_t number, const volbuild::CDDirRecord& r)
    {
        if (r.fileId.size() == 1 && (r.fileId[0] == 0 || r.fileId[0] == 1))
            return true; // "." and ".."
        bool lossless = true;
        std::string name = joliet::DecodeUcs2(r.fileId, &lossless);
        if (r.flags.IsSubdir()) {
            m_hiddenSubdirs[{int(number), name}] = r.flags.IsHidden();
            return true;
        }
        const size_t semicolon = name.find(';');
        if (semicolon != std::string::npos)
            name.erase(semicolon);
        if (!name.empty() && name.back() == '.')
            name.pop_back();
        FileParams file;
        file.size = int32_t(r.dataLength);
        file.time = TimeOf(r);
        file.lbn = int32_t(r.extentLBN);
        file.alreadyOnFSys = TRUE;
        file.name = CString(std::string_view(FitName(name, lossless, false, m_taken[number])));
        file.sourcePath = CString(std::string_view(m_paths[number]));
        file.attributes = BYTE(r.flags.IsHidden() ? 2 : 0);
        return m_root->AddItem(&file, 1) != 0;
    }

    volbuild::SectorSource& m_disc;
    const uint32_t m_blockSize;
    DNode* m_root;
    HWND m_window;
    const std::vector<volbuild::CDPtRecord>& m_table;
    std::vector<std::string> m_paths; // each directory's layout path by its number, "\\" for the root
    std::vector<NameSet> m_taken;
    std::map<std::pair<int, std::string>, bool> m_hiddenSubdirs; // (parent number, recorded name) -> hidden
};

} // namespace

ISORETURN JolietFileSys::ImportFileSystem(CWnd* progress, DWORD sessionStart, TargetDevice* device)
{
    Database::SetGlobalDataMode(m_joliet->GetDataMode());
    BYTE startBuffer[12] = {};
    HWND window = progress ? progress->GetSafeHwnd() : nullptr;
    bool cancelled = window && SendMessageA(window, kImportStart, 0, LPARAM(startBuffer)) != 0;
    Database* db = GetDatabasePtr();
    if (!device || !db || !db->GetRootNode())
        return ISO_INVALID_FSYS;
    DNode* root = db->GetRootNode();
    DeviceSectors disc(device);

    uint8_t sector[volbuild::kSectorBytes];
    if (!volbuild::VdFromCD::Find(disc, sessionStart, IsJolietDescriptor, sector))
        return ISO_INVALID_FSYS;
    volbuild::CDIsoSupplimentVd vd;
    if (!joliet::GetJolietVd(sector, vd))
        return ISO_INVALID_FSYS;
    const uint32_t bs = vd.logicalBlockSize;
    std::vector<volbuild::CDPtRecord> table;
    if (!volbuild::IsCdBlockSize(bs)
        || !volbuild::PathTableFromCD::Read(disc, vd.typeLTable, bs, vd.pathTableSize, false, table))
        return ISO_INVALID_FSYS;

    SetFSysImportFlag(1);
    SetLogicalBlockSize(WORD(bs));
    SetVolumeLabelA(CString(std::string_view(vd.volumeId)));
    m_joliet->SetVolSetId(CString(std::string_view(vd.volumeSetId)));
    SetPubId(CString(std::string_view(vd.publisherId)));
    SetPrepId(CString(std::string_view(vd.preparerId)));
    SetCopyFileId(CString(std::string_view(vd.copyrightFileId)));
    SetAbstFileId(CString(std::string_view(vd.abstractFileId)));
    SetBiblioFileId(CString(std::string_view(vd.biblioFileId)));
    if (cancelled)
        return ISO_OK;

    DirectoryImport import(disc, bs, root, window, table);
    for (size_t number = 1; number <= table.size(); ++number) {
        if (ISORETURN result = import.Import(number, cancelled))
            return result;
        // Between directories the user interface gets its turn, one message at a time.
        if (cancelled || !PumpOne())
            break;
    }
    return ISO_OK;
}
