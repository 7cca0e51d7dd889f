#pragma once
// The Joliet file system of one layout: lays the layout out as a session with an ISO 9660 primary
// volume and a Joliet volume, writes the session's file-system area into a temporary image, and
// reads an earlier Joliet session back into a layout. Made by the DLL's factories; the host deletes
// it through its virtual destructor.
#include "plugin/JolietPropertyContainer.h"

#include <volbuild/FileSystem.h>

#include <string>

class AllNode;
class DNode;
class FNode;
class CWriteTarget;

class JolietFileSys : public IsoFileSys {
    DECLARE_SERIAL(JolietFileSys)
public:
    // Owns a container of its own with the default settings.
    JolietFileSys();
    // Borrows the container in *containerSlot, or makes one, puts it there and owns it.
    JolietFileSys(Database* database, void** containerSlot, WORD a, int b);
    ~JolietFileSys() override;

    void Serialize(CArchive& ar) override;

    ISORETURN ImportFileSystem(CWnd* progress, DWORD sessionStart, TargetDevice* device) override;
    ISORETURN GenerateFileSystem(CVur* worker, int, CString imageFile) override;

    BOOL IsFileNameValid(CString& name) override;
    BOOL IsDirNameValid(CString& name) override;
    void MakeFileNameValid(CString& name) override;
    void MakeDirNameValid(CString& name) override;
    BOOL CanAddSubDir(WORD n) override { return n != 0; }
    DWORD EstimateFileSysSize() override;
    void SetFileSysType(FSysType type) override { m_fileSysType = type; }
    FSysType GetFileSysType() override { return m_fileSysType; }
    int GetNameMaxChars() override { return 64; }
    int LongNames() override { return 1; }
    int CheckIdentifierFiles() override;
    void LoadPropertySheet() override;
    CFileSystemProperties* GetFileSystemProperties() override { return m_joliet; }
    void SetSerializePropertyContainerFlag(int flag) override { m_serializeContainer = flag; }
    DWORD GetRequiredDiskSpace() const { return requiredDiskSpace; }

    // The steps of a generation, in the order GenerateFileSystem runs them.
    void ResetGenerationState();
    ISORETURN NumberAndSizeEntries(CVur* worker, int);
    ISORETURN AssignBlocksAndTracks(CVur* worker, BYTE* trackCount);
    ISORETURN WritePrimaryVolume(HANDLE image);
    ISORETURN WriteJolietVolume(CVur* worker, HANDLE image);

    // Pass-1 totals, for the host and its tests.
    DWORD GetDirBytes() const { return dirBytes; }
    DWORD GetPathTableSize() const { return pathTableSize; }
    DWORD GetPathTableBytes() const { return pathTableBytes; }
    DWORD GetPathTableOffset() const { return pathTableOffset; }
    DWORD GetTotalPaddedBytes() const { return m_totalPaddedBytes; }

private:
    // The steps of NumberAndSizeEntries, over the state it carries from entry to entry; each
    // returns ISO_OK to go on.
    struct EntryWalk;
    void CountRootDirectory(DNode* root);
    ISORETURN WalkEntries(EntryWalk& walk, DNode* root);
    ISORETURN StartDirectory(EntryWalk& walk, DNode* listed);
    void FollowListing(EntryWalk& walk, DNode* listed);
    ISORETURN SizeEntry(EntryWalk& walk, AllNode* entry);
    ISORETURN SizeFile(EntryWalk& walk, FNode* file);
    void CountPathTableRecord(const CString& name);
    // Adds the record to dirBytes and returns its size.
    uint32_t CountDirRecord(const CString& name, bool isFile);
    bool IsXaMode() { return m_joliet->GetDataMode() == DM_XA_FORM1; }

    JolietPropertyContainer* m_joliet = nullptr;
    FSysType m_fileSysType = FST_JOLIET;
    CString m_tempFileName;
    BOOL m_ownsContainer = FALSE;
    BOOL m_serializeContainer = TRUE;
    DWORD m_totalPaddedBytes = 0;
    std::string m_identifier; // one block for every file identifier that pass 1 sizes
};

// Name order of the generation: stems, then extensions, byte by byte; a "." at index 8 belongs to
// the stem.
int CompareIsoNames(const CString& a, const CString& b);
