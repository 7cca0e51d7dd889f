#pragma once
// A growable array of values over std::vector, with the class library's interface. New elements are
// value-initialised: zero, null or empty. Indexes out of range are the caller's error, except where
// a member says it clips them. The named arrays (CObArray, CDWordArray, ...) are this template.
#include <algorithm>
#include <classlib/CArchive.h>
#include <classlib/CObject.h>
#include <type_traits>
#include <vector>

// Stored form of the elements of an array or list: objects as WriteObject/ReadObject frame them,
// strings in their archived form, plain values as their bytes. Other pointers, and values that own
// resources, have no stored form: storing or loading them throws CNotSupportedException.
CLASSLIB_API void SerializeElements(CArchive& ar, CObject** pElements, size_t nCount);
CLASSLIB_API void SerializeElements(CArchive& ar, CString* pElements, size_t nCount);
CLASSLIB_API void SerializeElements(CArchive& ar, void** pElements, size_t nCount);

template<class TYPE> void SerializeElements(CArchive& ar, TYPE* pElements, size_t nCount)
{
    if constexpr (std::is_trivially_copyable_v<TYPE> && !std::is_pointer_v<TYPE>) {
        if (ar.IsStoring())
            ar.Write(pElements, static_cast<UINT>(nCount * sizeof(TYPE)));
        else
            ar.ReadExact(pElements, static_cast<UINT>(nCount * sizeof(TYPE)));
    } else if (nCount) {
        // Pointers and values with resources of their own have no stored form of their own.
        AfxThrowNotSupportedException();
    }
}

// The least number of bytes one stored element takes, so that a count is checked before allocating.
template<class TYPE> constexpr UINT StoredElementBytes()
{
    return std::is_trivially_copyable_v<TYPE> ? static_cast<UINT>(sizeof(TYPE)) : 1;
}
template<> constexpr UINT StoredElementBytes<CObject*>()
{
    return 2; // a WORD tag at least
}

template<class TYPE, class ARG_TYPE = const TYPE&> class CArray : public CObject {
public:
    CArray() = default;

    int GetSize() const { return static_cast<int>(m_data.size()); }
    int GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_data.empty(); }

    // New elements are zero; nGrowBy (when not -1) is how many elements room is made for at a time.
    void SetSize(int nNewSize, int nGrowBy = -1)
    {
        if (nGrowBy >= 0)
            m_nGrowBy = nGrowBy;
        const size_t n = static_cast<size_t>(std::max(nNewSize, 0));
        if (n > m_data.capacity())
            m_data.reserve(std::max(n, m_data.capacity() + GrowStep()));
        m_data.resize(n);
    }
    void RemoveAll() { m_data.clear(); }

    TYPE GetAt(int nIndex) const { return m_data[static_cast<size_t>(nIndex)]; }
    void SetAt(int nIndex, ARG_TYPE newElement) { m_data[static_cast<size_t>(nIndex)] = newElement; }
    TYPE& ElementAt(int nIndex) { return m_data[static_cast<size_t>(nIndex)]; }
    const TYPE& ElementAt(int nIndex) const { return m_data[static_cast<size_t>(nIndex)]; }
    TYPE& operator[](int nIndex) { return ElementAt(nIndex); }
    const TYPE& operator[](int nIndex) const { return ElementAt(nIndex); }
    TYPE* GetData() { return m_data.data(); }
    const TYPE* GetData() const { return m_data.data(); }

    // Grows the array (with zeros) when nIndex lies past its end.
    void SetAtGrow(int nIndex, ARG_TYPE newElement)
    {
        if (nIndex >= GetSize())
            SetSize(nIndex + 1);
        SetAt(nIndex, newElement);
    }
    int Add(ARG_TYPE newElement)
    {
        const int index = GetSize();
        SetAtGrow(index, newElement);
        return index;
    }
    int Append(const CArray& src)
    {
        const int old = GetSize();
        m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
        return old;
    }
    void Copy(const CArray& src)
    {
        if (&src != this)
            m_data = src.m_data;
    }

    // nCount copies before nIndex; past the end, the gap is filled with zeros first.
    void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1)
    {
        if (nCount <= 0 || nIndex < 0)
            return;
        if (nIndex >= GetSize())
            SetSize(nIndex);
        else if (m_data.size() + static_cast<size_t>(nCount) > m_data.capacity())
            m_data.reserve(std::max(m_data.size() + static_cast<size_t>(nCount), m_data.capacity() + GrowStep()));
        const TYPE value = newElement; // may refer into the array itself
        m_data.insert(m_data.begin() + nIndex, static_cast<size_t>(nCount), value);
    }
    void InsertAt(int nStartIndex, const CArray* pNewArray)
    {
        if (!pNewArray || pNewArray->IsEmpty() || nStartIndex < 0)
            return;
        const std::vector<TYPE> copy = pNewArray->m_data;
        if (nStartIndex > GetSize())
            SetSize(nStartIndex);
        m_data.insert(m_data.begin() + nStartIndex, copy.begin(), copy.end());
    }
    // Removes nCount elements from nIndex; the part of the range outside the array is ignored.
    void RemoveAt(int nIndex, int nCount = 1)
    {
        const int first = std::max(nIndex, 0);
        const int last = std::min(nIndex + std::max(nCount, 0), GetSize());
        if (first < last)
            m_data.erase(m_data.begin() + first, m_data.begin() + last);
    }

    // Count, then the elements in their stored form.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD>(m_data.size()));
        } else {
            const DWORD n = ar.ReadCount(StoredElementBytes<TYPE>());
            SetSize(static_cast<int>(n));
        }
        if (!m_data.empty())
            SerializeElements(ar, m_data.data(), m_data.size());
    }

protected:
    size_t GrowStep() const
    {
        if (m_nGrowBy > 0)
            return static_cast<size_t>(m_nGrowBy);
        // Without a grow-by: an eighth of the size, between 4 and 1024 elements.
        return std::clamp<size_t>(m_data.size() / 8, 4, 1024);
    }

    std::vector<TYPE> m_data;
    int m_nGrowBy = -1;
};
