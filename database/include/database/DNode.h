#pragma once
// The handle of a directory record. Beyond AllNode it keeps two in-memory views that the host's tree
// and list views work on: the chain of subdirectory handles in name order (loaded by ExpandNode),
// and a cached, name-sorted list of file handles (held by CacheFiles). Both are sorted without
// regard to case; the list owns its handles and each subdirectory handle owns its own chain.
// The views are used from one thread at a time.
#include <database/AllNode.h>
#include <database/BalancedArray.h>
#include <database/FNode.h>

#include <vector>

struct FileParams;
class Family;
class FNode;

class DATABASE_API DNode : public AllNode {
    DECLARE_DYNAMIC(DNode)
public:
    DNode(long recordNumber, Database* database, DNode* parent, DNode* firstChild, DNode* nextSibling);
    // Releases the file list as its last user would; child handles are not freed.
    ~DNode() override;

    // Rename: 0 when a sibling directory has the name byte for byte, the name does not fit or this
    // is the root; the chain stays in name order.
    int SetName(CString& name) override;
    char GetType() override { return 'D'; }
    int HasRO() override { return GetROFilesCount() != 0; }

    // Nonzero: load the chain when empty (0 when there is no subdirectory). 0: free the chain.
    int ExpandNode(int flag);
    long GetSDirCount();
    DNode* GetSDirAt(long n);
    long GetPosition(DNode* child);
    int IsLast() { return m_nextSibling == nullptr; }
    WORD GetLevel();
    // The first subdirectory record, respectively the first child record, or -1.
    int HasSDirs();
    int HasItems();
    int GetDirID();
    void SetDirID(int id);

    // Nonzero: one more user (the first loads the list). 0: one user less (the last frees it); the
    // count never drops below 0.
    int CacheFiles(int flag);
    int GetFileCount() { return m_files.GetCount(); }
    FNode* GetFileAt(int i);
    int GetPosition(FNode* file);
    int RemoveFileAt(int i);
    // Deletes the files, cached or not, until one refuses. 1 when none is left.
    int DeleteFiles();

    int AddFile(FileParams* params, int update, FNode** out, Family* family);
    int AddFile(FNode* source, int update, FNode** out);
    int AddNode(CString& name, DNode** out, long time);
    // Copies a directory tree into this one; 0 for a copy into the source or below it.
    int AddNode(DNode* source, DNode** out);
    // Adds by a layout path; 0 at the first failure.
    int AddItem(FileParams* params, int isFile);
    AllNode* ValidateName(CString& name);

    // 0 when the directory is already here, a sibling has its name, or the move would put a
    // directory into its own subtree.
    int MoveNode(DNode* dir);
    int MoveFileA(FNode* file);
    int RemoveNodeRecord();
    // Deletes this directory and everything below; 1 when it is gone (the handle with it).
    int RemoveNode();
    int GetROFilesCount();

    // The views, for the layout's own operations.
    DNode* m_firstChild = nullptr;
    DNode* m_lastChild = nullptr;
    DNode* m_prevSibling = nullptr;
    DNode* m_nextSibling = nullptr;
    CBalancedObArray m_files;
    int m_cacheUsers = 0;
    int m_itemsValue = -1;
    int m_currentFile = -1;

    FNode* FileAt(int i) { return static_cast<FNode*>(m_files.ElementAt(i)); }
    // Drops handles of records that are no longer files of this directory.
    void DropDeadFiles();
    // Drops the handle of a removed record; `keep`, the handle a removal was called on, stays
    // allocated until the list goes.
    void DropFile(int record, FNode* keep);
    void FreeFileList();

private:
    std::vector<FNode*> m_zombies;
    bool m_listRegistered = false;
};
