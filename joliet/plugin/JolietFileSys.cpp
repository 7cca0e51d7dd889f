/*
 * Sets up the Joliet file system object and its settings, answers the host's questions about
 * names, and supplies the name order for sorting. The settings container is either made here and
 * owned or borrowed through the host's slot; m_ownsContainer carries that choice from the
 * constructors to the destructor. Name checks and repairs go to the functions of namespace joliet,
 * with CString converted at this border.
 */
#include "plugin/JolietFileSys.h"
#include "plugin/JolietStrings.h"

#include "generation/Sizing.h"
#include "names/JolietFileName.h"

#include <burnwell/Strings.h>
#include <database/Database.h>

#include <string_view>

IMPLEMENT_SERIAL(JolietFileSys, IsoFileSys, 0)

JolietPropertyContainer::JolietPropertyContainer()
{
    Initialize();
}

void JolietPropertyContainer::Initialize()
{
    IsoPropertyContainer::Initialize();
    SetFileSysType(FST_JOLIET);
    CString name;
    // The literal stands in when the string resource cannot be loaded or is empty.
    if (!name.LoadString(IDS_FILE_SYSTEM_NAME) || name.IsEmpty())
        name = "Joliet";
    SetFileSysName(name);
}

JolietFileSys::JolietFileSys()
{
    m_joliet = new JolietPropertyContainer;
    m_ownsContainer = TRUE;
    m_joliet->GetDefaultSettings();
    SetContainer(m_joliet);
    SetLogicalBlockSize(2048);
    pathTableOffset = 49152;
    ResetGenerationState();
}

JolietFileSys::JolietFileSys(Database* database, void** containerSlot, WORD a, int b)
    : IsoFileSys(database, containerSlot, a, b)
{
    if (containerSlot && *containerSlot) {
        // The slot is a void pointer made from a CFileSystemProperties pointer, so it must go back
        // through that same type before the downcast. A direct cast would give a wrong address if
        // that base did not lie at the start of the object.
        m_joliet = static_cast<JolietPropertyContainer*>(static_cast<CFileSystemProperties*>(*containerSlot));
    } else {
        m_joliet = new JolietPropertyContainer;
        m_joliet->GetDefaultSettings();
        // The slot only lends the new container out. This object still deletes it, so the slot's
        // pointer ends with this object.
        if (containerSlot)
            *containerSlot = static_cast<CFileSystemProperties*>(m_joliet);
        m_ownsContainer = TRUE;
    }
    SetContainer(m_joliet);
    // Counted in sectors of 2048 bytes: b = 19 gives 24 * 2048 = 49152, the offset the default
    // constructor sets.
    pathTableOffset = DWORD(b + 5) * 2048;
    ResetGenerationState();
}

JolietFileSys::~JolietFileSys()
{
    // A borrowed container is left alive. After deleting its own, the object clears the base's
    // pointer too, before the base destructor runs.
    if (m_ownsContainer && m_joliet) {
        delete m_joliet;
        m_joliet = nullptr;
        SetContainer(nullptr);
    }
}

void JolietFileSys::ResetGenerationState()
{
    // pathTableOffset is not among these: it comes from the constructor and must outlast a reset.
    dirBytes = pathTableBytes = pathTableSize = fsBytes = 0;
    m_totalPaddedBytes = requiredDiskSpace = startLBN = 0;
}

void JolietFileSys::Serialize(CArchive& ar)
{
    // Nothing written here tells which branch ran, so loading needs the same flag setting as
    // storing.
    if (m_serializeContainer)
        IsoFileSys::Serialize(ar);
    else
        FileSystem::Serialize(ar);
}

BOOL JolietFileSys::IsFileNameValid(CString& name)
{
    return joliet::IsFileNameValid(name.Str());
}

BOOL JolietFileSys::IsDirNameValid(CString& name)
{
    return joliet::IsDirNameValid(name.Str());
}

void JolietFileSys::MakeFileNameValid(CString& name)
{
    if (joliet::IsPlainName(name.Str()))
        return; // most names of a folder: no copy to repair
    std::string s = name.Str();
    joliet::MakeFileNameValid(s);
    if (s != name.Str())
        name = CString(std::string_view(s));
}

void JolietFileSys::MakeDirNameValid(CString& name)
{
    if (joliet::IsPlainName(name.Str()))
        return; // most names of a folder: no copy to repair
    std::string s = name.Str();
    joliet::MakeDirNameValid(s);
    if (s != name.Str())
        name = CString(std::string_view(s));
}

DWORD JolietFileSys::EstimateFileSysSize()
{
    return joliet::EstimateFileSysSize(uint32_t(Database::GetTotalDirCount()), uint32_t(Database::GetTotalFileCount()));
}

int JolietFileSys::CheckIdentifierFiles()
{
    struct Check {
        CString text;
        bool underscored;
        UINT message;
    };
    // Publisher and preparer ids may be plain text; a leading "_" marks them as file names, and
    // without it they are skipped. The other three are taken as file names as they stand.
    const Check checks[] = {
        {GetPubId(), true, IDS_MISSING_PUBLISHER_FILE},
        {GetPrepId(), true, IDS_MISSING_PREPARER_FILE},
        {GetCopyFileId(), false, IDS_MISSING_COPYRIGHT_FILE},
        {GetAbstFileId(), false, IDS_MISSING_ABSTRACT_FILE},
        {GetBiblioFileId(), false, IDS_MISSING_BIBLIO_FILE},
    };
    for (const Check& c : checks) {
        if (c.text.IsEmpty())
            continue;
        if (c.underscored) {
            if (c.text[0] != '_')
                continue;
            // The mark is not part of the name: "_PUB.TXT" is looked up as "PUB.TXT". A result of
            // 1 stops the whole check, and any other goes on to the next id.
            if (CheckRootForFile(c.text.Mid(1), c.message) == 1)
                return ISO_CANCELLED;
        } else if (CheckRootForFile(c.text, c.message) == 1) {
            return ISO_CANCELLED;
        }
    }
    return ISO_OK;
}

int CompareIsoNames(const CString& a, const CString& b)
{
    // Views, not copies: the walks sort every directory with this. The dot is looked for in a
    // plain loop: a library call for each name of each comparison cost more than the comparison.
    auto split = [](std::string_view s, std::string_view& stem, std::string_view& ext) {
        size_t dot = 0;
        while (dot < s.size() && s[dot] != '.')
            ++dot;
        // The first dot divides, and the extension keeps it: "ABC.TXT" gives "ABC" and ".TXT".
        // With the dot at index 8, "ABCDEFGH.TXT" stays whole as the stem.
        if (dot == s.size() || dot == 8) {
            stem = s;
            ext = {};
        } else {
            stem = s.substr(0, dot);
            ext = s.substr(dot);
        }
    };
    auto compare = [](std::string_view x, std::string_view y) {
        const size_t n = x.size() < y.size() ? x.size() : y.size();
        for (size_t i = 0; i < n; ++i) {
            // Unsigned, so that bytes from 0x80 up sort behind ASCII.
            const unsigned char cx = x[i], cy = y[i];
            if (cx != cy)
                return cx < cy ? -1 : 1;
        }
        return x.size() == y.size() ? 0 : x.size() < y.size() ? -1 : 1;
    };
    std::string_view sa, ea, sb, eb;
    split(a.Str(), sa, ea);
    split(b.Str(), sb, eb);
    // Stems decide first, so "A.TXT" comes before "A-B.TXT", although "-" is a smaller byte than
    // ".".
    const int stems = compare(sa, sb);
    return stems != 0 ? stems : compare(ea, eb);
}
