#pragma once
// A named, ordered group of files of one layout. It keeps its files' record numbers in list order,
// the total size of those not already on the disc, a cache of handles for the host's list views and
// a size order for the automatic ordering mode.
//
// Locks: the record lock of the layout is always taken before the family's own; nobody waits on the
// update event while holding either.
#include <database/BalancedArray.h>
#include <database/Export.h>
#include <database/RecordSorter.h>

#include <classlib/CArchive.h>
#include <classlib/CObject.h>
#include <classlib/CString.h>

#include <mutex>
#include <vector>

class Database;
class FNode;

class DATABASE_API Family : public CObject {
    DECLARE_SERIAL(Family)
public:
    Family();
    Family(Database* database, CString& name, int id);
    ~Family() override;

    CString& GetName(CString& name);
    void SetName(CString& name);
    Database* GetDatabasePtr() { return m_database; }
    void SetDatabasePtr(Database* database);
    int GetID() const { return m_id; }
    int GetPosition();
    int SetPosition(int position);
    long GetFileSize();
    long GetFileSizeBlocks();
    int GetOrderingValue() const { return m_orderingValue; }
    void SetOrderingValue(int value) { m_orderingValue = value; }

    void AddFileSize(long n);
    void SubtractFileSize(long n);
    // Totals recounted from scratch (the block size changed).
    void ResetFileSizes();

    void InsertFile(FNode* file, int position, int cacheHandle);
    void InsertRecord(long recordNumber, long size, int position, int alreadyOnFSys);
    int RemoveFile(FNode* file, int inCache, int keepHandle);
    int RemoveRecord(long recordNumber, long size, int inCache, int keepHandle, int alreadyOnFSys);
    // Removal of a record from the store: the entry and the family's handles for it go; `keep`, the
    // handle the removal was called on, stays allocated until the family's cache goes.
    void RemoveRecordHandles(int32_t record, long size, int alreadyOnFSys, FNode* keep);
    // Removal of many records at once: one pass over the list and the cache.
    void RemoveRecords(const std::vector<int32_t>& records);
    // The family's own cached handle for the file's record, or null.
    FNode* FindCachedFile(FNode* file);

    int GetFilePosition(FNode* file);
    int SetFilePosition(FNode* file, int position);
    // The handle of entry i (list order, or size order in automatic mode); it stays the family's.
    FNode* GetFileAt(int i);
    void UnCacheFiles();
    // The size order must be rebuilt before it is next read (the list or a size changed).
    void InvalidateOrder();

    int AllowDragDrop();
    void RebuildSizeOrder();
    void SetOKToUpdate(int ok);
    int IsOKToUpdate();
    int GetSizeOrderIndex(int i);
    int IsReloadTime();
    void ResetReload(int value);

    int GetFileCount() { return m_records.GetCount(); }
    long GetRecordAt(int i) { return m_records.GetAt(i); }
    CBalancedIntArray& Records() { return m_records; }

    void Serialize(CArchive& ar) override;

private:
    bool IsAutomatic();
    long Blocks(long n, int blockSize) const;
    void AppendHandles(int upTo);
    void InsertAt(int32_t record, long size, int position, int alreadyOnFSys, FNode* handle);
    int RemoveListEntry(int32_t record, int from);
    void DropCachedRecord(int32_t record, int listIndex, FNode* keep, bool free);
    void Discard(FNode* handle, FNode* keep);
    void ClearCache();

    CString m_name;
    Database* m_database = nullptr;
    int32_t m_id = 0;
    int32_t m_byteTotal = 0;
    int32_t m_blockTotal = 0;
    int32_t m_orderingValue = 0;
    CBalancedIntArray m_records;
    int32_t m_removalHint = 0;
    int32_t m_viewPosition = 0;
    void* m_updateEvent = nullptr;
    int m_reload = 0;
    CBalancedObArray m_cache;
    RecordSorter m_sizeOrder;
    bool m_orderStale = true;
    bool m_cacheAutomatic = false;
    std::vector<FNode*> m_zombies;
    std::recursive_mutex m_lock;
};
