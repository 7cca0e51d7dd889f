/*
 * Arranges a frame's control bars along its four edges and gives the rest of the client area to
 * the main pane. DockControlBar and LoadBarState only record a side, row and order in each bar;
 * RecalcLayout then has LayoutBars turn these into window positions, cutting one band after
 * another from a shrinking rectangle, and PlaceClient takes what is left. A bar whose m_nDockSide
 * is 0 is not docked and is placed by its alignment style instead. SaveBarState and LoadBarState
 * carry the same fields through the application's profile, and both depend on the order of
 * m_listControlBars.
 */
#include <classlib/CFrameWnd.h>
#include <classlib/CToolBar.h>
#include <classlib/CWinApp.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

bool IsSide(UINT side)
{
    // A range test, so it relies on the left and right ids lying between the top and bottom ones.
    // The 0 of an undocked bar falls outside.
    return side >= AFX_IDW_DOCKBAR_TOP && side <= AFX_IDW_DOCKBAR_BOTTOM;
}

DWORD AlignOf(UINT side)
{
    switch (side) {
    case AFX_IDW_DOCKBAR_TOP:
        return CBRS_ALIGN_TOP;
    case AFX_IDW_DOCKBAR_BOTTOM:
        return CBRS_ALIGN_BOTTOM;
    case AFX_IDW_DOCKBAR_LEFT:
        return CBRS_ALIGN_LEFT;
    case AFX_IDW_DOCKBAR_RIGHT:
        return CBRS_ALIGN_RIGHT;
    default:
        return 0;
    }
}

UINT SideOfAlign(DWORD align)
{
    if (align & CBRS_ALIGN_TOP)
        return AFX_IDW_DOCKBAR_TOP;
    if (align & CBRS_ALIGN_BOTTOM)
        return AFX_IDW_DOCKBAR_BOTTOM;
    if (align & CBRS_ALIGN_LEFT)
        return AFX_IDW_DOCKBAR_LEFT;
    if (align & CBRS_ALIGN_RIGHT)
        return AFX_IDW_DOCKBAR_RIGHT;
    return 0;
}

// Takes a band of the given thickness from one edge of the remaining rectangle.
CRect TakeBand(CRect& remaining, UINT side, int thickness)
{
    // The band and the remaining rectangle always share the new edge. With top 0, bottom 600 and a
    // thickness of 28, a top band covers 0 to 28 and remaining starts at 28. When less room is
    // left than asked for, the band takes just that, so remaining becomes empty instead of turning
    // inside out.
    CRect band = remaining;
    switch (side) {
    case AFX_IDW_DOCKBAR_TOP:
        band.bottom = std::min(remaining.bottom, remaining.top + thickness);
        remaining.top = band.bottom;
        break;
    case AFX_IDW_DOCKBAR_BOTTOM:
        band.top = std::max(remaining.top, remaining.bottom - thickness);
        remaining.bottom = band.top;
        break;
    case AFX_IDW_DOCKBAR_LEFT:
        band.right = std::min(remaining.right, remaining.left + thickness);
        remaining.left = band.right;
        break;
    default:
        band.left = std::max(remaining.left, remaining.right - thickness);
        remaining.right = band.left;
        break;
    }
    return band;
}

} // namespace

void CFrameWnd::AddControlBar(CControlBar* pBar)
{
    // A bar can arrive here both from JoinFrame and from DockControlBar; a second entry would make
    // the layout place it twice.
    if (std::find(m_listControlBars.begin(), m_listControlBars.end(), pBar) == m_listControlBars.end())
        m_listControlBars.push_back(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar)
{
    m_listControlBars.erase(
        std::remove(m_listControlBars.begin(), m_listControlBars.end(), pBar), m_listControlBars.end());
}

CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    // Bars join the list before their window exists, so those without a handle are passed over.
    for (CControlBar* bar : m_listControlBars)
        if (bar->m_hWnd && static_cast<UINT>(bar->GetDlgCtrlID()) == nID)
            return bar;
    return nullptr;
}

void CFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect)
{
    if (!pBar)
        return;
    UINT side = nDockBarID;
    if (!IsSide(side)) {
        // The first edge, in the order top, bottom, left, right, that both the bar and frame allow.
        const DWORD allowed = pBar->m_dwDockStyle & m_dwDockStyle;
        // If bar and frame share no edge, the bar's current alignment decides, and the top edge is
        // the last resort. A valid side id passed by the caller skips this choice altogether.
        side = SideOfAlign(allowed ? allowed : (pBar->m_dwStyle & CBRS_ALIGN_ANY));
        if (!side)
            side = AFX_IDW_DOCKBAR_TOP;
    }
    const bool horizontal = side == AFX_IDW_DOCKBAR_TOP || side == AFX_IDW_DOCKBAR_BOTTOM;
    int row = -1;
    int order = 0;
    if (lpRect) {
        // The row of a bar already docked there whose window the rectangle's leading corner falls in.
        CRect wanted(*lpRect);
        // lpRect is in screen coordinates, as are the rectangles from GetWindowRect; both are
        // converted so that they compare in client coordinates.
        ScreenToClient(wanted);
        for (CControlBar* other : m_listControlBars) {
            if (other == pBar || other->m_nDockSide != side || !other->m_hWnd)
                continue;
            CRect r;
            other->GetWindowRect(r);
            ScreenToClient(r);
            const bool inRow = horizontal ? (wanted.top >= r.top && wanted.top < r.bottom)
                                          : (wanted.left >= r.left && wanted.left < r.right);
            if (inRow) {
                row = other->m_nDockRow;
                // The new bar goes behind the bars that start at or before its leading corner. In
                // a horizontal row with bars at 0 (order 0) and 200 (order 1), a corner at 250
                // gives order 2; a corner at 50 gives order 1, and the second bar is then moved up
                // to 2.
                const bool after = horizontal ? wanted.left >= r.left : wanted.top >= r.top;
                if (after)
                    order = std::max(order, other->m_nDockOrder + 1);
            }
        }
    }
    if (row < 0) {
        // No row was hit, so the bar opens a new one inside the innermost row on that side, or row
        // 0 if the side is free.
        row = 0;
        for (CControlBar* other : m_listControlBars)
            if (other != pBar && other->m_nDockSide == side)
                row = std::max(row, other->m_nDockRow + 1);
    } else {
        // Makes room in the row. Gaps in the numbers do not matter, since the layout only compares
        // them.
        for (CControlBar* other : m_listControlBars)
            if (other != pBar && other->m_nDockSide == side && other->m_nDockRow == row && other->m_nDockOrder >= order)
                ++other->m_nDockOrder;
    }
    pBar->m_nDockSide = side;
    pBar->m_nDockRow = row;
    pBar->m_nDockOrder = order;
    // Row and order are already set here, so an OnBarStyleChange override sees the new place.
    // Exactly one alignment bit remains, matching the side.
    pBar->SetBarStyle((pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | AlignOf(side));
    AddControlBar(pBar);
    RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    // The layout leaves out invisible bars, so the visibility has to change before it runs for the
    // space to be given up or claimed.
    pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    if (bDelay)
        DelayRecalcLayout();
    else
        RecalcLayout();
}

void CFrameWnd::DelayRecalcLayout(BOOL)
{
    // Laid out when the queue is empty, once for all the changes before.
    ::PostMessageA(m_hWnd, WM_SIZE, SIZE_RESTORED, 0);
}

CRect CFrameWnd::LayoutBars()
{
    // Bars of the program's own that were made as plain child windows join the frame here.
    for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (auto* bar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(child)))
            if (std::find(m_listControlBars.begin(), m_listControlBars.end(), bar) == m_listControlBars.end())
                bar->JoinFrame(this, bar->m_dwStyle, static_cast<UINT>(bar->GetDlgCtrlID()));
    CRect remaining;
    GetClientRect(remaining);
    // Bars that are not docked take their edges first, in the order they were made.
    for (CControlBar* bar : m_listControlBars) {
        if (bar->m_nDockSide || !bar->m_hWnd || !bar->IsWindowVisible())
            continue;
        const UINT side = SideOfAlign(bar->m_dwStyle);
        // A bar with no alignment bit takes no space and stays where it is.
        if (!side)
            continue;
        const bool horizontal = side == AFX_IDW_DOCKBAR_TOP || side == AFX_IDW_DOCKBAR_BOTTOM;
        // Only the thickness of this size is used; the length comes from the band, so the
        // stretched 32767 never reaches the window.
        const CSize size = bar->CalcFixedLayout(TRUE, horizontal);
        const CRect band = TakeBand(remaining, side, horizontal ? size.cy : size.cx);
        bar->SetWindowPos(nullptr, band.left, band.top, band.Width(), band.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Then the docked ones, row by row from the edge inwards.
    for (UINT side : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT}) {
        // Top and bottom come before left and right, so horizontal rows span the full width and
        // vertical ones fit between them. In 800 by 600 with a 28 high top row and nothing else, a
        // left bar gets the height from 28 to 600.
        const bool horizontal = side == AFX_IDW_DOCKBAR_TOP || side == AFX_IDW_DOCKBAR_BOTTOM;
        // The map iterates by ascending row number, which puts row 0 nearest the edge; missing
        // numbers leave no empty band.
        std::map<int, std::vector<CControlBar*>> rows;
        for (CControlBar* bar : m_listControlBars)
            if (bar->m_nDockSide == side && bar->m_hWnd && bar->IsWindowVisible())
                rows[bar->m_nDockRow].push_back(bar);
        for (auto& [row, bars] : rows) {
            // std::sort does not keep equal elements in place, so two bars with one order could
            // swap between layouts. DockControlBar avoids that by moving later bars up.
            std::sort(bars.begin(), bars.end(),
                [](const CControlBar* a, const CControlBar* b) { return a->m_nDockOrder < b->m_nDockOrder; });
            // A row is as thick as its thickest bar; bars sit side by side at their own length, and a
            // bar alone in its row that stretches (a dialog bar) takes the whole length.
            int thickness = 0;
            std::vector<CSize> sizes;
            for (CControlBar* bar : bars) {
                const CSize size = bar->CalcFixedLayout(bars.size() == 1 && !dynamic_cast<CToolBar*>(bar), horizontal);
                sizes.push_back(size);
                thickness = std::max(thickness, static_cast<int>(horizontal ? size.cy : size.cx));
            }
            const CRect band = TakeBand(remaining, side, thickness);
            int along = horizontal ? band.left : band.top;
            for (size_t i = 0; i < bars.size(); ++i) {
                const int length = static_cast<int>(horizontal ? sizes[i].cx : sizes[i].cy);
                // Cuts the last bars to the band. In a band from 0 to 800, lengths 300 and 600
                // give 0 to 300 and 300 to 800; a bar starting at the end gets no length. This
                // also trims the 32767 of a stretched bar.
                const int end = std::min<int>(horizontal ? band.right : band.bottom, along + length);
                if (horizontal)
                    bars[i]->SetWindowPos(
                        nullptr, along, band.top, end - along, band.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
                else
                    bars[i]->SetWindowPos(
                        nullptr, band.left, along, band.Width(), end - along, SWP_NOZORDER | SWP_NOACTIVATE);
                along = end;
            }
        }
    }
    return remaining;
}

void CFrameWnd::RecalcLayout(BOOL)
{
    // Moving the bars and the pane can bring messages that ask for a layout again. The flag makes
    // such a nested call return at once instead of starting over on bars that are half placed.
    if (!m_hWnd || m_bInRecalcLayout)
        return;
    m_bInRecalcLayout = TRUE;
    const CRect remaining = LayoutBars();
    PlaceClient(remaining);
    m_bInRecalcLayout = FALSE;
}

void CFrameWnd::PlaceClient(const CRect& rect)
{
    // The child with this id takes whatever the bars left over; a frame without one simply shows
    // its own client area.
    if (const HWND pane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))
        ::SetWindowPos(pane, nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFrameWnd::SaveBarState(LPCSTR lpszProfileName) const
{
    CWinApp* app = AfxGetApp();
    const std::string base = lpszProfileName;
    int index = 0;
    for (CControlBar* bar : m_listControlBars) {
        if (!bar->m_hWnd)
            continue;
        // The index counts only bars that have a window, so the sections run from 0 without gaps.
        const std::string section = base + "-Bar" + std::to_string(index++);
        app->WriteProfileInt(section.c_str(), "BarID", bar->GetDlgCtrlID());
        app->WriteProfileInt(section.c_str(), "Visible", bar->IsWindowVisible() ? 1 : 0);
        app->WriteProfileInt(section.c_str(), "DockSide", static_cast<int>(bar->m_nDockSide));
        app->WriteProfileInt(section.c_str(), "Row", bar->m_nDockRow);
        app->WriteProfileInt(section.c_str(), "Order", bar->m_nDockOrder);
    }
    const std::string summary = base + "-Summary";
    // The count bounds what LoadBarState reads, so sections left from an earlier save with more
    // bars are ignored.
    app->WriteProfileInt(summary.c_str(), "Bars", index);
}

void CFrameWnd::LoadBarState(LPCSTR lpszProfileName)
{
    CWinApp* app = AfxGetApp();
    const std::string base = lpszProfileName;
    const std::string summary = base + "-Summary";
    const int count = static_cast<int>(app->GetProfileInt(summary.c_str(), "Bars", 0));
    // Only bars that still exist and sides that are still allowed are restored.
    for (int i = 0; i < count; ++i) {
        const std::string section = base + "-Bar" + std::to_string(i);
        const int id = static_cast<int>(app->GetProfileInt(section.c_str(), "BarID", -1));
        CControlBar* bar = nullptr;
        int seen = 0;
        // Bars with one id (several with id 0) are matched in their order.
        for (CControlBar* candidate : m_listControlBars) {
            if (!candidate->m_hWnd || candidate->GetDlgCtrlID() != id)
                continue;
            int earlier = 0;
            // Counts the earlier saved entries with this id, which tells how many live bars with
            // it to pass over. For saved ids 0, 7, 0 the entry at i = 2 has one earlier match, so
            // it takes the second live bar with id 0. Bars sharing an id must therefore be created
            // in the same order as when they were saved.
            for (int j = 0; j < i; ++j)
                if (static_cast<int>(app->GetProfileInt((base + "-Bar" + std::to_string(j)).c_str(), "BarID", -1))
                    == id)
                    ++earlier;
            if (seen++ == earlier) {
                bar = candidate;
                break;
            }
        }
        if (!bar)
            continue;
        const UINT side = static_cast<UINT>(app->GetProfileInt(section.c_str(), "DockSide", 0));
        // A saved side of 0, or one the bar no longer allows, leaves its present docking as it is;
        // only the visibility below is still applied.
        if (IsSide(side) && (bar->m_dwDockStyle & AlignOf(side))) {
            // Set directly and not through DockControlBar, which would choose a new row and lay
            // out the frame for each bar; the one RecalcLayout at the end covers them all.
            bar->m_nDockSide = side;
            bar->m_nDockRow = static_cast<int>(app->GetProfileInt(section.c_str(), "Row", 0));
            bar->m_nDockOrder = static_cast<int>(app->GetProfileInt(section.c_str(), "Order", 0));
            bar->SetBarStyle((bar->m_dwStyle & ~CBRS_ALIGN_ANY) | AlignOf(side));
        }
        bar->ShowWindow(app->GetProfileInt(section.c_str(), "Visible", 1) ? SW_SHOWNA : SW_HIDE);
    }
    RecalcLayout();
}
