/*
 * Records one undoable step as a position range, a snapshot catalog or a list of removed records,
 * all holding record pointers and not copies.
 */
#include "layout/CLayoutUndo.h"

CLayoutUndo::CLayoutUndo(int first)
    : m_nKind(kindAppended)
    , m_nFirst(first)
{
}

CLayoutUndo::CLayoutUndo(int first, int last)
    : m_nKind(kindInserted)
    , m_nFirst(first)
    , m_nLast(last)
{
}

CLayoutUndo::CLayoutUndo(const CCDcat& cat)
    : m_nKind(kindSnapshot)
    , m_pSnapshot(std::make_unique<CCDcat>())
{
    m_pSnapshot->CopyFrom(cat);
}

CLayoutUndo::CLayoutUndo(const CCDcat& cat, int first, int last)
    : m_nKind(kindRemoved)
    , m_nFirst(first)
    , m_nLast(last)
    , m_pRemoved(std::make_unique<std::vector<CImageInfo*>>())
{
    if (m_nLast > cat.ImageCount() - 1)
        m_nLast = cat.ImageCount() - 1;
    for (int i = std::max(first, 0); i <= m_nLast; ++i)
        m_pRemoved->push_back(cat.Image(i));
}

void CLayoutUndo::Discard()
{
    if (m_nKind == kindUsed)
        return;
    // Restoring takes the snapshot or list away first; what is still here belongs to the step and
    // is deleted with its records.
    if (m_pSnapshot) {
        m_pSnapshot->Clear(FALSE);
        m_pSnapshot.reset();
    }
    if (m_pRemoved) {
        for (CImageInfo* p : *m_pRemoved)
            delete p;
        m_pRemoved.reset();
    }
    m_nKind = kindUsed;
}
