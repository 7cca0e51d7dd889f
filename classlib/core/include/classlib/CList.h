#pragma once
// A doubly linked list of values over std::list, with the class library's POSITION interface. A
// POSITION stays valid until its own element is removed; null means past either end. The named
// lists (CObList, CPtrList, CStringList) are this template.
#include <classlib/CArray.h>
#include <list>

template<class TYPE, class ARG_TYPE = const TYPE&> class CList : public CObject {
    struct Node {
        TYPE value;
        typename std::list<Node>::iterator self;
    };

public:
    // The block size of the original allocator is accepted and has no effect.
    explicit CList(int nBlockSize = 10) { (void)nBlockSize; }

    int GetCount() const { return static_cast<int>(m_list.size()); }
    int GetSize() const { return GetCount(); }
    BOOL IsEmpty() const { return m_list.empty(); }

    TYPE& GetTail() { return m_list.back().value; }
    const TYPE& GetTail() const { return m_list.back().value; }
    TYPE RemoveHead()
    {
        TYPE value = m_list.front().value;
        m_list.pop_front();
        return value;
    }
    TYPE RemoveTail()
    {
        TYPE value = m_list.back().value;
        m_list.pop_back();
        return value;
    }
    POSITION AddHead(ARG_TYPE newElement) { return Insert(m_list.begin(), newElement); }
    POSITION AddTail(ARG_TYPE newElement) { return Insert(m_list.end(), newElement); }
    void AddHead(const CList* pNewList)
    {
        for (auto it = pNewList->m_list.rbegin(); it != pNewList->m_list.rend(); ++it)
            AddHead(it->value);
    }
    void AddTail(const CList* pNewList)
    {
        for (const Node& node : pNewList->m_list)
            AddTail(node.value);
    }
    void RemoveAll() { m_list.clear(); }

    POSITION GetHeadPosition() const { return m_list.empty() ? nullptr : ToPos(m_list.front()); }
    POSITION GetTailPosition() const { return m_list.empty() ? nullptr : ToPos(m_list.back()); }
    // The element at rPosition; rPosition moves to the next (previous) one, or null.
    TYPE& GetNext(POSITION& rPosition)
    {
        Node& node = At(rPosition);
        auto it = std::next(node.self);
        rPosition = it == m_list.end() ? nullptr : ToPos(*it);
        return node.value;
    }
    const TYPE& GetNext(POSITION& rPosition) const { return const_cast<CList*>(this)->GetNext(rPosition); }
    TYPE& GetPrev(POSITION& rPosition)
    {
        Node& node = At(rPosition);
        rPosition = node.self == m_list.begin() ? nullptr : ToPos(*std::prev(node.self));
        return node.value;
    }
    const TYPE& GetPrev(POSITION& rPosition) const { return const_cast<CList*>(this)->GetPrev(rPosition); }
    TYPE& GetAt(POSITION position) { return At(position).value; }
    const TYPE& GetAt(POSITION position) const { return const_cast<CList*>(this)->At(position).value; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { At(pos).value = newElement; }
    void RemoveAt(POSITION position) { m_list.erase(At(position).self); }
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement)
    {
        return position ? Insert(At(position).self, newElement) : AddHead(newElement);
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement)
    {
        return position ? Insert(std::next(At(position).self), newElement) : AddTail(newElement);
    }

    // The first element equal to searchValue after startAfter (from the head when null), or null.
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const
    {
        auto it = startAfter ? std::next(const_cast<CList*>(this)->At(startAfter).self)
                             : const_cast<CList*>(this)->m_list.begin();
        for (; it != m_list.end(); ++it) {
            if (it->value == searchValue)
                return ToPos(*it);
        }
        return nullptr;
    }
    // The position of element nIndex counting from the head, or null.
    POSITION FindIndex(int nIndex) const
    {
        if (nIndex < 0 || nIndex >= GetCount())
            return nullptr;
        auto it = m_list.begin();
        std::advance(it, nIndex);
        return ToPos(*it);
    }

    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD>(m_list.size()));
            for (Node& node : m_list)
                SerializeElements(ar, &node.value, 1);
            return;
        }
        const DWORD n = ar.ReadCount(StoredElementBytes<TYPE>());
        for (DWORD i = 0; i < n; ++i) {
            TYPE value {};
            SerializeElements(ar, &value, 1);
            AddTail(value);
        }
    }

private:
    static POSITION ToPos(const Node& node) { return reinterpret_cast<POSITION>(const_cast<Node*>(&node)); }
    static Node& At(POSITION position) { return *reinterpret_cast<Node*>(position); }
    POSITION Insert(typename std::list<Node>::iterator before, ARG_TYPE value)
    {
        auto it = m_list.insert(before, Node {value, {}});
        it->self = it;
        return ToPos(*it);
    }

    std::list<Node> m_list;
};
