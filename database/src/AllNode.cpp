/*
 * Reads and writes the fields of one layout record through its number, so handles with the same
 * database and number see the same data. Single fields go through WithRecord, whose lambda may be
 * given a null record: getters then answer 0, -1 for the parent or an empty name, and setters
 * change nothing. Renaming and resizing are passed on to the database. Walks toward the root hold
 * the record lock for the whole climb and follow parent numbers until the root or a missing record
 * ends them.
 */
#include <database/AllNode.h>

#include "NodeRecord.h"

#include <database/DNode.h>
#include <database/Database.h>

#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(AllNode, CObject)

AllNode::AllNode(Database* database, DNode* parent, int recordNumber)
    : m_database(database)
    , m_parent(parent)
    , m_recordNumber(recordNumber)
{
}

AllNode::~AllNode() = default;

int AllNode::SetName(CString& name)
{
    // Record 0 with a negative parent is the root, which keeps its name: the call reports 0
    // without reaching the database.
    if (m_recordNumber == 0 && GetFDirID() < 0)
        return 0;
    return m_database->RenameRecord(m_recordNumber, name);
}

// Base answer only: FNode overrides it with 'F', and a loaded record has to be 'F' or 'D'.
char AllNode::GetType()
{
    return 'A';
}

void AllNode::SetSize(int size)
{
    m_database->WriteSize(m_recordNumber, size, false);
}

int AllNode::HasRO()
{
    return 0;
}

CString& AllNode::GetName(CString& name)
{
    // Written into the caller's string, whose block a loop can then reuse from entry to entry.
    m_database->WithRecord(m_recordNumber, [&name](NodeRecord* r) {
        // The length is bounded by the field, so a name that fills it without a terminator is not
        // read past its end.
        const size_t length = r ? strnlen(r->name, sizeof r->name) : 0;
        char* text = name.GetBufferSetLength(static_cast<int>(length));
        if (length)
            std::memcpy(text, r->name, length);
    });
    return name;
}

int AllNode::GetTime()
{
    return m_database->WithRecord(m_recordNumber, [](NodeRecord* r) { return r ? r->time : 0; });
}

void AllNode::SetTime(int time)
{
    m_database->WithRecord(m_recordNumber, [time](NodeRecord* r) {
        if (r)
            r->time = time;
    });
}

int AllNode::GetLBN()
{
    return m_database->WithRecord(m_recordNumber, [](NodeRecord* r) { return r ? r->lbn : 0; });
}

void AllNode::SetLBN(int lbn)
{
    m_database->WithRecord(m_recordNumber, [lbn](NodeRecord* r) {
        if (r)
            r->lbn = lbn;
    });
}

long AllNode::GetSize()
{
    return m_database->WithRecord(m_recordNumber, [](NodeRecord* r) { return r ? r->Size() : 0; });
}

BYTE AllNode::GetAttributes()
{
    return m_database->WithRecord(m_recordNumber, [](NodeRecord* r) { return r ? r->attributes : BYTE {0}; });
}

void AllNode::SetAttributes(BYTE attributes)
{
    m_database->WithRecord(m_recordNumber, [attributes](NodeRecord* r) {
        if (r)
            r->attributes = attributes;
    });
}

int AllNode::GetFDirID()
{
    return m_database->WithRecord(m_recordNumber, [](NodeRecord* r) { return r ? r->parent : -1; });
}

BYTE AllNode::GetTheLevel()
{
    // Counted along the parent records; a validated layout has no cycles, the bound guards anyway.
    std::lock_guard guard(m_database->RecordLock());
    // The root has level 0 and an entry directly below it level 1, since the walk stops on
    // reaching record 0.
    int level = 0;
    int n = m_recordNumber;
    for (int steps = 0; n > 0 && steps < 1 << 20; ++steps) {
        NodeRecord* r = m_database->RecordPtr(n);
        if (!r)
            break;
        ++level;
        n = r->parent;
    }
    return static_cast<BYTE>(level);
}

void AllNode::SetCDPlus(int flag)
{
    m_database->WithRecord(m_recordNumber, [flag](NodeRecord* r) {
        // Only bit 0 of the packet field changes; the other bits are kept in both cases.
        if (r)
            r->packet = flag ? (r->packet | 1u) : (r->packet & ~1u);
    });
}

int AllNode::IsCDPlus()
{
    return m_database->WithRecord(
        m_recordNumber, [](NodeRecord* r) { return r ? static_cast<int>(r->packet & 1u) : 0; });
}

CString& AllNode::GetCompletePathInLayout(CString& path)
{
    std::lock_guard guard(m_database->RecordLock());
    // Names are gathered from the entry upward and joined in reverse: c inside b inside a gives
    // a\b\c, and the root gives an empty path.
    std::vector<CString> names;
    int n = m_recordNumber;
    for (int steps = 0; n >= 0 && steps < 1 << 20; ++steps) {
        NodeRecord* r = m_database->RecordPtr(n);
        if (!r || r->parent < 0)
            break; // the root contributes no name
        names.emplace_back(r->name);
        n = r->parent;
    }
    path.Empty();
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.IsEmpty())
            path += '\\';
        path += *it;
    }
    return path;
}

void AllNode::SetROFilesCount(int n)
{
    m_database->WithRecord(m_recordNumber, [n](NodeRecord* r) {
        if (r)
            r->dataModeOrRO = n;
    });
    // The record's own count was overwritten above; its ancestors instead gain n, through a
    // temporary handle on the parent.
    int parent = GetFDirID();
    if (n && parent >= 0) {
        DNode up(parent, m_database, nullptr, nullptr, nullptr);
        up.AddROFiles(n);
    }
}

// Adds n to this record and to each ancestor up to the root. With n = -1 on a folder two levels
// below the root, three counts drop by one.
void AllNode::AddROFiles(int n)
{
    if (!n)
        return;
    std::lock_guard guard(m_database->RecordLock());
    int record = m_recordNumber;
    for (int steps = 0; record >= 0 && steps < 1 << 20; ++steps) {
        NodeRecord* r = m_database->RecordPtr(record);
        if (!r)
            break;
        r->dataModeOrRO += n;
        record = r->parent;
    }
}

void AllNode::RemoveROFile()
{
    AddROFiles(-1);
}
