/*
 * Holds the settings of an ISO 9660 volume, keeps them as per-user defaults in the registry and
 * stores them, with the layout database, in an MFC archive. IsoFileSys forwards its setters and
 * getters to the attached property container and falls back on fixed values when there is none.
 * Block size, data mode and date type are range checked when they are read back. The other methods
 * serve a recording: they check that the layout can be written, turn user data offsets into image
 * offsets, pad short tracks and write XA subheaders.
 */
#include "volbuild/FileSystem.h"
#include "volbuild/DiscReader.h"

#include <burnwell/CVur.h>
#include <burnwell/CWriteTarget.h>
#include <classlib/MessageBox.h>
#include <database/DNode.h>
#include <database/Database.h>
#include <database/FNode.h>

#include <ctime>

IMPLEMENT_SERIAL(FileSystem, CObject, 0)
IMPLEMENT_SERIAL(IsoFileSys, FileSystem, 0)

namespace {

constexpr const char* kDefaultsRoot = "Software\\Veltrix\\Burnwell\\File Systems\\";

void WriteString(HKEY key, const char* name, const CString& value)
{
    // The size counts the terminating null, as REG_SZ requires: a three-character label is stored
    // as 4 bytes.
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(LPCSTR(value)), DWORD(value.GetLength() + 1));
}

void WriteDword(HKEY key, const char* name, DWORD value)
{
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
}

// Leaves out untouched unless the value exists, is a REG_SZ and fits in 511 bytes.
bool ReadString(HKEY key, const char* name, CString& out)
{
    char buffer[512];
    // One byte is held back for the terminator set below, since registry strings may be stored
    // without one: 511 bytes read put it at index 511.
    DWORD type = 0, size = sizeof buffer - 1;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS
        || type != REG_SZ)
        return false;
    buffer[size] = 0;
    out = buffer;
    return true;
}

bool ReadDword(HKEY key, const char* name, DWORD& out)
{
    DWORD type = 0, size = 4, value = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS
        || type != REG_DWORD)
        return false;
    out = value;
    return true;
}

} // namespace

IsoPropertyContainer::IsoPropertyContainer()
{
    Initialize();
}

void IsoPropertyContainer::Initialize()
{
    m_type = FST_ISO9660;
    // The name is also the last part of the path that DefaultsKey builds, so changing it cuts off
    // defaults saved earlier.
    m_fileSysName = "ISO 9660";
    m_volumeLabel = m_volSetId = m_pubId = m_prepId = m_appId = "";
    m_copyFileId = m_abstFileId = m_biblioFileId = "";
    m_blockSize = 2048;
    m_dataMode = DM_MODE1;
    m_dateType = UD_ORIGINAL;
    m_dateToUse = CTime(std::time(nullptr));
    m_cdPlus = m_bootable = m_bootFilesIn = m_bootDrive = 0;
}

// Returns the longest prefix of s with at most FieldChars(widthBytes) characters, where a
// double-byte character counts as one. With a limit of 3, one single-byte character followed by
// three double-byte ones is cut after 1 + 2 + 2 = 5 bytes. A lead byte at the very end counts as
// one byte, so end can't pass the length.
CString IsoPropertyContainer::Cut(const CString& s, int widthBytes) const
{
    const int chars = FieldChars(widthBytes);
    // Cut on a character boundary of the multibyte code page.
    int end = 0;
    for (int n = 0; end < s.GetLength() && n < chars; ++n)
        end += IsDBCSLeadByte(BYTE(s[end])) && end + 1 < s.GetLength() ? 2 : 1;
    return s.Left(end);
}

CString IsoPropertyContainer::DefaultsKey()
{
    return CString(kDefaultsRoot) + m_fileSysName;
}

// GetDefaultSettings reads these same value names, so both lists must change together. m_cdPlus
// and the boot fields are not kept.
void IsoPropertyContainer::SetDefaultSettings()
{
    HKEY key = nullptr;
    if (RegCreateKeyA(HKEY_CURRENT_USER, DefaultsKey(), &key) != ERROR_SUCCESS)
        return;
    WriteString(key, "VolumeLabel", m_volumeLabel);
    WriteString(key, "VolumeSetId", m_volSetId);
    WriteString(key, "PublisherId", m_pubId);
    WriteString(key, "PreparerId", m_prepId);
    WriteString(key, "ApplicationId", m_appId);
    WriteString(key, "CopyrightFileId", m_copyFileId);
    WriteString(key, "AbstractFileId", m_abstFileId);
    WriteString(key, "BibliographicFileId", m_biblioFileId);
    WriteDword(key, "LogicalBlockSize", m_blockSize);
    WriteDword(key, "DataMode", DWORD(m_dataMode));
    WriteDword(key, "DateType", DWORD(m_dateType));
    WriteDword(key, "DateToUse", DWORD(m_dateToUse.GetTime()));
    RegCloseKey(key);
}

// Takes each value on its own: one that is absent, of the wrong type or rejected by its check
// leaves the member as it was, so the container must already be initialized.
void IsoPropertyContainer::GetDefaultSettings()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, DefaultsKey(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    CString s;
    if (ReadString(key, "VolumeLabel", s))
        SetVolumeLabelA(s);
    if (ReadString(key, "VolumeSetId", s))
        SetVolSetId(s);
    if (ReadString(key, "PublisherId", s))
        SetPubId(s);
    if (ReadString(key, "PreparerId", s))
        SetPrepId(s);
    if (ReadString(key, "ApplicationId", s))
        SetAppId(s);
    if (ReadString(key, "CopyrightFileId", s))
        SetCopyFileId(s);
    if (ReadString(key, "AbstractFileId", s))
        SetAbstFileId(s);
    if (ReadString(key, "BibliographicFileId", s))
        SetBiblioFileId(s);
    DWORD v = 0;
    if (ReadDword(key, "LogicalBlockSize", v) && volbuild::IsCdBlockSize(v))
        m_blockSize = WORD(v);
    if (ReadDword(key, "DataMode", v) && (v == DM_MODE1 || v == DM_XA_FORM1))
        m_dataMode = DataMode(v);
    // UD_NOW is taken as the highest date type; an enumerator added after it would be refused here
    // and in Serialize.
    if (ReadDword(key, "DateType", v) && v <= UD_NOW)
        m_dateType = USEDATE(v);
    if (ReadDword(key, "DateToUse", v))
        m_dateToUse = CTime(std::time_t(v));
    RegCloseKey(key);
}

// The archive holds no tags or version for these fields, so both branches must keep the same order
// and widths: eight strings, one WORD, then five DWORDs.
void IsoPropertyContainer::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_volumeLabel << m_volSetId << m_pubId << m_prepId << m_appId << m_copyFileId << m_abstFileId
           << m_biblioFileId;
        ar << WORD(m_blockSize) << DWORD(m_dataMode) << DWORD(m_dateType) << DWORD(m_dateToUse.GetTime());
        ar << DWORD(m_cdPlus) << DWORD(m_bootable);
    } else {
        // Reading into locals first means that an archive exception partway through leaves the
        // members as they were.
        CString label, set, pub, prep, app, copy, abst, biblio;
        ar >> label >> set >> pub >> prep >> app >> copy >> abst >> biblio;
        WORD bs = 0;
        DWORD mode = 0, type = 0, date = 0, cdPlus = 0, bootable = 0;
        ar >> bs >> mode >> type >> date >> cdPlus >> bootable;
        SetVolumeLabelA(label);
        SetVolSetId(set);
        SetPubId(pub);
        SetPrepId(prep);
        SetAppId(app);
        SetCopyFileId(copy);
        SetAbstFileId(abst);
        SetBiblioFileId(biblio);
        // An unusable block size keeps the present one, while an unknown data mode or date type
        // falls back to DM_MODE1 or UD_ORIGINAL.
        if (volbuild::IsCdBlockSize(bs))
            m_blockSize = bs;
        m_dataMode = mode == DM_XA_FORM1 ? DM_XA_FORM1 : DM_MODE1;
        m_dateType = type <= UD_NOW ? USEDATE(type) : UD_ORIGINAL;
        m_dateToUse = CTime(std::time_t(date));
        m_cdPlus = int(cdPlus);
        m_bootable = int(bootable);
    }
}

void FileSystem::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<const CObject*>(m_database);
    } else {
        CObject* loaded = nullptr;
        ar >> loaded;
        // The archive names the class to create, so the object may turn out not to be a Database;
        // the file system then ends up without one.
        Database* db = loaded && loaded->IsKindOf(RUNTIME_CLASS(Database)) ? static_cast<Database*>(loaded) : nullptr;
        if (loaded && !db)
            delete loaded;
        m_database = db;
        // A loaded database has no other owner, so this flag makes ~IsoFileSys delete it.
        m_ownsDatabase = db != nullptr;
    }
}

IsoFileSys::IsoFileSys(Database* database, void** containerSlot, WORD a, int)
    : FileSystem(database)
    , m_arg(a)
{
    // A void pointer has to be cast back to the type it was stored as, here CFileSystemProperties,
    // before the step down to the container; a direct cast could give a wrong address. An empty
    // slot leaves m_container at its default.
    if (containerSlot && *containerSlot)
        m_container = static_cast<IsoPropertyContainer*>(static_cast<CFileSystemProperties*>(*containerSlot));
}

IsoFileSys::~IsoFileSys()
{
    if (m_ownsDatabase)
        delete m_database;
}

void IsoFileSys::Serialize(CArchive& ar)
{
    FileSystem::Serialize(ar);
    // Nothing in the archive tells whether a container was stored, so the loading object needs one
    // exactly when the storing object had one.
    if (m_container)
        m_container->Serialize(ar);
    if (ar.IsStoring()) {
        ar << DWORD(m_imported);
    } else {
        DWORD imported = 0;
        ar >> imported;
        m_imported = int(imported);
    }
}

// Without a container the new value is dropped silently.
#define FORWARD_SET(name, type)                                                                                        \
    void IsoFileSys::name(type v)                                                                                      \
    {                                                                                                                  \
        if (m_container)                                                                                               \
            m_container->name(v);                                                                                      \
    }
// The third argument is what the getter returns when there is no container.
#define FORWARD_GET(name, type, none)                                                                                  \
    type IsoFileSys::name()                                                                                            \
    {                                                                                                                  \
        return m_container ? m_container->name() : none;                                                               \
    }
FORWARD_SET(SetLogicalBlockSize, WORD)
FORWARD_SET(SetVolumeLabelA, const CString&)
FORWARD_SET(SetPubId, const CString&)
FORWARD_SET(SetPrepId, const CString&)
FORWARD_SET(SetAppId, const CString&)
FORWARD_SET(SetCopyFileId, const CString&)
FORWARD_SET(SetAbstFileId, const CString&)
FORWARD_SET(SetBiblioFileId, const CString&)
FORWARD_SET(SetSpecificDateType, USEDATE)
FORWARD_SET(SetDateToUse, const CTime&)
FORWARD_GET(GetLogicalBlockSize, WORD, 2048)
FORWARD_GET(GetVolumeLabel, CString, CString())
FORWARD_GET(GetPubId, CString, CString())
FORWARD_GET(GetPrepId, CString, CString())
FORWARD_GET(GetAppId, CString, CString())
FORWARD_GET(GetCopyFileId, CString, CString())
FORWARD_GET(GetAbstFileId, CString, CString())
FORWARD_GET(GetBiblioFileId, CString, CString())
FORWARD_GET(GetSpecificDateType, USEDATE, UD_ORIGINAL)
FORWARD_GET(GetDateToUse, CTime, CTime())

int IsoFileSys::IsIsoFileSysValid()
{
    // A valid file system needs a root node, a container, an allowed block size and a path table
    // at byte 23 * 2048 = 47104 or later.
    Database* db = GetDatabasePtr();
    if (!db || !db->GetRootNode() || !m_container)
        return 0;
    const WORD bs = GetLogicalBlockSize();
    if (!volbuild::IsCdBlockSize(bs))
        return 0;
    // XA sectors are addressed by their 2048 user bytes, so no other block size will do, even one
    // that IsCdBlockSize admits.
    if (IsXa() && bs != 2048)
        return 0;
    // The primary volume takes the session's sectors up to 22.
    return pathTableOffset >= 23 * 2048 ? 1 : 0;
}

// Returns 1 only after warning the user that the root lacks the file; 0 means that it was found or
// that there is no root to search.
int IsoFileSys::CheckRootForFile(const CString& name, UINT messageId)
{
    Database* db = GetDatabasePtr();
    if (!db || !db->GetRootNode())
        return 0;
    if (db->FindFileNoCase(db->GetRootNode()->GetRecordNumber(), name) >= 0)
        return 0;
    CString text;
    AfxFormatString1(text, messageId, name);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return 1;
}

// Maps an offset in the user data to one in the image. With XA, offset 4096 is the start of sector
// 2 and gives 2 * 2056 = 4112, the place of the subheader and not of the data 8 bytes further on.
DWORD IsoFileSys::GetActualFileByteCount(DWORD offset)
{
    // A sector of a Mode 2 XA image begins with its subheader, which a writer puts there first.
    return DWORD(volbuild::SectorStart(offset / volbuild::kUserBytes, IsXa()) + offset % volbuild::kUserBytes);
}

// Brings a track up to kMinTrackSectors and hands it to the writer's target. Returns 1 only if the
// target takes it; addedBytes stays zero when no padding is needed or there is no target.
int IsoFileSys::UpdatePadAndAddTrack(
    DWORD units, DWORD& addedBytes, int, FNode* last, tagTRACK_N_RESOURCE& record, CVur* worker, DataMode mode)
{
    addedBytes = 0;
    CWriteTarget* target = worker ? worker->GetTarget() : nullptr;
    if (!target)
        return 0;
    // Padding is counted in image bytes, subheaders included: ten missing sectors add 20560 bytes
    // with XA and 20480 without.
    const DWORD unit = IsXa() ? volbuild::kXaSectorBytes : volbuild::kUserBytes;
    if (units < kMinTrackSectors)
        addedBytes = (kMinTrackSectors - units) * unit;
    // The pad is added to what the node already holds, so a second call for the same short track
    // would count it twice.
    if (last && addedBytes)
        last->SetPadding(last->GetPadding() + long(addedBytes));
    // addedBytes is a whole multiple of unit, so total comes to the larger of units and
    // kMinTrackSectors.
    const DWORD total = units + addedBytes / unit;
    return target->AddTrack(record, total, total * unit, int(mode), last) ? 1 : 0;
}

// Writes at the file's current position; position is only the caller's running count and moves on
// after a complete write.
int IsoFileSys::WriteVDXAHeader(HANDLE file, long& position, int last)
{
    const BYTE mode = last ? volbuild::submode::kLast : volbuild::submode::kDescriptor;
    // CD-ROM XA stores the 4-byte subheader twice, so the submode byte stands at offsets 2 and 6.
    const BYTE header[8] = {0, 0, mode, 0, 0, 0, mode, 0};
    DWORD written = 0;
    if (!WriteFile(file, header, 8, &written, nullptr) || written != 8)
        return 0;
    position += 8;
    return 1;
}
