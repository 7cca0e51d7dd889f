/*
 * Orders a list of record numbers by size, track or volume label and leaves the result in m_pairs.
 * Each Build method replaces what the last one left there: Fill pairs every record number with a
 * key read from its record, and the sort then works on those pairs alone. BuildByVolume goes one
 * step further and, within each run of equal labels, alternates large records with small ones
 * through Interleave.
 */
#include <database/RecordSorter.h>

#include "NodeRecord.h"

#include <database/Database.h>

#include <algorithm>

namespace {

template<class Key>
void Fill(Database* database, CBalancedIntArray& records, std::vector<RecordSorter::Pair>& pairs, Key key)
{
    pairs.clear();
    pairs.reserve(static_cast<size_t>(records.GetCount()));
    std::lock_guard guard(database->RecordLock());
    for (int i = 0; i < records.GetCount(); ++i) {
        int32_t n = records.GetAt(i);
        NodeRecord r;
        database->GetRecord(n, r);
        pairs.push_back({key(r), n});
    }
}

} // namespace

void RecordSorter::BuildBySize(CBalancedIntArray& records)
{
    Fill(m_database, records, m_pairs, [](const NodeRecord& r) { return r.Size(); });
    std::sort(m_pairs.begin(), m_pairs.end(), [](const Pair& a, const Pair& b) { return a.key < b.key; });
}

void RecordSorter::BuildByTrack(CBalancedIntArray& records)
{
    Fill(m_database, records, m_pairs, [](const NodeRecord& r) { return static_cast<int32_t>(r.track); });
    std::sort(m_pairs.begin(), m_pairs.end(), [](const Pair& a, const Pair& b) { return a.key < b.key; });
}

void RecordSorter::BuildByVolume(CBalancedIntArray& records)
{
    std::vector<int32_t> sizes;
    Fill(m_database, records, m_pairs, [&sizes](const NodeRecord& r) {
        // Fill calls this once per record and in order, so sizes[i] belongs to m_pairs[i].
        sizes.push_back(r.Size());
        return r.volumeLabel;
    });
    // The size rides along in a parallel array so that each comparison reads no record.
    std::vector<size_t> order(m_pairs.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (m_pairs[a].key != m_pairs[b].key)
            return m_pairs[a].key < m_pairs[b].key;
        return sizes[a] < sizes[b];
    });
    std::vector<Pair> sorted;
    sorted.reserve(order.size());
    for (size_t i : order)
        sorted.push_back(m_pairs[i]);
    m_pairs = std::move(sorted);
    for (size_t start = 0; start < m_pairs.size();) {
        size_t end = start;
        while (end < m_pairs.size() && m_pairs[end].key == m_pairs[start].key)
            ++end;
        Interleave(&m_pairs[start], static_cast<int>(end - start));
        start = end;
    }
}

void RecordSorter::Interleave(Pair* first, int n)
{
    if (n < 2)
        return;
    std::vector<Pair> copy(first, first + n);
    // The run arrives in ascending size; even places take from its top, odd ones from its bottom.
    // Sizes 1 2 3 4 5 become 5 1 4 2 3. Reading from the copy matters, as places are overwritten
    // before their old content is used.
    for (int i = 0; i < n; ++i)
        first[i] = copy[static_cast<size_t>(i % 2 == 0 ? n - 1 - i / 2 : i / 2)];
}
