#include "ui/CImgList.h"

#include "pictures/CDib.h"
#include "ui/CDragImage.h"
#include "ui/CLayoutApp.h"
#include "ui/CMainFrame.h"

#include <classlib/CDC.h>

#include <algorithm>

namespace {
constexpr UINT_PTR kDragScrollTimer = 4, kExtendTimer = 5;
}

IMPLEMENT_DYNCREATE(CImgList, CScrollView)

BEGIN_MESSAGE_MAP(CImgList, CScrollView)
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_KEYDOWN()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_TIMER()
ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
ON_MESSAGE(WM_CANCELMODE, OnCancelMode)
ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
ON_MESSAGE(UM_SELECTITEM, OnSelectItem)
ON_MESSAGE(UM_SCROLLROWS, OnScrollRows)
END_MESSAGE_MAP()

CImgList::CImgList() = default;

CImgList::~CImgList()
{
    delete m_pDragImage;
    ResetList(FALSE);
}

CDib* CImgList::GetItem(int n)
{
    return n >= 1 && std::size_t(n) < m_cache.size() ? m_cache[std::size_t(n)] : nullptr;
}

void CImgList::DrawItemText(CDC*, int, const CRect&) { }
BOOL CImgList::IsItemMarked(int)
{
    return FALSE;
}
void CImgList::OnSelChange(int) { }
BOOL CImgList::HitTestDrop(CImgList*&, int&, int, int)
{
    return FALSE;
}
void CImgList::DropItems(CImgList*) { }
int CImgList::GetTextWidth()
{
    return 0;
}
void CImgList::OnItemDoubleClick(int) { }

void CImgList::ResetList(BOOL bKeepScroll)
{
    if (!(m_nFlags & flagOwnItems))
        for (CDib* p : m_cache)
            delete p;
    m_cache.clear();
    m_nCached = 0;
    m_nCount = 0;
    m_nCell = 0;
    m_nFirst = m_nLast = 0;
    m_nSavedFirst = m_nSavedLast = 0;
    if (!bKeepScroll && m_hWnd) {
        SetScrollSizes(MM_TEXT, CSize(1, 1), CSize(2, 2), CSize(1, 1));
        ScrollToPosition(CPoint(0, 0));
    }
}

BOOL CImgList::SetItems(WORD count, int cell, DWORD flags)
{
    ResetList((flags & flagKeepScroll) != 0);
    if (count == 0 || cell <= 0)
        return FALSE;
    m_nCount = count;
    m_nCell = cell;
    m_nFlags = flags;
    if (!(flags & flagOwnItems))
        m_cache.assign(std::size_t(count) + 1, nullptr);
    CRect client;
    GetClientRect(&client);
    RecalcLayout(client.Width(), client.Height());
    if (flags & flagKeepScroll) {
        const CPoint pos = GetScrollPosition();
        if (m_nTotalHeight < pos.y + client.Height())
            ScrollToPosition(CPoint(pos.x, std::max(0, m_nTotalHeight - client.Height())));
    }
    if (HasFocus())
        m_nFirst = m_nLast = 1;
    else
        m_nSavedFirst = m_nSavedLast = 1;
    m_nAnchor = 1;
    Invalidate();
    return TRUE;
}

void CImgList::RecalcLayout(int cx, int cy)
{
    if (m_nCell <= 0)
        return;
    if (m_nFlags & flagList) {
        m_nColumns = 1;
        m_nGap = 4;
    } else {
        CRect window, client;
        GetWindowRect(&window);
        GetClientRect(&client);
        const int reserve = window.Width() == client.Width() ? ::GetSystemMetrics(SM_CXVSCROLL) : 0;
        m_nColumns = std::max(1, (cx - reserve - 1) / (m_nCell + 1));
        m_nGap = (cx - m_nColumns * m_nCell) / (m_nColumns + 1);
        if (m_nGap < 0)
            m_nGap = 0;
    }
    m_nRowHeight = m_nCell + m_nVGap;
    m_nVisibleRows = cy / (m_nCell + 1) + (cy % (m_nCell + 1) ? 1 : 0);
    m_nRows = (m_nCount + m_nColumns - 1) / m_nColumns;
    m_nPageHeight = (cy / (m_nCell + 1)) * m_nRowHeight;
    m_nTotalHeight = m_nRows * m_nRowHeight;
    const int text = GetTextWidth();
    int lineWidth = 0;
    if (text && (m_nFlags & flagList)) {
        m_nTotalWidth = text;
        m_nPageWidth = cx;
        lineWidth = 2 * cx / 3;
    } else {
        m_nTotalWidth = m_nPageWidth = 0;
    }
    SetScrollSizes(MM_TEXT, CSize(m_nTotalWidth, m_nTotalHeight), CSize(m_nPageWidth, m_nPageHeight),
        CSize(lineWidth, m_nRowHeight));
    m_nCacheLimit = (m_nFlags & flagOwnItems) ? 0 : WORD((m_nVisibleRows + 2) * m_nColumns);
}

void CImgList::OnInitialUpdate()
{
    if (m_nCell == 0)
        SetScrollSizes(MM_TEXT, CSize(1, 1), CSize(2, 2), CSize(1, 1));
    CScrollView::OnInitialUpdate();
}

void CImgList::OnSize(UINT nType, int cx, int cy)
{
    CScrollView::OnSize(nType, cx, cy);
    if (m_nCell > 0)
        RecalcLayout(cx, cy);
}

LRESULT CImgList::OnEraseBackground(WPARAM wParam, LPARAM)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(HDC(wParam), &client, ::GetSysColorBrush(COLOR_BTNFACE));
    return TRUE;
}

CRect CImgList::CellRect(int n) const
{
    const int row = (n - 1) / m_nColumns, column = (n - 1) % m_nColumns;
    const CPoint pos = GetScrollPosition();
    const int left = m_nGap + column * (m_nCell + m_nGap) - pos.x, top = row * m_nRowHeight - pos.y;
    return CRect(left, top, left + m_nCell, top + m_nCell);
}

void CImgList::EvictFarthest(int n)
{
    for (int distance = m_nCount; distance > 0; --distance) {
        for (int candidate : {n + distance, n - distance}) {
            if (candidate < 1 || candidate > m_nCount)
                continue;
            CDib*& slot = m_cache[std::size_t(candidate)];
            if (slot) {
                delete slot;
                slot = nullptr;
                --m_nCached;
                return;
            }
        }
    }
}

void CImgList::OnDraw(CDC* pDC)
{
    if (m_nCell <= 0)
        return;
    CRect clip;
    pDC->GetClipBox(&clip);
    CLayoutApp* app = LayoutApp();
    CFont* oldFont = app && app->m_listFont.m_hObject ? pDC->SelectObject(&app->m_listFont) : nullptr;
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->SetBkMode(TRANSPARENT);
    const int firstRow = std::max(0, int(clip.top / m_nRowHeight));
    const int lastRow = std::min(int(clip.bottom / m_nRowHeight), m_nRows);
    const int dx = m_nCell > 87 ? 2 : 1, dy = m_nCell < 88 ? -1 : (m_nCell <= 98 ? 1 : 2);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = 0; column < m_nColumns; ++column) {
            const int n = row * m_nColumns + column + 1;
            if (n > m_nCount)
                break;
            const int left = m_nGap + column * (m_nCell + m_nGap), top = row * m_nRowHeight;
            if (left + m_nCell >= clip.left && left <= clip.right) {
                CDib* item = nullptr;
                if (m_nFlags & flagOwnItems) {
                    item = GetItem(n);
                } else {
                    item = m_cache[std::size_t(n)];
                    if (!item) {
                        item = GetItem(n);
                        if (item) {
                            if (m_nCached >= m_nCacheLimit && m_nCacheLimit)
                                EvictFarthest(n);
                            m_cache[std::size_t(n)] = item;
                            ++m_nCached;
                        }
                    }
                }
                if (item) {
                    const BOOL selected = n >= m_nFirst && n <= m_nLast && m_nFirst;
                    item->DrawInCell(pDC, left, top, m_nCell, m_nCell, 3, selected);
                    if (IsItemMarked(n) && app && app->m_bitmaps[0].m_hObject && app->m_bitmaps[1].m_hObject) {
                        HDC memory = ::CreateCompatibleDC(pDC->m_hDC);
                        const int x = left + m_nCell - dx - 14, y = top + m_nCell - dy - 14;
                        HGDIOBJ old = ::SelectObject(memory, app->m_bitmaps[1].m_hObject);
                        ::BitBlt(pDC->m_hDC, x, y, 13, 13, memory, 0, 0, SRCAND);
                        ::SelectObject(memory, app->m_bitmaps[0].m_hObject);
                        ::BitBlt(pDC->m_hDC, x, y, 13, 13, memory, 0, 0, SRCPAINT);
                        ::SelectObject(memory, old);
                        ::DeleteDC(memory);
                    }
                    char number[8];
                    wsprintfA(number, "%d", n);
                    pDC->TextOut(left + dx, top + dy, number, lstrlenA(number));
                }
            }
            if (m_nFlags & flagList)
                DrawItemText(pDC, n, CRect(left + m_nCell + m_nGap, top, clip.right, top + m_nRowHeight));
        }
    }
    if (oldFont)
        pDC->SelectObject(oldFont);
}

void CImgList::SetSelection(int first, int last)
{
    if (first == 0)
        return;
    if (last == 0)
        last = first;
    if (HasFocus()) {
        const int oldFirst = m_nFirst, oldLast = m_nLast;
        m_nFirst = WORD(first);
        m_nLast = WORD(last);
        InvalidateItems(oldFirst, oldLast, FALSE);
        InvalidateItems(first, last, FALSE);
    } else {
        m_nSavedFirst = WORD(first);
        m_nSavedLast = WORD(last);
    }
}

void CImgList::GetSelection(int& first, int& last) const
{
    if (HasFocus()) {
        first = m_nFirst;
        last = m_nLast;
    } else {
        first = m_nSavedFirst;
        last = m_nSavedLast;
    }
}

void CImgList::InvalidateItems(int first, int last, BOOL bColumnsOnly)
{
    if (first == 0 || first > m_nCount || m_nCell <= 0 || !m_hWnd)
        return;
    if (last < first)
        last = first;
    if (last > m_nCount)
        last = m_nCount;
    CRect client;
    GetClientRect(&client);
    const CPoint pos = GetScrollPosition();
    const int firstRow = (first - 1) / m_nColumns, lastRow = (last - 1) / m_nColumns;
    CRect r(0, firstRow * m_nRowHeight - pos.y, client.right, (lastRow + 1) * m_nRowHeight - pos.y);
    if (firstRow == lastRow || bColumnsOnly) {
        r.left = (m_nCell + m_nGap) * ((first - 1) % m_nColumns) + 1 - pos.x;
        r.right = (m_nCell + m_nGap) * ((last - 1) % m_nColumns + 1) - 1 - pos.x + m_nGap;
        if (m_nFlags & flagList)
            r.right = client.right;
    }
    ::IntersectRect(&r, &r, &client);
    if (!r.IsRectEmpty())
        InvalidateRect(&r, FALSE);
}

int CImgList::ItemAt(CPoint point) const
{
    if (m_nCell <= 0)
        return 0;
    const CPoint pos = GetScrollPosition();
    const int x = point.x + pos.x - m_nGap;
    if (x < 0)
        return 0;
    const int y = point.y + pos.y;
    if (y < 0 || (y % m_nRowHeight) > m_nCell)
        return 0;
    int column = x / (m_nCell + m_nGap);
    if (m_nFlags & flagList)
        column = std::min(column, m_nColumns - 1);
    else if (x % (m_nCell + m_nGap) > m_nCell || column >= m_nColumns)
        return 0;
    const int n = column + (y / m_nRowHeight) * m_nColumns + 1;
    return n <= m_nCount ? n : 0;
}

BOOL CImgList::SelectAt(UINT nFlags, int x, int y)
{
    const int n = ItemAt(CPoint(x, y));
    if (!n)
        return FALSE;
    if (nFlags & MK_SHIFT) {
        const int oldFirst = m_nFirst, oldLast = m_nLast;
        const int anchor = m_nAnchor ? m_nAnchor : 1;
        m_nFirst = WORD(std::min(anchor, n));
        m_nLast = WORD(std::max(anchor, n));
        InvalidateItems(
            std::min<int>(oldFirst ? oldFirst : m_nFirst, m_nFirst), std::max<int>(oldLast, m_nLast), FALSE);
        return TRUE;
    }
    if (!(m_nFirst == n && m_nLast == n)) {
        InvalidateItems(m_nFirst, m_nLast, FALSE);
        m_nFirst = m_nLast = WORD(n);
        InvalidateItems(n, n, FALSE);
        OnSelChange(n);
    }
    m_nAnchor = m_nFirst;
    return TRUE;
}

void CImgList::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_nCell <= 0) {
        SetFocus();
        return;
    }
    if (!HasFocus())
        SetFocus();
    if (SelectAt(nFlags, point.x, point.y)) {
        if (nFlags & MK_SHIFT) {
            m_bExtending = 1;
            SetCapture();
            SetTimer(kExtendTimer, 100);
        } else if (!IsItemMarked(m_nFirst)) {
            m_nDragCount = 1;
        }
    }
    m_ptLast = m_ptPrev = point;
}

void CImgList::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_nCell > 0 && SelectAt(nFlags & ~MK_SHIFT, point.x, point.y))
        OnItemDoubleClick(m_nFirst);
}

void CImgList::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bExtending) {
        if ((nFlags & MK_LBUTTON) || (nFlags & MK_SHIFT)) {
            m_ptPrev = m_ptLast;
            m_ptLast = point;
        } else {
            m_bExtending = 0;
            KillTimer(kExtendTimer);
            ::ReleaseCapture();
        }
        return;
    }
    if (m_nDragState & 1) {
        CPoint screen = point;
        ClientToScreen(&screen);
        CRect main;
        AfxGetApp()->m_pMainWnd->GetWindowRect(&main);
        const BOOL inside = main.PtInRect(screen);
        if (!inside && !m_bNoDropCursor) {
            m_bNoDropCursor = 1;
            ::SetCursor(::LoadCursor(nullptr, IDC_NO));
        } else if (inside && m_bNoDropCursor) {
            m_bNoDropCursor = 0;
            ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        }
        CImgList* target = nullptr;
        int rows = 0;
        if (HitTestDrop(target, rows, point.x, point.y) && rows) {
            if (!(m_nDragState & 4)) {
                SetTimer(kDragScrollTimer, 200);
                m_nDragState += 4;
            }
        } else if (m_nDragState & 4) {
            KillTimer(kDragScrollTimer);
            m_nDragState -= 4;
        }
        m_ptPrev = m_ptLast;
        m_ptLast = point;
        MoveDragImage(point);
        return;
    }
    if (m_nDragCount == 0)
        return;
    if (!(nFlags & MK_LBUTTON)) {
        m_nDragCount = 0;
        return;
    }
    if (m_nDragCount == 1) {
        m_nDragCount = 2;
        return;
    }
    m_nDragCount = 0;
    StartDrag(point);
}

HWND CImgList::DragWindow() const
{
    CMainFrame* frame = CMainFrame::Of(this);
    return frame && frame->m_wndSplitter.m_hWnd ? frame->m_wndSplitter.m_hWnd : ::GetParent(m_hWnd);
}

void CImgList::StartDrag(CPoint point)
{
    // The image dragged is the first selected item's thumbnail, or a plain cell when it has none.
    // A thumbnail made for the drag (the list does not own its items' objects only with
    // flagOwnItems) is deleted once its bitmap is made.
    CDib* item = GetItem(m_nFirst);
    const BOOL madeForDrag = !(m_nFlags & flagOwnItems);
    CBitmap* bitmap = nullptr;
    int width = m_nCell, height = m_nCell;
    {
        CClientDC screen(nullptr);
        if (item && !item->IsEmpty())
            bitmap = item->MakeBitmap(&screen, width, height);
        if (!bitmap) {
            width = height = m_nCell;
            bitmap = new CBitmap;
            HDC memory = ::CreateCompatibleDC(screen.m_hDC);
            bitmap->Attach(::CreateCompatibleBitmap(screen.m_hDC, width, height));
            HGDIOBJ old = ::SelectObject(memory, bitmap->m_hObject);
            RECT all = {0, 0, width, height};
            ::FillRect(memory, &all, ::GetSysColorBrush(COLOR_BTNSHADOW));
            ::SelectObject(memory, old);
            ::DeleteDC(memory);
        }
    }
    if (madeForDrag)
        delete item;
    const int row = (m_nFirst - 1) / m_nColumns, column = (m_nFirst - 1) % m_nColumns;
    const CPoint pos = GetScrollPosition();
    int ox = m_nGap + (m_nCell + m_nGap) * column + (m_nCell - width) / 2 - point.x - pos.x;
    int oy = row * m_nRowHeight + (m_nCell - height) / 2 - point.y - pos.y;
    // Grabbed beside the picture: the pointer is put on its nearest edge, and a failed drop does
    // not fly back.
    m_bNoFlyBack = ox > 0 || ox <= -width || oy > 0 || oy <= -height;
    ox = std::min(0, std::max(ox, 1 - width));
    oy = std::min(0, std::max(oy, 1 - height));
    m_ptDragOffset = CSize(ox, oy);
    m_sizeDrag = CSize(width, height);
    m_nDragFirst = m_nFirst;
    m_nDragLast = m_nLast;
    delete m_pDragImage;
    POINT start = point;
    const HWND holder = DragWindow();
    ::MapWindowPoints(m_hWnd, holder, &start, 1);
    m_pDragImage = new CDragImage(holder, bitmap, start, SIZE {ox, oy});
    m_nDragState = 1;
    m_ptLast = m_ptPrev = point;
    SetCapture();
    MoveDragImage(point);
}

void CImgList::MoveDragImage(CPoint point)
{
    if (!m_pDragImage)
        return;
    POINT at = point;
    ::MapWindowPoints(m_hWnd, m_pDragImage->m_hWnd, &at, 1);
    m_pDragImage->Move(at);
}

void CImgList::OnTimer(UINT_PTR id)
{
    if (id == kDragScrollTimer) {
        CImgList* target = nullptr;
        int rows = 0;
        if (!HitTestDrop(target, rows, m_ptLast.x, m_ptLast.y) || !target)
            return;
        const BOOL moved = m_ptLast != m_ptPrev;
        if (rows) {
            // The image is moved round the scroll, so that the background saved under it stays right.
            if (moved || rows > 0)
                MoveDragImage(m_ptLast);
            target->SendMessage(UM_SCROLLROWS, 0, LPARAM(rows));
            if (moved || rows > 0)
                MoveDragImage(m_ptLast);
        } else if (moved) {
            MoveDragImage(m_ptLast);
        }
        m_ptPrev = m_ptLast;
        return;
    }
    if (id == kExtendTimer && m_bExtending && m_nCell > 0) {
        const CPoint pos = GetScrollPosition();
        int g = ((m_ptLast.y + pos.y) / m_nRowHeight) * m_nColumns + (m_ptLast.x + pos.x) / (m_nCell + m_nGap) + 1;
        if (g > m_nCount)
            g = m_nCount;
        if (g <= 0)
            g = 1;
        const int a = m_nAnchor;
        const int first = std::min(a, g), last = std::max(a, g);
        if (first == m_nFirst && last == m_nLast)
            return;
        const int oldFirst = m_nFirst, oldLast = m_nLast;
        m_nFirst = WORD(first);
        m_nLast = WORD(last);
        InvalidateItems(std::min(oldFirst, first), std::max(oldLast, last), FALSE);
    }
}

void CImgList::EndDrag(BOOL bDrop, CPoint point)
{
    if (m_nDragState & 4)
        KillTimer(kDragScrollTimer);
    m_nDragState = 0;
    m_ptLast = point;
    if (CWnd* main = AfxGetApp()->m_pMainWnd)
        main->SendMessage(WM_SETMESSAGESTRING, 57345, 0);
    CDragImage* image = m_pDragImage;
    m_pDragImage = nullptr;
    CImgList* target = nullptr;
    int rows = 0;
    if (m_bNoDropCursor) {
        m_bNoDropCursor = 0;
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    } else if (bDrop && HitTestDrop(target, rows, point.x, point.y) && target) {
        if (image)
            image->End(TRUE);
    } else {
        target = nullptr;
        if (image && bDrop && !m_bNoFlyBack)
            image->FlyBack(10);
    }
    if (image) {
        image->End(TRUE);
        delete image;
    }
    ::ReleaseCapture();
    if (target)
        DropItems(target);
}

void CImgList::OnLButtonUp(UINT, CPoint point)
{
    m_nDragCount = 0;
    if (m_bExtending) {
        m_bExtending = 0;
        KillTimer(kExtendTimer);
        ::ReleaseCapture();
        return;
    }
    if (m_nDragState & 1)
        EndDrag(TRUE, point);
}

LRESULT CImgList::OnCancelMode(WPARAM, LPARAM)
{
    if (m_bExtending) {
        m_bExtending = 0;
        KillTimer(kExtendTimer);
        ::ReleaseCapture();
    }
    if (m_nDragState & 1)
        EndDrag(FALSE, m_ptLast);
    return 0;
}

void CImgList::EnsureVisible(int n, BOOL bToTop)
{
    if (n < 1 || n > m_nCount || m_nCell <= 0)
        return;
    CRect client;
    GetClientRect(&client);
    const CPoint pos = GetScrollPosition();
    const int top = ((n - 1) / m_nColumns) * m_nRowHeight;
    if (top >= pos.y && top + m_nCell <= pos.y + client.Height())
        return;
    int y = bToTop ? top : top + m_nRowHeight - client.Height();
    y = std::max(0, std::min(y, std::max(0, m_nTotalHeight - client.Height())));
    ScrollToPosition(CPoint(pos.x, y));
    Invalidate(FALSE);
}

void CImgList::MoveKeySelection(int newFirst, int newLast, BOOL bScrollToTop)
{
    newFirst = std::max(1, std::min(newFirst, int(m_nCount)));
    newLast = std::max(newFirst, std::min(newLast, int(m_nCount)));
    const int oldFirst = m_nFirst, oldLast = m_nLast;
    if (oldFirst == newFirst && oldLast == newLast)
        return;
    m_nFirst = WORD(newFirst);
    m_nLast = WORD(newLast);
    InvalidateItems(oldFirst, oldLast, FALSE);
    InvalidateItems(newFirst, newLast, FALSE);
    EnsureVisible(newFirst, bScrollToTop);
    if (oldFirst != newFirst)
        OnSelChange(newFirst);
}

void CImgList::OnKeyDown(UINT nChar, UINT, UINT)
{
    if (m_nCell <= 0 || !m_nFirst || (m_nDragState & 1))
        return;
    const BOOL shift = ::GetKeyState(VK_SHIFT) < 0;
    const int page = std::max(1, (m_nVisibleRows - 1) * m_nColumns);
    int target = m_nFirst;
    BOOL toTop = TRUE;
    switch (nChar) {
    case VK_LEFT:
        target = m_nFirst - 1;
        break;
    case VK_RIGHT:
        target = (shift && m_nAnchor < m_nLast ? m_nLast : m_nFirst) + 1;
        toTop = FALSE;
        break;
    case VK_UP:
        target = m_nFirst - m_nColumns;
        break;
    case VK_DOWN:
        target = (shift && m_nAnchor < m_nLast ? m_nLast : m_nFirst) + m_nColumns;
        toTop = FALSE;
        break;
    case VK_PRIOR:
        target = m_nFirst - page;
        break;
    case VK_NEXT:
        target = m_nFirst + page;
        toTop = FALSE;
        break;
    case VK_HOME:
        target = 1;
        break;
    case VK_END:
        target = m_nCount;
        toTop = FALSE;
        break;
    default:
        return;
    }
    target = std::max(1, std::min(target, int(m_nCount)));
    if (shift) {
        const int anchor = m_nAnchor ? m_nAnchor : (m_nAnchor = m_nFirst);
        MoveKeySelection(std::min(anchor, target), std::max(anchor, target), toTop);
        EnsureVisible(target, toTop);
    } else {
        MoveKeySelection(target, target, toTop);
        m_nAnchor = WORD(target);
    }
}

void CImgList::OnSetFocus(CWnd*)
{
    m_nDragCount = 0;
    if (m_nSavedFirst) {
        m_nFirst = m_nSavedFirst;
        m_nLast = m_nSavedLast;
        m_nSavedFirst = m_nSavedLast = 0;
        InvalidateItems(m_nFirst, m_nLast, FALSE);
        if (m_nFirst == m_nLast)
            OnSelChange(m_nFirst);
    }
}

void CImgList::OnKillFocus(CWnd*)
{
    if (m_nFirst) {
        m_nSavedFirst = m_nFirst;
        m_nSavedLast = m_nLast;
        const int first = m_nFirst, last = m_nLast;
        m_nFirst = m_nLast = 0;
        InvalidateItems(first, last, FALSE);
    }
    OnSelChange(0);
}

LRESULT CImgList::OnSelectItem(WPARAM wParam, LPARAM)
{
    const int n = int(wParam);
    if (n > m_nCount)
        return 0;
    const int oldFirst = m_nFirst, oldLast = m_nLast;
    m_nFirst = m_nLast = WORD(n);
    if (n)
        m_nAnchor = WORD(n);
    EnsureVisible(n, TRUE);
    InvalidateItems(oldFirst, oldLast, FALSE);
    InvalidateItems(n, n, FALSE);
    OnSelChange(n);
    return 0;
}

LRESULT CImgList::OnScrollRows(WPARAM, LPARAM lParam)
{
    const int rows = int(lParam);
    if (!rows || m_nCell <= 0)
        return 0;
    CRect client;
    GetClientRect(&client);
    const CPoint pos = GetScrollPosition();
    const int bottom = std::max(0, m_nTotalHeight - client.Height());
    if ((rows < 0 && pos.y == 0) || (rows > 0 && pos.y >= bottom))
        return 0;
    const int y = std::max(0, std::min(int(pos.y) + rows * m_nRowHeight, bottom));
    ScrollToPosition(CPoint(pos.x, y));
    Invalidate(FALSE);
    UpdateWindow();
    return 0;
}

int CImgList::GetDropIndex(CPoint p, CSize size) const
{
    CRect client;
    GetClientRect(&client);
    const CPoint pos = GetScrollPosition();
    const int bottom = p.y + size.cy;
    if (bottom < 2)
        return 0;
    if (p.y > client.bottom)
        return m_nCount;
    int n;
    if (m_nFlags & flagList)
        n = (bottom + pos.y - 1) / m_nRowHeight;
    else
        n = (p.x + size.cx + pos.x) / (m_nCell + m_nGap) + m_nColumns * ((bottom + pos.y) / m_nRowHeight);
    return std::max(0, std::min(n, int(m_nCount)));
}

int CImgList::GetDropScroll(CPoint p, CSize size) const
{
    CRect client;
    GetClientRect(&client);
    if (p.y < 0)
        return -1;
    if (p.y + size.cy > client.bottom)
        return 1;
    return 0;
}
