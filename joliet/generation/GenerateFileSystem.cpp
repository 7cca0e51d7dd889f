// The generation driver: data mode, both passes, the temporary image, the target's preparation
// and both volumes, on the host's worker thread.
#include "generation/HandleImage.h"
#include "generation/WorkerSteps.h"
#include "plugin/JolietFileSys.h"
#include "plugin/JolietStrings.h"
#include "volume/JolietVolume.h"
#include "volume/PrimaryVolume.h"

#include <burnwell/CWriteTarget.h>
#include <burnwell/Strings.h>
#include <classlib/CWinApp.h>
#include <classlib/MessageBox.h>
#include <database/BFAllIterator.h>
#include <database/DNode.h>
#include <database/Database.h>

#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr DWORD kGenerationPhase = 15;

// The worker as the volume writer reports to it.
class WorkerProgress : public joliet::GenerationProgress {
public:
    explicit WorkerProgress(CVur* worker)
        : m_worker(worker)
    {
    }
    bool IsCancelled() override { return m_worker->IsCancelled() != 0; }
    void SetStatusText(const std::string& text) override { m_worker->SetStatusText(CString(std::string_view(text))); }
    void SetProgress(int percent) override
    {
        const DWORD triple[3] = {0, 100, DWORD(percent)};
        m_worker->SetProgress(triple);
    }

private:
    CVur* m_worker;
};

joliet::JolietDirectory DirectoryOf(Database* db, DNode* d)
{
    joliet::JolietDirectory out;
    CString name;
    out.name = d->GetName(name).Str();
    out.lbn = uint32_t(d->GetLBN());
    out.size = uint32_t(d->GetSize());
    out.time = time_t(d->GetTime());
    // GetFDirID gives the parent's record number in the database, not its directory number, and is
    // negative for the root. The root then becomes its own parent, as ISO 9660 has it.
    const int parent = d->GetFDirID();
    DNode up(parent >= 0 ? parent : d->GetRecordNumber(), db, nullptr, nullptr, nullptr);
    // Fits 16 bits because the first pass refuses a layout with more than 65535 directories.
    out.parentNumber = uint16_t(up.GetDirID());
    out.parentLbn = uint32_t(up.GetLBN());
    out.parentSize = uint32_t(up.GetSize());
    return out;
}

// The layout's breadth-first walk as the Joliet writer reads it.
class LayoutWalk : public joliet::JolietWalk {
public:
    LayoutWalk(Database* db)
        : m_db(db)
        , m_walk(db->GetRootNode())
    {
    }
    // A zero return ends the walk; a nonzero one with a null entry stands for a directory that has
    // nothing in it. The entry points to m_entry, which the next call overwrites, so the reader
    // must be done with it by then.
    int GetNext(const joliet::JolietEntry*& entry) override
    {
        AllNode* node = nullptr;
        const int more = m_walk.GetNext(node);
        entry = nullptr;
        if (!more || !node)
            return more;
        m_entry.directory = node->GetType() == 'D';
        m_entry.name = node->GetName(m_name).Str();
        m_entry.lbn = uint32_t(node->GetLBN());
        m_entry.size = uint32_t(node->GetSize());
        m_entry.time = time_t(node->GetTime());
        m_entry.hidden = (node->GetAttributes() & 0x02) != 0;
        // The directory test has to come first: the cast to FNode holds only for files.
        m_entry.alreadyOnDisc = !m_entry.directory && static_cast<FNode*>(node)->IsAlreadyOnFSys();
        entry = &m_entry;
        return more;
    }
    bool IsNewDirectory() const override { return m_walk.IsNewDirectory() != 0; }
    joliet::JolietDirectory Listed() const override { return DirectoryOf(m_db, m_walk.GetListedDirectory()); }

private:
    Database* m_db;
    BFAllIterator m_walk;
    CString m_name; // one block for every entry's name
    joliet::JolietEntry m_entry;
};

CString StatusFormat()
{
    CString s;
    if (!s.LoadString(IDS_STATUS_ENTRY))
        s = "%1";
    // The resource marks the name with %1, while the volume writer is given a format with %s:
    // "Adding %1" becomes "Adding %s". Only the first mark is replaced, and a text without one
    // passes unchanged.
    std::string text = s.Str();
    const size_t at = text.find("%1");
    if (at != std::string::npos)
        text.replace(at, 2, "%s");
    return CString(std::string_view(text));
}

// Writes the zeros of the whole area, each sector even after one failed.
bool ZeroFill(HANDLE file, DWORD sectors, bool xa)
{
    const DWORD sectorBytes = xa ? volbuild::kXaSectorBytes : volbuild::kUserBytes;
    constexpr DWORD kBatch = 64;
    std::vector<BYTE> zeros(size_t(sectorBytes) * kBatch, 0);
    bool ok = true;
    for (DWORD done = 0; done < sectors;) {
        // The last batch may be short: 150 sectors go out as 64, 64 and 22.
        const DWORD n = sectors - done < kBatch ? sectors - done : kBatch;
        DWORD written = 0;
        // A short write, such as on a full disk, counts as a failure too.
        if (!WriteFile(file, zeros.data(), n * sectorBytes, &written, nullptr) || written != n * sectorBytes)
            ok = false;
        done += n;
    }
    return ok;
}

void ShowWithPath(UINT id, const CString& path)
{
    CString text;
    AfxFormatString1(text, id, path);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

ISORETURN JolietFileSys::WritePrimaryVolume(HANDLE image)
{
    joliet::PrimaryVolumeSettings s;
    s.blockSize = GetLogicalBlockSize();
    s.xa = IsXaMode();
    s.startLBN = startLBN;
    s.volumeSpaceSize = volumeSpaceSize;
    s.volumeLabel = GetVolumeLabel().Str();
    s.volumeSetId = m_joliet->GetVolSetId().Str();
    s.publisherId = GetPubId().Str();
    s.preparerId = GetPrepId().Str();
    s.applicationId = GetAppId().Str();
    CString readme;
    s.readmeName = readme.LoadString(IDS_README_NAME) ? readme.Str() : "README.TXT";
    if (readme.LoadString(IDS_README_TEXT))
        s.readmeText = readme.Str();
    s.now = time(nullptr);
    HandleImageFile file(image);
    const int r = joliet::WritePrimaryVolume(file, s);
    // Flushed here since the destructor of `file` could not report a failed write. The flush runs
    // even after the writer failed, but the writer's own error is the one returned.
    if (!file.Flush() && r == ISO_OK)
        return ISO_TEMP_WRITE_FAILED;
    return ISORETURN(r);
}

ISORETURN JolietFileSys::WriteJolietVolume(CVur* worker, HANDLE image)
{
    Database* db = GetDatabasePtr();
    joliet::JolietVolumeSettings s;
    s.blockSize = GetLogicalBlockSize();
    s.xa = IsXaMode();
    s.startLBN = startLBN;
    s.volumeSpaceSize = volumeSpaceSize;
    // As the first pass leaves them, pathTableSize is the exact length of one table and
    // pathTableBytes the same rounded up to whole sectors.
    s.pathTableOffset = pathTableOffset;
    s.pathTableBytes = pathTableBytes;
    s.pathTableSize = pathTableSize;
    s.addVersion = addVersion != 0;
    s.dateSource = joliet::DateSource(GetSpecificDateType());
    s.dateToUse = GetDateToUse().GetTime();
    s.now = time(nullptr);
    s.fileCount = uint32_t(Database::GetTotalFileCount());
    s.volumeLabel = GetVolumeLabel().Str();
    s.volumeSetId = m_joliet->GetVolSetId().Str();
    s.publisherId = GetPubId().Str();
    s.preparerId = GetPrepId().Str();
    s.applicationId = GetAppId().Str();
    s.copyrightFileId = GetCopyFileId().Str();
    s.abstractFileId = GetAbstFileId().Str();
    s.biblioFileId = GetBiblioFileId().Str();
    s.statusFormat = StatusFormat().Str();
    s.root = DirectoryOf(db, db->GetRootNode());
    HandleImageFile file(image);
    if (!file.Seek(0))
        return ISO_TEMP_WRITE_FAILED;
    LayoutWalk walk(db);
    WorkerProgress progress(worker);
    int r = joliet::WriteJolietVolume(file, s, walk, &progress);
    if (!file.Flush() && r == ISO_OK)
        r = ISO_TEMP_WRITE_FAILED;
    // For DateSource::Now the date is taken back from s once the writer has returned and kept as
    // this object's date.
    if (s.dateSource == joliet::DateSource::Now)
        SetDateToUse(CTime(s.dateToUse));
    return ISORETURN(r);
}

// Runs the whole generation: first pass (progress 0 to 25), second pass (to 75), then the image
// file, the target's tracks and both volumes (to 100). The later steps use numbers the earlier
// ones left in this object, so the order is fixed. ISO_OK must be zero, because the results of the
// passes are tested as conditions. Until the file is open a step can simply return; after that
// each exit has to close it.
ISORETURN JolietFileSys::GenerateFileSystem(CVur* worker, int, CString imageFile)
{
    worker->SetPhase(int(kGenerationPhase));
    CWriteTarget* target = worker->GetTarget();
    const bool xa = IsXaMode();
    // A null target is let through here and turned down below, after the state has been reset.
    if (target) {
        if (xa) {
            target->SetWriteMode(0, 0);
        } else if (AfxGetApp()->GetProfileInt("Advanced", "MultiSessionJolietMode1", 0) != 0) {
            // With the setting on, closeSession is cleared and the write mode is left as it was.
            target->GetDiscInfo()->closeSession = 0;
        } else {
            target->GetDiscInfo()->closeSession = 1;
            target->SetWriteMode(1, 0);
        }
    }
    ResetGenerationState();
    if (!IsIsoFileSysValid() || !target)
        return ISO_INVALID_FSYS;
    GetDatabasePtr()->SetCompFunction(&CompareIsoNames);

    const DWORD start[3] = {0, 100, 0};
    worker->SetProgress(start);
    if (ISORETURN r = NumberAndSizeEntries(worker, 0))
        return r;
    const DWORD afterPass1[3] = {0, 100, 25};
    worker->SetProgress(afterPass1);
    if (worker->IsCancelled())
        return ISO_CANCELLED;

    m_tempFileName = imageFile;
    BYTE tracks = 0;
    if (ISORETURN r = AssignBlocksAndTracks(worker, &tracks))
        return r;
    worker->SetPass2Done(1);
    const DWORD afterPass2[3] = {0, 100, 75};
    worker->SetProgress(afterPass2);
    // Last point to stop before the image file is touched; CREATE_ALWAYS below empties an existing
    // one.
    if (worker->IsCancelled() || worker->Handshake())
        return ISO_CANCELLED;

    HANDLE file = CreateFileA(imageFile, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ShowWithPath(IDS_TEMP_CREATE_FAILED, imageFile);
        return ISO_TEMP_CREATE_FAILED;
    }
    // fsBytes counts 2048 bytes a sector in both modes, so 409600 means 200 sectors; ZeroFill
    // picks the sector length in the file itself. Filling the whole area up front finds a full
    // disk before the target is prepared, and leaves zeros wherever the writers put nothing.
    if (!ZeroFill(file, fsBytes / 2048, xa)) {
        CloseHandle(file);
        ShowWithPath(IDS_TEMP_WRITE_FAILED, imageFile);
        return ISO_TEMP_WRITE_FAILED;
    }
    if (int r = target->PrepareTracks(requiredDiskSpace, passThroughValue, tracks)) {
        CloseHandle(file);
        return ISORETURN(r);
    }
    // Read only after PrepareTracks, and copied into the settings of both volumes, so it must be
    // set between the two.
    startLBN = target->GetStartLBN();
    ISORETURN result = WritePrimaryVolume(file);
    if (result == ISO_OK)
        result = WriteJolietVolume(worker, file);
    if (result == ISO_OK) {
        const DWORD done[3] = {0, 100, 100};
        worker->SetProgress(done);
        if (worker->IsCancelled())
            result = ISO_CANCELLED;
    }
    // A failed close can mean data that never reached the disk.
    if (!CloseHandle(file) && result == ISO_OK)
        result = ISO_TEMP_WRITE_FAILED;
    return result;
}
