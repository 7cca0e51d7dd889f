// Adding, updating, finding and removing records, with families, tracks, sets and statistics kept
// in step.
#include <database/Database.h>

#include "NameOrder.h"
#include "NodeRecord.h"
#include "PathTree.h"
#include "RecordManager.h"
#include "Walks.h"

#include <database/DNode.h>
#include <database/FNode.h>
#include <database/Family.h>
#include <database/FileParams.h>
#include <database/TrackObj.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_set>

namespace {

// These numbers pick the index of the store that a search runs on. The key bytes must follow the
// same order as that index: type, parent and name for the first, parent and name for the second,
// type and volume label for the third.
constexpr int kIndexTypeParentName = 0;
constexpr int kIndexParentName = 1;
constexpr int kIndexTypeVolume = 2;

// Copies the bytes rather than assigning through an int pointer, because the parent number often
// lands at offset 1 of a key, where it is not aligned for a 32-bit write.
void PutInt32(uint8_t* p, int32_t v)
{
    std::memcpy(p, &v, 4);
}

} // namespace

// Gives a pointer to the stored record itself, so writes through it change the layout at once. The
// result can be null, and callers use it while they hold m_recordLock.
NodeRecord* Database::RecordPtr(int record)
{
    return reinterpret_cast<NodeRecord*>(m_store->GetRecordPtr(record));
}

// The lock taken here is taken again by methods that already hold it, for example CopyNode calling
// GetRecord, so m_recordLock has to stay a recursive lock.
int Database::IsLive(int record)
{
    std::lock_guard guard(m_recordLock);
    return !m_store->IsFree(record);
}

// Hands out a copy that stays usable after the lock is released. A record that can't be reached
// comes back as zeros, so its type is neither 'F' nor 'D'; GetLiveRecord is the variant that
// reports this instead.
void Database::GetRecord(int record, NodeRecord& out)
{
    std::lock_guard guard(m_recordLock);
    const NodeRecord* r = RecordPtr(record);
    if (r)
        out = *r;
    else
        std::memset(&out, 0, sizeof out);
}

// A path index below 1 gives an empty string, because the tree appends nothing for it.
CString Database::GetSourcePath(int pathId)
{
    std::lock_guard guard(m_recordLock);
    CString out;
    m_paths->GetPath(pathId, out);
    return out;
}

std::string Database::GetSourceRoot(int pathId)
{
    std::lock_guard guard(m_recordLock);
    return m_paths->RootOf(pathId);
}

int Database::AddSourcePath(const CString& path)
{
    std::lock_guard guard(m_recordLock);
    return m_paths->AddPath(path);
}

CString Database::GetVolumeLabel(int index)
{
    return m_labels.GetAt(index);
}

// Fills a complete record from the params but stores nothing. The name is copied without a length
// check, so callers must have applied kMaxNameBytes first, as AddEntry does.
void Database::MakeRecord(NodeRecord& r, int parent, FileParams* params, int isFile)
{
    // Clearing first supplies the name's terminator and padding, which the copy below leaves out,
    // and leaves the track and the subheader flag at zero for callers that set them later.
    std::memset(&r, 0, sizeof r);
    r.parent = parent;
    r.familyOrDirId = params->familyID;
    r.SetSize(params->size);
    r.sourceSize = params->size;
    r.time = params->time;
    r.lbn = params->lbn;
    r.type = isFile ? 'F' : 'D';
    r.removable = params->onRemovableMedia ? 'T' : 'F';
    r.alreadyOnFSys = params->alreadyOnFSys ? 'T' : 'F';
    r.attributes = params->attributes;
    std::memcpy(r.name, static_cast<LPCSTR>(params->name), static_cast<size_t>(params->name.GetLength()));
    r.dataModeOrRO = params->dataMode;
    // Only files carry a source volume and a source path.
    if (isFile) {
        // Looks the label up before adding it, so files from the same volume share one index.
        int label = m_labels.Find(params->volumeLabel);
        r.volumeLabel = label >= 0 ? label : m_labels.Add(params->volumeLabel);
        r.sourcePathId = m_paths->AddPath(params->sourcePath);
    }
}

// Returns the record number, or -1 on failure. Since an update also returns a valid number, *added
// is what tells a new record from an existing one. Families and totals are brought in step here,
// but cached file lists are left to the caller.
int Database::AddEntry(int parent, FileParams* params, int isFile, int update, int* added)
{
    std::lock_guard guard(m_recordLock);
    if (added)
        *added = 0;
    // Refused before anything is changed, since MakeRecord relies on the name fitting into the
    // record.
    if (!params || params->name.GetLength() > kMaxNameBytes)
        return -1;
    // Only the root has no parent, and every other entry goes below a live directory.
    if (parent < 0 ? m_store->RecordCount() != 0 : GetRecordType(parent) != 'D')
        return -1;
    if (update) {
        NodeRecord old;
        // The search includes the type, so a directory with the same name is not taken for the
        // file being updated, nor the other way round.
        int n = FindChild(params->name, parent, isFile, &old);
        if (n >= 0) {
            UpdateEntry(n, old, params, isFile);
            m_dirty = 1;
            return n;
        }
    }
    NodeRecord r;
    MakeRecord(r, parent, params, isFile);
    int n = m_store->AddRecord(&r);
    if (n < 0)
        return -1;
    if (added)
        *added = 1;
    if (isFile) {
        CountFileAdded(r);
        // An id that belongs to no family, such as the 0 that AddFile sets when it is given none,
        // simply leaves the file outside the family lists when the lookup finds nothing.
        if (Family* family = FindFamilyById(r.familyOrDirId))
            family->InsertRecord(n, r.Size(), -1, r.IsOnFSys());
    } else {
        CountDirAdded();
    }
    m_dirty = 1;
    return n;
}

// Builds a fresh record from the params, puts back what belongs to the entry, then moves families
// and totals from the old values to the new. The old record comes in as a copy, so its size and
// family are still known at every step.
void Database::UpdateEntry(int n, const NodeRecord& old, FileParams* params, int isFile)
{
    NodeRecord r;
    MakeRecord(r, old.parent, params, isFile);
    // Name, type, parent and track are the entry's own; the subheader flag comes from the params.
    std::memcpy(r.name, old.name, sizeof r.name);
    r.track = old.track;
    r.embeddedSubheaders = params->embeddedSubheaders;
    if (!isFile) {
        // A directory keeps its true read-only count.
        r.dataModeOrRO = old.dataModeOrRO;
    }
    if (isFile) {
        Family* before = FindFamilyById(old.familyOrDirId);
        Family* after = FindFamilyById(r.familyOrDirId);
        // A change of family takes the file out with its old size and on-disc state and puts it in
        // with the new ones, because the old family's total was built from the old values.
        if (old.familyOrDirId != r.familyOrDirId) {
            if (before)
                before->RemoveRecord(n, old.Size(), 1, 0, old.IsOnFSys());
            if (after)
                after->InsertRecord(n, r.Size(), -1, r.IsOnFSys());
        } else if (before) {
            // The family counts only files not already on the disc.
            if (!old.IsOnFSys())
                before->SubtractFileSize(old.Size());
            if (!r.IsOnFSys())
                before->AddFileSize(r.Size());
            // Membership stays the same here, but a new size can make the family's present order
            // out of date.
            if (old.Size() != r.Size())
                before->InvalidateOrder();
        }
        // The old values are taken off before the new are added, so a file going from 100 to 250
        // bytes moves a total that counts it by 150. The file and directory counts are not touched
        // by an update.
        AdjustSizes(old, -1);
        AdjustSizes(r, +1);
    }
    m_store->UpdateRecord(n, &r);
}

// Writes the family id and the on-disc flag into the caller's params, so whatever they held before
// is lost. A return of 1 with *out still null is normal: a handle is made only while the
// directory's file list is in use.
int Database::AddFile(DNode* directory, FileParams* params, int update, FNode** out, Family* family)
{
    if (out)
        *out = nullptr;
    if (!directory || !params)
        return 0;
    std::lock_guard guard(m_recordLock);
    params->familyID = family ? family->GetID() : 0;
    params->alreadyOnFSys = 0;
    int added = 0;
    int n = AddEntry(directory->GetRecordNumber(), params, 1, update, &added);
    if (n < 0)
        return 0;
    if (out && directory->m_cacheUsers > 0)
        InsertCachedFile(directory, n, params->name, out);
    return 1;
}

// Turns the source's path and label indices into strings, because an index has meaning only in the
// layout that issued it. AddEntry then finds or adds them in the target layout.
void Database::ParamsFromFile(FNode* source, FileParams& p, bool sameLayout)
{
    NodeRecord r;
    source->GetDatabase()->GetRecord(source->GetRecordNumber(), r);
    p.name = CString(r.name);
    p.sourcePath = source->GetDatabase()->GetSourcePath(r.sourcePathId);
    p.volumeLabel = source->GetDatabase()->GetVolumeLabel(r.volumeLabel);
    p.onRemovableMedia = r.IsRemovable();
    p.size = r.Size();
    p.attributes = r.attributes;
    p.time = r.time;
    p.lbn = r.lbn;
    p.alreadyOnFSys = r.IsOnFSys();
    p.embeddedSubheaders = r.embeddedSubheaders;
    p.dataMode = source->GetDataMode();
    // Family ids are likewise local to a layout, so a copy from another one starts with id 0.
    p.familyID = sameLayout ? r.familyOrDirId : 0;
    // A copy of a file fixed at a block, not yet recorded, cannot share the source's blocks.
    if (p.familyID == 1 && !r.IsOnFSys())
        p.familyID = 0;
}

// Has to run after AddEntry, because MakeRecord sets the source size equal to the size; a copy
// whose two sizes differ would otherwise lose the original one.
void Database::KeepSubheaders(int copy, FNode* source)
{
    NodeRecord src;
    source->GetDatabase()->GetRecord(source->GetRecordNumber(), src);
    std::lock_guard guard(m_recordLock);
    if (NodeRecord* r = RecordPtr(copy)) {
        r->embeddedSubheaders = src.embeddedSubheaders;
        r->sourceSize = src.sourceSize;
    }
}

// Source and target may be in different layouts. As in AddFile, success with a null *out means the
// directory's file list is not in use.
int Database::AddFileCopy(DNode* directory, FNode* source, int update, FNode** out)
{
    if (out)
        *out = nullptr;
    if (!directory || !source)
        return 0;
    std::lock_guard guard(m_recordLock);
    FileParams p;
    ParamsFromFile(source, p, source->GetDatabase() == this);
    int added = 0;
    int n = AddEntry(directory->GetRecordNumber(), &p, 1, update, &added);
    if (n < 0)
        return 0;
    KeepSubheaders(n, source);
    if (out && directory->m_cacheUsers > 0)
        InsertCachedFile(directory, n, p.name, out);
    return 1;
}

// Works in two ways. A name without a backslash is added below start with the given attributes and
// no look at existing entries here. A path is walked component by component, reusing directories
// that exist and creating the rest with attributes 0.
int Database::AddNode(DNode* start, CString& path, DNode** out, long time, BYTE attributes)
{
    if (out)
        *out = nullptr;
    if (!start)
        return 0;
    std::lock_guard guard(m_recordLock);
    // Makes the record first and then the linked handle, since the next component needs a DNode to
    // continue from.
    auto addOne = [&](DNode* parent, const CString& name, BYTE attrs) -> DNode* {
        FileParams p;
        p.name = name;
        p.time = static_cast<int32_t>(time);
        p.attributes = attrs;
        int added = 0;
        int n = AddEntry(parent->GetRecordNumber(), &p, 0, 0, &added);
        if (n < 0 || !added)
            return nullptr;
        DNode* handle = nullptr;
        LinkSubdirectory(parent, n, &handle);
        return handle;
    };
    if (path.Find('\\') < 0) {
        DNode* handle = addOne(start, path, attributes);
        if (out)
            *out = handle;
        return handle ? 1 : 0;
    }
    DNode* current = start;
    std::string rest = path.Str();
    // A leading backslash makes the path start at the root instead of start: "\A\B" drops the
    // first character, then handles "A" and "B" below m_root.
    if (!rest.empty() && rest[0] == '\\') {
        current = m_root;
        rest.erase(0, 1);
    }
    while (!rest.empty()) {
        size_t slash = rest.find('\\');
        CString component(rest.substr(0, slash));
        rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
        // An empty component ends the walk, so "A\\B" stops at A and still succeeds. A single
        // trailing backslash doesn't get here, because the rest is already empty.
        if (component.IsEmpty())
            break;
        AllNode* existing = current->ValidateName(component);
        if (existing) {
            // A file in the way stops the walk. Directories created for earlier components stay in
            // the layout, and *out remains null.
            if (existing->GetType() != 'D')
                return 0;
            current = static_cast<DNode*>(existing);
        } else {
            current = addOne(current, component, 0);
            if (!current)
                return 0;
        }
    }
    if (out)
        *out = current;
    return 1;
}

// A record counts as below itself, which CopyNode relies on to refuse a copy into the source. With
// B in A and A in the root, B is below A after one step, while A against B runs up to parent -1
// and gives false.
bool Database::IsBelow(int record, int ancestor)
{
    // Follows parents to the root; a validated layout has no cycles, the bound guards anyway.
    std::lock_guard guard(m_recordLock);
    for (int steps = 0; record >= 0 && steps <= m_store->HighestRecordNumber() + 1; ++steps) {
        if (record == ancestor)
            return true;
        const NodeRecord* r = RecordPtr(record);
        if (!r)
            return false;
        record = r->parent;
    }
    return false;
}

// Finds or creates the directory for the copy, lets CopyIterator fill it, and returns the
// iterator's result. *out is set even when that result reports a failure, so the caller can reach
// what was copied.
int Database::CopyNode(DNode* target, DNode* source, DNode** out)
{
    if (out)
        *out = nullptr;
    if (!target || !source)
        return 0;
    std::lock_guard guard(m_recordLock);
    NodeRecord src;
    GetRecord(source->GetRecordNumber(), src);
    // Record numbers can be compared only within one layout, so the checks on parents and
    // ancestors depend on this.
    bool sameLayout = source->GetDatabase() == this;
    // A copy into the directory the source is in, into the source itself or below it would copy
    // its own output.
    if (sameLayout
        && (src.parent == target->GetRecordNumber() || IsBelow(target->GetRecordNumber(), source->GetRecordNumber())))
        return 0;
    CString name(src.name);
    DNode* copy = nullptr;
    AllNode* existing = target->ValidateName(name);
    // Only a directory can be merged into; with a file of that name or no entry at all, a new
    // directory is requested from AddNode.
    if (existing && existing->GetType() == 'D') {
        // Merge into the directory of that name; its counts stay true as the copies are marked.
        // A source inside that directory would be copied onto itself.
        copy = static_cast<DNode*>(existing);
        if (sameLayout && IsBelow(source->GetRecordNumber(), copy->GetRecordNumber()))
            return 0;
    } else if (!AddNode(target, name, &copy, src.time, src.attributes) || !copy) {
        return 0;
    }
    CopyIterator copier(copy, source);
    int result = copier.CopyTree();
    RefreshChain(copy);
    if (out)
        *out = copy;
    return result;
}

// Returns 1 when the entry is gone, which includes a null node, and 0 when the removal is refused.
int Database::RemoveEntry(AllNode* node)
{
    if (!node)
        return 1;
    std::lock_guard guard(m_recordLock);
    // Everything is read from the record first; neither handle nor record is touched afterwards,
    // since the handle may be one of those the removal frees.
    int n = node->GetRecordNumber();
    return RemoveRecord(n, node, true);
}

// The mark on the file counts only while the layout-wide switch is on; a marked file can be
// removed when m_globalNotDeletable is off.
int Database::ProtectedFile(int record)
{
    return m_globalNotDeletable && m_notDeletable.count(record) ? 1 : 0;
}

// Expects m_recordLock to be held. It does not look for children, so a directory must be emptied
// first, as RemoveSubtreeRecords does. A record that is already free counts as success.
int Database::RemoveRecord(int n, AllNode* caller, bool fixLists)
{
    if (m_store->IsFree(n))
        return 1;
    // A copy, because the type and parent are needed again after the record has been deleted.
    NodeRecord r = *RecordPtr(n);
    if (n == 0 && r.parent == -1)
        return 0; // the root stays
    if (r.IsFile()) {
        if (ProtectedFile(n))
            return 0;
        CountFileRemoved(r);
        // The caller's handle is passed on so that the family can tell it from other handles to
        // the same record. The cast gives null for a directory or a null caller.
        if (Family* family = FindFamilyById(r.familyOrDirId))
            family->RemoveRecordHandles(n, r.Size(), r.IsOnFSys(), dynamic_cast<FNode*>(caller));
        m_notDeletable.erase(n);
    } else {
        CountDirRemoved();
    }
    m_store->DeleteRecord(n);
    // The track lists, fixed tracks and copy status are keyed by record number and would otherwise
    // keep entries for a record that is gone.
    ForgetRecord(n);
    if (r.IsFile() && fixLists) {
        // More than one handle can have a cached list for the same directory, so the file is
        // dropped from each list found under that parent.
        auto range = m_cachedLists.equal_range(r.parent);
        for (auto it = range.first; it != range.second; ++it)
            it->second->DropFile(n, dynamic_cast<FNode*>(caller));
    }
    return 1;
}

// The not-deletable mark is not cleared here; both removal paths erase it themselves, and
// RemoveFilesOf has to read it before that.
void Database::ForgetRecord(int n)
{
    m_fixedTrack.erase(n);
    if (n >= 0 && static_cast<size_t>(n) < m_copyStatus.size())
        m_copyStatus[static_cast<size_t>(n)] = 0;
    for (TrackFileList& list : m_tracks)
        list.Remove(n);
}

// Collects the record numbers before returning, so callers can delete the children while they go
// through the result. Reading the index during deletion would shift the positions.
std::vector<int> Database::ChildRecords(int directory, char type)
{
    std::vector<int> out;
    uint8_t key[122] = {};
    key[0] = static_cast<uint8_t>(type);
    PutInt32(key + 1, directory);
    // Five bytes, the type and the parent, match the first child whatever its name. Children of
    // one parent and type lie next to each other in this index, so the loop stops at the first
    // record that differs.
    int n = m_store->FindRecord(key, 5, 0, kIndexTypeParentName);
    int position = m_store->LastPosition();
    NodeRecord r;
    while (n >= 0) {
        out.push_back(n);
        n = m_store->ReadRecordAt(++position, &r, sizeof r, kIndexTypeParentName);
        if (n < 0 || r.type != type || r.parent != directory)
            break;
    }
    return out;
}

// For a single directory: the families drop the collected records as soon as the files are gone,
// even if a protected file ended the removal early.
int Database::RemoveFilesOf(int directory)
{
    std::map<Family*, std::vector<int32_t>> leaving;
    int result = RemoveFilesOf(directory, leaving);
    for (auto& [family, records] : leaving)
        family->RemoveRecords(records);
    return result;
}

// Removes records and totals now but leaves the family lists holding the dead numbers. The caller
// must pass what is gathered in leaving to RemoveRecords afterwards.
int Database::RemoveFilesOf(int directory, std::map<Family*, std::vector<int32_t>>& leaving)
{
    std::lock_guard guard(m_recordLock);
    int refused = 0;
    int marked = 0;
    // Families drop their entries in one pass at the end of the whole removal: a directory's
    // files lie anywhere in a family's list, and finding each on its own would cost the list's
    // length every time.
    for (int n : ChildRecords(directory, 'F')) {
        // Read before the mark is erased below, since the count of marked files depends on it.
        bool notDeletable = m_notDeletable.count(n) != 0;
        NodeRecord r = *RecordPtr(n);
        // Stops at the first protected file. Files removed before it stay removed, so a result of
        // 0 can mean a partly emptied directory.
        if (ProtectedFile(n)) {
            refused = 1;
            break;
        }
        CountFileRemoved(r);
        if (Family* family = FindFamilyById(r.familyOrDirId)) {
            leaving[family].push_back(n);
            // The size comes off at once, while the record is still at hand; files already on the
            // disc were not part of the family's total.
            if (!r.IsOnFSys())
                family->SubtractFileSize(r.Size());
        }
        m_notDeletable.erase(n);
        m_store->DeleteRecord(n);
        ForgetRecord(n);
        marked += notDeletable ? 1 : 0;
    }
    // The directory and those above count one read-only file less for each marked file removed.
    if (marked) {
        // A temporary handle on the directory's record is enough to reach AddROFiles, whether or
        // not the caller has one.
        DNode dir(directory, this, nullptr, nullptr, nullptr);
        dir.AddROFiles(-marked);
    }
    CompactLists(directory);
    return refused ? 0 : 1;
}

void Database::CompactLists(int directory)
{
    for (DNode* d : CachedListsOf(directory))
        d->DropDeadFiles();
}

// With directories 2 and 3 inside 1, the stack lists 1, then finishes 3, then 2, and 1 last. With
// includeTop false, the top directory loses its contents but keeps its own record.
int Database::RemoveSubtreeRecords(int top, bool includeTop)
{
    std::lock_guard guard(m_recordLock);
    bool failed = false;
    // Post-order without recursion: a directory's record goes after everything below it.
    struct Frame {
        int record;
        bool listed;
    };
    std::vector<Frame> stack {{top, false}};
    std::vector<int> touched;
    std::map<Family*, std::vector<int32_t>> leaving;
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (!f.listed) {
            f.listed = true;
            // Copied out of the frame because push_back may move the stack's storage and leave f
            // dangling.
            int record = f.record;
            for (int child : ChildRecords(record, 'D'))
                stack.push_back({child, false});
            continue;
        }
        int record = f.record;
        stack.pop_back();
        // After a refusal the remaining frames are only drained. The directories above the
        // protected file come later in this order, so they keep their records and the file keeps
        // its parents.
        if (failed)
            continue;
        touched.push_back(record);
        if (!RemoveFilesOf(record, leaving))
            failed = true;
        else if (record != top || includeTop)
            RemoveRecord(record, nullptr, false);
    }
    // Runs after a refusal too, since files removed before it have already lost their records.
    for (auto& [family, records] : leaving)
        family->RemoveRecords(records);
    for (int record : touched)
        CompactLists(record);
    return failed ? 0 : 1;
}

// Finds an exact name through the index and returns its record number or -1. A non-null record
// must have room for 122 bytes.
int Database::FindChild(const CString& name, int parent, int isFile, void* record)
{
    if (name.GetLength() > kMaxNameBytes)
        return -1;
    std::lock_guard guard(m_recordLock);
    uint8_t key[122] = {};
    key[0] = isFile ? 'F' : 'D';
    PutInt32(key + 1, parent);
    std::memcpy(key + 5, static_cast<LPCSTR>(name), static_cast<size_t>(name.GetLength()) + 1);
    // The length covers the type, four parent bytes, the name and its terminator: "AB" gives 8.
    // Including the terminator keeps "AB" from matching "ABC". When the record is wanted, the
    // search writes it over the key.
    int n = m_store->FindRecord(key, name.GetLength() + 6, record ? 122 : 0, kIndexTypeParentName);
    if (n >= 0 && record)
        std::memcpy(record, key, 122);
    return n;
}

int Database::FirstSubdirectory(DNode* directory)
{
    std::lock_guard guard(m_recordLock);
    uint8_t key[122] = {'D'};
    PutInt32(key + 1, directory->GetRecordNumber());
    return m_store->FindRecord(key, 5, 0, kIndexTypeParentName);
}

// Searches by parent alone, so the result can be a file or a directory; FirstSubdirectory puts the
// type in front to get directories.
int Database::FirstEntry(DNode* directory)
{
    std::lock_guard guard(m_recordLock);
    uint8_t key[122] = {};
    PutInt32(key, directory->GetRecordNumber());
    return m_store->FindRecord(key, 4, 0, kIndexParentName);
}

// The value is kept in the track field of the root's record, which is why a directory has a track
// at all; an empty layout gives 0.
int Database::GetMaxLevel()
{
    std::lock_guard guard(m_recordLock);
    const NodeRecord* r = RecordPtr(0);
    return r ? r->track : 0;
}

Family* Database::GetFamily(FNode* file)
{
    NodeRecord r;
    GetRecord(file->GetRecordNumber(), r);
    return FindFamilyById(r.familyOrDirId);
}

// Returns 0 when nothing was moved, which includes a file that is already in that family.
int Database::SetFamily(Family* family, FNode* file)
{
    if (!family || !file)
        return 0;
    std::lock_guard guard(m_recordLock);
    int n = file->GetRecordNumber();
    NodeRecord* r = RecordPtr(n);
    if (!r || !r->IsFile() || m_store->IsFree(n))
        return 0;
    Family* old = FindFamilyById(r->familyOrDirId);
    if (old == family)
        return 0;
    // If the old family holds its own handle for this file, that same handle is moved to the new
    // family, so the lists don't end up with a second one.
    FNode* cached = old ? old->FindCachedFile(file) : nullptr;
    if (old)
        old->RemoveFile(cached ? cached : file, cached ? 1 : 0, 1);
    // Changed between removal and insertion: the old family is looked up through the old id, and
    // the new one receives a record that already names it.
    r->familyOrDirId = family->GetID();
    family->InsertFile(cached ? cached : file, -1, cached ? 1 : 0);
    return 1;
}

// Returns the start block of the fixed file that is in the way, or 0 if there is none. Also
// returns 0 without a change for directories, free records and files already in the fixed family.
int Database::SetFixedLBN(FNode* file, int lbn)
{
    std::lock_guard guard(m_recordLock);
    int n = file->GetRecordNumber();
    NodeRecord* r = RecordPtr(n);
    if (!r || !r->IsFile() || m_store->IsFree(n) || r->familyOrDirId == m_fixed->GetID())
        return 0;
    int block = GetCrtBlockSize();
    // Rounds up to whole blocks: with 2048-byte blocks, 4097 bytes take 3. Going through uint32_t
    // keeps sizes of 2 GB and more, which are negative as int32_t, from giving a negative count.
    auto blocks
        = [block](int32_t size) { return (static_cast<int64_t>(static_cast<uint32_t>(size)) + block - 1) / block; };
    int64_t mine = blocks(r->Size());
    CBalancedIntArray& fixed = m_fixed->Records();
    int insertAt = -1;
    for (int i = 0; i < fixed.GetCount(); ++i) {
        const NodeRecord* g = RecordPtr(fixed.GetAt(i));
        if (!g)
            continue;
        int64_t gl = g->lbn, l = lbn;
        // A file at 100 with 3 blocks covers 100 to 102, so a start at 102 collides and 103 does
        // not; from below, a 2-block file at 98 fits and a 3-block one collides. The test for
        // equal starts catches empty files, whose length is 0 blocks.
        if (l == gl || (gl < l && l < gl + blocks(g->Size())) || (l < gl && gl < l + mine))
            return g->lbn;
        // Remembers the first file that starts at or after the wanted block, so inserting there
        // keeps the fixed list in block order. It stays -1 when no such file exists.
        if (insertAt < 0 && gl >= l)
            insertAt = i;
    }
    // Written after the whole list has been checked, so a collision leaves the file as it was.
    r->lbn = lbn;
    Family* old = FindFamilyById(r->familyOrDirId);
    FNode* cached = old ? old->FindCachedFile(file) : nullptr;
    if (old)
        old->RemoveFile(cached ? cached : file, cached ? 1 : 0, 1);
    r->familyOrDirId = m_fixed->GetID();
    m_fixed->InsertFile(cached ? cached : file, insertAt, cached ? 1 : 0);
    return 0;
}

// A file already on the disc is not reported as fixed, even when it is in the fixed family.
int Database::IsFixed(FNode* file)
{
    NodeRecord r;
    GetRecord(file->GetRecordNumber(), r);
    return !r.IsOnFSys() && r.familyOrDirId == m_fixed->GetID();
}

int Database::SetFilePositionInFamily(FNode* file, int position, Family* family)
{
    if (!family)
        family = GetFamily(file);
    return family ? family->SetFilePosition(file, position) : 0;
}

// Tracks run from 1 to 99 and other numbers are ignored. The lists count from 0, so track 99 uses
// entry 98.
void Database::SetTrackNumber(FNode* file, BYTE track)
{
    if (track < 1 || track > 99)
        return;
    std::lock_guard guard(m_recordLock);
    int n = file->GetRecordNumber();
    NodeRecord* r = RecordPtr(n);
    if (!r || m_store->IsFree(n))
        return;
    r->track = track;
    m_tracks[track - 1u].Add(n, r->Size());
}

void Database::SetFixedTrackNumber(FNode* file, BYTE track)
{
    if (track < 1 || track > 99)
        return;
    std::lock_guard guard(m_recordLock);
    if (m_store->IsFree(file->GetRecordNumber()))
        return;
    m_fixedTrack.insert(file->GetRecordNumber());
    SetTrackNumber(file, track);
}

int Database::IsFixedTrackNumber(FNode* file)
{
    return IsFixedTrackRecord(file->GetRecordNumber());
}

int Database::IsFixedTrackRecord(int record)
{
    std::lock_guard guard(m_recordLock);
    return m_fixedTrack.count(record) ? 1 : 0;
}

// Returns a copy, so the caller can go through it without holding the lock.
std::vector<int32_t> Database::FixedTrackRecords()
{
    std::lock_guard guard(m_recordLock);
    return {m_fixedTrack.begin(), m_fixedTrack.end()};
}

void Database::SetNotDeletable(FNode* file, int flag)
{
    std::lock_guard guard(m_recordLock);
    if (flag)
        m_notDeletable.insert(file->GetRecordNumber());
    else
        m_notDeletable.erase(file->GetRecordNumber());
}

int Database::IsNotDeletable(FNode* file)
{
    std::lock_guard guard(m_recordLock);
    return m_notDeletable.count(file->GetRecordNumber()) ? 1 : 0;
}

// The table grows only when a status is set, so a record beyond its end has had none and reads as
// CT_UNSET.
eCopyType Database::GetCopyStatus(FNode* file)
{
    std::lock_guard guard(m_recordLock);
    int n = file->GetRecordNumber();
    if (n < 0 || static_cast<size_t>(n) >= m_copyStatus.size())
        return CT_UNSET;
    return static_cast<eCopyType>(m_copyStatus[static_cast<size_t>(n)]);
}

void Database::SetCopyStatus(FNode* file, eCopyType status)
{
    std::lock_guard guard(m_recordLock);
    int n = file->GetRecordNumber();
    if (n < 0)
        return;
    // Grows in steps of 500 to avoid a resize for each new record: record 499 needs 500 entries,
    // record 500 needs 1000.
    if (static_cast<size_t>(n) >= m_copyStatus.size())
        m_copyStatus.resize((static_cast<size_t>(n) / 500 + 1) * 500, 0);
    m_copyStatus[static_cast<size_t>(n)] = static_cast<uint8_t>(status);
}

int Database::GetFilesOnTrack(int track)
{
    std::lock_guard guard(m_recordLock);
    return track >= 1 && track <= 99 ? m_tracks[static_cast<size_t>(track - 1)].GetCount() : 0;
}

long Database::GetTotalFileSizeTrack(int track)
{
    std::lock_guard guard(m_recordLock);
    return track >= 1 && track <= 99 ? m_tracks[static_cast<size_t>(track - 1)].GetTotal() : 0;
}

TrackFileList* Database::GetTrackList(int track)
{
    return track >= 1 && track <= 99 ? &m_tracks[static_cast<size_t>(track - 1)] : nullptr;
}

void Database::ClearTrackLists()
{
    std::lock_guard guard(m_recordLock);
    for (TrackFileList& list : m_tracks)
        list.Clear();
}

// The layout keeps the object and deletes it on the next call, so a returned pointer is valid only
// until then and callers must not delete it.
TrackObj* Database::GetTrackObject(int track)
{
    std::lock_guard guard(m_recordLock);
    delete m_lastTrack;
    m_lastTrack = new TrackObj(this, track, 0);
    return m_lastTrack;
}

// Start with *position at -1 and call until the result is -1. The position is a place in the
// index, not a record number, so adding or removing entries between calls can shift it.
int Database::NextChild(DNode* directory, int* position)
{
    std::lock_guard guard(m_recordLock);
    int parent = directory->GetRecordNumber();
    NodeRecord r;
    int n;
    if (*position == -1) {
        uint8_t key[122] = {};
        PutInt32(key, parent);
        n = m_store->FindRecord(key, 4, 122, kIndexParentName);
        if (n < 0)
            return -1;
        // The search has replaced the key with the full record, so the parent check at the end
        // works for the first child as well.
        std::memcpy(&r, key, sizeof r);
        *position = m_store->LastPosition();
    } else {
        n = m_store->ReadRecordAt(*position + 1, &r, sizeof r, kIndexParentName);
        if (n < 0)
            return -1;
        *position += 1;
    }
    return r.parent == parent ? n : -1;
}

int Database::NextFileByVolume(int* position)
{
    std::lock_guard guard(m_recordLock);
    if (*position == -1) {
        // Only the type byte is compared, which finds the first file in volume order.
        uint8_t key[122] = {'F'};
        int n = m_store->FindRecord(key, 1, 0, kIndexTypeVolume);
        if (n >= 0)
            *position = m_store->LastPosition();
        return n;
    }
    NodeRecord r;
    return m_store->ReadRecordAt(*position, &r, sizeof r, kIndexTypeVolume);
}

// Builds a record with just the type and the volume label, the fields this index is searched by.
// The four key bytes are copied unchanged, so they must be in the same form as the label in a
// record.
int Database::FileAfter(const uint8_t volumeKey[4], int record)
{
    std::lock_guard guard(m_recordLock);
    NodeRecord probe {};
    probe.type = 'F';
    std::memcpy(&probe.volumeLabel, volumeKey, 4);
    return m_store->Index(kIndexTypeVolume).PositionAfter(reinterpret_cast<const uint8_t*>(&probe), record);
}

// Gives 0 for a free or unreachable record; AddEntry uses this to refuse a parent that is not a
// live directory.
char Database::GetRecordType(int record)
{
    std::lock_guard guard(m_recordLock);
    if (m_store->IsFree(record))
        return 0;
    const NodeRecord* r = RecordPtr(record);
    return r ? r->type : 0;
}

// Unlike GetRecord, this leaves out untouched when it returns false.
bool Database::GetLiveRecord(int record, NodeRecord& out)
{
    std::lock_guard guard(m_recordLock);
    const NodeRecord* r = m_store->IsFree(record) ? nullptr : RecordPtr(record);
    if (!r || r->type == 0)
        return false;
    out = *r;
    return true;
}

// Changes the record alone. Cached lists are sorted by name, so they need ReplaceInCachedLists
// afterwards.
int Database::RenameRecord(int record, const CString& name)
{
    if (name.GetLength() > kMaxNameBytes)
        return 0;
    std::lock_guard guard(m_recordLock);
    NodeRecord* p = RecordPtr(record);
    if (!p || m_store->IsFree(record))
        return 0;
    NodeRecord r = *p;
    // Clears the old name first, so that no tail of a longer one stays behind the new one.
    std::memset(r.name, 0, sizeof r.name);
    std::memcpy(r.name, static_cast<LPCSTR>(name), static_cast<size_t>(name.GetLength()));
    // The name is part of the index keys, so the change goes through the store instead of being
    // written through the pointer.
    return m_store->UpdateRecord(record, &r);
}

// With moveTotals zero, only the record changes and the caller answers for the totals.
void Database::WriteSize(int record, int size, bool moveTotals)
{
    std::lock_guard guard(m_recordLock);
    NodeRecord* p = RecordPtr(record);
    if (!p || m_store->IsFree(record))
        return;
    // The new size goes into a copy so that p still shows the old one for the subtractions below;
    // UpdateRecord therefore has to come last.
    NodeRecord r = *p;
    r.SetSize(size);
    // A file with embedded subheaders keeps its separate source size.
    if (r.IsFile() && !r.embeddedSubheaders)
        r.sourceSize = size;
    if (moveTotals && r.IsFile()) {
        if (Family* family = FindFamilyById(r.familyOrDirId)) {
            if (!p->IsOnFSys()) {
                family->SubtractFileSize(p->Size());
                family->AddFileSize(size);
            }
            family->InvalidateOrder();
        }
        AdjustSizes(*p, -1);
        AdjustSizes(r, +1);
    }
    m_store->UpdateRecord(record, &r);
}

void Database::SetAlreadyOnFSys(int record, int flag)
{
    std::lock_guard guard(m_recordLock);
    NodeRecord* p = RecordPtr(record);
    if (!p || m_store->IsFree(record))
        return;
    char value = flag ? 'T' : 'F';
    // Without this return, setting the same flag twice would move the file's size in the family
    // twice.
    if (p->alreadyOnFSys == value)
        return;
    NodeRecord before = *p;
    if (p->IsFile()) {
        // The totals are taken off under the old flag and added back under the new one, so the
        // flag has to change between the two calls.
        AdjustSizes(before, -1);
        p->alreadyOnFSys = value;
        AdjustSizes(*p, +1);
        if (Family* family = FindFamilyById(p->familyOrDirId)) {
            // A family's size covers files still to be written, so a file leaves that sum when it
            // is marked as on the disc and joins it again when the mark goes.
            if (flag)
                family->SubtractFileSize(p->Size());
            else
                family->AddFileSize(p->Size());
        }
    } else {
        p->alreadyOnFSys = value;
    }
}

void Database::ShowInCachedLists(int directory, int record, const CString& name)
{
    std::lock_guard guard(m_recordLock);
    for (DNode* d : CachedListsOf(directory))
        InsertCachedFile(d, record, name, nullptr);
}

// The except record lets a file be checked against its siblings without matching itself; a
// negative number excludes none.
bool Database::HasFileNamedNoCase(int directory, const CString& name, int except)
{
    std::lock_guard guard(m_recordLock);
    for (int n : ChildRecords(directory, 'F')) {
        if (n != except && CompareNoCase(RecordPtr(n)->name, name) == 0)
            return true;
    }
    return false;
}

// Tries the exact name through the index first, so it wins over a sibling that differs only in
// case. The scan over the directory's files is the slower fallback.
int Database::FindFileNoCase(int directory, const CString& name)
{
    std::lock_guard guard(m_recordLock);
    int exact = FindChild(name, directory, 1, nullptr);
    if (exact >= 0)
        return exact;
    for (int n : ChildRecords(directory, 'F')) {
        if (CompareNoCase(RecordPtr(n)->name, name) == 0)
            return n;
    }
    return -1;
}

// Moves the existing handle to the place its new name requires, so pointers held to it stay valid.
void Database::ReplaceInCachedLists(int directory, int record, const CString& name)
{
    std::lock_guard guard(m_recordLock);
    for (DNode* d : CachedListsOf(directory)) {
        for (int i = 0; i < d->m_files.GetCount(); ++i) {
            FNode* f = d->FileAt(i);
            if (f->GetRecordNumber() != record)
                continue;
            // Taken out before the search, so the handle is not compared with itself and the
            // position found is right for the shortened list.
            d->m_files.RemoveAt(i);
            int at = 0;
            while (at < d->m_files.GetCount()) {
                CString other;
                // Stops at the first greater name, so the file goes behind names that are equal
                // without regard to case: "Ca" between "C" and "D" gets position 1.
                if (CompareNoCase(d->FileAt(at)->GetName(other), name) > 0)
                    break;
                ++at;
            }
            d->m_files.InsertAt(at, f);
            break;
        }
    }
}
