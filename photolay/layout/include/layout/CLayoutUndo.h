#pragma once
// The one undo step the layout keeps: images appended (kind 1) or inserted (2), a snapshot taken
// before Remove All (3), or images removed (4). Kinds 3 and 4 keep their records alive until they
// are undone or discarded; -1 marks a record used or discarded.
#include "layout/CCDcat.h"

#include <memory>
#include <vector>

class CLayoutUndo {
public:
    enum Kind { kindUsed = -1, kindAppended = 1, kindInserted = 2, kindSnapshot = 3, kindRemoved = 4 };

    // Images appended to a layout of `first` images.
    explicit CLayoutUndo(int first);
    // Images inserted at first..last.
    CLayoutUndo(int first, int last);
    // A snapshot of the whole layout, sharing its records.
    explicit CLayoutUndo(const CCDcat& cat);
    // The records first..last of the layout (last clipped to the layout), kept alive.
    CLayoutUndo(const CCDcat& cat, int first, int last);
    ~CLayoutUndo() { Discard(); }
    CLayoutUndo(const CLayoutUndo&) = delete;
    CLayoutUndo& operator=(const CLayoutUndo&) = delete;

    // Frees what the record keeps alive; the kind becomes -1.
    void Discard();
    BOOL CanUndo() const { return m_nKind >= 1 && m_nKind <= 7; }

    int m_nKind;
    int m_nFirst = 0;
    int m_nLast = 0;
    std::unique_ptr<CCDcat> m_pSnapshot;
    std::unique_ptr<std::vector<CImageInfo*>> m_pRemoved;
};
