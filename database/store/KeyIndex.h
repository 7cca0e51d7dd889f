#pragma once
// The record numbers of a store sorted by a compound key read from the record bytes. The sorted list
// is cut into chunks so that an insert or a removal moves at most a few hundred entries.
//
// Beside each chunk the index keeps the first bytes of its last entry's key, numeric segments
// turned most significant byte first so that they compare bytewise, so that finding the chunk reads records from the
// store only where these bytes tie: a large store's records lie far apart in memory, and reading one at every step of
// the bisection would cost a cache miss each.
//
// Entries with equal keys are kept in ascending record number, so that a record is found again by
// bisection even when thousands share its key (all files of one volume do in the volume index).
// Every call comes from the owning store with the store's lock held.
#include "KeySegment.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

class RecordManager;

class KeyIndex {
public:
    using Chunk = std::vector<int32_t>;

    // Reads the key that starts at `first`: that entry and every following one while the previous
    // entry has the continues flag.
    KeyIndex(const RecordManager* owner, const KeySegment* first, int recordSize);
    // An index as the archive brings it; Validate() decides whether it can be used.
    KeyIndex(const RecordManager* owner, int recordSize, bool numeric, bool unique, std::vector<SegmentSpan> segments,
        std::vector<Chunk> chunks, int32_t entryCount);

    // 0 when the index is unique and already holds the key; nothing is inserted then.
    int Insert(const uint8_t* record, int32_t recordNumber);
    // Finds the entry through the record's current bytes in the store; 0 when it is not there.
    int Remove(int32_t recordNumber);
    // The record at the lowest position whose key begins with the `length` packed key bytes, or -1.
    int32_t FindFirst(const uint8_t* key, int length);
    int32_t FindByRecord(const uint8_t* record);
    // The record number at a position of the whole list, or -1 outside 0..count-1.
    int32_t RecordAt(int position);
    // The position of the first entry after (the record's key, recordNumber); the count when none.
    int PositionAfter(const uint8_t* record, int32_t recordNumber);
    // Moves the entry when any key segment differs between the two images.
    void Reindex(const uint8_t* oldRecord, const uint8_t* newRecord, int32_t recordNumber);
    // Nonzero when the key is unchanged or no record holds the new key.
    int CheckUnique(const uint8_t* oldRecord, const uint8_t* newRecord);
    // Splits chunks of 500 entries or more into 400 and the rest; drops empty chunks.
    void Reorganize();

    // The position that the last FindFirst ended on.
    int LastPosition();
    int32_t Count() const { return m_count; }
    int KeyLength() const { return m_keyLength; }
    bool IsNumeric() const { return m_numeric; }
    bool IsUnique() const { return m_unique; }
    int RecordSize() const { return m_recordSize; }
    const std::vector<SegmentSpan>& Segments() const { return m_segments; }
    const std::vector<Chunk>& Chunks() const { return m_chunks; }
    void SetOwner(const RecordManager* owner) { m_owner = owner; }

    // After a load: the list holds each live record of the owner exactly once, in key order, and
    // the counts agree. A failed check leaves the index unusable but harmless to delete.
    bool Validate() const;
    // After a load, once Validate passed: entries with equal keys in ascending record number, as
    // inserts keep them, and the chunks' key prefixes read from the records.
    void NormalizeEqualKeys();

private:
    int CompareSegments(const uint8_t* a, const uint8_t* b) const;
    int CompareEntries(const uint8_t* a, int32_t ra, int32_t rb) const;
    // Enough of a key to tell apart the names of one directory, as file names go.
    static constexpr int kPrefixBytes = 24;
    using Prefix = std::array<uint8_t, kPrefixBytes>;
    // The first key bytes, numeric segments most significant byte first, zeros after the key.
    Prefix PrefixOf(const uint8_t* record) const;
    // As CompareEntries, deciding on the prefixes where they differ.
    int CompareWithPrefix(const uint8_t* a, const Prefix& pa, int32_t ra, const Prefix& pb, int32_t rb) const;
    void RefreshFence(size_t chunk);
    void RebuildFences();
    int ComparePacked(const uint8_t* key, int length, int32_t stored) const;
    bool KeysEqual(const uint8_t* a, const uint8_t* b) const { return CompareSegments(a, b) == 0; }
    const uint8_t* Bytes(int32_t recordNumber) const;
    // Where (key, recordNumber) belongs: the chunk and the place inside it.
    void LowerBound(const uint8_t* record, int32_t recordNumber, size_t& chunk, size_t& offset) const;
    void LowerBoundKey(const uint8_t* record, size_t& chunk, size_t& offset) const;
    int PositionOf(size_t chunk, size_t offset);
    void Touch(size_t chunk) { m_startsValid = std::min(m_startsValid, chunk); }
    void EraseAt(size_t chunk, size_t offset);

    const RecordManager* m_owner;
    std::vector<Chunk> m_chunks;
    // m_fences[c] is PrefixOf() m_chunks[c].back() (zeros for an empty chunk); kept with every change.
    std::vector<Prefix> m_fences;
    // Position of each chunk's first entry; valid below m_startsValid, rebuilt on demand.
    std::vector<int32_t> m_starts;
    size_t m_startsValid = 0;
    int m_recordSize;
    size_t m_lastChunk = 0;
    size_t m_lastOffset = 0;
    int m_insertCounter = 0;
    int32_t m_count = 0;
    int m_keyLength = 0;
    // The whole key fits in a prefix: equal prefixes are equal keys.
    bool m_keyInPrefix = false;
    bool m_numeric = false;
    bool m_unique = false;
    std::vector<SegmentSpan> m_segments;
};
