/*
 * Stores fixed-size records in numbered slots of one reserved region that is committed as it
 * fills. Each page opens with a used count and a bitmap of taken slots. Adding, updating and
 * deleting carry the change into the key indexes, which read keys back out of the slots. A fresh
 * store starts with Initialize and a key table; a loaded one goes through PrepareImage, the
 * filling of that memory, SetIndexes and Initialize without a table. Methods call one another
 * while holding m_lock, so it has to be a recursive lock.
 */
#include "RecordManager.h"

#include <bit>
#include <cstring>

namespace {

uint32_t Load32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16
        | static_cast<uint32_t>(p[3]) << 24;
}

void Store32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

size_t RoundUp(size_t n, size_t step)
{
    return (n + step - 1) / step * step;
}

} // namespace

RecordManager::RecordManager(int recordSize)
    : m_region(kRegionBytes)
    , m_recordSize(recordSize)
    , m_pageStride(kPageHeaderBytes + static_cast<size_t>(recordSize) * kSlotsPerPage)
{
    m_highest = 0;
}

RecordManager::~RecordManager() = default;

// Only computes the address; callers first make sure that the slot lies in the committed part.
uint8_t* RecordManager::SlotAddress(int32_t n) const
{
    int page = n / kSlotsPerPage;
    int slot = n % kSlotsPerPage;
    return m_region.Base() + PageOffset(page) + kPageHeaderBytes + static_cast<size_t>(slot) * m_recordSize;
}

uint32_t RecordManager::UsedCount(int page) const
{
    return Load32(m_region.Base() + PageOffset(page));
}

// The count in the page and the full flag must change together: AddRecord passes over a flagged
// page without looking at its count, so a stale flag would hide free slots.
void RecordManager::SetUsedCount(int page, uint32_t count)
{
    Store32(m_region.Base() + PageOffset(page), count);
    if (static_cast<size_t>(page) >= m_pageFull.size())
        m_pageFull.resize(static_cast<size_t>(page) + 1);
    m_pageFull[static_cast<size_t>(page)] = count >= static_cast<uint32_t>(kSlotsPerPage);
}

bool RecordManager::EnsureCommitted(size_t bytes)
{
    if (bytes <= m_committed)
        return true;
    size_t target = std::min(RoundUp(bytes, kCommitStep), kRegionBytes);
    if (bytes > target || !m_region.CommitTo(target))
        return false;
    m_committed = target;
    return true;
}

bool RecordManager::EnsurePage(int page)
{
    // A page whose header lies beyond the committed part is new: its header reads as zeros once
    // committed, which is an empty page.
    size_t headerEnd = PageOffset(page) + kPageHeaderBytes;
    if (headerEnd > kRegionBytes)
        return false;
    return EnsureCommitted(headerEnd);
}

// The live counters are members; the copy in the image is brought up to date only here, by
// Initialize and before Image hands the bytes out. ValidateImage reads the same offsets.
void RecordManager::WriteHeader()
{
    uint8_t* b = m_region.Base();
    Store32(b + 0, static_cast<uint32_t>(m_lastPage));
    Store32(b + 4, static_cast<uint32_t>(m_recordCount));
    Store32(b + 8, static_cast<uint32_t>(m_highest));
    Store32(b + 12, static_cast<uint32_t>(m_uniqueCheck));
    Store32(b + 16, static_cast<uint32_t>(m_recordSize));
}

int RecordManager::Initialize(int keyCount, const KeySegment* table)
{
    std::lock_guard guard(m_lock);
    // Committed memory without a key table is treated as a loaded image, to be checked and taken
    // over as it stands.
    if (m_committed != 0 && !table)
        return AdoptImage() ? 1 : 0;
    if (!m_region.IsReserved())
        return 0;
    m_indexes.clear();
    for (int i = 0; i < keyCount; ++i) {
        // An entry opens a new index unless the one before it continues: flags 4, 0, 0 give two
        // indexes, the first over entries 0 and 1, the second over entry 2.
        if (i == 0 || !(table[i - 1].flags & KS_CONTINUES)) {
            m_indexes.push_back(std::make_unique<KeyIndex>(this, &table[i], m_recordSize));
            if (table[i].flags & KS_UNIQUE)
                m_uniqueCheck = 1;
        }
    }
    if (!EnsureCommitted(kCommitStep))
        return 0;
    m_lastPage = 0;
    m_recordCount = 0;
    m_highest = 0;
    WriteHeader();
    SetUsedCount(0, 0);
    std::memset(Bitmap(0), 0, 1024);
    return 1;
}

int32_t RecordManager::AddRecord(const void* record)
{
    std::lock_guard guard(m_lock);
    if (!m_region.IsReserved() || m_committed == 0)
        return -1;
    const uint8_t* bytes = static_cast<const uint8_t*>(record);
    // Uniqueness is settled before any slot is taken, so a refusal leaves nothing to undo.
    if (m_uniqueCheck) {
        for (auto& index : m_indexes) {
            if (index->IsUnique() && index->FindByRecord(bytes) != -1)
                return -1;
        }
    }
    int32_t n = -1;
    for (int page = 0; page <= m_lastPage && n < 0; ++page) {
        if (static_cast<size_t>(page) < m_pageFull.size() && m_pageFull[static_cast<size_t>(page)])
            continue;
        if (UsedCount(page) >= static_cast<uint32_t>(kSlotsPerPage)) {
            SetUsedCount(page, UsedCount(page));
            continue;
        }
        const uint8_t* bitmap = Bitmap(page);
        for (int word = 0; word < 256; ++word) {
            uint32_t w = Load32(bitmap + word * 4);
            if (w != 0xFFFFFFFFu) {
                // The trailing one bits are the taken slots before the first free one: in page 0,
                // word 1 with value 0x7 gives 32 + 3 = 35. The lowest free number is taken first,
                // so deleted numbers come back into use.
                n = page * kSlotsPerPage + word * 32 + std::countr_one(w);
                break;
            }
        }
    }
    int newPage = -1;
    if (n < 0) {
        newPage = m_lastPage + 1;
        n = newPage * kSlotsPerPage;
        if (!EnsurePage(newPage))
            return -1;
    }
    // The record must lie inside the region, and its end commits the next step when it reaches
    // the committed size.
    size_t end = static_cast<size_t>(SlotAddress(n) - m_region.Base()) + static_cast<size_t>(m_recordSize);
    if (end > kRegionBytes)
        return -1;
    if (end >= m_committed && !EnsureCommitted(std::min(m_committed + kCommitStep, kRegionBytes)))
        return -1;
    if (end > m_committed)
        return -1;
    // m_lastPage grows once the memory for the record is certain; the failures above leave it
    // alone.
    if (newPage > 0)
        m_lastPage = newPage;
    int page = n / kSlotsPerPage, slot = n % kSlotsPerPage;
    uint8_t* bitmap = Bitmap(page);
    bitmap[slot / 8] |= static_cast<uint8_t>(1u << (slot % 8));
    SetUsedCount(page, UsedCount(page) + 1);
    m_highest = std::max(m_highest, n);
    ++m_recordCount;
    std::memcpy(SlotAddress(n), bytes, static_cast<size_t>(m_recordSize));
    for (auto& index : m_indexes)
        index->Insert(bytes, n);
    return n;
}

int RecordManager::UpdateRecord(int32_t n, const void* record)
{
    std::lock_guard guard(m_lock);
    if (IsFree(n))
        return 0;
    const uint8_t* bytes = static_cast<const uint8_t*>(record);
    // The old bytes are set aside on the stack for the usual record sizes: updates come once a file
    // in every pass, and a heap block each would cost more than the update.
    uint8_t small[256];
    std::vector<uint8_t> large;
    uint8_t* oldBytes = small;
    if (static_cast<size_t>(m_recordSize) > sizeof small) {
        large.resize(static_cast<size_t>(m_recordSize));
        oldBytes = large.data();
    }
    std::memcpy(oldBytes, SlotAddress(n), static_cast<size_t>(m_recordSize));
    // All unique indexes are asked before the first is changed; a refusal halfway through the
    // reindexing would leave the indexes disagreeing.
    if (m_uniqueCheck) {
        for (auto& index : m_indexes) {
            if (index->IsUnique() && !index->CheckUnique(oldBytes, bytes))
                return 0;
        }
    }
    // Must precede the copy into the slot, because Reindex removes the old entry by the key bytes
    // it finds in the store.
    for (auto& index : m_indexes)
        index->Reindex(oldBytes, bytes, n);
    std::memcpy(SlotAddress(n), bytes, static_cast<size_t>(m_recordSize));
    return 1;
}

int RecordManager::DeleteRecord(int32_t n)
{
    std::lock_guard guard(m_lock);
    if (m_recordCount == 0 || IsFree(n))
        return 0;
    for (auto& index : m_indexes)
        index->Remove(n);
    int page = n / kSlotsPerPage, slot = n % kSlotsPerPage;
    Bitmap(page)[slot / 8] &= static_cast<uint8_t>(~(1u << (slot % 8)));
    SetUsedCount(page, UsedCount(page) - 1);
    // Goes down by one and not to the next live record, so m_highest may name a free slot.
    // Deleting record 0 as the highest gives -1, which ValidateImage accepts and the next add
    // raises again.
    if (n == m_highest)
        --m_highest;
    --m_recordCount;
    return 1;
}

// Checks the range but not the bitmap: a deleted record at or below m_highest can still be read,
// and IsFree tells it from a live one. A length beyond the record size is cut down; zero copies
// nothing.
int32_t RecordManager::ReadRecord(int32_t n, void* destination, int length)
{
    std::lock_guard guard(m_lock);
    if (n < 0 || n > m_highest || m_committed == 0)
        return -1;
    if (length > 0)
        std::memcpy(destination, SlotAddress(n), static_cast<size_t>(std::min(length, m_recordSize)));
    return n;
}

int32_t RecordManager::ReadRecordAt(int position, void* destination, int length, int index)
{
    std::lock_guard guard(m_lock);
    int32_t n = position;
    if (index >= 0) {
        if (index >= static_cast<int>(m_indexes.size()))
            return -1;
        n = m_indexes[static_cast<size_t>(index)]->RecordAt(position);
        if (n < 0)
            return -1;
    }
    m_lastPosition = position;
    return ReadRecord(n, destination, length);
}

// The buffer serves both ways: the key is read from it, then the record is written over it, so it
// needs room for the smaller of copyLength and the record size.
int32_t RecordManager::FindRecord(void* keyBuffer, int keyLength, int copyLength, int index)
{
    std::lock_guard guard(m_lock);
    if (index < 0 || index >= static_cast<int>(m_indexes.size()))
        return -1;
    KeyIndex& ix = *m_indexes[static_cast<size_t>(index)];
    int32_t n = ix.FindFirst(static_cast<const uint8_t*>(keyBuffer), keyLength);
    if (n < 0)
        return -1;
    m_lastPosition = ix.LastPosition();
    if (copyLength > 0)
        std::memcpy(keyBuffer, SlotAddress(n), static_cast<size_t>(std::min(copyLength, m_recordSize)));
    return n;
}

// The pointer is used after the lock is released. Key bytes changed through it would leave index
// entries sorted under the old key; UpdateRecord moves them.
uint8_t* RecordManager::GetRecordPtr(int32_t n)
{
    std::lock_guard guard(m_lock);
    if (n < 0 || n > m_highest || m_committed == 0)
        return nullptr;
    return SlotAddress(n);
}

bool RecordManager::IsFree(int32_t n) const
{
    std::lock_guard guard(m_lock);
    if (n < 0 || n > m_highest || m_committed == 0)
        return true;
    int page = n / kSlotsPerPage, slot = n % kSlotsPerPage;
    if (page > m_lastPage)
        return true;
    return !(Bitmap(page)[slot / 8] & (1u << (slot % 8)));
}

const uint8_t* RecordManager::Image()
{
    std::lock_guard guard(m_lock);
    if (m_committed)
        WriteHeader();
    return m_region.Base();
}

// Empties the store and commits room for an image that the caller fills in. The indexes go too, so
// SetIndexes has to come after this call and before Initialize. On failure m_committed stays 0,
// and adds and reads refuse.
uint8_t* RecordManager::PrepareImage(size_t bytes)
{
    std::lock_guard guard(m_lock);
    m_indexes.clear();
    m_region.DecommitAll();
    m_committed = 0;
    m_pageFull.clear();
    m_recordCount = 0;
    m_highest = 0;
    m_lastPage = 0;
    if (bytes == 0 || bytes > kRegionBytes || !m_region.CommitTo(bytes))
        return nullptr;
    m_committed = bytes;
    return m_region.Base();
}

void RecordManager::SetIndexes(std::vector<std::unique_ptr<KeyIndex>> indexes)
{
    std::lock_guard guard(m_lock);
    m_indexes = std::move(indexes);
    m_uniqueCheck = 0;
    for (auto& index : m_indexes) {
        index->SetOwner(this);
        if (index->IsUnique())
            m_uniqueCheck = 1;
    }
}

bool RecordManager::ValidateImage() const
{
    if (m_committed < kHeaderBytes + kPageHeaderBytes)
        return false;
    const uint8_t* b = m_region.Base();
    auto lastPage = static_cast<int32_t>(Load32(b + 0));
    auto count = static_cast<int32_t>(Load32(b + 4));
    auto highest = static_cast<int32_t>(Load32(b + 8));
    if (static_cast<int32_t>(Load32(b + 16)) != m_recordSize || lastPage < 0 || count < 0 || highest < -1)
        return false;
    // The loop below reads the page headers up to the last one, so they must lie inside the image.
    if (PageOffset(lastPage) + kPageHeaderBytes > m_committed)
        return false;
    // Every number up to the highest can be read, so its slot must lie in the image.
    if (highest >= 0) {
        if (highest / kSlotsPerPage > lastPage)
            return false;
        size_t end = static_cast<size_t>(SlotAddress(highest) - b) + static_cast<size_t>(m_recordSize);
        if (end > m_committed)
            return false;
    }
    int64_t total = 0;
    for (int page = 0; page <= lastPage; ++page) {
        const uint8_t* bitmap = b + PageOffset(page) + 4;
        uint32_t used = 0;
        for (int word = 0; word < 256; ++word) {
            uint32_t w = Load32(bitmap + word * 4);
            used += static_cast<uint32_t>(std::popcount(w));
            if (w) {
                // The highest taken slot of the word: in page 0, word 1 with value 0x5 gives 32 +
                // 31 - 29 = 34. A live record above `highest` would be out of reach for reads.
                int top = page * kSlotsPerPage + word * 32 + 31 - std::countl_zero(w);
                if (top > highest)
                    return false;
            }
        }
        if (used != Load32(b + PageOffset(page)))
            return false;
        total += used;
    }
    return total == count;
}

bool RecordManager::AdoptImage()
{
    if (!ValidateImage())
        return false;
    const uint8_t* b = m_region.Base();
    // The counters are set before the indexes are checked, because Validate compares against the
    // owner's record count, highest number and free slots.
    m_lastPage = static_cast<int>(Load32(b + 0));
    m_recordCount = static_cast<int32_t>(Load32(b + 4));
    m_highest = static_cast<int32_t>(Load32(b + 8));
    m_pageFull.assign(static_cast<size_t>(m_lastPage) + 1, false);
    for (int page = 0; page <= m_lastPage; ++page)
        m_pageFull[static_cast<size_t>(page)] = UsedCount(page) >= static_cast<uint32_t>(kSlotsPerPage);
    for (auto& index : m_indexes) {
        if (index->RecordSize() != m_recordSize || !index->Validate())
            return false;
        // Comes after Validate, since it reads the record of each listed number, which must be
        // known to be in range.
        index->NormalizeEqualKeys();
    }
    return true;
}
