#include "CGraphicCtrl.h"

#include "PagePicture.h"

#include <classlib/ResourceChain.h>

IMPLEMENT_DYNAMIC(CGraphicCtrl, CButton)

BEGIN_MESSAGE_MAP(CGraphicCtrl, CButton)
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_QUERYNEWPALETTE, OnQueryNewPaletteMessage)
ON_MESSAGE(WM_PALETTECHANGED, OnPaletteChangedMessage)
END_MESSAGE_MAP()

CGraphicCtrl::~CGraphicCtrl()
{
    if (m_bitmap)
        ::DeleteObject(m_bitmap);
    if (m_hPalette)
        ::DeleteObject(m_hPalette);
}

BOOL CGraphicCtrl::LoadPicture(UINT id)
{
    HPALETTE palette = nullptr;
    HINSTANCE instance = AfxFindResourceHandle(MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2));
    HBITMAP bitmap = instance ? LoadBitmapWithPalette(instance, id, nullptr, 0, &palette) : nullptr;
    if (!bitmap)
        return FALSE;
    if (m_bitmap)
        ::DeleteObject(m_bitmap);
    if (m_hPalette)
        ::DeleteObject(m_hPalette);
    m_bitmap = bitmap;
    m_hPalette = palette;
    BITMAP info {};
    ::GetObjectA(bitmap, sizeof info, &info);
    m_sizeBitmap = CSize(info.bmWidth, info.bmHeight);
    if (m_hWnd)
        Invalidate(TRUE);
    return TRUE;
}

void CGraphicCtrl::SetEdge(UINT type, UINT flags)
{
    m_bEdge = TRUE;
    m_nEdgeType = type;
    m_nEdgeFlags = flags;
}

void CGraphicCtrl::DrawItem(LPDRAWITEMSTRUCT item)
{
    DrawPicture(item->hDC, item->rcItem, m_bitmap, m_hPalette, m_bEdge ? m_nEdgeType : 0, m_nEdgeFlags);
}

BOOL CGraphicCtrl::RealizeOwnPalette(BOOL repaint)
{
    if (!m_hPalette || !m_hWnd)
        return FALSE;
    HDC dc = ::GetDC(m_hWnd);
    HPALETTE old = ::SelectPalette(dc, m_hPalette, FALSE);
    const UINT changed = ::RealizePalette(dc);
    ::SelectPalette(dc, old, FALSE);
    ::ReleaseDC(m_hWnd, dc);
    if (changed && repaint)
        Invalidate(FALSE);
    return TRUE;
}

LRESULT CGraphicCtrl::OnQueryNewPaletteMessage(WPARAM, LPARAM)
{
    return RealizeOwnPalette(TRUE);
}

LRESULT CGraphicCtrl::OnPaletteChangedMessage(WPARAM wParam, LPARAM)
{
    if (reinterpret_cast<HWND>(wParam) != m_hWnd)
        RealizeOwnPalette(TRUE);
    return 0;
}
