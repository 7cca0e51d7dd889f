#include "ui/CHintWnd.h"

#include <classlib/CDC.h>

#include <algorithm>
#include <vector>
// The resources' names come last: they stand for the same numbers as the class library's own.
#include "resource.h"

namespace {
constexpr int kShadow = 6;
constexpr COLORREF kNoteColour = RGB(255, 255, 128);
// The notes that are up, so that the program can tell when one is shown.
std::vector<CHintWnd*> g_notes;
} // namespace

BEGIN_MESSAGE_MAP(CHintWnd, CDialog)
ON_WM_PAINT()
ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
END_MESSAGE_MAP()

CHintWnd::CHintWnd(CWnd* pPane, UINT stringId, CHintWnd** ppOwner)
    : m_ppOwner(ppOwner)
    , m_pPane(pPane)
{
    m_strText.LoadString(stringId);
}

BOOL CHintWnd::Show(CWnd* pPane, UINT stringId, CHintWnd** ppOwner)
{
    auto* note = new CHintWnd(pPane, stringId, ppOwner);
    if (ppOwner)
        *ppOwner = note;
    g_notes.push_back(note);
    if (note->Create(IDD_HINT, pPane))
        return TRUE; // from now on the note deletes itself with its window
    // PostNcDestroy never comes for a window that was not made.
    g_notes.erase(std::remove(g_notes.begin(), g_notes.end(), note), g_notes.end());
    if (ppOwner)
        *ppOwner = nullptr;
    delete note;
    return FALSE;
}

int CHintWnd::Count()
{
    return int(g_notes.size());
}

HFONT CHintWnd::Font() const
{
    return m_font.m_hObject ? HFONT(m_font.m_hObject) : HFONT(::GetStockObject(SYSTEM_FONT));
}

RECT CHintWnd::TextRect() const
{
    RECT r {};
    ::GetClientRect(m_hWnd, &r);
    r.right -= kShadow;
    r.bottom -= kShadow;
    ::InflateRect(&r, -2, -2);
    return r;
}

BOOL CHintWnd::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!::GetSystemMetrics(SM_DBCSENABLED))
        m_font.CreateFont(16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_RASTER_PRECIS,
            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    // The block is measured at the template's width, then the note shrinks or grows to fit it.
    RECT r = TextRect();
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, Font());
    ::DrawTextA(dc, m_strText, m_strText.GetLength(), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    m_cxBlock = r.right + 4;
    m_cyBlock = r.bottom + 4;
    Reposition();
    return FALSE;
}

void CHintWnd::Reposition()
{
    if (!m_hWnd || !m_pPane || !m_pPane->m_hWnd)
        return;
    RECT pane {};
    ::GetClientRect(m_pPane->m_hWnd, &pane);
    ::SetWindowPos(m_hWnd, HWND_TOP, pane.right - m_cxBlock - 36, 20, m_cxBlock + kShadow, m_cyBlock + kShadow,
        SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

LRESULT CHintWnd::OnEraseBackground(WPARAM wParam, LPARAM)
{
    HDC dc = HDC(wParam);
    RECT client {};
    ::GetClientRect(m_hWnd, &client);
    const int right = client.right - kShadow, bottom = client.bottom - kShadow;
    // A palette display shows only its few fixed colours truly: there the note is plain yellow.
    const BOOL fixedColours = (::GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0;
    HBRUSH note = ::CreateSolidBrush(fixedColours ? RGB(255, 255, 0) : kNoteColour);
    HGDIOBJ oldBrush = ::SelectObject(dc, note);
    HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
    ::Rectangle(dc, 0, 0, right, bottom);
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(note);
    // The shadow's corners show the pane's face; its two strips are a half-tone of black over it.
    HBRUSH face = ::GetSysColorBrush(COLOR_BTNFACE);
    RECT corner1 {0, bottom, kShadow, client.bottom}, corner2 {right, 0, client.right, kShadow};
    ::FillRect(dc, &corner1, face);
    ::FillRect(dc, &corner2, face);
    HBITMAP checker = ::LoadBitmapA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_CHECKER));
    HBRUSH pattern = checker ? ::CreatePatternBrush(checker) : ::CreateSolidBrush(::GetSysColor(COLOR_BTNSHADOW));
    const COLORREF oldText = ::SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF oldBack = ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
    RECT below {kShadow, bottom, client.right, client.bottom}, beside {right, kShadow, client.right, bottom};
    ::FillRect(dc, &below, pattern);
    ::FillRect(dc, &beside, pattern);
    ::SetTextColor(dc, oldText);
    ::SetBkColor(dc, oldBack);
    ::DeleteObject(pattern);
    if (checker)
        ::DeleteObject(checker);
    return TRUE;
}

void CHintWnd::OnPaint()
{
    CPaintDC paint(this);
    RECT r = TextRect();
    HGDIOBJ old = ::SelectObject(paint.m_hDC, Font());
    ::SetBkMode(paint.m_hDC, TRANSPARENT);
    ::SetTextColor(paint.m_hDC, RGB(0, 0, 0));
    ::DrawTextA(paint.m_hDC, m_strText, m_strText.GetLength(), &r, DT_WORDBREAK | DT_NOPREFIX);
    ::SelectObject(paint.m_hDC, old);
}

void CHintWnd::PostNcDestroy()
{
    g_notes.erase(std::remove(g_notes.begin(), g_notes.end(), this), g_notes.end());
    if (m_ppOwner && *m_ppOwner == this)
        *m_ppOwner = nullptr;
    delete this;
}
