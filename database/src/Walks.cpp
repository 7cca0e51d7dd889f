// The walks of a layout: freeing and wiping subtrees of handles, the breadth-first walk, the tree
// copy, the track walk and the volume walk.
#include "Walks.h"

#include "HostProfile.h"
#include "NodeRecord.h"

#include <database/DNode.h>
#include <database/Database.h>
#include <database/FNode.h>
#include <database/FileParams.h>
#include <database/TrackObj.h>
#include <database/VolIDIterator.h>

#include <common/PathRoot.h>

#include <algorithm>
#include <cstring>

// Gives back the node pushed last, with the state bits that tell which of its branches were
// entered. Null means that the walk is over.
DNode* Iterator::Pop(WORD& state)
{
    if (m_stack.empty())
        return nullptr;
    Cell c = m_stack.back();
    m_stack.pop_back();
    state = c.state;
    return c.node;
}

// Visits the start node, its later siblings and everything below them, each node after its sibling
// and child branches. Bit 1 marks the sibling branch as entered, bit 2 the child branch. For A
// with sibling B and child C the order is B, C, A. A node is not touched again after its visit, so
// the visit may delete it. The explicit stack spares deep trees any recursion.
template<class Visit> void Iterator::WalkAll(Visit&& visit)
{
    DNode* node = m_current;
    WORD state = 0;
    while (node) {
        if (node->m_nextSibling && !(state & 1)) {
            Push(node, static_cast<WORD>(state | 1));
            node = node->m_nextSibling;
            state = 0;
        } else if (node->m_firstChild && !(state & 2)) {
            Push(node, static_cast<WORD>(state | 2));
            node = node->m_firstChild;
            state = 0;
        } else {
            visit(node);
            node = Pop(state);
        }
    }
}

DNode* DelNode::Walk()
{
    WalkAll([](DNode* node) { delete node; });
    return nullptr;
}

// Removes the records of the start directory and its later siblings, then brings the handles into
// line with what is left. Returns null if all removals succeeded, otherwise the first handle whose
// directory still exists.
DNode* WipeNode::Walk()
{
    if (!m_start)
        return nullptr;
    DNode* parent = m_start->GetParent();
    Database* database = m_start->GetDatabase();
    // The chain is copied first because the loop below frees handles, and their sibling links go
    // with them.
    std::vector<DNode*> chain;
    for (DNode* s = m_start; s; s = s->m_nextSibling)
        chain.push_back(s);
    bool failed = false;
    for (DNode* s : chain) {
        // After the first failure no further subtree is tried; the loop merely runs out.
        if (!failed && !database->RemoveSubtreeRecords(s->GetRecordNumber(), true))
            failed = true;
    }
    DNode* survivor = nullptr;
    for (DNode* s : chain) {
        if (database->GetRecordType(s->GetRecordNumber()) != 'D') {
            if (parent)
                UnlinkFromChain(s);
            FreeSubtree(s);
        } else {
            // A failed removal may have taken part of the subtree, so handles below a surviving
            // directory are checked against their records too.
            PruneDeadChildren(s);
            if (!survivor)
                survivor = s;
        }
    }
    return failed ? survivor : nullptr;
}

// One walk from the first child covers all children, since WalkAll follows siblings. Clearing both
// pointers leaves the node as if never expanded, so ExpandNode can load it again.
void FreeSubtreeChildren(DNode* node)
{
    if (node->m_firstChild) {
        DelNode walk(node->m_firstChild);
        walk.Walk();
    }
    node->m_firstChild = node->m_lastChild = nullptr;
}

void FreeSubtree(DNode* node)
{
    FreeSubtreeChildren(node);
    delete node;
}

void FreeTree(DNode* root)
{
    FreeSubtree(root);
}

// Frees handles whose record is no longer a directory, at every loaded level. A dead handle goes
// with its whole subtree; a live one is queued so that its own children are checked.
void PruneDeadChildren(DNode* directory)
{
    Database* database = directory->GetDatabase();
    std::vector<DNode*> pending {directory};
    while (!pending.empty()) {
        DNode* d = pending.back();
        pending.pop_back();
        for (DNode* s = d->m_firstChild; s;) {
            // Read before s can be unlinked and freed.
            DNode* next = s->m_nextSibling;
            if (database->GetRecordType(s->GetRecordNumber()) != 'D') {
                UnlinkFromChain(s);
                FreeSubtree(s);
            } else {
                pending.push_back(s);
            }
            s = next;
        }
    }
}

long QueueIterator::Dequeue()
{
    if (m_queue.empty())
        return -1;
    long n = m_queue.front();
    m_queue.pop_front();
    return n;
}

// Starting a walk resets the temporary space and the set of multi-volume drives kept in the
// database; NoteRemovableFile builds them up again as files are met. The two handles made here are
// reused for every entry.
BFAllIterator::BFAllIterator(DNode* start)
    : QueueIterator(start->GetDatabase())
{
    Enqueue(start->GetRecordNumber());
    m_database->SetMinTempSpace(0);
    m_database->MultiVolumeDrives().clear();
    m_file = new FNode(m_database, nullptr, -1);
    m_dir = new DNode(-1, m_database, nullptr, nullptr, nullptr);
}

// The current directory and its parent are handles the walk made for itself. m_dir is freed as a
// subtree because a caller may have expanded it.
BFAllIterator::~BFAllIterator()
{
    if (m_current) {
        delete m_current->GetParent();
        delete m_current;
    }
    delete m_file;
    FreeSubtree(m_dir);
}

// Lists the children of m_current, which must be set beforehand, in the order of the database's
// compare function.
void BFAllIterator::ListChildren(long directory)
{
    m_listed.clear();
    {
        std::lock_guard guard(m_database->RecordLock());
        int position = -1;
        for (int n = m_database->NextChild(m_current, &position); n >= 0;
             n = m_database->NextChild(m_current, &position)) {
            const NodeRecord* r = m_database->RecordPtr(n);
            const char* name = r ? r->name : "";
            // The length is bounded by the field, so a name that fills it without a terminator is
            // still read correctly.
            const size_t length = strnlen(name, sizeof r->name);
            // Strings are kept from directory to directory and only added when a larger one comes,
            // so m_names may be longer than m_listed.
            if (m_listed.size() == m_names.size())
                m_names.emplace_back();
            std::memcpy(m_names[m_listed.size()].GetBufferSetLength(static_cast<int>(length)), name, length);
            m_listed.push_back(n);
        }
    }
    (void)directory;
    m_order.resize(m_listed.size());
    // Indexes are sorted instead of the names. Records 7, 8, 9 named c, a, b give the order 1, 2,
    // 0 and so the children 8, 9, 7.
    for (uint32_t i = 0; i < m_order.size(); ++i)
        m_order[i] = i;
    NameCompare compare = m_database->GetCompFunction();
    std::stable_sort(m_order.begin(), m_order.end(),
        [compare, this](uint32_t a, uint32_t b) { return compare(m_names[a], m_names[b]) < 0; });
    m_children.clear();
    for (uint32_t i : m_order)
        m_children.push_back(m_listed[i]);
}

// Steps to the next entry, breadth first. Returns 0 at the end; 1 with a null entry stands for an
// empty directory, which lets a caller keep count of directories. The handle given out is reused,
// so it holds good only until the next call.
int BFAllIterator::GetNext(AllNode*& entry)
{
    m_newDirectory = 0;
    for (;;) {
        if (m_cursor >= m_children.size()) {
            if (m_current) {
                delete m_current->GetParent();
                delete m_current;
                m_current = nullptr;
            }
            long record = Dequeue();
            if (record < 0) {
                entry = nullptr;
                return 0;
            }
            m_currentRecord = record;
            m_current = new DNode(record, m_database, nullptr, nullptr, nullptr);
            ListChildren(record);
            int parent = m_current->GetFDirID();
            if (record != 0 && parent >= 0)
                m_current->SetParent(new DNode(parent, m_database, nullptr, nullptr, nullptr));
            m_file->SetParent(m_current);
            m_dir->SetParent(m_current);
            m_cursor = 0;
            m_newDirectory = 1;
            if (m_children.empty()) {
                entry = nullptr;
                return 1;
            }
        }
        long n = m_children[m_cursor++];
        // Entries removed or moved since the directory was listed are skipped. One read serves
        // the checks and the removable-media note.
        NodeRecord r;
        if (!m_database->GetLiveRecord(n, r) || r.parent != m_currentRecord)
            continue;
        if (r.type == 'D') {
            // Queued behind the directories already waiting, which is what makes the walk go level
            // by level.
            Enqueue(n);
            // The reused handle is emptied of anything a caller loaded into it.
            m_dir->ExpandNode(0);
            m_dir->FreeFileList();
            m_dir->SetRecordNumber(n);
            entry = m_dir;
            return 1;
        }
        m_file->SetRecordNumber(n);
        entry = m_file;
        if (!r.IsOnFSys() && r.IsRemovable())
            NoteRemovableFile(r);
        return 1;
    }
}

// Keeps the size of the largest removable file as the temporary space needed, and notes drives
// whose files come from more than one volume. Labels 5, 5, 9 on one drive: the first is
// remembered, the second agrees, the third puts the drive into the set, and later files return
// early.
void BFAllIterator::NoteRemovableFile(const NodeRecord& file)
{
    int32_t size = file.Size();
    if (size > m_largestRemovable) {
        m_largestRemovable = size;
        m_database->SetMinTempSpace(size);
    }
    std::string drive = m_database->GetSourceRoot(file.sourcePathId);
    // Without the trailing separator, roots written with and without it count as the same drive.
    if (!drive.empty() && (drive.back() == '\\' || drive.back() == '/'))
        drive.pop_back();
    std::set<std::string>& multi = m_database->MultiVolumeDrives();
    if (multi.count(drive))
        return;
    int volume = file.volumeLabel;
    auto it = m_firstVolume.find(drive);
    if (it == m_firstVolume.end())
        m_firstVolume.emplace(drive, volume);
    else if (it->second != volume)
        multi.insert(drive);
}

// The target goes into the queue first, to pair with the start directory of the source walk.
CopyIterator::CopyIterator(AllNode* target, DNode* source)
    : QueueIterator(target->GetDatabase())
    , m_source(new BFAllIterator(source))
    , m_target(target)
{
    Enqueue(target->GetRecordNumber());
}

CopyIterator::~CopyIterator()
{
    delete m_source;
}

// Two queues run in step: the source walk takes its directories in the order it reported them, and
// each copy is queued here in that same order, so one Dequeue per source directory yields its
// counterpart. A negative result from AddEntry ends the copy with 0, and entries copied until then
// remain.
int CopyIterator::CopyTree()
{
    Database* target = m_target->GetDatabase();
    AllNode* entry = nullptr;
    while (m_source->GetNext(entry)) {
        if (!entry) {
            // An empty source directory has a counterpart in the queue as well; it must be taken
            // out or later files would land in the wrong directory.
            if (Dequeue() < 0)
                return 1;
            continue;
        }
        if (m_source->IsNewDirectory()) {
            m_currentTarget = Dequeue();
            if (m_currentTarget < 0)
                return 1;
        }
        bool isFile = entry->GetType() == 'F';
        FileParams p;
        if (isFile) {
            target->ParamsFromFile(static_cast<FNode*>(entry), p, entry->GetDatabase() == target);
        } else {
            NodeRecord r;
            entry->GetDatabase()->GetRecord(entry->GetRecordNumber(), r);
            p.name = CString(r.name);
            p.time = r.time;
            p.attributes = r.attributes;
            // Read-only counts follow from the marks of the copied files.
            p.dataMode = 0;
        }
        int added = 0;
        int n = target->AddEntry(static_cast<int>(m_currentTarget), &p, isFile ? 1 : 0, 1, &added);
        if (n < 0)
            return 0;
        if (!isFile) {
            Enqueue(n);
            continue;
        }
        auto* source = static_cast<FNode*>(entry);
        target->KeepSubheaders(n, source);
        if (source->IsNotDeletable()) {
            FNode copy(target, nullptr, n);
            copy.SetNotDeletable(1);
        }
        if (added)
            target->ShowInCachedLists(static_cast<int>(m_currentTarget), n, p.name);
    }
    return 1;
}

IMPLEMENT_SERIAL(TrackObj, CObject, 1)

TrackObj::TrackObj() = default;

TrackObj::TrackObj(Database* database, int track, int reserved)
    : m_track(track)
    , m_reserved(reserved)
    , m_database(database)
    , m_goal(HostProfileInt("Optimizer", "Goal", 0))
{
}

// Gives the next file of the track in a new handle, which the caller owns. The list is fetched
// anew on each call and negative entries are passed over, while m_next remembers the place.
FNode* TrackObj::GetNext()
{
    if (!m_database)
        return nullptr;
    std::lock_guard guard(m_database->RecordLock());
    TrackFileList* list = m_database->GetTrackList(m_track);
    if (!list)
        return nullptr;
    while (m_next < list->RawCount()) {
        long n = list->RawAt(m_next++);
        if (n >= 0)
            return new FNode(m_database, nullptr, n);
    }
    return nullptr;
}

void TrackObj::Serialize(CArchive&) { }

VolIDIterator::VolIDIterator(Database* database)
    : m_database(database)
    , m_file(new FNode(database, nullptr, -1))
{
}

VolIDIterator::~VolIDIterator()
{
    delete m_file;
}

// Steps through the files in volume order and returns the same handle each time, set to another
// record, so a caller must not delete it or keep it for later. Null marks the end.
FNode* VolIDIterator::GetNext()
{
    std::lock_guard guard(m_database->RecordLock());
    // Each walk finds its place again from the last file it gave: removals elsewhere, or of that
    // very file, neither repeat nor skip a file.
    int position = m_lastRecord < 0 ? -1 : m_database->FileAfter(m_lastKey, m_lastRecord);
    int n = m_database->NextFileByVolume(&position);
    if (n < 0 || m_database->GetRecordType(n) != 'F')
        return nullptr;
    NodeRecord r;
    m_database->GetRecord(n, r);
    // Label and record number together fix the place for the next call, so both are saved while
    // the record can still be read.
    std::memcpy(m_lastKey, &r.volumeLabel, 4);
    m_lastRecord = n;
    m_position = position;
    m_file->SetRecordNumber(n);
    return m_file;
}
