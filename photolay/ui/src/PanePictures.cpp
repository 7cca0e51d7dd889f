#include "ui/PanePictures.h"

#include "pictures/CDib.h"
#include "sources/DiscUtilities.h"

#include <classlib/CWinApp.h>
#include <classlib/MessageBox.h>
#include <classlib/ResourceChain.h>
#include <pcdlib32/pcdlib32.h>
// The resources' names come last: they stand for the same numbers as the class library's own.
#include "resource.h"

namespace {
constexpr UINT kCantCopy = 51;

// The image file's picture at the base/16 resolution in 24 bits, as a movable block; null when the
// file is not a readable Photo CD image.
HGLOBAL LoadFilePicture(const CString& path)
{
    if (path.IsEmpty())
        return nullptr;
    HPCDIMAGE image = nullptr;
    if (PcdOpenImage(path, &image) != PCD_OK)
        return nullptr;
    BYTE info[PCD_IMAGE_INFO_SIZE];
    HGLOBAL dib
        = PcdReadImageInfo(image, info) == PCD_OK ? LoadPcdImageDib(image, PCD_RES_BASE16, PCD_FORMAT_RGB24) : nullptr;
    PcdCloseImage(image);
    return dib;
}
} // namespace

BOOL CopyPictureToClipboard(CWnd* pOwner, const CString& path, const CDib* pThumb)
{
    CWaitCursor wait;
    HGLOBAL dib = LoadFilePicture(path);
    if (!dib && pThumb && !pThumb->IsEmpty())
        dib = pThumb->CopyToGlobal();
    BOOL placed = FALSE;
    if (dib && ::OpenClipboard(pOwner ? pOwner->m_hWnd : nullptr)) {
        ::EmptyClipboard();
        // The clipboard owns the block once it took it.
        placed = ::SetClipboardData(CF_DIB, dib) != nullptr;
        ::CloseClipboard();
    }
    if (!placed) {
        if (dib)
            ::GlobalFree(dib);
        AfxMessageBox(kCantCopy, MB_ICONHAND);
    }
    return placed;
}

void ShowPanePopup(CWnd* pPane, int nIndex, CPoint point)
{
    CWnd* main = AfxGetApp()->m_pMainWnd;
    HMENU menu
        = ::LoadMenuA(AfxFindResourceHandle(MAKEINTRESOURCEA(IDR_POPUPS), RT_MENU), MAKEINTRESOURCEA(IDR_POPUPS));
    if (!menu || !main)
        return;
    pPane->ClientToScreen(&point);
    ::TrackPopupMenu(
        ::GetSubMenu(menu, nIndex), TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, 0, main->m_hWnd, nullptr);
    ::DestroyMenu(menu);
}
