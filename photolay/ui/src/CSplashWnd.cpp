#include "ui/CSplashWnd.h"

#include "ui/CDiscInfoBar.h"
#include "ui/CLayoutApp.h"

// The resources' names come last: they stand for the same numbers as the class library's own.
#include "resource.h"

BEGIN_MESSAGE_MAP(CSplashWnd, CDialog)
ON_WM_LBUTTONDOWN()
ON_MESSAGE(WM_QUERYNEWPALETTE, OnQueryNewPalette)
ON_MESSAGE(WM_PALETTECHANGED, OnPaletteChanged)
END_MESSAGE_MAP()

CSplashPicture::~CSplashPicture()
{
    if (m_hBitmap)
        ::DeleteObject(m_hBitmap);
    if (m_hPalette)
        ::DeleteObject(m_hPalette);
}

BOOL CSplashPicture::LoadPicture(UINT id)
{
    m_hBitmap = LoadMappedBitmap(id, nullptr, 0, &m_hPalette);
    if (!m_hBitmap)
        return FALSE;
    BITMAP bm {};
    ::GetObjectA(m_hBitmap, sizeof bm, &bm);
    m_cx = bm.bmWidth;
    m_cy = bm.bmHeight;
    return TRUE;
}

BOOL CSplashPicture::RealizeOwnPalette(BOOL bRepaint)
{
    if (!m_hPalette || !m_hWnd)
        return FALSE;
    HDC dc = ::GetDC(m_hWnd);
    HPALETTE old = ::SelectPalette(dc, m_hPalette, FALSE);
    const UINT changed = ::RealizePalette(dc);
    ::SelectPalette(dc, old, TRUE);
    ::ReleaseDC(m_hWnd, dc);
    if (changed && bRepaint)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return changed != 0;
}

void CSplashPicture::DrawItem(LPDRAWITEMSTRUCT item)
{
    HDC dc = item->hDC;
    const RECT& r = item->rcItem;
    HBRUSH face = ::GetSysColorBrush(COLOR_BTNFACE);
    if (!m_hBitmap) {
        ::FillRect(dc, &r, face);
        return;
    }
    const int x = r.left + (r.right - r.left - m_cx) / 2, y = r.top + (r.bottom - r.top - m_cy) / 2;
    const RECT margins[4] = {{r.left, r.top, r.right, y}, {r.left, y + m_cy, r.right, r.bottom},
        {r.left, y, x, y + m_cy}, {x + m_cx, y, r.right, y + m_cy}};
    for (const RECT& m : margins)
        if (m.right > m.left && m.bottom > m.top)
            ::FillRect(dc, &m, face);
    HPALETTE old = m_hPalette ? ::SelectPalette(dc, m_hPalette, FALSE) : nullptr;
    if (m_hPalette)
        ::RealizePalette(dc);
    HDC memory = ::CreateCompatibleDC(dc);
    HPALETTE oldMemory = m_hPalette ? ::SelectPalette(memory, m_hPalette, FALSE) : nullptr;
    HGDIOBJ oldBitmap = ::SelectObject(memory, m_hBitmap);
    ::BitBlt(dc, x, y, m_cx, m_cy, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, oldBitmap);
    if (oldMemory)
        ::SelectPalette(memory, oldMemory, TRUE);
    ::DeleteDC(memory);
    if (old)
        ::SelectPalette(dc, old, TRUE);
}

CSplashWnd::CSplashWnd()
    : CDialog(IDD_SPLASH)
{
}

BOOL CSplashWnd::Create(CWnd* pParent)
{
    return CDialog::Create(IDD_SPLASH, pParent);
}

UINT CSplashWnd::PictureFor(int colours, int bitsPerPixel)
{
    if (colours > 16 || (colours == -1 && bitsPerPixel > 8))
        return IDB_SPLASH_256;
    if (colours == 2)
        return IDB_SPLASH_2;
    return IDB_SPLASH_16;
}

BOOL CSplashWnd::OnInitDialog()
{
    CDialog::OnInitDialog();
    LayoutApp()->ApplyDialogFont(this, FALSE);
    CenterWindow(CWnd::FromHandle(::GetDesktopWindow()));
    HDC screen = ::GetDC(nullptr);
    const int colours = ::GetDeviceCaps(screen, NUMCOLORS);
    const int bits = ::GetDeviceCaps(screen, BITSPIXEL) * ::GetDeviceCaps(screen, PLANES);
    ::ReleaseDC(nullptr, screen);
    m_picture.SubclassDlgItem(IDC_SPLASH_PICTURE, this);
    m_picture.LoadPicture(PictureFor(colours, bits));
    SetCapture();
    return TRUE;
}

void CSplashWnd::OnLButtonDown(UINT, CPoint)
{
    ::ReleaseCapture();
    if (CWnd* main = AfxGetApp()->m_pMainWnd)
        main->EnableWindow(TRUE);
    DestroyWindow();
}

LRESULT CSplashWnd::OnQueryNewPalette(WPARAM, LPARAM)
{
    return m_picture.RealizeOwnPalette(TRUE);
}

LRESULT CSplashWnd::OnPaletteChanged(WPARAM wParam, LPARAM)
{
    if (HWND(wParam) != m_hWnd && HWND(wParam) != m_picture.m_hWnd)
        m_picture.RealizeOwnPalette(TRUE);
    return 0;
}
