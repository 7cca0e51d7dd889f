// The in-memory views of directories: subdirectory chains and cached file lists, kept in step with
// adds and moves, and lookups by layout path through them.
#include <database/Database.h>

#include "NameOrder.h"
#include "NodeRecord.h"
#include "RecordManager.h"
#include "Walks.h"

#include <database/DNode.h>
#include <database/FNode.h>

#include <algorithm>

namespace {

struct NamedRecord {
    CString name;
    int record;
};

// Sorted case-blind, stable, and with names equal that way listed once (the first in index order).
void SortAndDropTwins(std::vector<NamedRecord>& entries)
{
    std::stable_sort(entries.begin(), entries.end(),
        [](const NamedRecord& a, const NamedRecord& b) { return CompareNoCase(a.name, b.name) < 0; });
    // unique compares neighbours only, so it relies on the sort above having brought equal names
    // together.
    entries.erase(std::unique(entries.begin(), entries.end(),
                      [](const NamedRecord& a, const NamedRecord& b) { return CompareNoCase(a.name, b.name) == 0; }),
        entries.end());
}

CString NameOf(AllNode* node)
{
    CString name;
    node->GetName(name);
    return name;
}

// Puts a handle into a parent's chain before the first sibling whose name compares greater.
void LinkInOrder(DNode* parent, DNode* child, const CString& name)
{
    // Ends as the last sibling that does not compare greater, or null if the child goes first, so
    // a sibling of equal name stays ahead of the new one. The child's sibling links are
    // overwritten below: it must have left its old chain by now.
    DNode* after = nullptr;
    for (DNode* s = parent->m_firstChild; s; s = s->m_nextSibling) {
        if (CompareNoCase(NameOf(s), name) > 0)
            break;
        after = s;
    }
    child->m_prevSibling = after;
    child->m_nextSibling = after ? after->m_nextSibling : parent->m_firstChild;
    if (child->m_nextSibling)
        child->m_nextSibling->m_prevSibling = child;
    else
        parent->m_lastChild = child;
    if (after)
        after->m_nextSibling = child;
    else
        parent->m_firstChild = child;
    child->SetParent(parent);
}

} // namespace

// Takes a handle out of its chain without freeing it. The parent's first and last pointers change
// only if they point at this very handle, so a handle that is in no chain passes through unharmed.
// The parent pointer of the handle itself stays as it was.
void UnlinkFromChain(DNode* node)
{
    DNode* parent = node->GetParent();
    if (node->m_prevSibling)
        node->m_prevSibling->m_nextSibling = node->m_nextSibling;
    else if (parent && parent->m_firstChild == node)
        parent->m_firstChild = node->m_nextSibling;
    if (node->m_nextSibling)
        node->m_nextSibling->m_prevSibling = node->m_prevSibling;
    else if (parent && parent->m_lastChild == node)
        parent->m_lastChild = node->m_prevSibling;
    node->m_prevSibling = node->m_nextSibling = nullptr;
}

// Names are copied out under the lock, so callers can sort and compare them after it is released
// without holding pointers into the records.
std::vector<NamedRecordRef> Database::NamedChildren(int directory, char type)
{
    std::lock_guard guard(m_recordLock);
    std::vector<NamedRecordRef> out;
    for (int n : ChildRecords(directory, type)) {
        const NodeRecord* r = RecordPtr(n);
        out.push_back({CString(r->name), n});
    }
    return out;
}

// Loads the chain of subdirectory handles once; a non-null m_firstChild is the sign that this has
// happened. Returns 1 if there are subdirectories, else 0. A directory without any never gets that
// sign and is looked up again on each call.
int Database::ExpandNode(DNode* directory)
{
    if (directory->m_firstChild)
        return 1;
    std::vector<NamedRecordRef> found = NamedChildren(directory->GetRecordNumber(), 'D');
    std::vector<NamedRecord> entries;
    entries.reserve(found.size());
    for (auto& f : found)
        entries.push_back({f.name, f.record});
    if (entries.empty())
        return 0;
    SortAndDropTwins(entries);
    DNode* previous = nullptr;
    for (const NamedRecord& e : entries) {
        auto* child = new DNode(e.record, this, directory, nullptr, nullptr);
        child->m_prevSibling = previous;
        if (previous)
            previous->m_nextSibling = child;
        else
            directory->m_firstChild = child;
        previous = child;
    }
    directory->m_lastChild = previous;
    return 1;
}

// Makes sure a subdirectory record has a handle below parent and gives that handle in out. The
// return value is the head of the chain, not the handle.
DNode* Database::LinkSubdirectory(DNode* parent, int record, DNode** out)
{
    // Must precede the linking: a single child put into an unloaded chain would set m_firstChild,
    // and ExpandNode would then take the chain as complete and leave the other subdirectories out.
    ExpandNode(parent);
    CString name;
    {
        std::lock_guard guard(m_recordLock);
        const NodeRecord* r = RecordPtr(record);
        name = r ? CString(r->name) : CString();
    }
    for (DNode* s = parent->m_firstChild; s; s = s->m_nextSibling) {
        // The expansion may already have made a handle for this record. A match by name alone
        // gives out the handle of another record, in keeping with the rule that a chain lists
        // equal names once.
        if (s->GetRecordNumber() == record || CompareNoCase(NameOf(s), name) == 0) {
            if (out)
                *out = s;
            return parent->m_firstChild;
        }
    }
    auto* child = new DNode(record, this, parent, nullptr, nullptr);
    LinkInOrder(parent, child, name);
    if (out)
        *out = child;
    return parent->m_firstChild;
}

void Database::RefreshChain(DNode* directory)
{
    // Records added below an expanded directory by record operations (a tree copy merged into it)
    // get their handles; an unexpanded directory loads them when it is expanded.
    if (!directory->m_firstChild)
        return;
    for (const NamedRecordRef& e : NamedChildren(directory->GetRecordNumber(), 'D')) {
        bool present = false;
        // The name is compared as well as the number, because ExpandNode gives no handle to a
        // twin; by number alone that twin would be added here.
        for (DNode* s = directory->m_firstChild; s && !present; s = s->m_nextSibling)
            present = s->GetRecordNumber() == e.record || CompareNoCase(NameOf(s), e.name) == 0;
        if (!present)
            LinkInOrder(directory, new DNode(e.record, this, directory, nullptr, nullptr), e.name);
    }
    // Handles just linked have no children loaded, so for them the call returns at once.
    for (DNode* s = directory->m_firstChild; s; s = s->m_nextSibling)
        RefreshChain(s);
}

// Fills the file list of a directory in name order. It appends and does not clear, so the list has
// to be empty beforehand or files would appear twice. The record lock is taken again inside
// NamedChildren, which requires it to be re-entrant.
int Database::CacheFiles(DNode* directory)
{
    std::lock_guard guard(m_recordLock);
    std::vector<NamedRecordRef> found = NamedChildren(directory->GetRecordNumber(), 'F');
    if (found.empty())
        return 0;
    std::vector<NamedRecord> entries;
    entries.reserve(found.size());
    for (auto& f : found)
        entries.push_back({f.name, f.record});
    SortAndDropTwins(entries);
    CBalancedObArray& list = directory->m_files;
    for (const NamedRecord& e : entries)
        list.SetAtGrow(list.GetCount(), new FNode(this, directory, e.record));
    // -1 means that no file was current; the middle one is then chosen, index 2 of 5 files or
    // index 1 of 4. An index set earlier is kept.
    if (directory->m_currentFile == -1)
        directory->m_currentFile = (list.GetCount() - 1) / 2;
    return 1;
}

// Adds a handle to a loaded file list at its place by name, or gives out the one already there
// under that name. With no users of the list it does nothing and leaves out untouched, so callers
// set their pointer to null first.
void Database::InsertCachedFile(DNode* directory, int record, const CString& name, FNode** out)
{
    if (directory->m_cacheUsers <= 0)
        return;
    CBalancedObArray& list = directory->m_files;
    // The binary search needs the list in CompareNoCase order. Putting d into a, c, e: mid 1 is c,
    // so lo becomes 2; mid 2 is e, so hi becomes 2, and d goes in at index 2.
    int lo = 0, hi = list.GetCount();
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        int c = CompareNoCase(NameOf(directory->FileAt(mid)), name);
        if (c == 0) {
            if (out)
                *out = directory->FileAt(mid);
            return;
        }
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    auto* file = new FNode(this, directory, record);
    list.InsertAt(lo, file);
    directory->m_currentFile = lo;
    if (out)
        *out = file;
}

// Moves a directory with all below it by changing one record's parent and relinking its handle.
// Returns 0, with nothing moved, if either handle is null, the source is the root or has no
// parent, it is there already, or the name is taken in the target.
int Database::MoveNode(DNode* target, DNode* source)
{
    if (!target || !source || source == m_root || source->GetFDirID() < 0)
        return 0;
    // Into itself or below itself would cut the subtree off the root.
    if (IsBelow(target->GetRecordNumber(), source->GetRecordNumber()))
        return 0;
    // Loaded while the record still names its old parent. After the update the expansion would
    // make a second handle for the source.
    ExpandNode(target);
    if (source->GetFDirID() == target->GetRecordNumber())
        return 0;
    CString name = NameOf(source);
    for (DNode* s = target->m_firstChild; s; s = s->m_nextSibling) {
        if (CompareNoCase(NameOf(s), name) == 0)
            return 0;
    }
    std::lock_guard guard(m_recordLock);
    int count = source->GetROFilesCount();
    if (count) {
        // A handle for this step only, since the source may have no parent handle to count on.
        DNode oldParent(source->GetFDirID(), this, nullptr, nullptr, nullptr);
        oldParent.AddROFiles(-count);
        target->AddROFiles(count);
    }
    NodeRecord r = *RecordPtr(source->GetRecordNumber());
    r.parent = target->GetRecordNumber();
    m_store->UpdateRecord(source->GetRecordNumber(), &r);
    // Comes before LinkInOrder, which overwrites the sibling links; the old neighbours would
    // otherwise keep pointing at the source.
    if (source->GetParent())
        UnlinkFromChain(source);
    LinkInOrder(target, source, name);
    return 1;
}

int Database::MoveFileA(DNode* target, FNode* file)
{
    if (!target || !file)
        return 0;
    std::lock_guard guard(m_recordLock);
    CString name = NameOf(file);
    int n = file->GetRecordNumber();
    for (int i = 0; i < target->m_files.GetCount(); ++i) {
        if (CompareNoCase(NameOf(target->FileAt(i)), name) == 0)
            return 0;
    }
    int oldParentRecord = file->GetFDirID();
    if (oldParentRecord == target->GetRecordNumber())
        return 0;
    DNode* oldParent = file->GetParent();
    if (oldParent) {
        int at = oldParent->GetPosition(file);
        if (at >= 0) {
            oldParent->m_files.RemoveAt(at);
            // Keeps the current index inside the shortened list: with 3 files and index 2, it
            // becomes 1. Removing the only file gives -1, the value for no current file.
            if (oldParent->m_currentFile >= oldParent->m_files.GetCount())
                oldParent->m_currentFile = oldParent->m_files.GetCount() - 1;
        }
    }
    if (m_notDeletable.count(n)) {
        DNode old(oldParentRecord, this, nullptr, nullptr, nullptr);
        old.RemoveROFile();
        target->AddROFiles(1);
    }
    NodeRecord r = *RecordPtr(n);
    r.parent = target->GetRecordNumber();
    m_store->UpdateRecord(n, &r);
    // Other loaded lists of the old directory drop their handle for the file.
    for (DNode* d : CachedListsOf(oldParentRecord)) {
        // The file's own parent gave up the handle above.
        if (d != oldParent)
            d->DropFile(n, file);
    }
    file->SetParent(target);
    // Finds the place after the last name that does not compare greater, which keeps the list in
    // the order InsertCachedFile searches by.
    int lo = 0;
    while (lo < target->m_files.GetCount() && CompareNoCase(NameOf(target->FileAt(lo)), name) <= 0)
        ++lo;
    target->m_files.InsertAt(lo, file);
    target->m_currentFile = lo;
    return 1;
}

DNode* Database::GetTheNode(CString& path)
{
    if (!m_root)
        return nullptr;
    ExpandNode(m_root);
    std::string p = path.Str();
    auto child = [this](DNode* d, const std::string& name) -> DNode* {
        ExpandNode(d);
        for (DNode* s = d->m_firstChild; s; s = s->m_nextSibling) {
            if (CompareNoCase(NameOf(s), name.c_str()) == 0)
                return s;
        }
        return nullptr;
    };
    if (p.find('\\') == std::string::npos)
        return p.empty() ? nullptr : child(m_root, p);
    size_t start = p.find_first_not_of('\\');
    DNode* current = m_root;
    while (start != std::string::npos && start < p.size()) {
        size_t slash = p.find('\\', start);
        std::string component = p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (component.empty())
            break;
        current = child(current, component);
        if (!current)
            return nullptr;
        ExpandNode(current);
        start = slash == std::string::npos ? std::string::npos : slash + 1;
    }
    return current;
}

// Splits the path at its last backslash, so a\b\c.txt is sought as c.txt in directory a\b, and a
// bare name in the root. The handle returned belongs to the directory's file list and must not be
// deleted by the caller.
FNode* Database::GetFile(CString& path)
{
    if (!m_root)
        return nullptr;
    std::string p = path.Str();
    size_t first = p.find_first_not_of('\\');
    if (first == std::string::npos)
        return nullptr;
    p.erase(0, first);
    size_t last = p.rfind('\\');
    DNode* directory = m_root;
    if (last != std::string::npos) {
        CString dirPath(p.substr(0, last));
        directory = GetTheNode(dirPath);
        if (!directory)
            return nullptr;
    }
    std::string name = p.substr(last == std::string::npos ? 0 : last + 1);
    bool cachedHere = false;
    if (directory->m_cacheUsers <= 0) {
        // The list has to be loaded even if the file turns out to be new, because InsertCachedFile
        // ignores a directory whose list has no users.
        directory->CacheFiles(1);
        cachedHere = true;
    }
    for (int i = 0; i < directory->m_files.GetCount(); ++i) {
        if (CompareNoCase(NameOf(directory->FileAt(i)), name.c_str()) == 0)
            return directory->FileAt(i);
    }
    // A file added without a handle gets one in the list now.
    int record = FindFileNoCase(directory->GetRecordNumber(), CString(name));
    if (record >= 0) {
        FNode* handle = nullptr;
        InsertCachedFile(directory, record, CString(name), &handle);
        if (handle)
            return handle;
    }
    // Only a miss gives the list back, and only if it was loaded here. After a hit it stays
    // loaded, since the handle returned lives in it.
    if (cachedHere && last != std::string::npos)
        directory->CacheFiles(0);
    return nullptr;
}
