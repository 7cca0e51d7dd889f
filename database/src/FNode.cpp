/*
 * Reads and changes one file entry of the database through a light handle that finds its data by
 * m_recordNumber. Plain fields are handled inside WithRecord, whose callbacks accept a null
 * record: reads then take 0 and writes do nothing. Where more than the record is involved, such as
 * families or fixed blocks, the call goes on to the Database. Renaming also keeps the parent's
 * sorted file list in order, while marking and removing a file keep its directory's count of
 * not-deletable files in step under the record lock.
 */
#include <database/FNode.h>

#include "NameOrder.h"
#include "NodeRecord.h"

#include <database/DNode.h>
#include <database/Database.h>
#include <database/Family.h>

IMPLEMENT_DYNAMIC(FNode, AllNode)

FNode::FNode(Database* database, DNode* parent, long recordNumber)
    : AllNode(database, parent, static_cast<int>(recordNumber))
{
}

// Returns 0 when the name is too long, a clash is found or AllNode refuses it. The new place is
// looked up first, the name is stored next and the list is changed last, so a failure leaves the
// order as it was.
int FNode::SetName(CString& name)
{
    CString current;
    GetName(current);
    // The comparison is exact, so a change of case alone goes on and is stored; the loop below
    // skips the file itself.
    if (current == name)
        return 1;
    if (name.GetLength() > kMaxNameBytes)
        return 0;
    DNode* parent = m_parent;
    // The parent's list is used only while it has cache users; -1 sends the rename down the path
    // that works on the store.
    int index = parent && parent->m_cacheUsers > 0 ? parent->GetPosition(this) : -1;
    if (index < 0) {
        // Outside a cached list the clash check is made against the directory's files in the store.
        if (m_database->HasFileNamedNoCase(GetFDirID(), name, m_recordNumber))
            return 0;
        if (!AllNode::SetName(name))
            return 0;
        // Loaded lists of the directory keep their order with the new name.
        m_database->ReplaceInCachedLists(GetFDirID(), m_recordNumber, name);
        return 1;
    }
    CBalancedObArray& list = parent->m_files;
    if (list.GetCount() == 1)
        return AllNode::SetName(name);
    int insertAt = list.GetCount();
    for (int i = 0; i < list.GetCount(); ++i) {
        if (i == index)
            continue;
        CString other;
        parent->FileAt(i)->GetName(other);
        int c = CompareNoCase(name, other);
        if (c == 0)
            return 0;
        // The list is sorted, so the first greater name marks the place and no later one can be
        // equal.
        if (c < 0) {
            insertAt = i;
            break;
        }
    }
    // Files outside the list (case twins, files added without a handle) clash too.
    if (m_database->HasFileNamedNoCase(GetFDirID(), name, m_recordNumber))
        return 0;
    int result = AllNode::SetName(name);
    if (!result)
        return 0;
    list.RemoveAt(index);
    // Taking the file out moves later entries down by one. Renaming A to D in A, C, E finds E at
    // 2; after the removal E is at 1, which gives C, D, E.
    if (insertAt > index)
        --insertAt;
    list.InsertAt(insertAt, this);
    return result;
}

void FNode::SetSize(int size)
{
    m_database->WriteSize(m_recordNumber, size, true);
}

CString& FNode::GetSourcePath(CString& path)
{
    NodeRecord r;
    m_database->GetRecord(m_recordNumber, r);
    path.Empty();
    path = m_database->GetSourcePath(r.sourcePathId);
    return path;
}

std::string FNode::GetSourceRoot()
{
    NodeRecord r;
    m_database->GetRecord(m_recordNumber, r);
    return m_database->GetSourceRoot(r.sourcePathId);
}

void FNode::SetSourcePath(CString& path)
{
    int id = m_database->AddSourcePath(path);
    m_database->WithRecord(m_recordNumber, [id](NodeRecord* r) {
        if (r)
            r->sourcePathId = id;
    });
}

CString& FNode::GetVolumeLabel(CString& label)
{
    label = m_database->GetVolumeLabel(GetVolID());
    return label;
}

int FNode::GetVolID()
{
    return m_database->WithRecord(m_recordNumber, [](NodeRecord* r) { return r ? r->volumeLabel : 0; });
}

Family* FNode::GetFamily()
{
    return m_database->GetFamily(this);
}

int FNode::SetFamily(Family* family)
{
    return m_database->SetFamily(family, this);
}

int FNode::SetPositionInFamily(int position)
{
    return m_database->SetFilePositionInFamily(this, position, nullptr);
}

long FNode::GetPadding()
{
    return m_database->WithRecord(m_recordNumber, [](NodeRecord* r) { return r ? r->padding : 0; });
}

void FNode::SetPadding(long padding)
{
    m_database->WithRecord(m_recordNumber, [padding](NodeRecord* r) {
        if (r)
            r->padding = static_cast<int32_t>(padding);
    });
}

BYTE FNode::GetTrackNumber()
{
    return m_database->WithRecord(m_recordNumber, [](NodeRecord* r) { return r ? r->track : BYTE {0}; });
}

void FNode::SetTrackNumber(BYTE track)
{
    m_database->SetTrackNumber(this, track);
}

void FNode::SetFixedTrackNumber(BYTE track)
{
    m_database->SetFixedTrackNumber(this, track);
}

int FNode::IsFixedTrackNumber()
{
    return m_database->IsFixedTrackNumber(this);
}

eCopyType FNode::GetCopyStatus()
{
    return m_database->GetCopyStatus(this);
}

void FNode::SetCopyStatus(eCopyType status)
{
    m_database->SetCopyStatus(this, status);
}

DWORD FNode::GetPacketNumber()
{
    return m_database->WithRecord(m_recordNumber, [](NodeRecord* r) { return r ? DWORD {r->packet} : DWORD {0}; });
}

// Replaces the whole word, including the real-time bit and the file number that share it, so those
// have to be set after this call.
void FNode::SetPacketNumber(DWORD packet)
{
    m_database->WithRecord(m_recordNumber, [packet](NodeRecord* r) {
        if (r)
            r->packet = static_cast<uint32_t>(packet);
    });
}

void FNode::SetRealTimeFlag(int flag)
{
    m_database->WithRecord(m_recordNumber, [flag](NodeRecord* r) {
        if (r)
            r->packet = flag ? (r->packet | 2u) : (r->packet & ~2u);
    });
}

// Answers 2, not 1, when the flag is set, so test it for non-zero.
int FNode::GetRealTimeFlag()
{
    return m_database->WithRecord(
        m_recordNumber, [](NodeRecord* r) { return r ? static_cast<int>(r->packet & 2u) : 0; });
}

// The number sits above the low byte, which is kept: 5 over a word of 2 gives 0x502. The step
// through uint16_t stops a negative number from spreading its sign into the top byte.
void FNode::SetFileNumber(short number)
{
    m_database->WithRecord(m_recordNumber, [number](NodeRecord* r) {
        if (r)
            r->packet = (r->packet & 0xFFu) | (static_cast<uint32_t>(static_cast<uint16_t>(number)) << 8);
    });
}

short FNode::GetFileNumber()
{
    return m_database->WithRecord(
        m_recordNumber, [](NodeRecord* r) { return r ? static_cast<short>(r->packet >> 8) : short {0}; });
}

int FNode::IsOnRemovableMedia()
{
    return m_database->WithRecord(m_recordNumber, [](NodeRecord* r) { return r && r->IsRemovable() ? 1 : 0; });
}

int FNode::IsAlreadyOnFSys()
{
    return m_database->WithRecord(m_recordNumber, [](NodeRecord* r) { return r && r->IsOnFSys() ? 1 : 0; });
}

void FNode::IsAlreadyOnFSys(int flag)
{
    m_database->SetAlreadyOnFSys(m_recordNumber, flag);
}

int FNode::IsFixed()
{
    return m_database->IsFixed(this);
}

int FNode::SetFixedLBN(int lbn)
{
    return m_database->SetFixedLBN(this, lbn);
}

void FNode::SetNotDeletable(int flag)
{
    // Held over the test and both updates, so that two threads setting the same mark cannot both
    // change the directory's count.
    std::lock_guard guard(m_database->RecordLock());
    // Counts move only when the mark changes.
    if ((m_database->IsNotDeletable(this) != 0) == (flag != 0))
        return;
    m_database->SetNotDeletable(this, flag);
    DNode parent(GetFDirID(), m_database, nullptr, nullptr, nullptr);
    if (flag)
        parent.AddROFiles(1);
    else
        parent.RemoveROFile();
}

int FNode::IsNotDeletable()
{
    return m_database->IsNotDeletable(this);
}

int FNode::HasEmbeddedSubheaders()
{
    return m_database->WithRecord(m_recordNumber, [](NodeRecord* r) { return r ? r->embeddedSubheaders : 0; });
}

// The sourceSize argument counts only with a non-zero flag; clearing the flag puts the record's
// own size back.
void FNode::SetEmbeddedSubheadersFlag(int flag, long sourceSize)
{
    m_database->WithRecord(m_recordNumber, [flag, sourceSize](NodeRecord* r) {
        if (!r)
            return;
        r->embeddedSubheaders = flag;
        r->sourceSize = flag ? static_cast<int32_t>(sourceSize) : r->Size();
    });
}

long FNode::GetSourceFileSize()
{
    return m_database->WithRecord(m_recordNumber, [](NodeRecord* r) { return r ? r->sourceSize : 0; });
}

// DM_GLOBAL is resolved at each read, so files left on it follow a later change of the global
// mode.
DataMode FNode::GetDataMode()
{
    int stored = m_database->WithRecord(m_recordNumber, [](NodeRecord* r) { return r ? r->dataModeOrRO : 0; });
    return stored == DM_GLOBAL ? Database::GetGlobalDataMode() : static_cast<DataMode>(stored);
}

void FNode::SetDataMode(DataMode mode)
{
    m_database->WithRecord(m_recordNumber, [mode](NodeRecord* r) {
        if (r)
            r->dataModeOrRO = mode;
    });
}

int FNode::RemoveFile()
{
    // Read everything first: the removal may free this very handle's siblings, and the parent's
    // record is gone from the highest slot after it.
    Database* database = m_database;
    std::lock_guard guard(database->RecordLock());
    int parent = GetFDirID();
    bool notDeletable = IsNotDeletable() != 0;
    int result = database->RemoveEntry(this);
    // Only a removal that succeeded lowers the count. After RemoveEntry just the values saved
    // above are used, not this handle.
    if (result && notDeletable && parent >= 0) {
        DNode up(parent, database, nullptr, nullptr, nullptr);
        up.RemoveROFile();
    }
    return result;
}
