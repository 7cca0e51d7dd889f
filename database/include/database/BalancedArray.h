#pragma once
// Chunked arrays for lists that grow to many thousands of entries and take insertions in the middle:
// an insertion or a removal moves the elements of one chunk only. Appends fill chunks to 100; chunks
// are never split or merged, and an emptied chunk is dropped. Element lookup goes through running
// sums of the chunk sizes, so it costs log(chunks) rather than a walk over the chunks.
//
// A CBalancedObArray owns its chunks, not the objects it points to: whoever stores object pointers
// deletes the objects before removing them.
#include <database/Export.h>

#include <classlib/CArchive.h>
#include <classlib/CObject.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

template<class T> class BalancedChunks {
public:
    static constexpr int kChunkFill = 100;

    int GetCount() const { return m_count; }
    // Requires 0 <= i < count.
    T& ElementAt(int i)
    {
        size_t offset;
        size_t c = Locate(i, offset);
        return m_chunks[c][offset];
    }
    // T{} when i is outside the array.
    T GetAt(int i) { return i >= 0 && i < m_count ? ElementAt(i) : T {}; }
    void SetAt(int i, T value)
    {
        if (i >= 0 && i < m_count)
            ElementAt(i) = value;
    }
    void SetSize(int n);
    void SetAtGrow(int i, T value)
    {
        if (i >= m_count)
            SetSize(i + 1);
        ElementAt(i) = value;
    }
    // 0 <= i <= count; i = count appends.
    void InsertAt(int i, T value);
    void RemoveAt(int i);
    void RemoveAll()
    {
        m_chunks.clear();
        m_count = 0;
        m_sums.clear();
    }
    // Index of the first element equal to `value` at or after `from`, or -1.
    int Find(T value, int from = 0) const;
    const std::vector<std::vector<T>>& Chunks() const { return m_chunks; }
    // Takes stored chunks; elements beyond the stored count are trimmed, empty chunks dropped.
    void Adopt(std::vector<std::vector<T>> chunks, int count);

private:
    size_t Locate(int i, size_t& offset);
    void RebuildSums();
    void AddToSum(size_t chunk, int delta);

    std::vector<std::vector<T>> m_chunks;
    int m_count = 0;
    // A Fenwick tree over the chunk sizes; empty when it must be rebuilt.
    std::vector<int> m_sums;
};

template<class T> void BalancedChunks<T>::RebuildSums()
{
    m_sums.assign(m_chunks.size() + 1, 0);
    for (size_t c = 0; c < m_chunks.size(); ++c) {
        for (size_t k = c + 1; k < m_sums.size(); k += k & (~k + 1))
            m_sums[k] += static_cast<int>(m_chunks[c].size());
    }
}

template<class T> void BalancedChunks<T>::AddToSum(size_t chunk, int delta)
{
    if (m_sums.size() != m_chunks.size() + 1)
        return; // rebuilt at the next lookup
    for (size_t k = chunk + 1; k < m_sums.size(); k += k & (~k + 1))
        m_sums[k] += delta;
}

template<class T> size_t BalancedChunks<T>::Locate(int i, size_t& offset)
{
    if (m_sums.size() != m_chunks.size() + 1)
        RebuildSums();
    size_t pos = 0;
    int left = i;
    size_t step = 1;
    while (step * 2 < m_sums.size())
        step *= 2;
    for (; step > 0; step /= 2) {
        if (pos + step < m_sums.size() && m_sums[pos + step] <= left) {
            pos += step;
            left -= m_sums[pos];
        }
    }
    offset = static_cast<size_t>(left);
    return pos;
}

template<class T> void BalancedChunks<T>::SetSize(int n)
{
    while (m_count < n) {
        if (m_chunks.empty() || static_cast<int>(m_chunks.back().size()) >= kChunkFill) {
            m_chunks.emplace_back();
            m_chunks.back().reserve(kChunkFill);
            m_sums.clear();
        }
        std::vector<T>& last = m_chunks.back();
        int add = std::min(n - m_count, kChunkFill - static_cast<int>(last.size()));
        last.resize(last.size() + static_cast<size_t>(add), T {});
        m_count += add;
        AddToSum(m_chunks.size() - 1, add);
    }
}

template<class T> void BalancedChunks<T>::InsertAt(int i, T value)
{
    if (i >= m_count) {
        SetAtGrow(m_count, value);
        return;
    }
    size_t offset;
    size_t c = Locate(std::max(i, 0), offset);
    m_chunks[c].insert(m_chunks[c].begin() + static_cast<ptrdiff_t>(offset), value);
    ++m_count;
    AddToSum(c, 1);
}

template<class T> void BalancedChunks<T>::RemoveAt(int i)
{
    if (i < 0 || i >= m_count)
        return;
    size_t offset;
    size_t c = Locate(i, offset);
    m_chunks[c].erase(m_chunks[c].begin() + static_cast<ptrdiff_t>(offset));
    --m_count;
    if (m_chunks[c].empty()) {
        m_chunks.erase(m_chunks.begin() + static_cast<ptrdiff_t>(c));
        m_sums.clear();
    } else {
        AddToSum(c, -1);
    }
}

template<class T> int BalancedChunks<T>::Find(T value, int from) const
{
    int start = 0;
    for (const std::vector<T>& chunk : m_chunks) {
        int size = static_cast<int>(chunk.size());
        if (from < start + size) {
            for (int k = std::max(0, from - start); k < size; ++k) {
                if (chunk[static_cast<size_t>(k)] == value)
                    return start + k;
            }
        }
        start += size;
    }
    return -1;
}

template<class T> void BalancedChunks<T>::Adopt(std::vector<std::vector<T>> chunks, int count)
{
    RemoveAll();
    int left = std::max(0, count);
    for (std::vector<T>& chunk : chunks) {
        if (left == 0)
            break;
        if (static_cast<int>(chunk.size()) > left)
            chunk.resize(static_cast<size_t>(left));
        left -= static_cast<int>(chunk.size());
        if (!chunk.empty())
            m_chunks.push_back(std::move(chunk));
    }
    m_count = std::max(0, count) - left;
}

class CArchive;

// Object pointers in chunks. Never stored: the handles it holds have no stored form.
class DATABASE_API CBalancedObArray : public CObject, public BalancedChunks<CObject*> {
    DECLARE_SERIAL(CBalancedObArray)
public:
    CBalancedObArray() = default;
    void Serialize(CArchive& ar) override;
};

// 32-bit integers in chunks; stored as a DWORD count and the chunks as an object array of CIntArray.
class DATABASE_API CBalancedIntArray : public CObject, public BalancedChunks<int32_t> {
    DECLARE_SERIAL(CBalancedIntArray)
public:
    CBalancedIntArray() = default;
    void Serialize(CArchive& ar) override;

private:
    // The chunk objects of the last store or load, kept so that their addresses stay unique.
    std::vector<std::unique_ptr<CObject>> m_transfer;
};
