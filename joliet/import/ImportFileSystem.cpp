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

struct DirectoryEntry {
    std::string name; // as the layout holds it
    int parent = 0;
    std::string path; // layout path, "\" for the root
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

    std::vector<DirectoryEntry> dirs(table.size() + 1);
    std::vector<NameSet> taken(table.size() + 1);
    std::map<std::pair<int, std::string>, bool> hiddenSubdirs; // (parent number, recorded name) -> hidden
    dirs[1].path = "\\";
    ISORETURN result = ISO_OK;

    for (size_t number = 1; number <= table.size() && !cancelled && result == ISO_OK; ++number) {
        const volbuild::CDPtRecord& pt = table[number - 1];
        DirectoryEntry& d = dirs[number];
        bool hidden = false;
        if (number > 1) {
            bool lossless = true;
            const std::string recorded = joliet::DecodeUcs2(pt.dirId, &lossless);
            d.parent = pt.parent;
            d.name = FitName(recorded, lossless, true, taken[size_t(pt.parent)]);
            d.path = (pt.parent == 1 ? std::string() : dirs[size_t(pt.parent)].path) + "\\" + d.name;
            auto it = hiddenSubdirs.find({pt.parent, recorded});
            hidden = it != hiddenSubdirs.end() && it->second;
        }

        // The "." record gives the directory's length, time and (with its parent's entry) hidden flag.
        const uint64_t first = uint64_t(pt.extentLBN) * bs;
        volbuild::CDDirRecord self;
        if (first % volbuild::kSectorBytes || first / volbuild::kSectorBytes > 0xFFFFFFFFu
            || !disc.ReadSector(uint32_t(first / volbuild::kSectorBytes), sector)
            || !self.Read(sector, volbuild::kSectorBytes) || self.fileId != std::string(1, '\0')) {
            result = ISO_INVALID_FSYS;
            break;
        }
        hidden = hidden || self.flags.IsHidden();
        FileParams dirParams;
        dirParams.time = TimeOf(self);
        dirParams.alreadyOnFSys = TRUE;
        dirParams.sourcePath = CString(std::string_view(d.path));
        dirParams.attributes = BYTE(0x10 | (hidden ? 2 : 0));
        if (number > 1 && !root->AddItem(&dirParams, 0)) {
            result = ISO_INVALID_FSYS;
            break;
        }

        const uint32_t sectors = uint32_t(volbuild::GetNumBlocksIn(self.dataLength, volbuild::kSectorBytes));
        for (uint32_t s = 0; s < sectors && result == ISO_OK; ++s) {
            CString status;
            AfxFormatString1(status, IDS_STATUS_ENTRY, CString(std::string_view(d.path)));
            if (window && SendMessageA(window, kImportStatus, 0, LPARAM(LPCSTR(status))) != 0) {
                cancelled = true;
                break;
            }
            const uint32_t lbn = pt.extentLBN + uint32_t(uint64_t(s) * volbuild::kSectorBytes / bs);
            const bool read = volbuild::DirFileFromCD::Read(
                disc, lbn, bs, volbuild::kSectorBytes, [&](const volbuild::CDDirRecord& r) {
                    if (r.fileId.size() == 1 && (r.fileId[0] == 0 || r.fileId[0] == 1))
                        return true; // "." and ".."
                    bool lossless = true;
                    std::string name = joliet::DecodeUcs2(r.fileId, &lossless);
                    if (r.flags.IsSubdir()) {
                        hiddenSubdirs[{int(number), name}] = r.flags.IsHidden();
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
                    file.name = CString(std::string_view(FitName(name, lossless, false, taken[number])));
                    file.sourcePath = CString(std::string_view(d.path));
                    file.attributes = BYTE(r.flags.IsHidden() ? 2 : 0);
                    return root->AddItem(&file, 1) != 0;
                });
            if (!read)
                result = ISO_INVALID_FSYS;
        }
        // Between directories the user interface gets its turn, one message at a time.
        if (result == ISO_OK && !cancelled && !PumpOne())
            cancelled = true;
    }
    return result;
}
