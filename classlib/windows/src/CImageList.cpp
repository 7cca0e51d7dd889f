/*
 * Wraps one Win32 image list handle in an object that owns it: both ways of creating a list first
 * destroy the one already held, and the destructor destroys the last. The image operations pass
 * the handle straight to the common controls functions and hand back their results. Once a drag
 * has begun, the other drag calls act on the one drag in progress and not on this object's handle.
 */
#include <classlib/CDC.h>
#include <classlib/CImageList.h>
#include <classlib/CWnd.h>
#include <classlib/ResourceChain.h>

IMPLEMENT_DYNAMIC(CImageList, CObject)

CImageList::~CImageList()
{
    DeleteImageList();
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    DeleteImageList();
    m_hImageList = ImageList_Create(cx, cy, nFlags, nInitial, nGrow);
    return m_hImageList != nullptr;
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
    // The old list goes first, so a missing bitmap resource leaves the object empty rather than
    // with its former images.
    DeleteImageList();
    const LPCSTR name = MAKEINTRESOURCEA(nBitmapID);
    const HINSTANCE hInstance = AfxFindResourceHandle(name, RT_BITMAP);
    if (!hInstance)
        return FALSE;
    m_hImageList = ImageList_LoadImageA(hInstance, name, cx, nGrow, crMask, IMAGE_BITMAP, 0);
    return m_hImageList != nullptr;
}

BOOL CImageList::Attach(HIMAGELIST hImageList)
{
    // A held list is not overwritten, as its handle would be lost undestroyed. On success the
    // object owns the new list and will destroy it.
    if (m_hImageList || !hImageList)
        return FALSE;
    m_hImageList = hImageList;
    return TRUE;
}

HIMAGELIST CImageList::Detach()
{
    // Ownership passes to the caller, since the destructor then finds null.
    return std::exchange(m_hImageList, nullptr);
}

BOOL CImageList::DeleteImageList()
{
    if (!m_hImageList)
        return FALSE;
    // The member is cleared before the list is destroyed, so a second call finds null and returns
    // FALSE.
    return ImageList_Destroy(std::exchange(m_hImageList, nullptr));
}

int CImageList::GetImageCount() const
{
    return ImageList_GetImageCount(m_hImageList);
}
int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    // The list copies the bitmaps, so the caller still owns both.
    return ImageList_Add(m_hImageList, pbmImage ? HBITMAP(*pbmImage) : nullptr, pbmMask ? HBITMAP(*pbmMask) : nullptr);
}
int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    return ImageList_AddMasked(m_hImageList, pbmImage ? HBITMAP(*pbmImage) : nullptr, crMask);
}
int CImageList::Add(HICON hIcon)
{
    return ImageList_AddIcon(m_hImageList, hIcon);
}
BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask)
{
    return ImageList_Replace(
        m_hImageList, nImage, pbmImage ? HBITMAP(*pbmImage) : nullptr, pbmMask ? HBITMAP(*pbmMask) : nullptr);
}
BOOL CImageList::Remove(int nImage)
{
    return ImageList_Remove(m_hImageList, nImage);
}
COLORREF CImageList::SetBkColor(COLORREF cr)
{
    return ImageList_SetBkColor(m_hImageList, cr);
}
BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle)
{
    return pDC && ImageList_Draw(m_hImageList, nImage, pDC->m_hDC, pt.x, pt.y, nStyle);
}
HICON CImageList::ExtractIcon(int nImage)
{
    // The icon is a new one that the caller must free with DestroyIcon.
    return ImageList_GetIcon(m_hImageList, nImage, ILD_NORMAL);
}
BOOL CImageList::GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const
{
    return ImageList_GetImageInfo(m_hImageList, nImage, pImageInfo);
}
BOOL CImageList::SetOverlayImage(int nImage, int nOverlay)
{
    return ImageList_SetOverlayImage(m_hImageList, nImage, nOverlay);
}
BOOL CImageList::BeginDrag(int nImage, CPoint ptHotSpot)
{
    return ImageList_BeginDrag(m_hImageList, nImage, ptHotSpot.x, ptHotSpot.y);
}
void CImageList::EndDrag()
{
    ImageList_EndDrag();
}
BOOL CImageList::DragEnter(CWnd* pWndLock, CPoint point)
{
    return ImageList_DragEnter(pWndLock ? pWndLock->m_hWnd : nullptr, point.x, point.y);
}
BOOL CImageList::DragLeave(CWnd* pWndLock)
{
    return ImageList_DragLeave(pWndLock ? pWndLock->m_hWnd : nullptr);
}
BOOL CImageList::DragMove(CPoint pt)
{
    return ImageList_DragMove(pt.x, pt.y);
}
BOOL CImageList::DragShowNolock(BOOL bShow)
{
    return ImageList_DragShowNolock(bShow);
}
