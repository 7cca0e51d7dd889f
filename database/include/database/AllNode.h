#pragma once
// A light handle on one file or directory record of a layout: the owning layout, the handle of the
// parent directory and the record number, nothing else. Every accessor reads or writes the record
// under the layout's record lock; many handles may name one record and all see the same data.
// Destroying a handle never touches its record. After the record is removed a handle may only be
// deleted.
#include <database/Export.h>

#include <classlib/CObject.h>
#include <classlib/CString.h>

#include <cstdint>

class Database;
class DNode;

class DATABASE_API AllNode : public CObject {
    DECLARE_DYNAMIC(AllNode)
public:
    AllNode(Database* database, DNode* parent, int recordNumber);
    ~AllNode() override;

    // Writes the record's name through an update, so that the name indexes follow. 1, or 0 for a
    // name that does not fit the record (over 64 bytes) or for the root.
    virtual int SetName(CString& name);
    virtual char GetType();
    // Stored big-endian; for a file without embedded subheaders the source size follows.
    virtual void SetSize(int size);
    virtual int HasRO();

    CString& GetName(CString& name);
    int GetTime();
    void SetTime(int time);
    int GetLBN();
    void SetLBN(int lbn);
    long GetSize();
    BYTE GetAttributes();
    void SetAttributes(BYTE attributes);
    // The record's parent record number; -1 for the root.
    int GetFDirID();
    // The handle member, not the record.
    DNode* GetParent() { return m_parent; }
    BYTE GetTheLevel();
    void SetCDPlus(int flag);
    int IsCDPlus();
    // Names from the root down, separated by backslashes; empty for the root.
    CString& GetCompletePathInLayout(CString& path);

    // Read-only counts of a directory and the directories above it.
    void SetROFilesCount(int n);
    void AddROFiles(int n);
    void RemoveROFile();

    Database* GetDatabase() const { return m_database; }
    int GetRecordNumber() const { return m_recordNumber; }
    // For handles that walks and families reuse.
    void SetRecordNumber(int recordNumber) { m_recordNumber = recordNumber; }
    void SetParent(DNode* parent) { m_parent = parent; }

protected:
    Database* m_database;
    DNode* m_parent;
    int32_t m_recordNumber;
};
