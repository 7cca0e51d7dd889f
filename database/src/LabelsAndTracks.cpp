// The layout's source volume labels and its per-track file lists.
#include <database/Database.h>

#include "ArchiveIO.h"
#include "NameOrder.h"

IMPLEMENT_SERIAL(VolLabelArray, CObject, 1)

int VolLabelArray::Find(const CString& label)
{
    std::lock_guard guard(m_lock);
    for (size_t i = 0; i < m_labels.size(); ++i) {
        if (CompareNoCase(m_labels[i], label) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// Does not look for duplicates, so call Find first where a label should be listed once. File
// records store the returned index, so existing labels must keep their places.
int VolLabelArray::Add(const CString& label)
{
    std::lock_guard guard(m_lock);
    m_labels.push_back(label);
    return static_cast<int>(m_labels.size()) - 1;
}

// Returns a copy, which stays valid after the lock is released; a bad index gives an empty string.
CString VolLabelArray::GetAt(int index)
{
    std::lock_guard guard(m_lock);
    if (index < 0 || static_cast<size_t>(index) >= m_labels.size())
        return CString();
    return m_labels[static_cast<size_t>(index)];
}

int VolLabelArray::GetCount()
{
    std::lock_guard guard(m_lock);
    return static_cast<int>(m_labels.size());
}

void VolLabelArray::Serialize(CArchive& ar)
{
    std::lock_guard guard(m_lock);
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD>(m_labels.size()));
        for (const CString& label : m_labels)
            ar << label;
        return;
    }
    DWORD count = ar.ReadCount(1);
    m_labels.clear();
    for (DWORD i = 0; i < count; ++i) {
        CString label;
        ar >> label;
        m_labels.push_back(label);
    }
}

int TrackFileList::Clear()
{
    m_total = 0;
    m_records.clear();
    m_sizes.clear();
    m_where.clear();
    m_alive = 0;
    return 1;
}

int TrackFileList::Add(long recordNumber, long size)
{
    // The slot number is the list size before the push, so this must come first.
    m_where.emplace(static_cast<int32_t>(recordNumber), m_records.size());
    m_records.push_back(static_cast<int32_t>(recordNumber));
    m_sizes.push_back(static_cast<int32_t>(size));
    // Sizes count as unsigned 32-bit, here and in Remove, so that both change the total by the
    // same amount.
    m_total += static_cast<uint32_t>(size);
    ++m_alive;
    return 1;
}

void TrackFileList::Remove(long recordNumber)
{
    if (m_where.empty())
        return;
    auto range = m_where.equal_range(static_cast<int32_t>(recordNumber));
    for (auto it = range.first; it != range.second; ++it) {
        // The slot is blanked, not erased, because m_where holds slot numbers that would shift.
        // After adding 7 and 9, removing 7 leaves -1, 9 and one alive.
        m_records[it->second] = -1;
        m_total -= static_cast<uint32_t>(m_sizes[it->second]);
        --m_alive;
    }
    m_where.erase(range.first, range.second);
}
