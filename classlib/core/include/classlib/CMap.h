#pragma once
// A hash map over std::unordered_map, with the class library's interface. It rehashes as it grows,
// whatever size InitHashTable asked for, so lookups stay constant-time at any count. Iteration
// (GetStartPosition, GetNextAssoc) visits every pair once in an unspecified order; removing the pair
// just visited is allowed. The named maps (CMapStringToPtr, CMapWordToOb, ...) are this template.
#include <classlib/CArray.h>
#include <classlib/CString.h>
#include <functional>
#include <unordered_map>

template<class KEY> struct CMapTraits {
    using Hash = std::hash<KEY>;
    using Equal = std::equal_to<KEY>;
};
template<> struct CMapTraits<CString> {
    using Hash = CStringHash;
    using Equal = std::equal_to<>;
};

template<class KEY, class ARG_KEY, class VALUE, class ARG_VALUE> class CMap : public CObject {
    using Table = std::unordered_map<KEY, VALUE, typename CMapTraits<KEY>::Hash, typename CMapTraits<KEY>::Equal>;

public:
    // The block size of the original allocator is accepted and has no effect.
    explicit CMap(int nBlockSize = 10) { (void)nBlockSize; }

    int GetCount() const { return static_cast<int>(m_table.size()); }
    int GetSize() const { return GetCount(); }
    BOOL IsEmpty() const { return m_table.empty(); }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const
    {
        const auto it = m_table.find(key);
        if (it == m_table.end())
            return FALSE;
        rValue = it->second;
        return TRUE;
    }
    // The value for key, made (zero) when missing.
    VALUE& operator[](ARG_KEY key) { return m_table[KEY(key)]; }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key)
    {
        const auto it = m_table.find(key);
        if (it == m_table.end())
            return FALSE;
        m_table.erase(it);
        return TRUE;
    }
    void RemoveAll() { m_table.clear(); }

    POSITION GetStartPosition() const { return m_table.empty() ? nullptr : ToPos(*m_table.begin()); }
    // The pair at rNextPosition; rNextPosition moves on to the next pair, or null.
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
    {
        const auto& pair = *reinterpret_cast<const typename Table::value_type*>(rNextPosition);
        auto it = m_table.find(pair.first);
        ++it;
        rNextPosition = it == m_table.end() ? nullptr : ToPos(*it);
        rKey = pair.first;
        rValue = pair.second;
    }

    // A hint of the expected number of keys; the table grows past it by itself.
    void InitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE)
    {
        (void)bAllocNow;
        m_table.rehash(nHashSize);
    }
    UINT GetHashTableSize() const { return static_cast<UINT>(m_table.bucket_count()); }

    // Count, then each key and its value in their stored forms.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD>(m_table.size()));
            for (auto& pair : m_table) {
                KEY key = pair.first;
                SerializeElements(ar, &key, 1);
                SerializeElements(ar, &pair.second, 1);
            }
            return;
        }
        const DWORD n = ar.ReadCount(StoredElementBytes<KEY>() + StoredElementBytes<VALUE>());
        for (DWORD i = 0; i < n; ++i) {
            KEY key {};
            VALUE value {};
            SerializeElements(ar, &key, 1);
            SerializeElements(ar, &value, 1);
            m_table[key] = value;
        }
    }

protected:
    static POSITION ToPos(const typename Table::value_type& pair)
    {
        return reinterpret_cast<POSITION>(const_cast<typename Table::value_type*>(&pair));
    }

    Table m_table;
};
