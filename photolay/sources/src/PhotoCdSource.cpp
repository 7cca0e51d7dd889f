/*
 * Presents a Photo CD through its INFO.PCD and its overview file. The constructor reads and checks
 * the disc information, opens the overview, sets its resolution and takes over the image count
 * last, so a step that fails returns before the count is set. The overview stays open for the
 * object's life and GetThumbnail draws from it, while image names are computed from the number
 * alone.
 */
#include "sources/PhotoCdSource.h"

#include <cstdlib>
#include <cstring>

CPhotoCdSource::CPhotoCdSource(const CString& path, BOOL bLargeThumbnails, CSourceHost& host)
    : m_host(host)
{
    const CString below = SetRootOf(path);
    const CString folder = m_strRoot + below;
    m_nKind = kindPhotoCd;
    // The signature is compared as eight raw bytes, with no terminator expected.
    if (PcdReadDiscInfo(folder + "PHOTO_CD\\INFO.PCD", &m_discInfo) != PCD_OK
        || std::memcmp(m_discInfo.signature, "PHOTO_CD", 8) != 0) {
        m_host.ShowMessage(IDS_PCD_DISC_ERROR, MB_ICONSTOP);
        return;
    }
    m_strTypeName = host.LoadString(IDS_KODAK_PHOTOCD);
    m_strMainFile = folder + "PHOTO_CD\\overview.pcd";
    m_strInfoFolder = "PHOTO_CD\\";
    m_strInfoFile = "INFO.PCD";
    m_strImageFolder = below + "PHOTO_CD\\IMAGES\\";
    m_discInfo.unused22[0] = 0; // the serial reads as a terminated text
    if (PcdOpenOverview(m_strMainFile, &m_hOverview) != PCD_OK) {
        m_hOverview = nullptr;
        m_host.ShowMessage(IDS_PCD_OVERVIEW_ERROR, MB_ICONSTOP);
        return;
    }
    if (SetThumbnailQuality(bLargeThumbnails ? 1 : 0) != 0)
        return;
    m_nCount = m_discInfo.imageCount;
    if (m_nCount != 0)
        m_nMaxThumb = 96;
}

CPhotoCdSource::~CPhotoCdSource()
{
    // The destructor also runs after a constructor that returned early, when there may be no
    // handle to close.
    if (m_hOverview)
        PcdCloseOverview(m_hOverview);
}

CDib* CPhotoCdSource::GetThumbnail(WORD n)
{
    if (!IsValidNumber(n) || !m_hOverview)
        return nullptr;
    auto* dib = new CDib(m_hOverview, n, m_host.IsPaletteDisplay());
    if (dib->IsEmpty()) {
        delete dib;
        return nullptr;
    }
    return dib;
}

BOOL CPhotoCdSource::GetImageName(WORD n, CString& name)
{
    if (!IsValidNumber(n))
        return FALSE;
    name.Format("IMG%.4d.PCD", int(n));
    return TRUE;
}

int CPhotoCdSource::FindImage(const CString& name)
{
    if (name.GetLength() < 4 || name.Left(3) != "img")
        return -1;
    // atoi stops at the dot, so img0012.pcd gives 12. Text without digits gives 0, which the range
    // check turns into -1.
    const int k = std::atoi(LPCSTR(name) + 3);
    return k >= 1 && k <= m_nCount ? k : -1;
}

int CPhotoCdSource::GetDiscProperty(int which, CString& out)
{
    switch (which) {
    case propName:
        // The length is bounded by the field, so a serial that fills it is not read past its end.
        out = CString(m_discInfo.serial, int(strnlen(m_discInfo.serial, sizeof m_discInfo.serial)));
        return 0;
    // The date comes back as the result and leaves out untouched.
    case propDate:
        return int(m_discInfo.created);
    case propSecondName:
        out = CString(m_discInfo.signature, int(sizeof m_discInfo.signature));
        return 0;
    case propVolumeLabel:
        out = m_strVolumeLabel;
        return 0;
    default:
        return 0;
    }
}

DWORD CPhotoCdSource::GetImageSize(WORD n)
{
    return ImageFileSize(n);
}

long CPhotoCdSource::GetImageDate(WORD n)
{
    return ImageFileDate(n);
}

int CPhotoCdSource::SetThumbnailQuality(int resolution)
{
    if (resolution < 0 || !m_hOverview)
        return -1;
    int present = 0;
    // The resolution is set only when it differs from the present one. A result of -1 makes the
    // constructor stop before it takes the count.
    if (PcdGetOverviewResolution(m_hOverview, &present) != PCD_OK
        || (present != resolution && PcdSetOverviewResolution(m_hOverview, resolution) != PCD_OK)) {
        m_host.ShowMessage(IDS_PCD_OVERVIEW_ERROR, MB_ICONSTOP);
        return -1;
    }
    return 0;
}
