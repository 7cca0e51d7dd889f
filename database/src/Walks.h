#pragma once
// The walks over the in-memory tree of directory handles (freeing a subtree of handles, wiping a
// subtree's records) and the tree copy. The breadth-first, track and volume walks are exported.
#include <database/BFAllIterator.h>

#include <classlib/CObject.h>

#include <vector>

class AllNode;
class DNode;

class Iterator : public CObject {
public:
    explicit Iterator(DNode* start)
        : m_start(start)
        , m_current(start)
    {
    }
    ~Iterator() override = default;
    virtual DNode* GetNext() { return nullptr; }
    void Push(DNode* node, WORD state) { m_stack.push_back({node, state}); }
    // Null with an empty stack.
    DNode* Pop(WORD& state);

protected:
    struct Cell {
        DNode* node;
        WORD state; // bit 0: the next sibling was entered; bit 1: the first child was entered
    };
    // Visits the start node's later siblings and everything below them and it, each node after its
    // later siblings and its descendants; the start node last.
    template<class Visit> void WalkAll(Visit&& visit);

    DNode* m_start;
    DNode* m_current;
    std::vector<Cell> m_stack;
};

// Frees a chain of handles with everything below.
class DelNode : public Iterator {
public:
    using Iterator::Iterator;
    virtual DNode* Walk();
};

// Deletes the records of a chain of directories with everything below; null when nothing failed.
class WipeNode : public Iterator {
public:
    using Iterator::Iterator;
    virtual DNode* Walk();
};

// Copies a directory tree into another directory through the breadth-first walk.
class CopyIterator : public QueueIterator {
public:
    CopyIterator(AllNode* target, DNode* source);
    ~CopyIterator() override;
    // 1 when everything was copied, 0 at the first entry the store refuses.
    int CopyTree();

private:
    BFAllIterator* m_source;
    long m_currentTarget = -1;
    AllNode* m_target;
};

void UnlinkFromChain(DNode* node);
// Frees a handle's children (their chains and lists), not the handle itself.
void FreeSubtreeChildren(DNode* node);
// Frees a handle with everything below it.
void FreeSubtree(DNode* node);
void FreeTree(DNode* root);
// Unlinks and frees the handles below a directory whose records are gone.
void PruneDeadChildren(DNode* directory);
