/*
 * Divides a window into a fixed grid of panes with bars between them that the user can drag. Row
 * and column tables hold an ideal size, which views and drags set, and a current size, which
 * RecalcLayout works out from the ideals and the client area. Painting, hit testing and dragging
 * read the current sizes, so they agree with the last layout. The panes are child windows found by
 * an id made from row and column. CreateStatic must come first, since it sizes the tables that
 * CreateView and the layout index.
 */
#include <classlib/CFrameWnd.h>
#include <classlib/CSplitterWnd.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CSplitterWnd::~CSplitterWnd() = default;

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    if (!pParentWnd || nRows < 1 || nCols < 1 || nRows > 16 || nCols > 16)
        return FALSE;
    // The tables are filled before the window is created, because WM_SIZE can arrive during
    // creation and RecalcLayout then divides them. The check above keeps both from being empty.
    m_rows.assign(static_cast<size_t>(nRows), Info {});
    m_cols.assign(static_cast<size_t>(nCols), Info {});
    CRect parent;
    pParentWnd->GetClientRect(parent);
    // WS_CLIPCHILDREN keeps the erase that follows each layout from painting over the panes.
    return CreateEx(0, nullptr, nullptr, dwStyle | WS_CHILD | WS_CLIPCHILDREN, 0, 0, parent.Width(), parent.Height(),
        pParentWnd->m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)));
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext)
{
    if (row < 0 || col < 0 || row >= GetRowCount() || col >= GetColumnCount() || !pViewClass)
        return FALSE;
    // A size belongs to the whole column or row, not to one pane: the view created last in a
    // column decides its width. For the last column or row the ideal has no effect on the layout,
    // which gives it the remainder.
    m_cols[static_cast<size_t>(col)].ideal = sizeInit.cx;
    m_rows[static_cast<size_t>(row)].ideal = sizeInit.cy;
    // The cast gives null both when no object was created and when the class is not a window, so
    // the two cases end the same way.
    auto* pane = dynamic_cast<CWnd*>(pViewClass->CreateObject());
    if (!pane)
        return FALSE;
    // The id from IdFromRowCol is the sole link between the grid and the pane. GetPane and
    // RecalcLayout look the child up by it, so a pane whose id is changed later is no longer found
    // or placed.
    if (!pane->CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, sizeInit.cx, sizeInit.cy, m_hWnd,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdFromRowCol(row, col))), pContext)) {
        if (!pane->m_hWnd)
            delete pane;
        return FALSE;
    }
    RecalcLayout();
    return TRUE;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    return CWnd::FromHandle(::GetDlgItem(m_hWnd, IdFromRowCol(row, col)));
}

void CSplitterWnd::RecalcLayout()
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(client);
    // Each pane takes its ideal size from the start; the last takes what is left.
    const auto share = [](std::vector<Info>& infos, int length, int bar) {
        int left = length - bar * static_cast<int>(infos.size() - 1);
        for (size_t i = 0; i < infos.size(); ++i) {
            Info& info = infos[i];
            if (i + 1 == infos.size())
                info.current = std::max(0, left);
            else
                info.current = std::clamp(info.ideal, 0, std::max(0, left));
            left -= info.current;
        }
    };
    share(m_cols, client.Width(), m_cxSplitter);
    share(m_rows, client.Height(), m_cySplitter);
    int y = 0;
    for (int row = 0; row < GetRowCount(); ++row) {
        int x = 0;
        const int height = m_rows[static_cast<size_t>(row)].current;
        for (int col = 0; col < GetColumnCount(); ++col) {
            const int width = m_cols[static_cast<size_t>(col)].current;
            // A cell without a view yet is skipped but keeps its space, so the panes after it
            // stand where they will stay.
            if (const HWND pane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col)))
                ::SetWindowPos(pane, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
            x += width + m_cxSplitter;
        }
        y += height + m_cySplitter;
    }
    // The bars belong to this window, not to a pane, so they need a repaint at their new places.
    Invalidate(TRUE);
}

void CSplitterWnd::OnSize(UINT, int, int)
{
    RecalcLayout();
}

void CSplitterWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(client);
    // The bars: raised strips between the panes.
    int x = 0;
    // This walk over the current sizes has to match the one in HitBar, or the bars would be drawn
    // in one place and grabbed in another. The last column has no bar after it.
    for (size_t col = 0; col + 1 < m_cols.size(); ++col) {
        x += m_cols[col].current;
        CRect bar(x, 0, x + m_cxSplitter, client.bottom);
        dc.FillSolidRect(bar, ::GetSysColor(COLOR_BTNFACE));
        dc.Draw3dRect(bar, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
        x += m_cxSplitter;
    }
    int y = 0;
    for (size_t row = 0; row + 1 < m_rows.size(); ++row) {
        y += m_rows[row].current;
        CRect bar(0, y, client.right, y + m_cySplitter);
        dc.FillSolidRect(bar, ::GetSysColor(COLOR_BTNFACE));
        dc.Draw3dRect(bar, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
        y += m_cySplitter;
    }
}

// Returns the index of the pane before the bar, or -1 with betweenColumns left as it was. With a
// first column of 100 and a bar of 6, x from 100 to 105 gives 0. Columns are tried first, so where
// two bars cross the column bar is the one taken.
int CSplitterWnd::HitBar(CPoint point, bool& betweenColumns) const
{
    int x = 0;
    for (size_t col = 0; col + 1 < m_cols.size(); ++col) {
        x += m_cols[col].current;
        if (point.x >= x && point.x < x + m_cxSplitter) {
            betweenColumns = true;
            return static_cast<int>(col);
        }
        x += m_cxSplitter;
    }
    int y = 0;
    for (size_t row = 0; row + 1 < m_rows.size(); ++row) {
        y += m_rows[row].current;
        if (point.y >= y && point.y < y + m_cySplitter) {
            betweenColumns = false;
            return static_cast<int>(row);
        }
        y += m_cySplitter;
    }
    return -1;
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // The message carries no point, so the cursor's position is fetched and converted to client
    // coordinates for HitBar.
    POINT at = {};
    ::GetCursorPos(&at);
    ScreenToClient(&at);
    bool columns = false;
    // A pane passes this message up with its own handle, so the test against this keeps the sizing
    // cursor off the panes.
    if (pWnd == this && nHitTest == HTCLIENT && HitBar(at, columns) >= 0) {
        ::SetCursor(::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(columns ? IDC_SIZEWE : IDC_SIZENS)));
        return TRUE;
    }
    return static_cast<BOOL>(DefWindowProc(
        WM_SETCURSOR, reinterpret_cast<WPARAM>(pWnd ? pWnd->m_hWnd : nullptr), MAKELPARAM(nHitTest, message)));
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point)
{
    bool columns = false;
    m_nDragBar = HitBar(point, columns);
    m_bDragColumns = columns;
    if (m_nDragBar < 0)
        return;
    // Where in the bar it was taken, so that the bar does not jump.
    const std::vector<Info>& infos = m_bDragColumns ? m_cols : m_rows;
    const int bar = m_bDragColumns ? m_cxSplitter : m_cySplitter;
    // Adds up to the bar's near edge: the panes up to and including m_nDragBar, and the bars
    // between them. With a first column of 100 and a click at 103, start is 100 and the offset 3.
    int start = 0;
    for (int i = 0; i <= m_nDragBar; ++i)
        start += infos[static_cast<size_t>(i)].current + (i < m_nDragBar ? bar : 0);
    m_nDragOffset = static_cast<int>(m_bDragColumns ? point.x : point.y) - start;
    // The capture keeps the moves coming when the pointer leaves the bar for a pane or another
    // window. It is taken only when a bar was hit, and OnLButtonUp releases it under the same
    // condition.
    SetCapture();
}

void CSplitterWnd::OnMouseMove(UINT, CPoint point)
{
    if (m_nDragBar < 0)
        return;
    // The pane before the bar takes the distance moved; the one after gives it.
    std::vector<Info>& infos = m_bDragColumns ? m_cols : m_rows;
    const int bar = m_bDragColumns ? m_cxSplitter : m_cySplitter;
    int start = 0;
    for (int i = 0; i < m_nDragBar; ++i)
        start += infos[static_cast<size_t>(i)].current + bar;
    Info& before = infos[static_cast<size_t>(m_nDragBar)];
    Info& after = infos[static_cast<size_t>(m_nDragBar) + 1];
    // Current sizes are used, not ideals, because an ideal can be larger than what the layout
    // granted. Their sum stays the same during the drag, so the other bars do not move.
    const int both = before.current + after.current;
    // With start 0, offset 3, sizes 100 and 200 and the pointer at 153, wanted is 150 and the
    // other pane also gets 150. The inner max keeps the range valid when both panes together are
    // smaller than their two minimums; the pane before the bar then keeps its minimum.
    const int wanted = std::clamp(static_cast<int>(m_bDragColumns ? point.x : point.y) - m_nDragOffset - start,
        before.min, std::max(before.min, both - after.min));
    before.ideal = wanted;
    after.ideal = both - wanted;
    RecalcLayout();
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint)
{
    if (m_nDragBar >= 0)
        ::ReleaseCapture();
    // -1 means that no drag is on, which makes OnMouseMove ignore plain pointer moves.
    m_nDragBar = -1;
}

// The window's own handling comes first; what it leaves goes to the parent with both parameters
// unchanged, so the parent still sees which control sent it. The result is TRUE either way,
// whatever the parent did with it.
BOOL CSplitterWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The panes' commands go on to the frame.
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    ::SendMessageA(::GetParent(m_hWnd), WM_COMMAND, wParam, lParam);
    return TRUE;
}

// Works like OnCommand, but the parent's answer is kept in pResult, because the sender of a
// notification may act on it. pResult must point to valid storage.
BOOL CSplitterWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (CWnd::OnNotify(wParam, lParam, pResult))
        return TRUE;
    *pResult = ::SendMessageA(::GetParent(m_hWnd), WM_NOTIFY, wParam, lParam);
    return TRUE;
}
