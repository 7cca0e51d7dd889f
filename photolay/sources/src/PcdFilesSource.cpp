/*
 * Presents loose .pcd files, from a whole folder tree or a chosen list of names, as one numbered
 * set of images. The constructor splits the folder into a root and a relative part, then fills
 * m_entries through AddFolder and AddEntry; from then on image n is entry n - 1. Paths are rebuilt
 * as root, entry folder and entry name, so relative folders are kept with their trailing
 * backslash. Thumbnails are decoded from the file again at each request.
 */
#include "sources/PcdFilesSource.h"

#include <io.h>
#include <list>
#include <sys/stat.h>
#include <winnetwk.h>

namespace {

constexpr int kThumbWide = 124, kThumbWideHeight = 82, kThumbTallWidth = 61, kThumbTall = 92;

BOOL IsFolder(const CString& path)
{
    // _stat refuses a folder named with its trailing backslash, except a drive's root.
    CString name = path;
    if (name.GetLength() > 3 && name[name.GetLength() - 1] == '\\')
        name = name.Left(name.GetLength() - 1);
    struct _stat st { };
    return _stat(name, &st) == 0 && (st.st_mode & _S_IFDIR) != 0;
}

} // namespace

CPcdFilesSource::CPcdFilesSource(const CString& folder, const std::vector<CString>& names, CSourceHost& host)
    : m_host(host)
{
    CString f = folder;
    struct _stat st { };
    CString statName = f;
    if (statName.GetLength() > 3 && statName[statName.GetLength() - 1] == '\\')
        statName = statName.Left(statName.GetLength() - 1);
    // A bare drive such as D: is let through even when _stat fails on it; another path that fails
    // leaves the source without entries.
    if (_stat(statName, &st) != 0 && f.GetLength() != 2)
        return;
    m_nKind = kindPcdFiles;
    m_strTypeName = host.LoadString(IDS_PCD_FILE);
    m_strMainFile = f;
    m_strInfoFolder = ".";
    if (f.IsEmpty() || f[f.GetLength() - 1] != '\\')
        f += '\\';
    m_strRoot = RootOf(f);
    const CString relative
        = !m_strRoot.IsEmpty() && m_strRoot.GetLength() < f.GetLength() ? f.Mid(m_strRoot.GetLength()) : CString();
    m_strVolumeLabel = GetVolumeLabel(m_strRoot);
    m_dwSerial = GetVolumeSerial(m_strRoot);
    // A serial of 0x1234ABCD reads 1234-ABCD.
    m_strSerialText.Format("%.2X%.2X-%.2X%.2X", unsigned(m_dwSerial >> 24), unsigned((m_dwSerial >> 16) & 0xFF),
        unsigned((m_dwSerial >> 8) & 0xFF), unsigned(m_dwSerial & 0xFF));
    // No names means the whole folder. Otherwise a chosen folder is walked, and a chosen file is
    // taken whatever its extension.
    if (names.empty()) {
        AddFolder(relative);
    } else {
        for (const CString& name : names) {
            const CString path = m_strRoot + relative + name;
            if (IsFolder(path))
                AddFolder(relative + name + "\\");
            else if (_stat(path, &st) == 0)
                AddEntry(name, relative);
        }
    }
    if (m_entries.empty())
        return;
    m_nMaxThumb = 124;
    if (m_strRoot.GetLength() >= 2 && m_strRoot[1] == ':') {
        char remote[128] = {};
        DWORD size = sizeof remote;
        // This succeeds for a drive letter mapped to a network share, so a local drive leaves
        // m_strNetName as it was.
        if (WNetGetConnectionA(m_strRoot.Left(2), remote, &size) == NO_ERROR)
            m_strNetName = remote;
    }
}

void CPcdFilesSource::AddEntry(const CString& name, const CString& folder)
{
    // Image numbers are 16 bits: files past the 65,535th are not listed.
    if (m_entries.size() >= 0xFFFF)
        return;
    m_entries.push_back(CPcdFileEntry {name, folder});
    // The limit above keeps this cast exact.
    m_nCount = WORD(m_entries.size());
}

void CPcdFilesSource::AddFolder(const CString& relative)
{
    // A work list takes the place of recursion. Subfolders go to the front, so one branch is
    // finished before the next begins, and a folder's own files are listed before those of its
    // subfolders.
    std::list<CString> work {relative};
    while (!work.empty()) {
        const CString folder = work.front();
        work.pop_front();
        _finddata_t data {};
        const intptr_t search = _findfirst(m_strRoot + folder + "*.*", &data);
        if (search == -1)
            continue;
        do {
            // Names come in the ANSI character set already; they are kept as the system gives them.
            const CString name(data.name);
            // This drops the . and .. entries, which would lead the walk back into folders it has
            // already seen, along with other names that start with a dot.
            if (name.IsEmpty() || name[0] == '.')
                continue;
            struct _stat st { };
            if (_stat(m_strRoot + folder + name, &st) != 0)
                continue;
            if (st.st_mode & _S_IFDIR)
                work.push_front(folder + name + "\\");
            else if (name.GetLength() >= 4 && name.Right(4).CompareNoCase(".pcd") == 0)
                AddEntry(name, folder);
        } while (_findnext(search, &data) == 0);
        _findclose(search);
    }
}

CDib* CPcdFilesSource::GetThumbnail(WORD n)
{
    if (!IsValidNumber(n))
        return nullptr;
    const CPcdFileEntry& e = m_entries[n - 1];
    HPCDIMAGE image = nullptr;
    if (PcdOpenImage(m_strRoot + e.m_strFolder + e.m_strName, &image) != PCD_OK)
        return nullptr;
    BYTE info[PCD_IMAGE_INFO_SIZE];
    if (PcdReadImageInfo(image, info) != PCD_OK) {
        PcdCloseImage(image);
        // Each damaged file is reported once, however often its cell is painted.
        if (m_reported.insert(n).second)
            m_host.ShowMessage(IDS_PCD_IMAGE_ERROR, MB_ICONSTOP);
        return nullptr;
    }
    CDib full(image, PCD_RES_BASE16, PCD_FORMAT_PALETTE8, m_host.IsPaletteDisplay());
    // Closed before the check below, so a decode that gives nothing leaves no image open.
    PcdCloseImage(image);
    if (full.IsEmpty())
        return nullptr;
    const BOOL wide = full.Width() > full.Height();
    // A zero biClrUsed means a full table, 256 entries at 8 bits; above 8 bits there is no table
    // to hand on.
    const int colours = full.m_nBitCount <= 8
        ? int(full.m_pHeader->biClrUsed ? full.m_pHeader->biClrUsed : 1u << full.m_nBitCount)
        : 0;
    // A wide picture gets 124 by 82, a tall or square one 61 by 92. The caller owns the result.
    auto* thumb = new CDib(wide ? kThumbWide : kThumbTallWidth, wide ? kThumbWideHeight : kThumbTall,
        int(full.m_nBitCount), full.m_pInfo->bmiColors, colours);
    if (thumb->IsEmpty()) {
        delete thumb;
        return nullptr;
    }
    thumb->StretchFrom(full);
    return thumb;
}

BOOL CPcdFilesSource::GetImageName(WORD n, CString& name)
{
    if (!IsValidNumber(n))
        return FALSE;
    name = m_entries[n - 1].m_strFolder + m_entries[n - 1].m_strName;
    return TRUE;
}

// Expects the form GetImageName gives, folder part included, and returns the 1-based number, or 0
// when nothing matches.
int CPcdFilesSource::FindImage(const CString& name)
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].m_strFolder + m_entries[i].m_strName == name)
            return int(i + 1);
    return 0;
}

int CPcdFilesSource::GetDiscProperty(int which, CString& out)
{
    switch (which) {
    case propName:
    case propSecondName:
        out = m_strSerialText;
        return 0;
    case propVolumeLabel:
        out = m_strVolumeLabel;
        return 0;
    default:
        return 0;
    }
}

DWORD CPcdFilesSource::GetImageSize(WORD n)
{
    return ImageFileSize(n);
}

long CPcdFilesSource::GetImageDate(WORD n)
{
    return ImageFileDate(n);
}
