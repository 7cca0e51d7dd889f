/*
 * Shows numbered thumbnails in a scrolling grid, or in one column with text beside them, and
 * handles their selection, keyboard use and dragging. SetItems starts a list and RecalcLayout
 * derives the columns, rows and scroll sizes that drawing, hit testing and invalidation share.
 * OnDraw asks GetItem for the pictures it needs and keeps them in a bounded cache, unless
 * flagOwnItems is set. Items count from 1, 0 means none, and m_nCell is 0 while there is no list.
 * Losing the focus moves the selection into a saved pair, and gaining it moves the pair back. A
 * drag runs from OnLButtonDown through OnMouseMove and StartDrag to EndDrag, while derived classes
 * supply the drop target through virtual methods.
 */
#include "ui/CImgList.h"

#include "pictures/CDib.h"
#include "ui/CDragImage.h"
#include "ui/CLayoutApp.h"
#include "ui/CMainFrame.h"

#include <classlib/CDC.h>

#include <algorithm>

namespace {
// The first timer scrolls the target while an image is dragged, the second extends a Shift
// selection. OnTimer tells them apart by these numbers.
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

// Slot 0 of the cache is unused, so an item's number is its index. Without flagOwnItems, an
// override hands over an object that the list must delete: OnDraw puts it in the cache and
// StartDrag deletes its own after use.
CDib* CImgList::GetItem(int n)
{
    return n >= 1 && std::size_t(n) < m_cache.size() ? m_cache[std::size_t(n)] : nullptr;
}

void CImgList::DrawItemText(CDC*, int, const CRect&) { }
BOOL CImgList::IsItemMarked(int)
{
    return FALSE;
}
// Overrides are told the single item newly chosen, or 0 when the list loses the focus. Ranges made
// with Shift are not reported.
void CImgList::OnSelChange(int) { }
// An override returns TRUE over a place that takes the drop and sets the target list and the rows
// to scroll, negative for up. The point is in this list's client coordinates, even when it lies
// outside the window.
BOOL CImgList::HitTestDrop(CImgList*&, int&, int, int)
{
    return FALSE;
}
void CImgList::DropItems(CImgList*) { }
// A width above 0 gives a one-column list horizontal scrolling.
int CImgList::GetTextWidth()
{
    return 0;
}
void CImgList::OnItemDoubleClick(int) { }

// Empties the list and frees the cached pictures. It reads the flags of the list being dropped, so
// SetItems must call it before it stores the new ones; otherwise pictures could be leaked, or
// deleted though they belong elsewhere.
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

// Starts a new list with item 1 selected, without calling OnSelChange. A count or cell size of
// zero leaves the list empty and returns FALSE.
BOOL CImgList::SetItems(WORD count, int cell, DWORD flags)
{
    ResetList((flags & flagKeepScroll) != 0);
    if (count == 0 || cell <= 0)
        return FALSE;
    m_nCount = count;
    m_nCell = cell;
    m_nFlags = flags;
    // One slot more than the count, because items are numbered from 1.
    if (!(flags & flagOwnItems))
        m_cache.assign(std::size_t(count) + 1, nullptr);
    CRect client;
    GetClientRect(&client);
    RecalcLayout(client.Width(), client.Height());
    // The kept position may lie beyond the end of a shorter list, so it is pulled back to the last
    // full window.
    if (flags & flagKeepScroll) {
        const CPoint pos = GetScrollPosition();
        if (m_nTotalHeight < pos.y + client.Height())
            ScrollToPosition(CPoint(pos.x, std::max(0, m_nTotalHeight - client.Height())));
    }
    // The selection goes into the pair that matches the focus. Without the focus it waits in the
    // saved pair until OnSetFocus brings it back.
    if (HasFocus())
        m_nFirst = m_nLast = 1;
    else
        m_nSavedFirst = m_nSavedLast = 1;
    m_nAnchor = 1;
    Invalidate();
    return TRUE;
}

// Works out the layout from the client size. It must run again whenever the size, the cell or the
// count changes, since CellRect, ItemAt and OnDraw use its results without checking them.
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
        // Equal window and client widths mean that no vertical scroll bar is showing, so room is
        // kept for one. With cx 400, a cell of 96 and a bar of 17, (400 - 17 - 1) / 97 gives 3
        // columns, and the gap is (400 - 288) / 4 = 28.
        const int reserve = window.Width() == client.Width() ? ::GetSystemMetrics(SM_CXVSCROLL) : 0;
        m_nColumns = std::max(1, (cx - reserve - 1) / (m_nCell + 1));
        m_nGap = (cx - m_nColumns * m_nCell) / (m_nColumns + 1);
        if (m_nGap < 0)
            m_nGap = 0;
    }
    m_nRowHeight = m_nCell + m_nVGap;
    // A partly visible row counts here but not in the page height. With cy 300 and a cell of 96,
    // 300 / 97 is 3 with a remainder, so 4 rows are visible and a page is 3 rows.
    m_nVisibleRows = cy / (m_nCell + 1) + (cy % (m_nCell + 1) ? 1 : 0);
    // Rounds up, so a last row that is not full still counts: 10 items in 3 columns make 4 rows.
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
    // Room for the visible rows and two more: 4 visible rows of 3 columns give 18 pictures. With
    // flagOwnItems nothing is cached here and the limit is 0.
    m_nCacheLimit = (m_nFlags & flagOwnItems) ? 0 : WORD((m_nVisibleRows + 2) * m_nColumns);
}

// An empty list gets small placeholder sizes before the base class's first update; a list already
// set keeps the sizes from RecalcLayout.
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

// Gives the picture's cell in client coordinates, without the gap or the text. In 3 columns item 5
// is in row 1, column 1, both counted from 0.
CRect CImgList::CellRect(int n) const
{
    const int row = (n - 1) / m_nColumns, column = (n - 1) % m_nColumns;
    const CPoint pos = GetScrollPosition();
    const int left = m_nGap + column * (m_nCell + m_nGap) - pos.x, top = row * m_nRowHeight - pos.y;
    return CRect(left, top, left + m_nCell, top + m_nCell);
}

// Frees one cached picture, the one whose number is farthest from n, since it is the least likely
// to be near the rows being drawn. With 10 items and n 9, distances 10 and 9 reach no item, and
// distance 8 finds item 1. The distance never gets to 0, so n's own slot is not touched.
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

// Draws only the rows and pictures that meet the clip box. Positions here are in the whole list's
// coordinates, so unlike CellRect no scroll position is subtracted.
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
    // This may be one row past the last; the test of n against m_nCount ends such a row at once.
    const int lastRow = std::min(int(clip.bottom / m_nRowHeight), m_nRows);
    // Small offsets for the number and the mark, chosen by cell size: a cell of 64 gives dx 1 and
    // dy -1, one of 96 gives 2 and 1, and one of 100 gives 2 and 2.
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
                        // A null result is not cached, so the item is asked for again at the next
                        // paint. Eviction comes before the new picture is stored, which keeps the
                        // count within the limit.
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
                    // The mark goes in the cell's lower right corner. The first bitmap is combined
                    // with AND to clear its shape and the second with OR to colour it, so the
                    // order of the two matters.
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
                    // Eight characters are enough, because the count comes in as a WORD: at most
                    // five digits and the closing zero.
                    char number[8];
                    wsprintfA(number, "%d", n);
                    pDC->TextOut(left + dx, top + dy, number, lstrlenA(number));
                }
            }
            // Outside the test for the picture, so the text is still drawn when the picture is
            // missing or scrolled out at the left.
            if (m_nFlags & flagList)
                DrawItemText(pDC, n, CRect(left + m_nCell + m_nGap, top, clip.right, top + m_nRowHeight));
        }
    }
    if (oldFont)
        pDC->SelectObject(oldFont);
}

// A last of 0 selects the single item first, and a first of 0 changes nothing. The anchor stays as
// it was and OnSelChange is not called.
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

// Reads the same pair that SetSelection would write, so callers get the selection whether or not
// the list has the focus. Two zeros mean that nothing is selected.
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

// Repaints a range of items without erasing. A first of 0 is accepted and ignored, so callers can
// pass an old selection that was empty.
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
    // Several rows are repainted across the full width, a single row only from the first to the
    // last column. With a cell of 96, a gap of 28 and no scrolling, items 2 to 3 of 3 columns
    // cover x from 125 to 399.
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

// Returns the item under a client point, or 0 in a gap, beyond the last column or after the last
// item.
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
    // In a one-column list everything right of the picture belongs to its row, so a click on the
    // text selects the item.
    if (m_nFlags & flagList)
        column = std::min(column, m_nColumns - 1);
    else if (x % (m_nCell + m_nGap) > m_nCell || column >= m_nColumns)
        return 0;
    const int n = column + (y / m_nRowHeight) * m_nColumns + 1;
    return n <= m_nCount ? n : 0;
}

// Applies a click and returns whether it hit an item. It works on the live selection, so the focus
// must be taken first.
BOOL CImgList::SelectAt(UINT nFlags, int x, int y)
{
    const int n = ItemAt(CPoint(x, y));
    if (!n)
        return FALSE;
    if (nFlags & MK_SHIFT) {
        const int oldFirst = m_nFirst, oldLast = m_nLast;
        // Shift selects from the anchor to the item, in either direction: with anchor 5, a click
        // on 2 gives 2 to 5. The anchor itself stays, so the next Shift click starts from the same
        // item.
        const int anchor = m_nAnchor ? m_nAnchor : 1;
        m_nFirst = WORD(std::min(anchor, n));
        m_nLast = WORD(std::max(anchor, n));
        InvalidateItems(
            std::min<int>(oldFirst ? oldFirst : m_nFirst, m_nFirst), std::max<int>(oldLast, m_nLast), FALSE);
        return TRUE;
    }
    // A click on the item that is already the whole selection is not reported again. A click
    // inside a longer range reduces it to that item.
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
    // Taking the focus runs OnSetFocus, which restores the saved selection and clears
    // m_nDragCount. Done after SelectAt, it would overwrite the new selection.
    if (!HasFocus())
        SetFocus();
    if (SelectAt(nFlags, point.x, point.y)) {
        // A Shift click starts extending the range, with a timer so that it goes on while the
        // mouse is still. A plain click only prepares a drag, and not on a marked item.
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

// Shift is masked out, so a double click opens one item and not a range.
void CImgList::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_nCell > 0 && SelectAt(nFlags & ~MK_SHIFT, point.x, point.y))
        OnItemDoubleClick(m_nFirst);
}

void CImgList::OnMouseMove(UINT nFlags, CPoint point)
{
    // While extending, only the points are noted; ExtendToPointer uses them at the next timer
    // tick. Extending stops here once both the button and Shift are up.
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
    // Bit 1 of m_nDragState means that a drag is under way, bit 4 that its scroll timer is
    // running. The tests of bit 4 keep the timer from being started or stopped twice.
    if (m_nDragState & 1) {
        CPoint screen = point;
        ClientToScreen(&screen);
        CRect main;
        AfxGetApp()->m_pMainWnd->GetWindowRect(&main);
        const BOOL inside = main.PtInRect(screen);
        // The flag lets the cursor change only when the pointer crosses the main window's edge.
        // EndDrag reads it too and then refuses the drop.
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
    // The first move after the press only raises the count from 1 to 2, and the next one starts
    // the drag. A single move during a click therefore drags nothing.
    if (m_nDragCount == 1) {
        m_nDragCount = 2;
        return;
    }
    m_nDragCount = 0;
    StartDrag(point);
}

// The image belongs to the splitter where there is one, so that it can travel across the panes;
// otherwise the parent holds it.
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
    // The offset runs from the pointer to the image's top left corner, so it is normally negative.
    // With a gap of 28, a cell of 96, column 1, a width of 80 and the pointer at 200, it is 28 +
    // 124 + 8 - 200 = -40.
    int ox = m_nGap + (m_nCell + m_nGap) * column + (m_nCell - width) / 2 - point.x - pos.x;
    int oy = row * m_nRowHeight + (m_nCell - height) / 2 - point.y - pos.y;
    // Grabbed beside the picture: the pointer is put on its nearest edge, and a failed drop does
    // not fly back.
    m_bNoFlyBack = ox > 0 || ox <= -width || oy > 0 || oy <= -height;
    // Keeps the pointer inside the image: with a width of 80 the offset stays between -79 and 0.
    // The fly-back test above needs the values from before this.
    ox = std::min(0, std::max(ox, 1 - width));
    oy = std::min(0, std::max(oy, 1 - height));
    m_ptDragOffset = CSize(ox, oy);
    m_sizeDrag = CSize(width, height);
    // The dragged range is kept apart from the selection, which OnKillFocus clears.
    m_nDragFirst = m_nFirst;
    m_nDragLast = m_nLast;
    delete m_pDragImage;
    POINT start = point;
    const HWND holder = DragWindow();
    ::MapWindowPoints(m_hWnd, holder, &start, 1);
    m_pDragImage = new CDragImage(holder, bitmap, start, SIZE {ox, oy});
    m_nDragState = 1;
    m_ptLast = m_ptPrev = point;
    // With the capture, moves and the release of the button reach this list even when the pointer
    // is over another window.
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
        // Without a target the tick ends before m_ptPrev is brought up to date, so the movement is
        // still seen at the next tick.
        if (!HitTestDrop(target, rows, m_ptLast.x, m_ptLast.y) || !target)
            return;
        const BOOL moved = m_ptLast != m_ptPrev;
        if (rows) {
            // The image is moved round the scroll, so that the background saved under it stays right.
            if (moved || rows > 0)
                MoveDragImage(m_ptLast);
            // Sent, not posted: the target has scrolled and repainted by the time the image is
            // moved again.
            target->SendMessage(UM_SCROLLROWS, 0, LPARAM(rows));
            if (moved || rows > 0)
                MoveDragImage(m_ptLast);
        } else if (moved) {
            MoveDragImage(m_ptLast);
        }
        m_ptPrev = m_ptLast;
        return;
    }
    if (id == kExtendTimer && m_bExtending && m_nCell > 0)
        ExtendToPointer();
}

// Moves one end of the range to the item under the pointer at each timer tick, while the anchor
// stays put. It returns early when the range already runs from the anchor to that item.
void CImgList::ExtendToPointer()
{
    const CPoint pos = GetScrollPosition();
    // The column is not limited: a point right of the last column counts into the next row.
    int g = ((m_ptLast.y + pos.y) / m_nRowHeight) * m_nColumns + (m_ptLast.x + pos.x) / (m_nCell + m_nGap) + 1;
    if (g > m_nCount) {
        if (m_nLast == m_nCount)
            return;
        g = m_nCount;
    }
    if (g <= 0) {
        if (m_nFirst == 1)
            return;
        g = 1;
    }
    // Forces the anchor into the current range, so the comparisons below can rely on h <= a <= l.
    const int h = m_nFirst, l = m_nLast, a = std::max<int>(h, std::min<int>(m_nAnchor, l));
    if ((h == a && l == g) || (h == g && l == a))
        return;
    // A pointer beyond the window scrolls the list toward it.
    CRect client;
    GetClientRect(&client);
    // Above the window the list goes up by a row and the overshoot. With the position at 300, rows
    // of 100 and the pointer at -10, y becomes 189, then is limited to the scroll range.
    if (m_ptLast.y < 0 || m_ptLast.y > client.bottom) {
        int y = m_ptLast.y < 0 ? pos.y + m_ptLast.y - m_nRowHeight - 1
                               : m_nRowHeight + pos.y + m_ptLast.y - client.bottom - 1;
        y = std::max(0, std::min(y, std::max(0, m_nTotalHeight - int(client.Height()))));
        if (y != pos.y) {
            ScrollToPosition(CPoint(pos.x, y));
            Invalidate(FALSE);
        }
    }
    // The end nearer the item moves; the anchor always stays inside the range.
    int first = h, last = l;
    // Crossing the anchor takes two ticks. With the anchor at 3, the range 3 to 6 and the pointer
    // moved up to item 2, the first tick gives 2 to 6; the next sees the upward move and cuts it
    // to 2 to 3.
    if (g < h) {
        first = g;
    } else if (g > l) {
        last = g;
    } else if (h < g && g <= a) {
        first = g;
    } else if (a <= g && g < l) {
        last = g;
    } else if (m_ptLast.y > m_ptPrev.y && h != a) {
        first = a;
    } else if (m_ptLast.y < m_ptPrev.y && l != a) {
        last = a;
    }
    if (first == h && last == l)
        return;
    m_nFirst = WORD(first);
    m_nLast = WORD(last);
    InvalidateItems(std::min(h, first), std::max(l, last), FALSE);
}

// Ends a drag, whether dropped or cancelled. The state and the image pointer are cleared first, so
// that messages arriving during the steps below find no drag under way.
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
        // Only a release that found no target sends the image back; a cancelled drag just removes
        // it.
        if (image && bDrop && !m_bNoFlyBack)
            image->FlyBack(10);
    }
    if (image) {
        image->End(TRUE);
        delete image;
    }
    ::ReleaseCapture();
    // The drop comes last, when the image is gone and the capture released, so DropItems is free
    // to change the lists and repaint.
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

// Windows sends this when something else, such as a dialog, takes over the mouse. Extending stops
// and the range stays; a drag ends without a drop.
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

// Scrolls only when the item's picture is not wholly visible, to the top or the bottom edge as
// asked. Numbers outside the list, 0 among them, do nothing.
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

// Unlike EnsureVisible this lines the row up with the edge even when it is already visible. The
// caller must pass a valid item of a list that has been laid out.
void CImgList::ScrollToRow(int n, BOOL bToTop)
{
    CRect client;
    GetClientRect(&client);
    const CPoint pos = GetScrollPosition();
    const int row = (n - 1) / m_nColumns;
    int y = bToTop ? row * m_nRowHeight : (row + 1) * m_nRowHeight - client.Height();
    y = std::max(0, std::min(y, std::max(0, m_nTotalHeight - client.Height())));
    if (y == pos.y)
        return;
    ScrollToPosition(CPoint(pos.x, y));
    Invalidate(FALSE);
}

void CImgList::MoveKeySelection(int newFirst, int newLast, BOOL bSingle)
{
    const int oldFirst = m_nFirst, oldLast = m_nLast;
    // The anchor is set before the early return, so it is right even when the selection itself
    // does not change.
    if (bSingle)
        m_nAnchor = WORD(newFirst);
    if (oldFirst == newFirst && oldLast == newLast)
        return;
    m_nFirst = WORD(newFirst);
    m_nLast = WORD(newLast);
    InvalidateItems(oldFirst, oldLast, FALSE);
    InvalidateItems(newFirst, newLast, FALSE);
    // A range grown or shrunk with Shift is no new choice of item.
    if (bSingle && oldFirst != newFirst)
        OnSelChange(newFirst);
}

// Keys do nothing without a list or a selection, or during a drag. Without Shift a single item is
// chosen, counted from the range's first; with Shift the end away from the anchor moves.
void CImgList::OnKeyDown(UINT nChar, UINT, UINT)
{
    if (m_nCell <= 0 || !m_nFirst || (m_nDragState & 1))
        return;
    CRect client;
    GetClientRect(&client);
    if ((nChar == VK_LEFT || nChar == VK_RIGHT) && (m_nFlags & flagList) && m_nTotalWidth > client.Width()) {
        // Text wider than the window: the arrows scroll it instead.
        SendMessage(WM_HSCROLL, nChar == VK_LEFT ? SB_LINELEFT : SB_LINERIGHT, 0);
        return;
    }
    const int count = m_nCount, columns = m_nColumns, first = m_nFirst, last = m_nLast;
    const CPoint pos = GetScrollPosition();
    // The items of the rows at the top and bottom edges, partly visible rows counted.
    const int firstVisible = std::min(count, int(pos.y) / m_nRowHeight * columns + 1);
    // With 3 columns, rows of 100, the position at 250 and a height of 300, the visible items run
    // from 7 to 18.
    const int lastVisible
        = std::min(count, ((int(pos.y) + std::max(1, int(client.Height())) - 1) / m_nRowHeight + 1) * columns);
    const int page = std::max(1, (m_nVisibleRows - 1) * columns);
    const int bottomRowStart = (m_nRows - 1) * columns + 1;
    // Page Up and Page Down go to the edge of the visible items first, then a page on.
    auto pageUp = [&](int n) {
        // An item scrolled out of view stays selected and does not move; the scrolling call that
        // follows brings it back into view first.
        return n < firstVisible || n > lastVisible ? n : n != firstVisible ? firstVisible : std::max(1, n - page);
    };
    auto pageDown = [&](int n) {
        return n < firstVisible || n > lastVisible ? n : n != lastVisible ? lastVisible : std::min(count, n + page);
    };
    const BOOL backward = nChar == VK_LEFT || nChar == VK_UP || nChar == VK_PRIOR || nChar == VK_HOME;
    // Home scrolls to the origin, End to the end.
    auto scrollToEdge = [&] {
        if (nChar == VK_END) {
            ScrollToRow(count, FALSE);
        } else if (pos != CPoint(0, 0)) {
            ScrollToPosition(CPoint(0, 0));
            Invalidate(FALSE);
        }
    };

    // GetKeyState is negative while the key is down, so this branch is for keys without Shift.
    if (::GetKeyState(VK_SHIFT) >= 0) {
        int n = first;
        switch (nChar) {
        case VK_PRIOR:
            n = pageUp(first);
            break;
        case VK_NEXT:
            n = pageDown(first);
            break;
        case VK_HOME:
            n = 1;
            break;
        case VK_END:
            n = count;
            break;
        case VK_LEFT:
            n = std::max(1, first - 1);
            break;
        case VK_RIGHT:
            n = std::min(count, first + 1);
            break;
        case VK_UP:
            // In the top row a range collapses to its first item.
            n = first > columns ? first - columns : first;
            break;
        case VK_DOWN:
            // With 10 items in 3 columns, Down from 8 goes to 10, the last item, as 11 does not
            // exist. In the bottom row the item stays.
            n = first >= bottomRowStart ? first : std::min(count, first + columns);
            break;
        default:
            return;
        }
        MoveKeySelection(n, n, TRUE);
        if (nChar == VK_PRIOR || nChar == VK_NEXT)
            ScrollToRow(n, nChar == VK_PRIOR);
        else if (nChar == VK_HOME || nChar == VK_END)
            scrollToEdge();
        else
            EnsureVisible(n, backward);
        return;
    }

    // With Shift the anchor stays and the range's other end moves, never past the anchor.
    int anchor = m_nAnchor;
    // The selection may have been changed without the anchor, as SetSelection does, so an anchor
    // outside the range is replaced by the first item.
    if (anchor < first || anchor > last)
        anchor = first;
    m_nAnchor = WORD(anchor);
    if (nChar == VK_HOME || nChar == VK_END) {
        MoveKeySelection(nChar == VK_HOME ? 1 : anchor, nChar == VK_HOME ? anchor : count, FALSE);
        scrollToEdge();
        return;
    }
    // A single item grows the way the key points.
    const BOOL lastMoves = anchor < last || (anchor == first && first == last && !backward);
    const int end = lastMoves ? last : first;
    int moved = end;
    switch (nChar) {
    case VK_PRIOR:
        moved = pageUp(end);
        break;
    case VK_NEXT:
        moved = pageDown(end);
        break;
    case VK_LEFT:
        moved = end - 1;
        break;
    case VK_RIGHT:
        moved = end + 1;
        break;
    case VK_UP:
        moved = end - columns;
        break;
    case VK_DOWN:
        moved = end + columns;
        break;
    default:
        return;
    }
    // Limited first to the list, then to the anchor. With 3 columns, range 4 to 6 and anchor 4,
    // Shift+Up aims at 3 and stops at 4; pressed again, it grows the single item to 1 to 4.
    moved = std::max(1, std::min(moved, count));
    moved = lastMoves ? std::max(moved, anchor) : std::min(moved, anchor);
    MoveKeySelection(lastMoves ? anchor : moved, lastMoves ? moved : anchor, FALSE);
    EnsureVisible(moved, backward);
}

// Brings the saved selection back and repaints it. A single item is reported through OnSelChange,
// a range is not.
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
    // With no live selection the saved pair is left as it is, so it cannot be overwritten with
    // zeros.
    if (m_nFirst) {
        m_nSavedFirst = m_nFirst;
        m_nSavedLast = m_nLast;
        const int first = m_nFirst, last = m_nLast;
        m_nFirst = m_nLast = 0;
        InvalidateItems(first, last, FALSE);
    }
    OnSelChange(0);
}

// Selects the item given in wParam and scrolls it into view; 0 clears the selection and leaves the
// anchor. Numbers beyond the count are ignored.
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
    // Paints at once, because the sender moves the drag image straight afterwards and that image
    // saves the background under it.
    UpdateWindow();
    return 0;
}

// Gives the drop position for an image with its corner at p: 0 is the front and m_nCount the end.
// The list must have been laid out, as the row height is a divisor.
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
    // The image's lower right corner decides. In a grid with a cell and gap of 124 together, 3
    // columns and rows of 100, a corner at 260, 150 gives 2 + 3 * 1 = 5.
    if (m_nFlags & flagList)
        n = (bottom + pos.y - 1) / m_nRowHeight;
    else
        n = (p.x + size.cx + pos.x) / (m_nCell + m_nGap) + m_nColumns * ((bottom + pos.y) / m_nRowHeight);
    return std::max(0, std::min(n, int(m_nCount)));
}

int CImgList::GetDropScroll(CPoint p, CSize size) const
{
    if (m_nCell <= 0 || m_nCount == 0)
        return 0;
    CRect client;
    GetClientRect(&client);
    const CPoint pos = GetScrollPosition();
    // The list scrolls only while the image would drop at the front or at the end, faster the
    // farther it has left the pane, and never away from the edge it passed.
    const int index = GetDropIndex(p, size);
    // Negative rows scroll up. An image whose bottom edge is 30 above the pane gives -30 / 20 - 1
    // = -2.
    if (index == 0 && pos.y > 0)
        return std::min(0, int(size.cy + p.y) / 20 - 1);
    // Scrolling down starts when the image's top is less than 20 above the lower edge, with 1 row;
    // 45 below the edge it is 45 / 20 + 1 = 3.
    if (index == m_nCount && m_nTotalHeight > pos.y + client.Height())
        return std::max(0, int(p.y - client.bottom) / 20 + 1);
    return 0;
}
