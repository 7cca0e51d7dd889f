// The layout archive: the sequence Database::Serialize writes, and a load that checks everything it
// reads before the layout or the process-wide values take it.
#include <database/Database.h>

#include "ArchiveIO.h"
#include "ArchiveObjects.h"
#include "HostProfile.h"
#include "NodeRecord.h"
#include "PathTree.h"
#include "ProcessWide.h"
#include "RecordManager.h"

#include <database/DNode.h>
#include <database/Family.h>

#include <classlib/Exceptions.h>

#include <cstring>
#include <set>

extern const KeySegment kLayoutKeyTable[9];

namespace {

// Written four times at the start of an archive; a load refuses it unless all four match.
constexpr uint32_t kMagic = 0xBEEFBEEF;
constexpr int kIndexCount = 4;

// Holds the stored totals while the rest of the archive is read, so that LoadArchive can apply
// them after the records have passed their checks.
struct StoredTotals {
    int32_t dirs, files, totalRounded, totalSize, limit, removable, removableRounded, underLimit, underLimitRounded,
        underLimitSize, additions, dataMode;
};

// The count comes first, then the numbers in ascending order, as std::set yields them.
void StoreSet(CArchive& ar, const std::set<int32_t>& set)
{
    ar << static_cast<int32_t>(set.size());
    for (int32_t n : set)
        ar << n;
}

// The magic, the version (returned in `version`) and the stored totals, each checked.
StoredTotals LoadHeader(CArchive& ar, WORD& version)
{
    for (int i = 0; i < 4; ++i) {
        if (ReadUInt32(ar) != kMagic)
            AfxThrowArchiveException(CArchiveException::badIndex);
    }
    ar >> version;
    if (version > 1)
        AfxThrowArchiveException(CArchiveException::badSchema);
    StoredTotals t;
    // This order is the archive format: it must match, field for field, the order in which
    // StoreArchive writes the two counts and the ten values after them.
    for (int32_t* field : {&t.dirs, &t.files, &t.totalRounded, &t.totalSize, &t.limit, &t.removable,
             &t.removableRounded, &t.underLimit, &t.underLimitRounded, &t.underLimitSize, &t.additions, &t.dataMode})
        *field = ReadInt32(ar);
    if (t.dataMode < DM_NONE || t.dataMode > DM_GLOBAL)
        ThrowDamaged();
    return t;
}

std::set<int32_t> LoadSet(CArchive& ar)
{
    int32_t count = ReadInt32(ar);
    // The count comes from the archive, so it is checked, at 4 bytes an entry, before the loop
    // relies on it.
    RequireCount(ar, count, 4);
    std::set<int32_t> set;
    for (int32_t i = 0; i < count; ++i)
        set.insert(ReadInt32(ar));
    return set;
}

} // namespace

void Database::Serialize(CArchive& ar)
{
    // Held for the whole store or load, so the totals, families and record image belong to the
    // same state for everyone who takes this lock.
    std::lock_guard guard(m_recordLock);
    if (ar.IsStoring())
        StoreArchive(ar);
    else
        LoadArchive(ar);
}

// The sequence of writes is the format: a change here needs the same change in LoadArchive and its
// helpers, and a version that LoadHeader accepts.
void Database::StoreArchive(CArchive& ar)
{
    for (int i = 0; i < 4; ++i)
        ar << static_cast<DWORD>(kMagic);
    // Only the two forms a load accepts are written.
    WORD version = HostProfileInt("Advanced", "NoMFCSerialization", 1) ? 1 : 0;
    ar << version;
    ar << m_dirCount << m_fileCount;
    ar << static_cast<int32_t>(GetTotalSizeBlocks()) << static_cast<int32_t>(GetTotalSize())
       << static_cast<int32_t>(GetFileSizeLimit()) << static_cast<int32_t>(GetFilesOnRemovableMedia())
       << static_cast<int32_t>(GetFileBlocksRemMedia()) << static_cast<int32_t>(GetFilesUnderLimit())
       << static_cast<int32_t>(GetFileBlocksUnderLimit()) << static_cast<int32_t>(GetFileSizeUnderLimit())
       << static_cast<int32_t>(GetFileAdditions()) << static_cast<int32_t>(GetGlobalDataMode());
    m_paths->Serialize(ar, version);
    m_labels.Serialize(ar);
    ar << static_cast<int32_t>(m_globalNotDeletable);
    StoreSet(ar, m_notDeletable);
    StoreSet(ar, m_fixedTrack);
    {
        // Taken inside the record lock and released once both lists are written; the positive list
        // goes first, as LoadFamilyLists expects.
        std::lock_guard families(m_familyLock);
        for (auto* list : {&m_positive, &m_negative}) {
            ar.WriteCount(static_cast<DWORD>(list->size()));
            for (Family* f : *list)
                ar.WriteObject(f);
        }
    }
    // Serialized directly instead of through WriteObject, because a load fills the two families
    // the database already has and creates no new ones.
    m_family0->Serialize(ar);
    m_fixed->Serialize(ar);
    const uint8_t* image = m_store->Image();
    // The length goes ahead of the raw bytes so that LoadStore can check it before it prepares
    // room for the image.
    ar << static_cast<DWORD>(m_store->CommittedSize());
    ar.Write(image, static_cast<UINT>(m_store->CommittedSize()));
    // Each index needs a wrapper of its own, as the same object written twice would go out as a
    // reference back. Wrappers from an earlier store or load are reused and pointed at the live
    // index just before writing.
    while (m_indexObjects.size() < static_cast<size_t>(m_store->IndexCount()))
        m_indexObjects.push_back(std::make_unique<IndexManager>());
    ar.WriteCount(static_cast<DWORD>(m_store->IndexCount()));
    for (int i = 0; i < m_store->IndexCount(); ++i) {
        m_indexObjects[static_cast<size_t>(i)]->m_index = &m_store->Index(i);
        ar.WriteObject(m_indexObjects[static_cast<size_t>(i)].get());
    }
}

// Paths, labels, both record sets and the families are read before the store, because
// CheckLoadedRecords, run at the end of LoadStore, tests the records against all of them.
void Database::LoadArchive(CArchive& ar)
{
    WORD version;
    const StoredTotals t = LoadHeader(ar, version);
    m_paths->Serialize(ar, version);
    if (!m_paths->Validate())
        ThrowDamaged();
    m_labels.Serialize(ar);
    m_globalNotDeletable = ReadInt32(ar);
    m_notDeletable = LoadSet(ar);
    m_fixedTrack = LoadSet(ar);
    LoadFamilyLists(ar);
    m_family0->Serialize(ar);
    m_fixed->Serialize(ar);
    m_family0->SetDatabasePtr(this);
    m_fixed->SetDatabasePtr(this);
    LoadStore(ar);

    // Only now does the process see what was loaded.
    SetGlobalDataMode(static_cast<DataMode>(t.dataMode));
    SetProcessWideCounts(this, t.files, t.dirs);
    {
        // Each group of totals has its own lock, taken and released in turn, so a reader holding
        // that lock sees the group's values change together.
        std::lock_guard totals(m_totalsLock);
        m_totalRounded = t.totalRounded;
        m_totalSize = t.totalSize;
        m_additions = t.additions;
    }
    {
        std::lock_guard limit(m_limitLock);
        m_sizeLimit = t.limit;
    }
    {
        std::lock_guard removable(m_removableLock);
        m_removable = t.removable;
        m_removableRounded = t.removableRounded;
    }
    {
        std::lock_guard under(m_underLimitLock);
        m_underLimit = t.underLimit;
        m_underLimitRounded = t.underLimitRounded;
        m_underLimitSize = t.underLimitSize;
    }
    // The root handle is replaced on each load; pointers to the former one must not be used
    // afterwards.
    delete m_root;
    m_root = new DNode(0, this, nullptr, nullptr, nullptr);
}

void Database::LoadFamilyLists(CArchive& ar)
{
    for (auto* list : {&m_positive, &m_negative}) {
        DWORD count = ar.ReadCount();
        for (DWORD i = 0; i < count; ++i) {
            CObject* object = ar.ReadObject(RUNTIME_CLASS(Family));
            auto* family = static_cast<Family*>(object);
            // The same object twice (a reference back) would be deleted twice.
            bool seen = !family;
            // Both lists are searched, since an object in the negative list may refer back to one
            // in the positive list. A null object counts as seen and is refused too.
            for (auto* l : {&m_positive, &m_negative})
                seen = seen || std::find(l->begin(), l->end(), family) != l->end();
            if (seen)
                ThrowDamaged();
            family->SetDatabasePtr(this);
            // From here the list holds the family; the refusal above comes first, so no family is
            // entered twice.
            list->push_back(family);
        }
    }
}

void Database::LoadStore(CArchive& ar)
{
    DWORD length;
    ar >> length;
    // The image must hold at least the store's header and one page header, and may not exceed the
    // region reserved for it.
    if (length < RecordManager::kHeaderBytes + RecordManager::kPageHeaderBytes || length > RecordManager::kRegionBytes)
        ThrowDamaged();
    ar.RequireLeft(length);
    uint8_t* image = m_store->PrepareImage(length);
    if (!image)
        AfxThrowMemoryException();
    ar.ReadExact(image, length);
    DWORD indexes = ar.ReadCount();
    if (indexes != kIndexCount)
        ThrowDamaged();
    std::vector<std::unique_ptr<KeyIndex>> loaded;
    for (DWORD i = 0; i < indexes; ++i) {
        auto* object = static_cast<IndexManager*>(ar.ReadObject(RUNTIME_CLASS(IndexManager)));
        if (!object)
            ThrowDamaged();
        // Ownership is taken before LoadedIndex runs, so the object is still freed if that call
        // throws.
        m_indexObjects.emplace_back(object);
        loaded.push_back(LoadedIndex(*object, static_cast<int>(i)));
    }
    // The store receives the indexes together, after all four have passed, and before Initialize;
    // the record checks come last because they read through the opened store.
    m_store->SetIndexes(std::move(loaded));
    if (!m_store->Initialize(0, nullptr))
        ThrowDamaged();
    CheckLoadedRecords();
}

std::unique_ptr<KeyIndex> Database::LoadedIndex(IndexManager& object, int index)
{
    // The four keys must be the layout's own, so that every search means what it says.
    std::vector<SegmentSpan> expected;
    int key = -1;
    for (int i = 0; i < 9; ++i) {
        // A segment starts a new key unless the one before it carries KS_CONTINUES. If segment 0
        // carries the flag and segment 1 does not, both form key 0 and segment 2 starts key 1.
        if (i == 0 || !(kLayoutKeyTable[i - 1].flags & KS_CONTINUES))
            ++key;
        if (key == index)
            expected.push_back({kLayoutKeyTable[i].offset, kLayoutKeyTable[i].length});
    }
    // Segments are compared by offset and length, in order, so the same segments in another order
    // are refused as well.
    if (object.m_recordSize != 122 || object.m_numeric || object.m_unique || object.m_segments != expected)
        ThrowDamaged();
    // Segments and chunks are moved out, which leaves the wrapper object without them;
    // StoreArchive later gives it the live index through m_index.
    return std::make_unique<KeyIndex>(m_store.get(), object.m_recordSize, false, false, std::move(object.m_segments),
        std::move(object.m_chunks), object.m_count);
}

void Database::CheckLoadedRecords()
{
    RecordManager& store = *m_store;
    int32_t highest = store.HighestRecordNumber();
    // Record 0 must be a live directory without a parent, because the parent chains below are
    // required to end there.
    if (store.IsFree(0))
        ThrowDamaged();
    const NodeRecord* root = RecordPtr(0);
    if (root->type != 'D' || root->parent != -1)
        ThrowDamaged();
    // 0 unknown, 1 being followed, 2 leads to the root.
    std::vector<uint8_t> state(static_cast<size_t>(highest) + 1, 0);
    // Marking the root in advance stops the walks at it, so its parent of -1 is never tested as a
    // link.
    state[0] = 2;
    int32_t files = 0, dirs = 0;
    for (int32_t n = 0; n <= highest; ++n) {
        if (store.IsFree(n))
            continue;
        const NodeRecord* r = RecordPtr(n);
        // The terminator matters because GetCompletePathInLayout builds its strings straight from
        // the stored name.
        if (!r->NameTerminated() || (r->type != 'F' && r->type != 'D'))
            ThrowDamaged();
        if (r->IsFile()) {
            ++files;
            // Both numbers index tables loaded earlier, so they must lie between 0 and the table's
            // count less one.
            if (r->volumeLabel < 0 || r->volumeLabel >= m_labels.GetCount() || r->sourcePathId < 0
                || r->sourcePathId >= m_paths->GetCount())
                ThrowDamaged();
        } else {
            ++dirs;
        }
        std::vector<int32_t> chain;
        int32_t k = n;
        // Follows parents up to a record already settled. With 4 under 7 and 7 under the root, the
        // walk from 4 settles both, and the later turn of 7 has nothing left to follow.
        while (state[static_cast<size_t>(k)] == 0) {
            state[static_cast<size_t>(k)] = 1;
            chain.push_back(k);
            int32_t parent = RecordPtr(k)->parent;
            if (parent < 0 || parent > highest || store.IsFree(parent) || RecordPtr(parent)->type != 'D')
                ThrowDamaged();
            k = parent;
        }
        // Earlier chains were all raised to 2, so a 1 here was set by this very walk: 5 under 8
        // under 5 comes back to 5.
        if (state[static_cast<size_t>(k)] == 1)
            ThrowDamaged(); // a cycle
        for (int32_t c : chain)
            state[static_cast<size_t>(c)] = 2;
    }
    // The range is tested first, since the number comes from the archive and the later tests use
    // it to reach a record.
    auto liveFile = [&](int32_t n) { return n >= 0 && n <= highest && !store.IsFree(n) && RecordPtr(n)->IsFile(); };
    for (const std::set<int32_t>* set : {&m_notDeletable, &m_fixedTrack}) {
        for (int32_t n : *set) {
            if (!liveFile(n))
                ThrowDamaged();
        }
    }
    // Each file is listed by one family at most, once.
    std::vector<uint8_t> listed(static_cast<size_t>(highest) + 1, 0);
    std::vector<Family*> all = m_positive;
    all.insert(all.end(), m_negative.begin(), m_negative.end());
    all.push_back(m_family0);
    all.push_back(m_fixed);
    for (Family* f : all) {
        CBalancedIntArray& records = f->Records();
        for (int i = 0; i < records.GetCount(); ++i) {
            int32_t n = records.GetAt(i);
            // liveFile must come first: it keeps the index into listed within range. A file that
            // no family lists is accepted.
            if (!liveFile(n) || listed[static_cast<size_t>(n)])
                ThrowDamaged();
            listed[static_cast<size_t>(n)] = 1;
        }
    }
    // The counts are taken from the records just walked, not from the header; the root is among
    // the directories, so a layout without entries counts one.
    m_fileCount = files;
    m_dirCount = dirs;
}
