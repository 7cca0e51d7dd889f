#pragma once
// The breadth-first walk of a layout: every entry below a directory, level by level, each
// directory's children in the layout's name order. On the way it gathers what the planner needs:
// the largest removable-media file (the layout's minimum temporary space) and the drives that
// hold more than one source volume.
#include <database/Export.h>

#include <classlib/CObject.h>
#include <classlib/CString.h>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

class AllNode;
class Database;
class DNode;
class FNode;
struct NodeRecord;

class DATABASE_API QueueIterator : public CObject {
public:
    explicit QueueIterator(Database* database)
        : m_database(database)
    {
    }
    void Enqueue(long recordNumber) { m_queue.push_back(recordNumber); }
    // The oldest record number, or -1.
    long Dequeue();

protected:
    Database* m_database;
    std::deque<long> m_queue;
};

class DATABASE_API BFAllIterator : public QueueIterator {
public:
    explicit BFAllIterator(DNode* start);
    ~BFAllIterator() override;

    // 0 at the end (entry null); 1 with the next entry, or 1 with null for a directory without
    // children. The entry is one of two reused handles, valid until the next call; its parent is
    // the handle of the directory being listed, whose parent names that directory's parent.
    int GetNext(AllNode*& entry);
    // Nonzero when the last GetNext began listing a new directory.
    int IsNewDirectory() const { return m_newDirectory; }
    DNode* GetListedDirectory() const { return m_current; }

private:
    void ListChildren(long directory);
    void NoteRemovableFile(const NodeRecord& file);

    long m_currentRecord = -1;
    DNode* m_current = nullptr;
    BYTE m_newDirectory = 0;
    int32_t m_largestRemovable = 0;
    size_t m_cursor = 0;
    std::vector<long> m_children;
    // The listed directory's names and their order, kept from one directory to the next so that a
    // listing needs no heap block per name once the first directories are listed.
    std::vector<CString> m_names;
    std::vector<long> m_listed;
    std::vector<uint32_t> m_order;
    std::map<std::string, int> m_firstVolume;
    FNode* m_file;
    DNode* m_dir;
};
