#pragma once
// The file-system objects Burnwell holds for a layout: FileSystem (the layout it lays out),
// IsoFileSys (the settings and generation state of an ISO 9660 file system, with the shared steps
// of generation) and the property containers that keep the settings. A plug-in derives its file
// system and container from these.
//
// One container: IsoFileSys keeps a pointer to the container that its derived class owns or
// borrows, and its settings accessors forward to it.
#include <volbuild/ImageFile.h>

#include <classlib/CArchive.h>
#include <classlib/CObject.h>
#include <classlib/CString.h>
#include <classlib/CTime.h>
#include <database/DataMode.h>

#include <windows.h>

class CVur;
class CWnd;
class Database;
class DiscDescriptorBase;
class FNode;
class TargetDevice;
struct tagTRACK_N_RESOURCE;

// Results of generation and import.
enum ISORETURN {
    ISO_OK = 0,
    ISO_CANCELLED = 1,
    ISO_FIXED_AFTER_BREAK = 2,
    ISO_INVALID_FSYS = 3,
    ISO_TRACK_UPDATE_FAILED = 4,
    ISO_TOO_MANY_TRACKS = 5,
    ISO_NO_TEMP_SPACE = 7,
    ISO_TEMP_CREATE_FAILED = 11,
    ISO_TEMP_WRITE_FAILED = 12,
    ISO_TRACK_OPEN_FAILED = 13,
};

enum FSysType { FST_NONE = 0, FST_ISO9660 = 1, FST_HFS = 2, FST_JOLIET = 3 };

// Where the dates of a volume's records come from.
enum USEDATE { UD_ORIGINAL = 0, UD_SPECIFIC = 1, UD_NOW = 2 };

class CFileSystemProperties : public CObject {
public:
    ~CFileSystemProperties() override = default;
    virtual void SetDefaultSettings() = 0;
    virtual void GetDefaultSettings() = 0;
    virtual void LoadPropertySheet() = 0;
};

// The settings of an ISO 9660 file system. Text setters cut to what the field of the volume
// descriptor holds (FieldChars); the defaults live in the registry under the current user,
// "Software\Veltrix\Burnwell\File Systems\<file-system name>".
class IsoPropertyContainer : public CFileSystemProperties {
public:
    IsoPropertyContainer();
    ~IsoPropertyContainer() override = default;

    void Initialize();
    void Serialize(CArchive& ar) override;

    void SetDefaultSettings() override;
    void GetDefaultSettings() override;
    virtual void SetFileSysType(FSysType type) { m_type = type; }
    virtual void SetVolumeLabelA(const CString& s) { m_volumeLabel = Cut(s, 32); }
    virtual void SetVolSetId(const CString& s) { m_volSetId = Cut(s, 128); }
    virtual void SetPubId(const CString& s) { m_pubId = Cut(s, 128); }
    virtual void SetPrepId(const CString& s) { m_prepId = Cut(s, 128); }
    virtual void SetAppId(const CString& s) { m_appId = Cut(s, 128); }
    virtual void SetCopyFileId(const CString& s) { m_copyFileId = Cut(s, 37); }
    virtual void SetAbstFileId(const CString& s) { m_abstFileId = Cut(s, 37); }
    virtual void SetBiblioFileId(const CString& s) { m_biblioFileId = Cut(s, 37); }
    virtual void SetLogicalBlockSize(WORD size) { m_blockSize = size; }
    virtual void SetDataMode(DataMode mode) { m_dataMode = mode; }
    virtual void SetSpecificDateType(USEDATE type) { m_dateType = type; }
    virtual void SetDateToUse(const CTime& t) { m_dateToUse = t; }
    virtual void SetCDPlusFlag(int flag) { m_cdPlus = flag; }
    virtual FSysType GetFileSysType() { return m_type; }
    virtual CString GetFileSysName() { return m_fileSysName; }
    virtual CString GetVolumeLabel() { return m_volumeLabel; }
    virtual CString GetVolSetId() { return m_volSetId; }
    virtual CString GetPubId() { return m_pubId; }
    virtual CString GetPrepId() { return m_prepId; }
    virtual CString GetAppId() { return m_appId; }
    virtual CString GetCopyFileId() { return m_copyFileId; }
    virtual CString GetAbstFileId() { return m_abstFileId; }
    virtual CString GetBiblioFileId() { return m_biblioFileId; }
    virtual WORD GetLogicalBlockSize() { return m_blockSize; }
    virtual DataMode GetDataMode() { return m_dataMode; }
    virtual USEDATE GetSpecificDateType() { return m_dateType; }
    virtual CTime GetDateToUse() { return m_dateToUse; }
    void LoadPropertySheet() override { }
    virtual void SetBootableFlag(int flag) { m_bootable = flag; }
    virtual int IsDiscBootable() { return m_bootable; }
    virtual void BootableFilesInDatabase(int flag) { m_bootFilesIn = flag; }
    virtual int AreBootableFilesInDatabase() { return m_bootFilesIn; }
    virtual void SetBootableDrive(int drive) { m_bootDrive = drive; }

    // Forbids changing the data mode and block size in the settings page (set by the host).
    int formatLocked = 0;

protected:
    void SetFileSysName(const CString& name) { m_fileSysName = name; }
    // Characters a descriptor field of `widthBytes` holds: one a byte here.
    virtual int FieldChars(int widthBytes) const { return widthBytes; }
    CString Cut(const CString& s, int widthBytes) const;

private:
    CString DefaultsKey();

    FSysType m_type = FST_ISO9660;
    CString m_fileSysName = "ISO 9660";
    CString m_volumeLabel, m_volSetId, m_pubId, m_prepId, m_appId, m_copyFileId, m_abstFileId, m_biblioFileId;
    WORD m_blockSize = 2048;
    DataMode m_dataMode = DM_MODE1;
    USEDATE m_dateType = UD_ORIGINAL;
    CTime m_dateToUse;
    int m_cdPlus = 0, m_bootable = 0, m_bootFilesIn = 0, m_bootDrive = 0;
};

class FileSystem : public CObject {
    DECLARE_SERIAL(FileSystem)
public:
    FileSystem() = default;
    explicit FileSystem(Database* database)
        : m_database(database)
    {
    }
    ~FileSystem() override = default;

    // Archives the layout as an object, so that a loaded file system has its layout back.
    void Serialize(CArchive& ar) override;

    virtual ISORETURN ImportFileSystem(CWnd*, DWORD, TargetDevice*) { return ISO_INVALID_FSYS; }
    virtual ISORETURN GenerateFileSystem(CVur*, int, CString) { return ISO_INVALID_FSYS; }
    virtual Database* GetDatabasePtr() { return m_database; }
    virtual ISORETURN ValidateFileSys(CWnd*) { return ISO_OK; }
    virtual CFileSystemProperties* GetFileSystemProperties() { return nullptr; }
    virtual void LoadPropertySheet() { }

    // Names: whether one may stand in the volume, and the nearest one that may (in place).
    virtual BOOL IsFileNameValid(CString&) { return TRUE; }
    virtual BOOL IsDirNameValid(CString&) { return TRUE; }
    virtual void MakeFileNameValid(CString&) { }
    virtual void MakeDirNameValid(CString&) { }
    virtual BOOL CanAddSubDir(WORD) { return TRUE; }
    virtual DWORD EstimateFileSysSize() { return 0; }
    virtual void SetFileSysType(FSysType) { }
    virtual FSysType GetFileSysType() { return FST_NONE; }
    virtual int GetNameMaxChars() { return 31; }
    virtual int LongNames() { return 0; }
    // 1 when a file that an identifier field names is missing from the root and the user was told.
    virtual int CheckIdentifierFiles() { return 0; }
    virtual void SetSerializePropertyContainerFlag(int) { }

protected:
    Database* m_database = nullptr;
    bool m_ownsDatabase = false; // a layout loaded with the file system dies with it
};

class IsoFileSys : public FileSystem {
    DECLARE_SERIAL(IsoFileSys)
public:
    IsoFileSys() = default;
    IsoFileSys(Database* database, void** containerSlot, WORD a, int b);
    ~IsoFileSys() override;

    // FileSystem's data, then the settings and the import flag.
    void Serialize(CArchive& ar) override;

    // Settings, forwarded to the container.
    virtual void SetLogicalBlockSize(WORD size);
    virtual WORD GetLogicalBlockSize();
    virtual void SetVolumeLabelA(const CString& s);
    virtual void SetPubId(const CString& s);
    virtual void SetPrepId(const CString& s);
    virtual void SetAppId(const CString& s);
    virtual void SetCopyFileId(const CString& s);
    virtual void SetAbstFileId(const CString& s);
    virtual void SetBiblioFileId(const CString& s);
    virtual void SetSpecificDateType(USEDATE type);
    virtual void SetDateToUse(const CTime& t);
    virtual void SetFSysImportFlag(int flag) { m_imported = flag; }
    virtual CString GetVolumeLabel();
    virtual CString GetPubId();
    virtual CString GetPrepId();
    virtual CString GetAppId();
    virtual CString GetCopyFileId();
    virtual CString GetAbstFileId();
    virtual CString GetBiblioFileId();
    virtual USEDATE GetSpecificDateType();
    virtual CTime GetDateToUse();
    virtual int IsFSysImported() { return m_imported; }
    virtual DWORD GetTempSpaceRequired() { return requiredDiskSpace; }

    DWORD GetStartLBN() const { return startLBN; }
    DWORD GetVolumeSpaceSize() const { return volumeSpaceSize; }
    DWORD GetFsBytes() const { return fsBytes; }

    // 0 without a layout or root, with a block size other than 512, 1024 or 2048, in Mode 2 XA
    // with a block size other than 2048, or with the Joliet path tables inside the fixed area.
    int IsIsoFileSysValid();
    // Looks for a file of that name in the root (case ignored); a missing one is reported with the
    // host's message `messageId` (%1 the name) and stops the check with 1.
    int CheckRootForFile(const CString& name, UINT messageId);
    static DWORD GetNumBlocksIn(DWORD bytes, DWORD unit) { return DWORD(volbuild::GetNumBlocksIn(bytes, unit)); }
    static DWORD CalcNextLBN(DWORD lbn, DWORD bytes, DWORD unit) { return lbn + GetNumBlocksIn(bytes, unit); }
    // Image offset of a session offset counted in 2048-byte sectors (2056 a sector in Mode 2 XA):
    // for a sector's first byte, where the sector begins, its subheader first in Mode 2 XA.
    DWORD GetActualFileByteCount(DWORD offset);
    // Closes a track: pads it to 300 sectors (a track under 4 seconds cannot be recorded), adds the
    // padding to the last file's, reports it in `addedBytes` and hands the track to the target.
    // 0 when there is no target or it refuses the track.
    int UpdatePadAndAddTrack(DWORD units, DWORD& addedBytes, int anyFile, FNode* last, tagTRACK_N_RESOURCE& record,
        CVur* worker, DataMode mode);
    // Writes the 8-byte subheader of a descriptor sector (last: the terminator) at the handle's
    // position, which moves on by 8; 0 on failure.
    int WriteVDXAHeader(HANDLE file, long& position, int last);

protected:
    void SetContainer(IsoPropertyContainer* container) { m_container = container; }
    bool IsXa() { return m_container && m_container->GetDataMode() == DM_XA_FORM1; }

    IsoPropertyContainer* m_container = nullptr;
    DWORD pathTableOffset = 24 * 2048;
    DWORD dirBytes = 0;
    DWORD pathTableBytes = 0;
    DWORD pathTableSize = 0;
    DWORD fsBytes = 0;
    DWORD passThroughValue = 0;
    DWORD requiredDiskSpace = 0;
    DWORD startLBN = 0;
    DWORD volumeSpaceSize = 0;
    int addVersion = 1;
    int m_imported = 0;
    WORD m_arg = 0;
};

// The ISO 9660 track padding: tracks shorter than this many sectors are padded up to it.
constexpr DWORD kMinTrackSectors = 300;
