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

void DeleteTrackObjects(tagTRACK_N_RESOURCE& record)
{
    delete record.track;
    delete record.statistics;
    record.track = nullptr;
    record.statistics = nullptr;
}

} // namespace

ISORETURN JolietFileSys::AssignBlocksAndTracks(CVur* worker, BYTE* trackCountOut)
{
    Database* db = GetDatabasePtr();
    CWriteTarget* target = worker->GetTarget();
    const bool xa = IsXaMode();
    const DWORD bs = GetLogicalBlockSize();
    const DWORD unit = xa ? volbuild::kXaSectorBytes : bs;
    const DWORD trackUnit = xa ? volbuild::kXaSectorBytes : volbuild::kUserBytes;

    BYTE trackCount = 1;
    volumeSpaceSize = 0;
    DWORD next = fsBytes / bs;
    FamIterator plan(db, int(next), 0, 0);
    tagTRACK_N_RESOURCE record;
    if (!target || !target->OpenTrack(&record, 1, m_tempFileName))
        return ISO_TRACK_OPEN_FAILED;
    const DWORD highest = IsFSysImported() ? target->GetDiscInfo()->lastTrack : 99;
    uint64_t trackBytes = xa ? uint64_t(GetNumBlocksIn(fsBytes, 2048)) * trackUnit : fsBytes;
    bool form1 = false, form2 = false, anyFile = false, firstFile = true;
    long lastPlaced = -1; // the last placed file, kept by record number: the planner's handles move on
    ProgressSteps progress(worker, 25, 75, Database::GetTotalFileCount(), 10);
    StatusLine statusLine(IDS_STATUS_ENTRY);
    CString name; // one block for every file's name
    ISORETURN result = ISO_OK;

    // Closes the current track; in Mode 1 first pads it to a whole 2048-byte sector.
    auto closeTrack = [&](int withFile, DWORD& added) {
        const DWORD units = DWORD(volbuild::GetNumBlocksIn(trackBytes, trackUnit));
        std::unique_ptr<FNode> last(lastPlaced >= 0 && withFile ? new FNode(db, nullptr, lastPlaced) : nullptr);
        if (!xa && withFile) {
            const DWORD pad = DWORD(uint64_t(units) * trackUnit / bs - trackBytes / bs);
            next += pad;
            if (last && pad)
                last->SetPadding(last->GetPadding() + long(pad * bs));
        }
        if (record.track)
            record.track->recordingSpeed = WORD(plan.GetRecordingSpeed());
        return UpdatePadAndAddTrack(units, added, withFile, last.get(), record, worker, TrackMode(form1, form2)) != 0;
    };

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
            worker->Handshake();
            if (worker->IsCancelled()) {
                result = ISO_CANCELLED;
            } else {
                CString name, text;
                f->GetName(name);
                AfxFormatString1(text, IDS_NO_TEMP_SPACE, name);
                AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
                result = ISO_NO_TEMP_SPACE;
            }
            break;
        }
        anyFile = true;
        const bool fixed = f->IsFixed() != 0;

        if (plan.IsTrackBreak()) {
            if (firstFile && fixed) {
                result = ISO_FIXED_AFTER_BREAK;
                break;
            }
            DWORD added = 0;
            // A break before the first file closes the file-system area as a track of its own.
            if (!closeTrack(firstFile ? 0 : 1, added)) {
                result = ISO_TRACK_UPDATE_FAILED;
                break;
            }
            ++trackCount;
            if (trackCount > highest || !target->OpenTrack(&record, trackCount, m_tempFileName)) {
                worker->Handshake();
                return ISO_TOO_MANY_TRACKS;
            }
            trackBytes = 0;
            next = CalcNextLBN(next, added, unit);
            next = CalcNextLBN(next, kTrackGapSectors * trackUnit, unit);
            form1 = form2 = false;
        }

        if (record.statistics)
            record.statistics->AddFile(f);
        DataMode mode = f->GetDataMode();
        if (mode == DM_GLOBAL)
            mode = Database::GetGlobalDataMode();
        form1 = form1 || mode == DM_XA_FORM1;
        form2 = form2 || mode == DM_XA_FORM2;

        if (fixed) {
            const DWORD lbn = DWORD(f->GetLBN());
            if (lbn < next) {
                // A fixed file inside what is already placed would overlap it.
                result = ISO_FIXED_AFTER_BREAK;
                break;
            }
            if (firstFile)
                fsBytes += (lbn - next) * bs;
            trackBytes += uint64_t(lbn - next) * (xa ? trackUnit : bs);
            next = lbn;
        } else {
            f->SetLBN(int(next));
        }
        f->SetTrackNumber(trackCount);
        const uint64_t bytes = uint64_t(uint32_t(f->GetPadding())) + PlannedBytes(f, xa);
        next = DWORD(next + volbuild::GetNumBlocksIn(bytes, unit));
        trackBytes += bytes;
        lastPlaced = f->GetRecordNumber();
        firstFile = false;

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
        if (worker->IsCancelled()) {
            result = ISO_CANCELLED;
        } else {
            DWORD added = 0;
            if (!closeTrack(anyFile ? 1 : 0, added))
                result = ISO_TRACK_UPDATE_FAILED;
            else
                volumeSpaceSize = next + added / unit;
        }
    }
    if (result != ISO_OK)
        DeleteTrackObjects(record);
    requiredDiskSpace = DWORD(plan.GetMaxTempSpaceUsed());
    target->SetTempSpaceRequired(requiredDiskSpace);
    *trackCountOut = trackCount;
    return result;
}
