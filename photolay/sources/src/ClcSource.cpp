/*
 * Presents a catalog file as numbered pictures with names, thumbnails and descriptions. The
 * constructor loads in a fixed order: open the file, find the root, read the entries, then match
 * them with INFO.INI and list the descriptions in the combo box. CatalogFile stays open afterwards
 * because GetThumbnail reads a bitmap from it on request, while sizes and dates come from the
 * image files in VELTRIX. Picture numbers given to the methods start at 1, the vector at 0.
 */
#include "sources/ClcSource.h"

#include "sources/IniText.h"

#include <classlib/CFile.h>
#include <classlib/Exceptions.h>

#include <io.h>
#include <sys/stat.h>

namespace {

// The open catalog, read through the class library's file.
class CatalogFile : public sources::ByteFile {
public:
    explicit CatalogFile(std::unique_ptr<CFile> file)
        : m_file(std::move(file))
        , m_length(m_file->GetLength())
    {
    }
    std::uint64_t Length() const override { return m_length; }
    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) override
    {
        if (offset > m_length || count > m_length - offset)
            return false;
        try {
            m_file->Seek(LONG(offset), CFile::begin);
            return m_file->Read(buffer, UINT(count)) == count;
        } catch (CException* e) {
            // The class library throws exceptions by pointer; Delete frees this one, and the
            // caller sees just a failed read.
            e->Delete();
            return false;
        }
    }

private:
    std::unique_ptr<CFile> m_file;
    // Declared after m_file, because its initial value is asked of the file already moved into
    // that member.
    std::uint64_t m_length;
};

class CatalogProgressRelay : public sources::CatalogProgress {
public:
    explicit CatalogProgressRelay(CSourceProgress* progress)
        : m_progress(progress)
    {
    }
    void Advance(int position, int range) override
    {
        if (m_progress)
            m_progress->Advance(position, range);
    }

private:
    CSourceProgress* m_progress;
};

} // namespace

CClcSource::CClcSource(const CString& catalogPath, CSourceHost& host)
    : m_host(host)
{
    m_nKind = kindCatalog;
    auto file = std::make_unique<CFile>();
    struct _stat st { };
    // On failure m_pFile stays null, which GetThumbnail tests; the members below are not filled
    // in.
    if (!file->Open(catalogPath, CFile::modeRead | CFile::shareExclusive | CFile::typeBinary)
        || _stat(catalogPath, &st) != 0)
        return;
    m_pFile = std::make_unique<CatalogFile>(std::move(file));
    m_tCatalogTime = long(st.st_ctime);
    m_strTypeName = host.LoadString(IDS_CATALOG_DISC);
    m_strMainFile = catalogPath;
    m_strMainFile.MakeUpper();
    m_strInfoFolder = ".";
    m_strInfoFile = catalogPath;
    const CString below = SetRootOf(catalogPath);
    m_strImageFolder = below + "VELTRIX\\";

    const std::unique_ptr<CSourceProgress> progress
        = host.StartProgress(host.LoadString(IDS_READING) + host.LoadString(IDS_CATALOG_DISC_LONG) + "...");
    CatalogProgressRelay relay(progress.get());
    sources::Catalog catalog = sources::ReadCatalog(*m_pFile, &relay);
    if (catalog.status == sources::CatalogStatus::UnknownFormat) {
        host.ShowText("Unknown format of catalog CLC file\n");
        return;
    }
    m_dwRiffSize = catalog.riffSize;
    m_dwFirstChunk = catalog.firstChunk;
    // At most 65,535 pictures are numbered; later chunks are not shown.
    if (catalog.entries.size() > 0xFFFF)
        catalog.entries.resize(0xFFFF);
    for (auto& entry : catalog.entries)
        m_entries.push_back(CClcEntry {CString(), std::move(entry)});
    m_nCount = WORD(m_entries.size());
    m_nMaxThumb = catalog.maxThumb;
    if (m_nCount == 0)
        return;
    ReadDescriptions(m_strRoot + below);
    if (CSourceCombo* combo = host.SourceCombo())
        FillDescriptionCombo(*combo);
}

CClcSource::~CClcSource()
{
    // The combo box is the host's, so its entries, which hold this source's picture numbers, are
    // cleared when the source goes.
    if (CSourceCombo* combo = m_host.SourceCombo()) {
        combo->Show(FALSE);
        combo->Reset();
    }
}

void CClcSource::ReadDescriptions(const CString& folder)
{
    CString path = folder + "UTILS\\INFO.INI";
    _finddata_t data {};
    // The trailing * lets the search find INFO.INI;1, whose part after the first 8 characters is
    // then added to the path.
    const intptr_t search = _findfirst(path + "*", &data);
    if (search == -1)
        return;
    _findclose(search);
    const CString found(data.name);
    if (found.GetLength() > 8)
        path += found.Mid(8); // a version suffix such as ;1
    std::string text;
    try {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::shareExclusive | CFile::typeBinary))
            return;
        // An INFO.INI is a few kilobytes a hundred pictures; a huge one is not a description file.
        const DWORD length = file.GetLength();
        if (length == 0 || length > (16u << 20))
            return;
        text.resize(length);
        // Read may deliver fewer bytes than asked for; the second resize drops the unfilled tail.
        text.resize(file.Read(text.data(), length));
    } catch (CException* e) {
        e->Delete();
        return;
    }
    sources::IniText ini(std::move(text));
    // Asking in catalog order suits the cursor of IniText; a picture without a line gets an empty
    // description.
    for (CClcEntry& e : m_entries)
        e.m_strDescription = CString(ini.Lookup(e.m_entry.name).c_str());
}

BOOL CClcSource::FillDescriptionCombo(CSourceCombo& combo)
{
    combo.Reset();
    BOOL added = FALSE;
    for (WORD n = 1; n <= m_nCount; ++n) {
        const CString& text = m_entries[n - 1].m_strDescription;
        if (text.IsEmpty())
            continue;
        // The combo box sorts its texts, so the picture number travels as item data; the index
        // says nothing about the picture.
        const int index = combo.AddString(text, n);
        if (index < 0) {
            combo.Reset();
            return FALSE;
        }
        if (!added)
            combo.Select(index);
        added = TRUE;
    }
    return added;
}

CDib* CClcSource::GetThumbnail(WORD n)
{
    if (!IsValidNumber(n) || !m_pFile)
        return nullptr;
    const pictures::Bytes dib = sources::ReadCatalogThumbnail(*m_pFile, m_entries[n - 1].m_entry);
    if (dib.empty())
        return nullptr;
    auto* thumb = new CDib(dib.data(), DWORD(dib.size()));
    if (thumb->IsEmpty()) {
        delete thumb;
        return nullptr;
    }
    return thumb;
}

BOOL CClcSource::GetImageName(WORD n, CString& name)
{
    if (!IsValidNumber(n))
        return FALSE;
    name = CString(m_entries[n - 1].m_entry.name.c_str());
    return TRUE;
}

int CClcSource::FindImage(const CString& name)
{
    // Stored names are upper-cased and the comparison is exact, so the caller must pass upper
    // case; of two equal names the first one's number is returned.
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].m_entry.name == name.Str())
            return int(i + 1);
    return -1;
}

int CClcSource::GetDiscProperty(int which, CString& out)
{
    switch (which) {
    case propName:
    case propSecondName: {
        // Mid(3) drops the drive part: D:\PHOTOS.CLC;1 becomes PHOTOS.CLC;1 and, without the
        // extension, PHOTOS;1. The search for .CLC works because the constructor upper-cased the
        // path.
        const CString rest = m_strMainFile.GetLength() > 3 ? m_strMainFile.Mid(3) : CString();
        const int clc = rest.Find(".CLC");
        out = clc < 0 ? rest : rest.Left(clc) + rest.Mid(clc + 4);
        return 0;
    }
    case propDate:
        return int(m_tCatalogTime);
    case propVolumeLabel:
        out = m_strVolumeLabel;
        return 0;
    default:
        return 0;
    }
}

DWORD CClcSource::GetImageSize(WORD n)
{
    return ImageFileSize(n);
}

long CClcSource::GetImageDate(WORD n)
{
    return ImageFileDate(n);
}

CString CClcSource::GetImageDescription(WORD n)
{
    return IsValidNumber(n) ? m_entries[n - 1].m_strDescription : CString();
}
