#include <database/DNode.h>

#include "NameOrder.h"
#include "NodeRecord.h"
#include "Walks.h"

#include <database/Database.h>
#include <database/FNode.h>
#include <database/Family.h>
#include <database/FileParams.h>

IMPLEMENT_DYNAMIC(DNode, AllNode)

DNode::DNode(long recordNumber, Database* database, DNode* parent, DNode* firstChild, DNode* nextSibling)
    : AllNode(database, parent, static_cast<int>(recordNumber))
    , m_firstChild(firstChild)
    , m_nextSibling(nextSibling)
{
    for (DNode* c = firstChild; c; c = c->m_nextSibling)
        m_lastChild = c;
}

DNode::~DNode()
{
    FreeFileList();
}

void DNode::FreeFileList()
{
    if (m_listRegistered) {
        m_database->UnregisterCachedList(this);
        m_listRegistered = false;
    }
    for (int i = 0; i < m_files.GetCount(); ++i)
        delete FileAt(i);
    m_files.RemoveAll();
    for (FNode* f : m_zombies)
        delete f;
    m_zombies.clear();
    m_cacheUsers = 0;
    m_itemsValue = -1;
}

void DNode::DropFile(int record, FNode* keep)
{
    for (int i = 0; i < m_files.GetCount(); ++i) {
        FNode* f = FileAt(i);
        if (f->GetRecordNumber() != record)
            continue;
        m_files.RemoveAt(i);
        // The handle a removal was called on stays allocated until the list goes.
        if (f == keep)
            m_zombies.push_back(f);
        else
            delete f;
        if (m_currentFile >= m_files.GetCount())
            m_currentFile = -1;
        return;
    }
}

void DNode::DropDeadFiles()
{
    int parent = GetRecordNumber();
    for (int i = m_files.GetCount() - 1; i >= 0; --i) {
        FNode* f = FileAt(i);
        int n = f->GetRecordNumber();
        if (m_database->GetRecordType(n) != 'F' || f->GetFDirID() != parent) {
            m_files.RemoveAt(i);
            delete f;
        }
    }
    if (m_currentFile >= m_files.GetCount())
        m_currentFile = -1;
}

int DNode::SetName(CString& name)
{
    CString current;
    GetName(current);
    if (current == name)
        return 1;
    if (name.GetLength() > kMaxNameBytes || GetFDirID() < 0)
        return 0;
    DNode* parent = m_parent;
    if (parent) {
        for (DNode* s = parent->m_firstChild; s; s = s->m_nextSibling) {
            CString other;
            if (s != this && CompareExact(s->GetName(other), name) == 0)
                return 0;
        }
    } else if (m_database->FindChild(name, GetFDirID(), 0, nullptr) >= 0) {
        return 0;
    }
    if (!AllNode::SetName(name))
        return 0;
    if (parent) {
        UnlinkFromChain(this);
        DNode* after = nullptr;
        for (DNode* s = parent->m_firstChild; s; s = s->m_nextSibling) {
            CString other;
            if (CompareNoCase(s->GetName(other), name) > 0)
                break;
            after = s;
        }
        m_prevSibling = after;
        m_nextSibling = after ? after->m_nextSibling : parent->m_firstChild;
        if (m_nextSibling)
            m_nextSibling->m_prevSibling = this;
        else
            parent->m_lastChild = this;
        if (after)
            after->m_nextSibling = this;
        else
            parent->m_firstChild = this;
    }
    return 1;
}

int DNode::ExpandNode(int flag)
{
    if (flag) {
        if (m_firstChild)
            return 1;
        return m_database->ExpandNode(this);
    }
    if (m_firstChild) {
        DelNode walk(m_firstChild);
        walk.Walk();
    }
    m_firstChild = m_lastChild = nullptr;
    return 1;
}

long DNode::GetSDirCount()
{
    long n = 0;
    for (DNode* c = m_firstChild; c; c = c->m_nextSibling)
        ++n;
    return n;
}

DNode* DNode::GetSDirAt(long n)
{
    DNode* c = m_firstChild;
    for (; c && n > 0; --n)
        c = c->m_nextSibling;
    return n == 0 ? c : nullptr;
}

long DNode::GetPosition(DNode* child)
{
    long i = 0;
    for (DNode* c = m_firstChild; c; c = c->m_nextSibling, ++i) {
        if (c == child)
            return i;
    }
    return -1;
}

WORD DNode::GetLevel()
{
    WORD level = 0;
    for (DNode* p = m_parent; p; p = p->GetParent())
        ++level;
    return level;
}

int DNode::HasSDirs()
{
    return m_database->FirstSubdirectory(this);
}

int DNode::HasItems()
{
    if (m_cacheUsers > 0)
        return m_itemsValue;
    return m_database->FirstEntry(this);
}

int DNode::GetDirID()
{
    return m_database->WithRecord(m_recordNumber, [](NodeRecord* r) { return r ? r->familyOrDirId : 0; });
}

void DNode::SetDirID(int id)
{
    m_database->WithRecord(m_recordNumber, [id](NodeRecord* r) {
        if (r)
            r->familyOrDirId = id;
    });
}

int DNode::CacheFiles(int flag)
{
    if (flag) {
        if (++m_cacheUsers == 1) {
            m_database->RegisterCachedList(this);
            m_listRegistered = true;
            return m_database->CacheFiles(this);
        }
        return 1;
    }
    // The count stops at 0: releasing too often must not leave a list that never loads again.
    if (m_cacheUsers <= 0)
        return 1;
    if (--m_cacheUsers == 0)
        FreeFileList();
    return 1;
}

FNode* DNode::GetFileAt(int i)
{
    // Every removal and move reaches the loaded lists at once, so the list holds live files only.
    return i >= 0 && i < m_files.GetCount() ? FileAt(i) : nullptr;
}

int DNode::GetPosition(FNode* file)
{
    for (int i = 0; i < m_files.GetCount(); ++i) {
        if (FileAt(i) == file)
            return i;
    }
    return -1;
}

int DNode::RemoveFileAt(int i)
{
    if (i < 0 || i >= m_files.GetCount())
        return 0;
    FNode* file = FileAt(i);
    // The file's own removal keeps counts and lists; this list then drops and frees the handle.
    if (!file->RemoveFile())
        return 0;
    int at = GetPosition(file);
    if (at >= 0) {
        m_files.RemoveAt(at);
        delete file;
    } else {
        for (size_t z = 0; z < m_zombies.size(); ++z) {
            if (m_zombies[z] == file) {
                m_zombies.erase(m_zombies.begin() + static_cast<ptrdiff_t>(z));
                delete file;
                break;
            }
        }
    }
    if (m_currentFile >= m_files.GetCount())
        m_currentFile = -1;
    return 1;
}

int DNode::DeleteFiles()
{
    CacheFiles(1);
    int result = m_database->RemoveFilesOf(GetRecordNumber());
    // Only the hold taken here is dropped: other users keep the list, which now holds the survivors.
    CacheFiles(0);
    return result;
}

int DNode::AddFile(FileParams* params, int update, FNode** out, Family* family)
{
    if (m_cacheUsers <= 0)
        CacheFiles(1);
    if (params) {
        params->embeddedSubheaders = 0;
        params->dataMode = DM_GLOBAL;
    }
    return m_database->AddFile(this, params, update, out, family);
}

int DNode::AddFile(FNode* source, int update, FNode** out)
{
    if (m_cacheUsers <= 0)
        CacheFiles(1);
    return m_database->AddFileCopy(this, source, update, out);
}

int DNode::AddNode(CString& name, DNode** out, long time)
{
    if (name.Find('\\') >= 0 || name.IsEmpty()) {
        if (out)
            *out = nullptr;
        return 0;
    }
    return m_database->AddNode(this, name, out, time, 0);
}

int DNode::AddNode(DNode* source, DNode** out)
{
    return m_database->CopyNode(this, source, out);
}

AllNode* DNode::ValidateName(CString& name)
{
    ExpandNode(1);
    for (DNode* s = m_firstChild; s; s = s->m_nextSibling) {
        CString other;
        if (CompareNoCase(s->GetName(other), name) == 0)
            return s;
    }
    if (m_cacheUsers <= 0)
        CacheFiles(1);
    int n = m_database->FindChild(name, GetRecordNumber(), 1, nullptr);
    if (n < 0)
        return nullptr;
    for (int i = 0; i < m_files.GetCount(); ++i) {
        if (FileAt(i)->GetRecordNumber() == n)
            return FileAt(i);
    }
    // A file added without a handle gets one now, so that the list shows what the store holds.
    FNode* handle = nullptr;
    m_database->InsertCachedFile(this, n, name, &handle);
    return handle;
}

int DNode::MoveNode(DNode* dir)
{
    ExpandNode(1);
    return m_database->MoveNode(this, dir);
}

int DNode::MoveFileA(FNode* file)
{
    if (m_cacheUsers <= 0)
        CacheFiles(1);
    return m_database->MoveFileA(this, file);
}

int DNode::RemoveNodeRecord()
{
    return m_database->RemoveEntry(this);
}

int DNode::RemoveNode()
{
    if (GetFDirID() < 0)
        return 0; // the root stays
    ExpandNode(1);
    int everything = m_database->RemoveSubtreeRecords(GetRecordNumber(), false);
    PruneDeadChildren(this);
    if (!everything)
        return 0;
    Database* database = m_database;
    int record = GetRecordNumber();
    DNode* parent = m_parent;
    database->RemoveEntry(this);
    // Unlink whichever handle of the parent's chain names this directory; free it unless it is this.
    if (parent) {
        for (DNode* s = parent->m_firstChild; s; s = s->m_nextSibling) {
            if (s->GetRecordNumber() == record) {
                UnlinkFromChain(s);
                if (s != this)
                    FreeSubtree(s);
                break;
            }
        }
    }
    FreeSubtreeChildren(this);
    delete this;
    return 1;
}

int DNode::GetROFilesCount()
{
    return m_database->WithRecord(m_recordNumber, [](NodeRecord* r) { return r ? r->dataModeOrRO : 0; });
}

int DNode::AddItem(FileParams* params, int isFile)
{
    if (!params)
        return 0;
    if (!isFile)
        params->size = 0;
    params->embeddedSubheaders = 0;
    params->dataMode = isFile ? DM_GLOBAL : DM_NONE;
    params->familyID = m_database->GetFixedFamilyPtr()->GetID();
    // Directories made on the way start with a read-only count of 0 and no source.
    FileParams dirParams = *params;
    dirParams.sourcePath.Empty();
    dirParams.size = 0;
    dirParams.dataMode = DM_NONE;

    std::string path = params->sourcePath.Str();
    if (path.find('\\') == std::string::npos) {
        if (isFile) {
            FNode* out = nullptr;
            return AddFile(params, 0, &out, nullptr);
        }
        DNode* out = nullptr;
        return AddNode(params->name, &out, params->time);
    }
    std::lock_guard guard(m_database->RecordLock());
    int current = GetRecordNumber();
    if (path[0] == '\\') {
        current = m_database->GetRootNode()->GetRecordNumber();
        path.erase(0, 1);
    }
    while (!path.empty()) {
        size_t slash = path.find('\\');
        CString component(path.substr(0, slash));
        path = slash == std::string::npos ? std::string() : path.substr(slash + 1);
        if (component.IsEmpty())
            break;
        int n = m_database->FindChild(component, current, 0, nullptr);
        if (n < 0) {
            dirParams.name = component;
            int added = 0;
            n = m_database->AddEntry(current, &dirParams, 0, 0, &added);
            if (n < 0)
                return 0;
        }
        current = n;
    }
    if (isFile) {
        int added = 0;
        if (m_database->AddEntry(current, params, 1, 0, &added) < 0)
            return 0;
    }
    return 1;
}
