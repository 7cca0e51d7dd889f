#pragma once
// The handle of a file record.
#include <database/AllNode.h>
#include <database/DataMode.h>

class Family;

class DATABASE_API FNode : public AllNode {
    DECLARE_DYNAMIC(FNode)
public:
    // The parent may be null: walks and families make file handles without one.
    FNode(Database* database, DNode* parent, long recordNumber);

    // Rename with a clash check among the parent's cached files (case-insensitive). 1, or 0 on a
    // clash or a name over 64 bytes. A handle outside a cached list is checked against the store.
    int SetName(CString& name) override;
    char GetType() override { return 'F'; }
    // Moves the family's totals and the layout's statistics with the size.
    void SetSize(int size) override;
    int HasRO() override { return IsNotDeletable(); }

    CString& GetSourcePath(CString& path);
    // PathRootOf of the source path, without building the path for every file of a folder.
    std::string GetSourceRoot();
    void SetSourcePath(CString& path);
    CString& GetVolumeLabel(CString& label);
    int GetVolID();
    Family* GetFamily();
    int SetFamily(Family* family);
    int SetPositionInFamily(int position);
    long GetPadding();
    void SetPadding(long padding);
    BYTE GetTrackNumber();
    // Tracks 1..99; any other track is refused and nothing changes.
    void SetTrackNumber(BYTE track);
    void SetFixedTrackNumber(BYTE track);
    int IsFixedTrackNumber();
    eCopyType GetCopyStatus();
    void SetCopyStatus(eCopyType status);
    DWORD GetPacketNumber();
    void SetPacketNumber(DWORD packet);
    void SetRealTimeFlag(int flag);
    int GetRealTimeFlag();
    void SetFileNumber(short number);
    short GetFileNumber();
    int IsOnRemovableMedia();
    int IsAlreadyOnFSys();
    // Moves the layout's statistics and the family's totals with the flag.
    void IsAlreadyOnFSys(int flag);
    int IsFixed();
    // 0 when done or already fixed, else the LBN of the fixed file whose blocks overlap.
    int SetFixedLBN(int lbn);
    // Read-only counts above move only when the mark changes.
    void SetNotDeletable(int flag);
    int IsNotDeletable();
    int HasEmbeddedSubheaders();
    void SetEmbeddedSubheadersFlag(int flag, long sourceSize);
    long GetSourceFileSize();
    DataMode GetDataMode();
    void SetDataMode(DataMode mode);
    int IsLastOnTrack() { return 1; }
    // Deletes the record; 0 when a protected not-deletable file refuses. The handle stays its
    // owner's to delete.
    int RemoveFile();

    // Index of this handle in its family's cached handles, written by the family.
    int m_familyPosition = 0;
};
