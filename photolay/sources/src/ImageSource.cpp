/*
 * Holds what the sources have in common and picks the right one for a folder. SetRootOf splits a
 * path into the root and the folder below it; StatImage then joins the root, the image folder and
 * a name from the derived class to look up size and date. DetectSource looks for the marker file
 * of each kind and creates the matching object.
 */
#include "sources/ImageSource.h"

#include "sources/ClcSource.h"
#include "sources/PhotoCdSource.h"
#include "sources/StockLibSource.h"

#include <common/PathRoot.h>

#include <io.h>
#include <sys/stat.h>

CString RootOf(const CString& path)
{
    return CString(PathRootOf(path.Str()).c_str());
}

CString GetVolumeLabel(const CString& path)
{
    char label[260] = {};
    if (!GetVolumeInformationA(RootOf(path), label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0))
        return CString();
    return CString(label);
}

DWORD GetVolumeSerial(const CString& path)
{
    DWORD serial = 0;
    if (!GetVolumeInformationA(RootOf(path), nullptr, 0, &serial, nullptr, nullptr, nullptr, 0))
        return 0;
    return serial;
}

CString CImageSource::SetRootOf(const CString& path)
{
    m_strRoot = RootOf(path);
    m_strVolumeLabel = GetVolumeLabel(m_strRoot);
    m_dwSerial = GetVolumeSerial(m_strRoot);
    if (m_strRoot.IsEmpty() || m_strRoot.GetLength() >= path.GetLength())
        return CString();
    CString below = path.Mid(m_strRoot.GetLength());
    const int slash = below.ReverseFind('\\');
    return slash < 0 ? CString() : below.Left(slash + 1);
}

BOOL CImageSource::StatBelowRoot(const CString& relative, DWORD& size, long& created) const
{
    struct _stat st { };
    if (_stat(m_strRoot + relative, &st) != 0)
        return FALSE;
    size = DWORD(st.st_size);
    created = long(st.st_ctime);
    return TRUE;
}

BOOL CImageSource::StatImage(WORD n, DWORD& size, long& created)
{
    // Cleared first, so that ImageFileSize and ImageFileDate return 0 when the number or the file
    // is not found.
    size = 0;
    created = 0;
    CString name;
    return GetImageName(n, name) && StatBelowRoot(m_strImageFolder + name, size, created);
}

DWORD CImageSource::ImageFileSize(WORD n)
{
    DWORD size;
    long created;
    StatImage(n, size, created);
    return size;
}

long CImageSource::ImageFileDate(WORD n)
{
    DWORD size;
    long created;
    StatImage(n, size, created);
    return created;
}

// The first kind found wins, in the order catalog, stock library, Photo CD. path is replaced by
// the marker file only on success, and the caller owns the object in *ppSource; with ppSource null
// the kind alone is determined.
int DetectSource(CString& path, CImageSource** ppSource, CSourceHost& host)
{
    if (ppSource)
        *ppSource = nullptr;
    struct _stat st { };
    int kind = kindNone;
    CString found;
    _finddata_t data {};
    // The last * also admits a version suffix such as ;1 after the extension.
    const intptr_t search = _findfirst(path + "*.CLC*", &data);
    if (search != -1) {
        _findclose(search);
        CString name(data.name);
        name.MakeLower();
        found = path + name;
        if (_stat(found, &st) == 0)
            kind = kindCatalog;
    }
    if (kind == kindNone && _stat(path + "LIBRARY\\MPBMP.DBF", &st) == 0) {
        found = path + "LIBRARY\\MPBMP.DBF";
        kind = kindStockLibrary;
    }
    if (kind == kindNone && _stat(path + "PHOTO_CD\\INFO.PCD", &st) == 0) {
        found = path + "PHOTO_CD\\INFO.PCD";
        kind = kindPhotoCd;
    }
    if (kind == kindNone)
        return kind;
    if (ppSource) {
        switch (kind) {
        case kindCatalog:
            *ppSource = new CClcSource(found, host);
            break;
        case kindStockLibrary:
            *ppSource = new CStockLibSource(found, host);
            break;
        // Photo CD takes the folder and not the file found, which is why path is overwritten only
        // after this switch.
        default:
            *ppSource = new CPhotoCdSource(path, host.ThumbnailSizeOption() == 3, host);
            break;
        }
    }
    path = found;
    return kind;
}
