// The second pass: gives every new file its logical block and track in the planner's write order,
// closes a track wherever the planner breaks one, and tells the target how many tracks there are
// and how much temporary space the plan needs.
#include "generation/WorkerSteps.h"
#include "plugin/JolietFileSys.h"

#include <volbuild/ImageFile.h>

#include <burnwell/CWriteTarget.h>
#include <burnwell/Strings.h>
#include <classlib/MessageBox.h>
#include <database/Database.h>
#include <database/FNode.h>
#include <database/FamIterator.h>

#include <memory>

namespace {

constexpr DWORD kTrackGapSectors = 152;

DataMode TrackMode(bool form1, bool form2)
{
    return form1 && form2 ? DM_XA_MIXED : form1 ? DM_XA_FORM1 : form2 ? DM_XA_FORM2 : DM_MODE1;
}

// Stops the pass for a file that the temporary space cannot take: the user is told, unless the
// worker was cancelled meanwhile.
ISORETURN RefuseForTempSpace(CVur* worker, FNode* f)
{
    worker->Handshake();
    if (worker->IsCancelled())
        return ISO_CANCELLED;
    CString name, text;
    f->GetName(name);
    AfxFormatString1(text, IDS_NO_TEMP_SPACE, name);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return ISO_NO_TEMP_SPACE;
}

// The open track and the next free block while the planner's files are placed one by one. A block
// is `bs` bytes in Mode 1 and a whole 2056-byte sector in Mode 2 XA; the tracks' own lengths are
// counted in 2048-byte (Mode 1) or 2056-byte (XA) sectors.
class TrackLayout {
public:
    TrackLayout(IsoFileSys& fs, CVur* worker, FamIterator& plan, bool xa, DWORD bs, DWORD& fsBytes)
        : m_fs(fs)
        , m_db(fs.GetDatabasePtr())
        , m_worker(worker)
        , m_target(worker->GetTarget())
        , m_plan(plan)
        , m_xa(xa)
        , m_bs(bs)
        , m_unit(xa ? volbuild::kXaSectorBytes : bs)
        , m_trackUnit(xa ? volbuild::kXaSectorBytes : volbuild::kUserBytes)
        , m_fsBytes(fsBytes)
        , m_next(fsBytes / bs)
    {
    }

    BYTE TrackCount() const { return m_trackCount; }
    CWriteTarget* Target() const { return m_target; }

    // Opens track 1, which starts with the file-system area.
    bool OpenFirst(const CString& tempFile)
    {
        if (!m_target || !m_target->OpenTrack(&m_record, 1, tempFile))
            return false;
        m_highest = m_fs.IsFSysImported() ? m_target->GetDiscInfo()->lastTrack : 99;
        m_trackBytes = m_xa ? uint64_t(IsoFileSys::GetNumBlocksIn(m_fsBytes, 2048)) * m_trackUnit : m_fsBytes;
        return true;
    }

    // Closes the open track where the planner breaks one and opens the next after the track gap.
    // A break before the first file closes the file-system area as a track of its own.
    ISORETURN Break(bool fixed, const CString& tempFile)
    {
        if (m_firstFile && fixed)
            return ISO_FIXED_AFTER_BREAK;
        DWORD added = 0;
        if (!Close(added))
            return ISO_TRACK_UPDATE_FAILED;
        ++m_trackCount;
        if (m_trackCount > m_highest || !m_target->OpenTrack(&m_record, m_trackCount, tempFile)) {
            m_worker->Handshake();
            return ISO_TOO_MANY_TRACKS;
        }
        m_trackBytes = 0;
        m_next = IsoFileSys::CalcNextLBN(m_next, added, m_unit);
        m_next = IsoFileSys::CalcNextLBN(m_next, kTrackGapSectors * m_trackUnit, m_unit);
        m_form1 = m_form2 = false;
        return ISO_OK;
    }

    // Gives the file its block (a fixed file keeps its own, the gap before it counted) and the
    // open track.
    ISORETURN Place(FNode* f, bool fixed)
    {
        if (m_record.statistics)
            m_record.statistics->AddFile(f);
        DataMode mode = f->GetDataMode();
        if (mode == DM_GLOBAL)
            mode = Database::GetGlobalDataMode();
        m_form1 = m_form1 || mode == DM_XA_FORM1;
        m_form2 = m_form2 || mode == DM_XA_FORM2;

        if (fixed) {
            const DWORD lbn = DWORD(f->GetLBN());
            if (lbn < m_next)
                return ISO_FIXED_AFTER_BREAK; // a fixed file inside what is already placed would overlap it
            if (m_firstFile)
                m_fsBytes += (lbn - m_next) * m_bs;
            m_trackBytes += uint64_t(lbn - m_next) * (m_xa ? m_trackUnit : m_bs);
            m_next = lbn;
        } else {
            f->SetLBN(int(m_next));
        }
        f->SetTrackNumber(m_trackCount);
        const uint64_t bytes = uint64_t(uint32_t(f->GetPadding())) + PlannedBytes(f, m_xa);
        m_next = DWORD(m_next + volbuild::GetNumBlocksIn(bytes, m_unit));
        m_trackBytes += bytes;
        m_lastPlaced = f->GetRecordNumber();
        m_firstFile = false;
        return ISO_OK;
    }

    // Closes the last track; the volume then ends after it, in blocks.
    bool CloseLast(DWORD& volumeBlocks)
    {
        DWORD added = 0;
        if (!Close(added))
            return false;
        volumeBlocks = m_next + added / m_unit;
        return true;
    }

    void DeleteTrackObjects()
    {
        delete m_record.track;
        delete m_record.statistics;
        m_record.track = nullptr;
        m_record.statistics = nullptr;
    }

private:
    // Closes the open track, with the last placed file once there is one; in Mode 1 first pads it
    // to a whole 2048-byte sector.
    bool Close(DWORD& added)
    {
        const int withFile = m_firstFile ? 0 : 1;
        const DWORD units = DWORD(volbuild::GetNumBlocksIn(m_trackBytes, m_trackUnit));
        std::unique_ptr<FNode> last(m_lastPlaced >= 0 && withFile ? new FNode(m_db, nullptr, m_lastPlaced) : nullptr);
        if (!m_xa && withFile) {
            const DWORD pad = DWORD(uint64_t(units) * m_trackUnit / m_bs - m_trackBytes / m_bs);
            m_next += pad;
            if (last && pad)
                last->SetPadding(last->GetPadding() + long(pad * m_bs));
        }
        if (m_record.track)
            m_record.track->recordingSpeed = WORD(m_plan.GetRecordingSpeed());
        return m_fs.UpdatePadAndAddTrack(
                   units, added, withFile, last.get(), m_record, m_worker, TrackMode(m_form1, m_form2))
            != 0;
    }

    IsoFileSys& m_fs;
    Database* m_db;
    CVur* m_worker;
    CWriteTarget* m_target;
    FamIterator& m_plan;
    const bool m_xa;
    const DWORD m_bs, m_unit, m_trackUnit;
    DWORD& m_fsBytes;
    DWORD m_next;
    DWORD m_highest = 99;
    tagTRACK_N_RESOURCE m_record;
    BYTE m_trackCount = 1;
    uint64_t m_trackBytes = 0;
    bool m_form1 = false, m_form2 = false, m_firstFile = true;
    long m_lastPlaced = -1; // the last placed file, kept by record number: the planner's handles move on
};

} // namespace

ISORETURN JolietFileSys::AssignBlocksAndTracks(CVur* worker, BYTE* trackCountOut)
{
    volumeSpaceSize = 0;
    FamIterator plan(GetDatabasePtr(), int(fsBytes / GetLogicalBlockSize()), 0, 0);
    TrackLayout tracks(*this, worker, plan, IsXaMode(), GetLogicalBlockSize(), fsBytes);
    if (!tracks.OpenFirst(m_tempFileName))
        return ISO_TRACK_OPEN_FAILED;
    ProgressSteps progress(worker, 25, 75, Database::GetTotalFileCount(), 10);
    StatusLine statusLine(IDS_STATUS_ENTRY);
    CString name; // one block for every file's name
    ISORETURN result = ISO_OK;

    for (int batch = 0; result == ISO_OK; batch = (batch + 1) % 10) {
        if (batch == 0 && worker->IsCancelled()) {
            result = ISO_CANCELLED;
            break;
        }
        FNode* f = plan.GetNext();
        if (!f)
            break;
        if (f->IsAlreadyOnFSys())
            continue;
        if (!plan.FileFitsInTempSpace()) {
            result = RefuseForTempSpace(worker, f);
            break;
        }
        const bool fixed = f->IsFixed() != 0;
        if (plan.IsTrackBreak()) {
            result = tracks.Break(fixed, m_tempFileName);
            if (result == ISO_TOO_MANY_TRACKS)
                return result;
            if (result != ISO_OK)
                break;
        }
        if ((result = tracks.Place(f, fixed)) != ISO_OK)
            break;

        f->GetName(name);
        worker->SetStatusText(statusLine.Format(name));
        if (worker->IsCancelled()) {
            result = ISO_CANCELLED;
            break;
        }
        progress.Count();
        if (worker->IsCancelled())
            result = ISO_CANCELLED;
    }

    if (result == ISO_OK) {
        progress.Set(75);
        if (worker->IsCancelled())
            result = ISO_CANCELLED;
        else if (!tracks.CloseLast(volumeSpaceSize))
            result = ISO_TRACK_UPDATE_FAILED;
    }
    if (result != ISO_OK)
        tracks.DeleteTrackObjects();
    requiredDiskSpace = DWORD(plan.GetMaxTempSpaceUsed());
    tracks.Target()->SetTempSpaceRequired(requiredDiskSpace);
    *trackCountOut = tracks.TrackCount();
    return result;
}
