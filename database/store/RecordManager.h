#pragma once
// The paged store of fixed-size records under a layout: one region that never moves, a bitmap of used
// slots per page, and sorted indexes kept in step with every insert, update and delete.
//
// Region image (little-endian; the archive holds it as it stands):
//   0   last page index      4   record count     8  highest record number
//   12  unique-check flag    16  record size
//   20 + p*S: page p's used count, then its 1024-byte slot bitmap, then 8192 record slots,
//   where S = 1028 + 8192 * record size.
// Record bytes of freed slots are left as they were.
//
// Every operation holds the store's own (recursive) lock. GetRecordPtr hands out an unlocked pointer:
// the caller's lock protects its use, and key fields change only through UpdateRecord.
#include "KeyIndex.h"
#include "KeySegment.h"
#include "Region.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class RecordManager {
public:
    static constexpr size_t kRegionBytes = 62914560; // 60 MB of address space
    static constexpr size_t kCommitStep = 524288;
    static constexpr int kSlotsPerPage = 8192;
    static constexpr size_t kHeaderBytes = 20;
    static constexpr size_t kPageHeaderBytes = 1028; // used count and bitmap

    explicit RecordManager(int recordSize);
    ~RecordManager();
    RecordManager(const RecordManager&) = delete;
    RecordManager& operator=(const RecordManager&) = delete;

    // False when the region could not be reserved; every add then fails.
    bool IsUsable() const { return m_region.IsReserved(); }

    // With a key table: builds the indexes, commits the first step and writes an empty header and
    // page 0. Without one (after a load): takes the members from the image; 0 when the image is not
    // a consistent store of this record size (see Validate).
    int Initialize(int keyCount, const KeySegment* table);

    // The new record number (the lowest free one), or -1 when a unique index holds the key, the
    // region is full or the system refuses memory. Nothing changes on failure.
    int32_t AddRecord(const void* record);
    // 1, or 0 when the new key would clash in a unique index.
    int UpdateRecord(int32_t n, const void* record);
    // 1, or 0 when the store is empty or the slot is free.
    int DeleteRecord(int32_t n);
    // n, copying min(length, record size) bytes; -1 when n is negative or above the highest number.
    int32_t ReadRecord(int32_t n, void* destination, int length);
    // The record number at a position of an index (index -1: the position is a record number).
    int32_t ReadRecordAt(int position, void* destination, int length, int index);
    // The first record whose key in the index begins with the key bytes; copies the record over the
    // buffer, which must hold `copyLength` bytes.
    int32_t FindRecord(void* keyBuffer, int keyLength, int copyLength, int index);
    uint8_t* GetRecordPtr(int32_t n);
    bool IsFree(int32_t n) const;
    int LastPosition() const { return m_lastPosition; }

    int RecordSize() const { return m_recordSize; }
    int32_t RecordCount() const { return m_recordCount; }
    int32_t HighestRecordNumber() const { return m_highest; }
    int LastPageIndex() const { return m_lastPage; }
    size_t CommittedSize() const { return m_committed; }
    int IndexCount() const { return static_cast<int>(m_indexes.size()); }
    KeyIndex& Index(int i) { return *m_indexes[static_cast<size_t>(i)]; }
    // The bytes of a record for the indexes; no checks.
    const uint8_t* RecordBytes(int32_t n) const { return SlotAddress(n); }

    std::recursive_mutex& Lock() { return m_lock; }

    // Storing: the image with its header brought up to date.
    const uint8_t* Image();
    // Loading: empties the store and commits exactly `bytes` for the caller to fill; null when that
    // is more than the region or the memory is refused.
    uint8_t* PrepareImage(size_t bytes);
    // Loading: replaces the index list. The indexes are checked by Initialize without a table.
    void SetIndexes(std::vector<std::unique_ptr<KeyIndex>> indexes);

private:
    size_t PageOffset(int page) const { return kHeaderBytes + static_cast<size_t>(page) * m_pageStride; }
    uint8_t* SlotAddress(int32_t n) const;
    uint8_t* Bitmap(int page) const { return m_region.Base() + PageOffset(page) + 4; }
    uint32_t UsedCount(int page) const;
    void SetUsedCount(int page, uint32_t count);
    bool EnsurePage(int page);
    bool EnsureCommitted(size_t bytes);
    void WriteHeader();
    bool ValidateImage() const;
    bool AdoptImage();

    Region m_region;
    int m_recordSize;
    size_t m_pageStride;
    int m_lastPage = 0;
    int32_t m_recordCount = 0;
    int32_t m_highest = -1;
    int m_lastPosition = -1;
    size_t m_committed = 0;
    int m_uniqueCheck = 0;
    // Pages known to be full are skipped by an insert without touching their bitmap.
    std::vector<bool> m_pageFull;
    std::vector<std::unique_ptr<KeyIndex>> m_indexes;
    mutable std::recursive_mutex m_lock;
};
