/*
 * Scrolls a view over a document larger than its window. The scroll position is kept in the
 * window's own scroll bars, in device pixels, and not in a member; the mapping mode matters only
 * where sizes or points come in or go out and when a DC is prepared. Bar messages, the wheel and
 * direct requests all end in OnScrollBy, which limits the move, updates the bars and shifts the
 * pixels. Painting then reads the same bar position through OnPrepareDC. SetScrollSizes supplies
 * the total, page and line sizes that these steps work with.
 */
#include <classlib/CFrameWnd.h>
#include <classlib/CScrollView.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CScrollView, CView)

const SIZE CScrollView::sizeDefault = {0, 0};

BEGIN_MESSAGE_MAP(CScrollView, CView)
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_MESSAGE(WM_MOUSEWHEEL, OnMouseWheel)
END_MESSAGE_MAP()

CScrollView::~CScrollView() = default;

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine)
{
    m_nMapMode = nMapMode;
    m_totalLog = sizeTotal;
    // Device sizes from the mapping: MM_TEXT is one to one.
    CSize total = sizeTotal, page = sizePage, line = sizeLine;
    if (nMapMode != MM_TEXT && m_hWnd) {
        CClientDC dc(this);
        dc.SetMapMode(nMapMode);
        POINT points[3] = {{total.cx, total.cy}, {page.cx, page.cy}, {line.cx, line.cy}};
        dc.LPtoDP(points, 3);
        // A size is the distance between two mapped points, so the mapped origin is subtracted.
        // The absolute value is needed because y grows upwards in the metric modes, where a height
        // would come out negative.
        POINT origin = {0, 0};
        dc.LPtoDP(&origin, 1);
        total = CSize(std::abs(points[0].x - origin.x), std::abs(points[0].y - origin.y));
        page = CSize(std::abs(points[1].x - origin.x), std::abs(points[1].y - origin.y));
        line = CSize(std::abs(points[2].x - origin.x), std::abs(points[2].y - origin.y));
    }
    m_totalDev = total;
    // A zero page becomes a tenth of the total and a zero line a tenth of the page, for each axis
    // on its own: a total width of 1000 with both zero gives 100 and 10.
    m_pageDev = CSize(page.cx ? page.cx : total.cx / 10, page.cy ? page.cy : total.cy / 10);
    m_lineDev = CSize(line.cx ? line.cx : m_pageDev.cx / 10, line.cy ? line.cy : m_pageDev.cy / 10);
    if (m_hWnd) {
        UpdateBars();
        Invalidate(TRUE);
    }
}

void CScrollView::UpdateBars()
{
    CRect client;
    GetClientRect(client);
    for (int bar : {SB_HORZ, SB_VERT}) {
        const int total = bar == SB_HORZ ? m_totalDev.cx : m_totalDev.cy;
        const int shown = bar == SB_HORZ ? client.Width() : client.Height();
        SCROLLINFO info = {};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE;
        info.nMin = 0;
        // The highest position a bar can reach is nMax - nPage + 1. With total 500 and shown 200
        // that is 499 - 200 + 1 = 300, the same as limit below. If the whole document fits, the
        // range 0 to 0 makes Windows hide the bar.
        info.nMax = total > shown ? total - 1 : 0;
        info.nPage = total > shown ? static_cast<UINT>(shown) : 0;
        ::SetScrollInfo(m_hWnd, bar, &info, TRUE);
        // What the new size leaves out of reach scrolls back.
        const int limit = std::max(0, total - shown);
        const int pos = ::GetScrollPos(m_hWnd, bar);
        if (pos > limit) {
            ::SetScrollPos(m_hWnd, bar, limit, TRUE);
            Invalidate(TRUE);
        }
    }
}

CPoint CScrollView::GetDeviceScrollPosition() const
{
    SCROLLINFO info = {};
    CPoint pos;
    if (GetScrollInfo(SB_HORZ, &info, SIF_POS))
        pos.x = info.nPos;
    if (GetScrollInfo(SB_VERT, &info, SIF_POS))
        pos.y = info.nPos;
    return pos;
}

CPoint CScrollView::GetScrollPosition() const
{
    CPoint pos = GetDeviceScrollPosition();
    if (m_nMapMode != MM_TEXT && m_hWnd) {
        // A window DC on null is the screen's, so the position is converted without the scrolled
        // origin that OnPrepareDC sets. In the metric modes a position below the top comes out
        // with a negative y.
        CWindowDC dc(nullptr);
        dc.SetMapMode(m_nMapMode);
        dc.DPtoLP(&pos, 1);
    }
    return pos;
}

void CScrollView::ScrollToPosition(POINT pt)
{
    CPoint device = pt;
    if (m_nMapMode != MM_TEXT) {
        CWindowDC dc(nullptr);
        dc.SetMapMode(m_nMapMode);
        dc.LPtoDP(&device, 1);
    }
    const CPoint now = GetDeviceScrollPosition();
    // OnScrollBy takes a distance, not a target, and cuts it at the ends: from 50, a request for
    // 200 passes 150.
    OnScrollBy(CSize(device.x - now.x, device.y - now.y), TRUE);
}

// A scroll message carries only 16 bits of the thumb position. SIF_TRACKPOS asks the bar for the
// full 32-bit value, which is why OnScroll ignores its own position argument.
int CScrollView::TrackPosition(int nBar) const
{
    SCROLLINFO info = {};
    GetScrollInfo(nBar, &info, SIF_TRACKPOS);
    return info.nTrackPos;
}

BOOL CScrollView::OnScroll(UINT nScrollCode, UINT, BOOL bDoScroll)
{
    // Low byte: horizontal code; high byte: vertical code (0xFF for none).
    const UINT horizontal = LOBYTE(nScrollCode), vertical = HIBYTE(nScrollCode);
    CSize by;
    const CPoint now = GetDeviceScrollPosition();
    // The horizontal codes have the same values as the vertical ones (SB_LINELEFT equals
    // SB_LINEUP), so one switch serves both axes. Other codes, such as SB_ENDSCROLL, move nothing.
    const auto step = [&](UINT code, int bar, int page, int line, int current) -> int {
        switch (code) {
        case SB_TOP:
            return -current;
        case SB_BOTTOM:
            // Half of INT_MAX leaves room for OnScrollBy to add the current position without
            // overflow; its clamp then cuts the result to the end.
            return INT_MAX / 2;
        case SB_LINEUP:
            return -line;
        case SB_LINEDOWN:
            return line;
        case SB_PAGEUP:
            return -page;
        case SB_PAGEDOWN:
            return page;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            return TrackPosition(bar) - current;
        default:
            return 0;
        }
    };
    if (horizontal != 0xFF)
        by.cx = step(horizontal, SB_HORZ, m_pageDev.cx, m_lineDev.cx, now.x);
    if (vertical != 0xFF)
        by.cy = step(vertical, SB_VERT, m_pageDev.cy, m_lineDev.cy, now.y);
    return OnScrollBy(by, bDoScroll);
}

// Returns whether the position changes; with bDoScroll FALSE it only tests this. A total width of
// 1000 in a client of 300 gives a limit of 700: from 650 a step of 100 wants 750, gets 700, and
// the pixels move by -50.
BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    const CPoint now = GetDeviceScrollPosition();
    CPoint wanted(now.x + sizeScroll.cx, now.y + sizeScroll.cy);
    CRect client;
    GetClientRect(client);
    const int maxX = std::max(0, static_cast<int>(m_totalDev.cx) - client.Width());
    const int maxY = std::max(0, static_cast<int>(m_totalDev.cy) - client.Height());
    wanted.x = std::clamp<int>(wanted.x, 0, maxX);
    wanted.y = std::clamp<int>(wanted.y, 0, maxY);
    if (wanted == now)
        return FALSE;
    // The bars change before the window scrolls, because painting the uncovered strip takes its
    // origin from them.
    if (bDoScroll) {
        ::SetScrollPos(m_hWnd, SB_HORZ, wanted.x, TRUE);
        ::SetScrollPos(m_hWnd, SB_VERT, wanted.y, TRUE);
        ScrollWindow(now.x - wanted.x, now.y - wanted.y);
    }
    return TRUE;
}

// A new client size changes both the page size of the bars and the furthest position they allow.
void CScrollView::OnSize(UINT, int, int)
{
    UpdateBars();
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // A scroll bar control of the view's own is not the view's bar.
    if (pScrollBar)
        return;
    // 0xFF in the high byte leaves the vertical axis alone; OnVScroll does the reverse.
    OnScroll(MAKEWORD(nSBCode, 0xFF), nPos);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar)
        return;
    OnScroll(MAKEWORD(0xFF, nSBCode), nPos);
}

LRESULT CScrollView::OnMouseWheel(WPARAM wParam, LPARAM)
{
    // The cast to short keeps the sign, which HIWORD drops. A positive delta scrolls up: 240 is 2
    // notches, and with a line of 20 pixels the move is -120.
    const int notches = static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA;
    return OnScrollBy(CSize(0, -notches * 3 * static_cast<int>(m_lineDev.cy)), TRUE);
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    pDC->SetMapMode(m_nMapMode);
    // On the screen the document moves under the window; a printer draws pages of its own.
    if (!pDC->IsPrinting()) {
        // The viewport origin is in device units, so the device position is used unconverted in
        // every mapping mode. At y 150 the origin becomes -150, and document pixel 150 lands on
        // the window's top edge.
        const CPoint pos = GetDeviceScrollPosition();
        pDC->SetViewportOrg(-pos.x, -pos.y);
    }
    CView::OnPrepareDC(pDC, pInfo);
}
