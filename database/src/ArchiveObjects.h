#pragma once
// The objects through which the store's indexes and the chunked arrays cross the layout archive.
// They are written with the class library's object framing, which tells objects apart by address:
// each owner keeps its transfer objects for as long as it lives, so that no two objects written to
// one archive ever share an address.
#include "KeyIndex.h"

#include <classlib/CArchive.h>
#include <classlib/CObject.h>

#include <cstdint>
#include <memory>
#include <vector>

// One chunk of record numbers: a 32-bit count, then the numbers.
class CIntArray : public CObject {
    DECLARE_SERIAL(CIntArray)
public:
    CIntArray() = default;
    void Serialize(CArchive& ar) override;
    std::vector<int32_t> m_values;
};

// Writes chunks as an object array of CIntArray, through transfer objects the caller keeps.
void StoreChunks(
    CArchive& ar, const std::vector<std::vector<int32_t>>& chunks, std::vector<std::unique_ptr<CIntArray>>& transfer);
// Reads such an array; the loaded objects stay with the caller.
std::vector<std::vector<int32_t>> LoadChunks(CArchive& ar, std::vector<std::unique_ptr<CIntArray>>& loaded);

// One index of the store: record size, numeric flag, entry count, unique flag, the segments, then
// the chunks.
class IndexManager : public CObject {
    DECLARE_SERIAL(IndexManager)
public:
    IndexManager() = default;
    void Serialize(CArchive& ar) override;

    // Storing: the index to write.
    const KeyIndex* m_index = nullptr;
    // Loading: what was read.
    int32_t m_recordSize = 0;
    int32_t m_numeric = 0;
    int32_t m_count = 0;
    int32_t m_unique = 0;
    std::vector<SegmentSpan> m_segments;
    std::vector<std::vector<int32_t>> m_chunks;

private:
    std::vector<std::unique_ptr<CIntArray>> m_transfer;
};
