/*
 * Keeps an ordered list of record numbers in m_records and builds FNode handles for its entries in
 * m_cache as they are asked for. In manual order the cache is a prefix of the list, entry for
 * entry; in automatic order it follows m_sizeOrder, which GetFileAt rebuilds once m_orderStale is
 * set. Inserts and removals of single entries also carry the byte and block totals along. Methods
 * that need both locks take the database's record lock before m_lock.
 */
#include <database/Family.h>

#include "ArchiveIO.h"
#include "NodeRecord.h"

#include <database/Database.h>
#include <database/FNode.h>

#include <burnwell/CVBTPrefs.h>

#include <windows.h>

#include <algorithm>
#include <vector>

IMPLEMENT_SERIAL(Family, CObject, 1)

namespace {

FNode* HandleAt(CBalancedObArray& cache, int i)
{
    return static_cast<FNode*>(cache.ElementAt(i));
}

} // namespace

Family::Family()
{
    // Manual-reset and unsignalled at first: automatic reads block until SetOKToUpdate or
    // RebuildSizeOrder signals the event, which then stays open to every waiter until it is reset.
    m_updateEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

Family::Family(Database* database, CString& name, int id)
    : m_name(name)
    , m_database(database)
    , m_id(id)
    , m_sizeOrder(database)
{
    m_updateEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

Family::~Family()
{
    // Cached and parked handles never overlap, because Discard gets a handle only after it has
    // left the cache, so nothing is deleted twice.
    UnCacheFiles();
    for (FNode* f : m_zombies)
        delete f;
    if (m_updateEvent)
        CloseHandle(m_updateEvent);
}

CString& Family::GetName(CString& name)
{
    name = m_name;
    return name;
}

void Family::SetName(CString& name)
{
    m_name = name;
}

void Family::SetDatabasePtr(Database* database)
{
    m_database = database;
    // The size order is given the database separately, so both must change together.
    m_sizeOrder.SetDatabase(database);
}

int Family::GetPosition()
{
    return m_database->GetFamilyPosition(this);
}

int Family::SetPosition(int position)
{
    return m_database->SetFamilyPosition(this, position);
}

long Family::GetFileSize()
{
    std::lock_guard guard(m_lock);
    return m_byteTotal;
}

long Family::GetFileSizeBlocks()
{
    std::lock_guard guard(m_lock);
    return m_blockTotal;
}

// Rounds a size up to whole blocks and returns bytes, not a block count: 2049 with blocks of 2048
// gives 4096, and 0 stays 0. The size is read as unsigned 32-bit and summed in 64 bits, so the
// rounding itself cannot overflow.
long Family::Blocks(long n, int blockSize) const
{
    int64_t s = static_cast<uint32_t>(n);
    return static_cast<long>((s + blockSize - 1) / blockSize * blockSize);
}

void Family::AddFileSize(long n)
{
    // The block size is read before the family's lock is taken: the totals lock comes first.
    int block = m_database ? m_database->GetCrtBlockSize() : 2048;
    std::lock_guard guard(m_lock);
    // Unsigned arithmetic makes an overflowing total wrap instead of being undefined.
    m_byteTotal = static_cast<int32_t>(static_cast<uint32_t>(m_byteTotal) + static_cast<uint32_t>(n));
    m_blockTotal = static_cast<int32_t>(static_cast<uint32_t>(m_blockTotal) + static_cast<uint32_t>(Blocks(n, block)));
}

void Family::SubtractFileSize(long n)
{
    int block = m_database ? m_database->GetCrtBlockSize() : 2048;
    std::lock_guard guard(m_lock);
    m_byteTotal = static_cast<int32_t>(static_cast<uint32_t>(m_byteTotal) - static_cast<uint32_t>(n));
    // The block size is asked for anew on each call, so a file may leave with a larger rounding
    // than it came with: 2048 added, then 4096 taken off, stops at 0 instead of going negative.
    int64_t blocks = static_cast<int64_t>(m_blockTotal) - Blocks(n, block);
    m_blockTotal = blocks < 0 ? 0 : static_cast<int32_t>(blocks);
}

void Family::ResetFileSizes()
{
    std::lock_guard guard(m_lock);
    m_byteTotal = 0;
    m_blockTotal = 0;
}

// Without a database or preferences the order is manual, and the family with id 1 stays manual
// whatever the mode.
bool Family::IsAutomatic()
{
    CVBTPrefs* prefs = m_database ? m_database->GetVURPrefsPtr() : nullptr;
    return prefs && prefs->nOrderMode != 0 && m_id != 1;
}

// Only marks the order; the rebuild happens at the next automatic GetFileAt.
void Family::InvalidateOrder()
{
    std::lock_guard guard(m_lock);
    m_orderStale = true;
}

// Extends the cached prefix through entry upTo, or to the end of the list if that comes first.
// Callers hold m_lock.
void Family::AppendHandles(int upTo)
{
    // Manual order: cache entry i is list entry i.
    for (int k = m_cache.GetCount(); k <= upTo && k < m_records.GetCount(); ++k) {
        auto* handle = new FNode(m_database, nullptr, m_records.GetAt(k));
        handle->m_familyPosition = k;
        m_cache.SetAtGrow(k, handle);
    }
}

// Frees a handle already taken out of the cache. The one passed as keep is parked in m_zombies
// until the destructor, so that pointers to it stay valid.
void Family::Discard(FNode* handle, FNode* keep)
{
    if (handle == keep)
        m_zombies.push_back(handle);
    else
        delete handle;
}

// Common path of all inserts. A position below 0 or past the end appends. A handle passed in
// belongs to the cache from here on and is deleted with it.
void Family::InsertAt(int32_t record, long size, int position, int alreadyOnFSys, FNode* handle)
{
    // Files already on the file system do not count towards the totals. This runs before the locks
    // below because AddFileSize takes m_lock itself.
    if (!alreadyOnFSys)
        AddFileSize(size);
    std::lock_guard records(m_database->RecordLock());
    std::lock_guard guard(m_lock);
    int count = m_records.GetCount();
    if (position < 0 || position > count)
        position = count;
    m_records.InsertAt(position, record);
    if (m_cacheAutomatic) {
        // The size order is rebuilt before it is read again; a handed-over handle waits there.
        m_orderStale = true;
        if (handle)
            m_cache.SetAtGrow(m_cache.GetCount(), handle);
        return;
    }
    if (handle) {
        // The prefix must reach up to the new entry first: with 3 handles cached and position 6,
        // handles 3 to 5 are built, then this one goes in at 6.
        AppendHandles(position - 1);
        m_cache.InsertAt(position, handle);
    } else if (position < m_cache.GetCount()) {
        // Only an insert inside the prefix needs a handle now, to keep later entries aligned; past
        // it, AppendHandles builds one on demand.
        m_cache.InsertAt(position, new FNode(m_database, nullptr, record));
    }
}

void Family::InsertFile(FNode* file, int position, int cacheHandle)
{
    NodeRecord r;
    m_database->GetRecord(file->GetRecordNumber(), r);
    InsertAt(file->GetRecordNumber(), r.Size(), position, r.IsOnFSys(), cacheHandle ? file : nullptr);
}

void Family::InsertRecord(long recordNumber, long size, int position, int alreadyOnFSys)
{
    InsertAt(static_cast<int32_t>(recordNumber), size, position, alreadyOnFSys, nullptr);
}

// Searches from the hint onwards, then backwards from just before it, so a wrong hint costs time
// but misses nothing. Returns the index the entry had, or -1. Callers hold m_lock.
int Family::RemoveListEntry(int32_t record, int from)
{
    int count = m_records.GetCount();
    if (count == 0)
        return -1;
    int hint = std::clamp(from, 0, count - 1);
    int at = m_records.Find(record, hint);
    if (at < 0) {
        for (int i = hint - 1; i >= 0; --i) {
            if (m_records.GetAt(i) == record) {
                at = i;
                break;
            }
        }
    }
    if (at >= 0) {
        m_records.RemoveAt(at);
        // The next entry has moved into this index, so removing neighbours in sequence finds each
        // one at once.
        m_removalHint = at;
    }
    return at;
}

int Family::RemoveFile(FNode* file, int inCache, int keepHandle)
{
    NodeRecord r;
    m_database->GetRecord(file->GetRecordNumber(), r);
    if (!r.IsOnFSys())
        SubtractFileSize(r.Size());
    std::lock_guard records(m_database->RecordLock());
    std::lock_guard guard(m_lock);
    int at = RemoveListEntry(file->GetRecordNumber(), m_removalHint);
    if (m_cacheAutomatic) {
        m_orderStale = true;
    } else if (at >= 0 && at < m_cache.GetCount() && HandleAt(m_cache, at) != file) {
        // The cache follows the list: its own handle for this entry goes.
        FNode* own = HandleAt(m_cache, at);
        m_cache.RemoveAt(at);
        delete own;
    }
    if (!inCache)
        return 1;
    int found = -1;
    for (int i = 0; i < m_cache.GetCount(); ++i) {
        if (HandleAt(m_cache, i) == file) {
            found = i;
            break;
        }
    }
    if (found < 0)
        return 0;
    m_cache.RemoveAt(found);
    if (!keepHandle)
        delete file;
    // The following handle now has this index; if the last one went, step back. Removing index 4
    // of 5 gives 3, and an emptied cache gives 0.
    m_viewPosition = std::min(found, std::max(0, m_cache.GetCount() - 1));
    return 1;
}

int Family::RemoveRecord(long recordNumber, long size, int inCache, int keepHandle, int alreadyOnFSys)
{
    if (!alreadyOnFSys)
        SubtractFileSize(size);
    std::lock_guard records(m_database->RecordLock());
    std::lock_guard guard(m_lock);
    int at = RemoveListEntry(static_cast<int32_t>(recordNumber), 0);
    if (at < 0)
        return 0;
    (void)inCache;
    DropCachedRecord(static_cast<int32_t>(recordNumber), at, nullptr, !keepHandle);
    return 1;
}

// Takes the record's handle out of the cache after its list entry has gone. In manual order
// listIndex finds it directly; in automatic order the index says nothing about the cache, so it is
// searched by record number. Callers hold m_lock.
void Family::DropCachedRecord(int32_t record, int listIndex, FNode* keep, bool free)
{
    if (m_cacheAutomatic) {
        m_orderStale = true;
        for (int i = 0; i < m_cache.GetCount(); ++i) {
            FNode* h = HandleAt(m_cache, i);
            if (h->GetRecordNumber() == record) {
                m_cache.RemoveAt(i);
                if (free)
                    Discard(h, keep);
                return;
            }
        }
        return;
    }
    if (listIndex >= 0 && listIndex < m_cache.GetCount()) {
        FNode* h = HandleAt(m_cache, listIndex);
        m_cache.RemoveAt(listIndex);
        if (free)
            Discard(h, keep);
    }
}

void Family::RemoveRecordHandles(int32_t record, long size, int alreadyOnFSys, FNode* keep)
{
    if (!alreadyOnFSys)
        SubtractFileSize(size);
    std::lock_guard records(m_database->RecordLock());
    std::lock_guard guard(m_lock);
    int at = RemoveListEntry(record, m_removalHint);
    if (at >= 0)
        DropCachedRecord(record, at, keep, true);
}

// Matches by record number, so another handle of the same file will do. The search starts at the
// view position and wraps: with 5 handles and start 3 it visits 3, 4, 0, 1, 2.
FNode* Family::FindCachedFile(FNode* file)
{
    std::lock_guard guard(m_lock);
    int count = m_cache.GetCount();
    if (count == 0)
        return nullptr;
    int start = std::clamp(m_viewPosition, 0, count - 1);
    for (int k = 0; k < count; ++k) {
        int i = (start + k) % count;
        FNode* h = HandleAt(m_cache, i);
        if (h->GetRecordNumber() == file->GetRecordNumber()) {
            h->m_familyPosition = i;
            return h;
        }
    }
    return nullptr;
}

int Family::GetFilePosition(FNode* file)
{
    std::lock_guard guard(m_lock);
    return m_records.Find(file->GetRecordNumber());
}

int Family::SetFilePosition(FNode* file, int position)
{
    // Held over the whole move, because m_lock is released between taking the entry out and
    // InsertAt putting it back. InsertAt takes this lock again on the same thread.
    std::lock_guard records(m_database->RecordLock());
    // A file of another family joins this one first, so that no file is listed twice.
    if (GetFilePosition(file) < 0) {
        if (m_database->GetFamily(file) != this && !m_database->SetFamily(this, file))
            return 0;
    }
    NodeRecord r;
    m_database->GetRecord(file->GetRecordNumber(), r);
    FNode* cached = nullptr;
    int target;
    {
        std::lock_guard guard(m_lock);
        int b = m_records.Find(file->GetRecordNumber());
        if (b < 0)
            return 0;
        m_records.RemoveAt(b);
        if (!m_cacheAutomatic && b < m_cache.GetCount()) {
            cached = HandleAt(m_cache, b);
            m_cache.RemoveAt(b);
        }
        // Taking out an earlier entry shifts the target down by one. Moving entry 2 to 5 inserts
        // at 4, just before the entry that was at 5; moving 5 to 2 needs no change.
        target = (b >= 0 && b < position) ? position - 1 : position;
    }
    // InsertAt adds the size again, so without this a move would count the file twice.
    if (!r.IsOnFSys())
        SubtractFileSize(r.Size());
    InsertAt(file->GetRecordNumber(), r.Size(), target, r.IsOnFSys(), cached);
    return cached ? 1 : 0;
}

// Returns a handle the cache owns; it dies when the cache is cleared, for instance by a rebuild or
// a change of order mode. Out-of-range indexes give null.
FNode* Family::GetFileAt(int i)
{
    bool automatic = IsAutomatic();
    if (automatic)
        IsOKToUpdate(); // waits with no lock held
    std::lock_guard records(m_database->RecordLock());
    std::unique_lock guard(m_lock);
    if (i < 0 || i >= m_records.GetCount())
        return nullptr;
    if (automatic != m_cacheAutomatic) {
        // Handles built under the other order sit at the wrong indexes, so none can be reused.
        ClearCache();
        m_cacheAutomatic = automatic;
        m_orderStale = true;
    }
    if (automatic) {
        if (m_orderStale || m_sizeOrder.GetCount() != m_records.GetCount()) {
            // RebuildSizeOrder takes m_lock itself. The record lock stays held meanwhile.
            guard.unlock();
            RebuildSizeOrder();
            guard.lock();
        }
        int pairs = m_sizeOrder.GetCount();
        while (m_cache.GetCount() <= i && m_cache.GetCount() < pairs) {
            int k = m_cache.GetCount();
            // Draws alternately from the end and the start of the size order: with 5 pairs,
            // entries 0 to 4 take pairs 4, 0, 3, 1, 2. GetSizeOrderIndex must use the same
            // formula.
            int index = (k % 2 == 0) ? pairs - 1 - k / 2 : k / 2;
            auto* handle = new FNode(m_database, nullptr, m_sizeOrder.GetPair(index).record);
            handle->m_familyPosition = k;
            m_cache.SetAtGrow(k, handle);
        }
    } else {
        AppendHandles(i);
    }
    if (i >= m_cache.GetCount())
        return nullptr;
    FNode* handle = HandleAt(m_cache, i);
    // Inserts and removals shift handles without renumbering them, so the position is set afresh
    // on every read.
    handle->m_familyPosition = i;
    return handle;
}

void Family::ClearCache()
{
    for (int i = 0; i < m_cache.GetCount(); ++i)
        delete HandleAt(m_cache, i);
    m_cache.RemoveAll();
}

void Family::UnCacheFiles()
{
    std::lock_guard guard(m_lock);
    ClearCache();
}

int Family::AllowDragDrop()
{
    CVBTPrefs* prefs = m_database ? m_database->GetVURPrefsPtr() : nullptr;
    return !prefs || prefs->nOrderMode == 0;
}

// The cache goes too, since its handles follow the old order. Sets m_reload, which stays 1 until
// ResetReload, and signals the event so that waiting readers go on.
void Family::RebuildSizeOrder()
{
    std::lock_guard records(m_database->RecordLock());
    std::lock_guard guard(m_lock);
    m_reload = 1;
    ClearCache();
    m_sizeOrder.BuildBySize(m_records);
    m_orderStale = false;
    m_cacheAutomatic = IsAutomatic();
    SetEvent(m_updateEvent);
}

void Family::SetOKToUpdate(int ok)
{
    if (ok)
        SetEvent(m_updateEvent);
    else
        ResetEvent(m_updateEvent);
}

int Family::IsOKToUpdate()
{
    WaitForSingleObject(m_updateEvent, INFINITE);
    return 1;
}

// Maps a display index to its size order pair as GetFileAt does. There is no range check: i must
// lie below the pair count.
int Family::GetSizeOrderIndex(int i)
{
    IsOKToUpdate();
    std::lock_guard guard(m_lock);
    int n = m_sizeOrder.GetCount();
    return i % 2 == 0 ? n - 1 - i / 2 : i / 2;
}

int Family::IsReloadTime()
{
    std::lock_guard guard(m_lock);
    return m_reload;
}

void Family::ResetReload(int value)
{
    std::lock_guard guard(m_lock);
    m_reload = value;
}

void Family::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        std::lock_guard guard(m_lock);
        ar << m_name << m_id << m_byteTotal << m_blockTotal << m_orderingValue;
        m_records.Serialize(ar);
        return;
    }
    // The reads must follow the order of the writes above. Handles are not stored; the cache
    // starts empty and is refilled from the loaded list.
    ar >> m_name;
    m_id = ReadInt32(ar);
    m_byteTotal = ReadInt32(ar);
    m_blockTotal = ReadInt32(ar);
    m_orderingValue = ReadInt32(ar);
    m_records.Serialize(ar);
    m_removalHint = 0;
    m_viewPosition = 0;
    ClearCache();
    m_orderStale = true;
}

// Removes many entries in one pass and leaves the byte and block totals alone.
void Family::RemoveRecords(const std::vector<int32_t>& records)
{
    std::lock_guard guard(m_lock);
    // A removal of many directories calls this once for each, so the whole list is filtered every
    // time: the test for each entry must cost next to nothing, hence a bit per record number.
    int32_t highest = -1;
    for (int32_t n : records)
        highest = std::max(highest, n);
    // For records 3 and 7 this holds 8 bits. Negative numbers are skipped, and an empty request
    // gives no bits, so everything is kept.
    std::vector<bool> leaving(static_cast<size_t>(highest + 1));
    for (int32_t n : records) {
        if (n >= 0)
            leaving[static_cast<size_t>(n)] = true;
    }
    auto gone = [&](int32_t n) { return n >= 0 && n <= highest && leaving[static_cast<size_t>(n)]; };
    // The list and the cache are filtered once; handles of the removed records are freed.
    std::vector<std::vector<int32_t>> kept(1);
    int count = 0;
    for (const auto& chunk : m_records.Chunks()) {
        for (int32_t n : chunk) {
            if (gone(n))
                continue;
            // Survivors are packed into fresh chunks up to the fill limit, and the count handed to
            // Adopt has to match them.
            if (static_cast<int>(kept.back().size()) >= BalancedChunks<int32_t>::kChunkFill)
                kept.emplace_back();
            kept.back().push_back(n);
            ++count;
        }
    }
    m_records.Adopt(std::move(kept), count);
    std::vector<CObject*> survivors;
    for (int i = 0; i < m_cache.GetCount(); ++i) {
        FNode* h = HandleAt(m_cache, i);
        if (gone(h->GetRecordNumber()))
            delete h;
        else
            survivors.push_back(h);
    }
    // Survivors return in their old sequence, so a manual cache is still a prefix of the filtered
    // list.
    m_cache.RemoveAll();
    for (CObject* h : survivors)
        m_cache.SetAtGrow(m_cache.GetCount(), h);
    m_removalHint = 0;
    m_orderStale = true;
}
