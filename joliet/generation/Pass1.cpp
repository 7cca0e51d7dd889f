// The first pass: numbers and sizes the directories, adds up the Joliet path tables and
// directories, checks every new file against its source and works out its padding.
#include "generation/Sizing.h"
#include "generation/WorkerSteps.h"
#include "names/JolietFileName.h"
#include "plugin/JolietFileSys.h"
#include "volume/JolietRecords.h"

#include <volbuild/DirRecord.h>
#include <volbuild/Pass1Dialogs.h>
#include <volbuild/PtRecord.h>

#include <burnwell/CVur.h>
#include <burnwell/Strings.h>
#include <classlib/MessageBox.h>
#include <database/BFAllIterator.h>
#include <database/DNode.h>
#include <database/Database.h>
#include <database/FNode.h>

#include <sys/stat.h>

#include <io.h>

namespace {

constexpr size_t kMaxPathChars = 255;
constexpr long kMaxDirectories = 65535; // parent numbers of path-table records are 16 bits

// Bytes below 0x80 are one character each in every ANSI code page, so most names need no
// conversion call to be counted.
size_t UcsChars(const CString& text)
{
    bool ascii = true;
    for (const unsigned char c : text.Str())
        ascii = ascii && c < 0x80;
    if (ascii)
        return size_t(text.GetLength());
    return size_t(MultiByteToWideChar(CP_ACP, 0, text, text.GetLength(), nullptr, 0));
}

size_t IdentifierBytes(const std::string& name)
{
    // An empty name stands for the root, whose identifier is a single byte.
    return name.empty() ? 1 : joliet::Ucs2Bytes(name, 255);
}

// The switches that live for one pass.
struct Pass1State {
    // Set once the user has chosen to go on at the first missing file; later ones are then dropped
    // without asking.
    bool passOverMissing = false;
    bool acceptChanges = false;
    bool modifyInBackground = false;
};

// Keep: count the file. Removed: it has left the layout, count nothing. Stop and RemoveRefused
// both end the pass as cancelled.
enum class SourceCheck { Keep, Removed, Stop, RemoveRefused };

SourceCheck CheckSource(FNode* file, CVur* worker, USEDATE dates, Pass1State& state)
{
    CString source;
    file->GetSourcePath(source);
    struct _stati64 st { };
    if (_access(source, 0) != 0 || _stati64(source, &st) != 0) {
        if (!state.passOverMissing) {
            if (worker->Handshake())
                return SourceCheck::Stop;
            CPass1MissingPrompt prompt;
            prompt.SetFileName(source);
            // IDOK is the answer that stops the pass; any other goes on.
            if (prompt.DoModal() == IDOK)
                return SourceCheck::Stop;
            state.passOverMissing = true;
        }
        return file->RemoveFile() ? SourceCheck::Removed : SourceCheck::RemoveRefused;
    }
    const bool embedded = file->HasEmbeddedSubheaders() != 0;
    // With embedded subheaders GetSize holds the size without them, so the source is compared with
    // its own recorded size.
    const long long recorded = embedded ? file->GetSourceFileSize() : file->GetSize();
    const bool sizeChanged = (long long)st.st_size != recorded;
    const bool timeChanged = int(st.st_mtime) != file->GetTime() && dates == UD_ORIGINAL;
    if (!sizeChanged && !timeChanged)
        return SourceCheck::Keep;
    if (!state.acceptChanges) {
        // A worker running at other than normal priority counts as background. With
        // modifyInBackground set, such a worker takes over the change without a prompt; otherwise
        // one prompt covers the rest of the pass.
        const bool background = GetThreadPriority(worker->workerThread) != THREAD_PRIORITY_NORMAL;
        if (!(background && state.modifyInBackground)) {
            if (background && worker->Handshake())
                return SourceCheck::Stop;
            CPass1Validation prompt;
            prompt.SetFileName(source);
            if (prompt.DoModal() == IDOK)
                return SourceCheck::Stop;
            state.acceptChanges = true;
        }
    }
    file->SetTime(int(st.st_mtime));
    if (embedded)
        file->SetEmbeddedSubheadersFlag(1, long(st.st_size));
    // Each 2056-byte block of the source gives 2048 bytes in the layout: 2056000 bytes become
    // 2048000, and the division drops an incomplete last block.
    file->SetSize(int(embedded ? st.st_size / 2056 * 2048 : st.st_size));
    return SourceCheck::Keep;
}

bool ReadModifyInBackground()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Veltrix\\Burnwell\\Advanced", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    const DWORD value = RegReadDword(key, "ModifyLayoutInBackground", 0);
    RegCloseKey(key);
    return value != 0;
}

} // namespace

DWORD RegReadDword(HKEY key, const char* name, DWORD defaultValue)
{
    if (!key)
        return defaultValue;
    DWORD value = 0, size = 4;
    if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
        return defaultValue;
    return value;
}

void JolietFileSys::CountPathTableRecord(const CString& name)
{
    pathTableBytes += DWORD(volbuild::CDPtRecord::GetPtRecordSize(IdentifierBytes(name.Str())));
}

// Adds the record to dirBytes, the running total of all directories, and returns its size so that
// the caller can add it to the listed directory as well. The sum goes through AddRecordToDirectory
// because a directory record may not cross a sector boundary.
uint32_t JolietFileSys::CountDirRecord(const CString& name, bool isFile)
{
    size_t bytes = 1;
    if (name != "." && name != "..") {
        if (isFile)
            joliet::FileIdentifier(name.Str(), addVersion != 0, m_identifier);
        bytes = IdentifierBytes(isFile ? m_identifier : name.Str());
    }
    const uint32_t record = uint32_t(volbuild::CDDirRecord::GetDirRecordSize(bytes, IsXaMode()));
    dirBytes = joliet::AddRecordToDirectory(dirBytes, record);
    return record;
}

// What the first pass carries from entry to entry.
struct JolietFileSys::EntryWalk {
    EntryWalk(CVur* w, Database* database, bool isXa, DWORD blockSize, USEDATE useDates)
        : worker(w)
        , db(database)
        , xa(isXa)
        , bs(blockSize)
        , unit(isXa ? volbuild::kXaSectorBytes : blockSize)
        , dates(useDates)
        , progress(w, 0, 25, Database::GetTotalFileCount(), 5)
        , statusLine(IDS_STATUS_ENTRY)
        , oneRecord(uint32_t(volbuild::CDDirRecord::GetDirRecordSize(1, isXa)))
    {
    }

    // The listed directory's size is kept here and written when its listing ends: the size is a
    // key of the layout's store, and each write would reindex the directory's record.
    void WritePending()
    {
        if (pendingRecord >= 0)
            DNode(pendingRecord, db, nullptr, nullptr, nullptr).SetSize(int(listedSize));
        pendingRecord = -1;
    }

    CVur* worker;
    Database* db;
    const bool xa;
    const DWORD bs, unit;
    const USEDATE dates;
    ProgressSteps progress;
    Pass1State state;
    StatusLine statusLine;
    const uint32_t oneRecord;
    CString name; // one block for every entry's name
    long nextDirectory = 2;
    // 64 bits wide so that SizeFile can notice a total beyond 32 bits.
    uint64_t padded = 0;
    int listedRecord = -1;
    size_t listedPathChars = 0;
    uint32_t listedSize = 0;
    int pendingRecord = -1;
};

// Expects dirBytes at zero: the root lies at block 0 and its size is taken straight from the total
// after its two records. Other directories go through StartDirectory, where numbering begins at 2
// because the root has 1.
void JolietFileSys::CountRootDirectory(DNode* root)
{
    CountPathTableRecord("");
    CountDirRecord(".", false);
    CountDirRecord("..", false);
    root->SetDirID(1);
    root->SetLBN(0);
    root->SetSize(int(dirBytes));
}

ISORETURN JolietFileSys::StartDirectory(EntryWalk& w, DNode* listed)
{
    if (w.nextDirectory > kMaxDirectories)
        return ISO_INVALID_FSYS;
    // Every directory starts on a sector of its own: 3000 bytes so far become 4096, which with
    // 2048-byte blocks puts this one at block 2. The block must be taken before its own records
    // are added.
    dirBytes = (dirBytes + 2047) / 2048 * 2048;
    listed->GetName(w.name);
    CountPathTableRecord(w.name);
    listed->SetDirID(int(w.nextDirectory++));
    listed->SetLBN(int(GetNumBlocksIn(dirBytes, w.bs)));
    listed->SetSize(0);
    CountDirRecord(".", false);
    CountDirRecord("..", false);
    listed->SetSize(int(2 * w.oneRecord));
    // Makes FollowListing read this directory again, so listedSize starts from the two records
    // just stored.
    w.listedRecord = -1;
    return ISO_OK;
}

// The layout path's length, from the listed directory's (worked out once a directory).
void JolietFileSys::FollowListing(EntryWalk& w, DNode* listed)
{
    if (listed->GetRecordNumber() == w.listedRecord)
        return;
    w.listedRecord = listed->GetRecordNumber();
    CString listedPath;
    listed->GetCompletePathInLayout(listedPath);
    w.listedPathChars = UcsChars(listedPath);
    w.listedSize = uint32_t(listed->GetSize());
    w.pendingRecord = w.listedRecord;
}

ISORETURN JolietFileSys::SizeEntry(EntryWalk& w, AllNode* entry)
{
    entry->GetName(w.name);
    // The separator counts only when the listed path is not empty. A path of 250 characters can
    // take a name of 4 (255 in all) but not of 5.
    if (w.listedPathChars + (w.listedPathChars ? 1 : 0) + UcsChars(w.name) > kMaxPathChars) {
        CString text;
        AfxFormatString1(text, IDS_PATH_TOO_LONG, w.name);
        // The message is shown only if Handshake returns zero; the pass ends either way.
        if (!w.worker->Handshake())
            AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return ISO_CANCELLED;
    }
    if (entry->GetType() == 'F')
        return SizeFile(w, static_cast<FNode*>(entry));
    w.listedSize = joliet::AddRecordToDirectory(w.listedSize, CountDirRecord(w.name, false));
    w.worker->SetStatusText(w.statusLine.Format(w.name));
    return w.worker->IsCancelled() ? ISO_CANCELLED : ISO_OK;
}

// Checks a new file against its source (a file that is gone may leave the layout) and counts its
// record and its padded bytes.
ISORETURN JolietFileSys::SizeFile(EntryWalk& w, FNode* file)
{
    // The check comes before the counting because it may change the file's size or take it out of
    // the layout, and a removed file must leave no record behind.
    if (!file->IsAlreadyOnFSys() && !file->IsOnRemovableMedia()) {
        const SourceCheck check = CheckSource(file, w.worker, w.dates, w.state);
        if (check == SourceCheck::Stop || check == SourceCheck::RemoveRefused)
            return ISO_CANCELLED;
        if (check == SourceCheck::Removed)
            return ISO_OK;
    }
    w.listedSize = joliet::AddRecordToDirectory(w.listedSize, CountDirRecord(w.name, true));
    // Files already on the disc need a directory record but no new data, so only the others add
    // bytes. 3000 bytes with a unit of 2048 get 1096 of padding.
    if (!file->IsAlreadyOnFSys()) {
        const uint64_t bytes = PlannedBytes(file, w.xa);
        const uint32_t padding = joliet::PadToMultiple(bytes, w.unit);
        w.padded += bytes + padding;
        if (w.padded > 0xFFFFFFFFu)
            return ISO_INVALID_FSYS; // the session's byte counts are 32-bit
        file->SetPadding(long(padding));
    }
    w.progress.Count();
    return ISO_OK;
}

// Walks the layout breadth first: every directory is numbered and sized as its listing starts.
ISORETURN JolietFileSys::WalkEntries(EntryWalk& w, DNode* root)
{
    BFAllIterator walk(root);
    bool first = true;
    for (int batch = 0;; batch = (batch + 1) % 10) {
        if (batch == 0 && w.worker->IsCancelled())
            return ISO_CANCELLED;
        AllNode* entry = nullptr;
        if (!walk.GetNext(entry))
            break;
        // A null entry after the first step is a directory with no entries; it still needs its
        // number, its path-table record and its two dot records. The first listing is the root's,
        // which CountRootDirectory has done.
        const bool startsDirectory = !first && (!entry || walk.IsNewDirectory());
        const bool emptyRoot = first && !entry;
        first = false;
        if (emptyRoot)
            continue; // the root is already counted: one path-table record, one sector
        // Must come before FollowListing moves on to the next directory and overwrites the
        // previous one's size.
        if (startsDirectory)
            w.WritePending();
        DNode* listed = walk.GetListedDirectory();
        if (startsDirectory) {
            if (ISORETURN r = StartDirectory(w, listed))
                return r;
        }
        if (entry) {
            FollowListing(w, listed);
            if (ISORETURN r = SizeEntry(w, entry))
                return r;
        }
        if (w.worker->IsCancelled())
            return ISO_CANCELLED;
    }
    return ISO_OK;
}

ISORETURN JolietFileSys::NumberAndSizeEntries(CVur* worker, int)
{
    Database* db = GetDatabasePtr();
    DNode* root = db->GetRootNode();
    // Put back on failure, so that both totals stand as they were before the pass.
    const DWORD savedDir = dirBytes, savedPt = pathTableBytes;
    EntryWalk w(worker, db, IsXaMode(), GetLogicalBlockSize(), GetSpecificDateType());
    w.state.modifyInBackground = ReadModifyInBackground();
    CountRootDirectory(root);
    ISORETURN result = WalkEntries(w, root);
    // The last directory has no successor to trigger its write.
    w.WritePending();
    if (result == ISO_OK && worker->IsCancelled())
        result = ISO_CANCELLED;
    if (result != ISO_OK) {
        dirBytes = savedDir;
        pathTableBytes = savedPt;
        return result;
    }

    // The exact table length is saved before rounding: 2500 bytes leave pathTableSize at 2500 and
    // pathTableBytes at 4096. The area counts two tables of the rounded length plus the
    // directories: with 20480 bytes of those it ends 28672 past pathTableOffset.
    dirBytes = (dirBytes + 2047) / 2048 * 2048;
    pathTableSize = pathTableBytes;
    pathTableBytes = (pathTableBytes + 2047) / 2048 * 2048;
    fsBytes = pathTableOffset + 2 * pathTableBytes + dirBytes;
    // The cast loses nothing, as SizeFile refuses a sum above 0xFFFFFFFF.
    m_totalPaddedBytes = DWORD(w.padded);
    return ISO_OK;
}
