#include "ArchiveObjects.h"

#include "ArchiveIO.h"

#include <database/BalancedArray.h>

IMPLEMENT_SERIAL(CIntArray, CObject, 2)
IMPLEMENT_SERIAL(IndexManager, CObject, 2)
IMPLEMENT_SERIAL(CBalancedObArray, CObject, 2)
IMPLEMENT_SERIAL(CBalancedIntArray, CObject, 2)

void CIntArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(m_values.size());
        for (int32_t v : m_values)
            ar << v;
        return;
    }
    int32_t count = ReadInt32(ar);
    RequireCount(ar, count, 4);
    m_values.resize(static_cast<size_t>(count));
    for (int32_t& v : m_values)
        v = ReadInt32(ar);
}

void StoreChunks(
    CArchive& ar, const std::vector<std::vector<int32_t>>& chunks, std::vector<std::unique_ptr<CIntArray>>& transfer)
{
    while (transfer.size() < chunks.size())
        transfer.push_back(std::make_unique<CIntArray>());
    ar.WriteCount(static_cast<DWORD>(chunks.size()));
    for (size_t i = 0; i < chunks.size(); ++i) {
        transfer[i]->m_values = chunks[i];
        ar.WriteObject(transfer[i].get());
        transfer[i]->m_values = {};
    }
}

std::vector<std::vector<int32_t>> LoadChunks(CArchive& ar, std::vector<std::unique_ptr<CIntArray>>& loaded)
{
    DWORD count = ar.ReadCount();
    std::vector<std::vector<int32_t>> chunks;
    for (DWORD i = 0; i < count; ++i) {
        CObject* object = ar.ReadObject(RUNTIME_CLASS(CIntArray));
        if (!object)
            ThrowDamaged();
        auto* chunk = static_cast<CIntArray*>(object);
        // A reference back to a chunk read before brings nothing: its values have moved on.
        chunks.push_back(std::move(chunk->m_values));
        chunk->m_values = {};
        bool known = false;
        for (auto& l : loaded)
            known = known || l.get() == chunk;
        if (!known)
            loaded.emplace_back(chunk);
    }
    return chunks;
}

void IndexManager::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const KeyIndex& ix = *m_index;
        ar << static_cast<int32_t>(ix.RecordSize()) << static_cast<int32_t>(ix.IsNumeric())
           << static_cast<int32_t>(ix.Count()) << static_cast<int32_t>(ix.IsUnique());
        ar << static_cast<int32_t>(ix.Segments().size());
        for (const SegmentSpan& s : ix.Segments())
            ar << static_cast<WORD>(s.offset) << static_cast<WORD>(s.length);
        StoreChunks(ar, ix.Chunks(), m_transfer);
        return;
    }
    m_recordSize = ReadInt32(ar);
    m_numeric = ReadInt32(ar);
    m_count = ReadInt32(ar);
    m_unique = ReadInt32(ar);
    int32_t segments = ReadInt32(ar);
    RequireCount(ar, segments, 4);
    m_segments.clear();
    for (int32_t i = 0; i < segments; ++i) {
        WORD offset, length;
        ar >> offset >> length;
        m_segments.push_back({offset, length});
    }
    m_chunks = LoadChunks(ar, m_transfer);
}

void CBalancedObArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(0);
        ar.WriteCount(0);
        return;
    }
    ReadInt32(ar);
    DWORD chunks = ar.ReadCount();
    for (DWORD i = 0; i < chunks; ++i)
        ThrowDamaged(); // handles have no stored form
    RemoveAll();
}

void CBalancedIntArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(GetCount());
        std::vector<std::unique_ptr<CIntArray>> transfer;
        for (auto& t : m_transfer)
            transfer.emplace_back(static_cast<CIntArray*>(t.release()));
        StoreChunks(ar, Chunks(), transfer);
        m_transfer.clear();
        for (auto& t : transfer)
            m_transfer.emplace_back(t.release());
        return;
    }
    int32_t count = ReadInt32(ar);
    std::vector<std::unique_ptr<CIntArray>> loaded;
    std::vector<std::vector<int32_t>> chunks = LoadChunks(ar, loaded);
    for (auto& l : loaded)
        m_transfer.emplace_back(l.release());
    int64_t total = 0;
    for (auto& c : chunks)
        total += static_cast<int64_t>(c.size());
    // Elements beyond the stored count are trimmed; a count beyond the elements is damage.
    if (count < 0 || count > total)
        ThrowDamaged();
    Adopt(std::move(chunks), count);
}
