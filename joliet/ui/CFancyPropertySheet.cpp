/*
 * Builds a property sheet's window and arranges its tab control, page and buttons by hand.
 * OnCreate drives it: it activates a page so that there is a size to measure, creates the
 * controls, and then calls Layout and ApplyExtraMargins in that order. Layout computes positions
 * from scratch out of the page size and the button widths that OnCreate stored, while
 * ApplyExtraMargins only shifts what Layout placed, so running Layout afterwards would lose the
 * margins. Failure to activate the page or to create a control makes OnCreate return -1, which
 * makes the window's creation fail.
 */
#include "ui/CFancyPropertySheet.h"

#include <classlib/CWinApp.h>

#include <commctrl.h>

#include <cstdlib>

IMPLEMENT_DYNAMIC(CFancyPropertySheet, CPropertySheet)

BEGIN_MESSAGE_MAP(CFancyPropertySheet, CPropertySheet)
ON_WM_CREATE()
END_MESSAGE_MAP()

namespace {

// Visible by its own style: while the sheet is being made it is not shown yet, and neither are
// its children by IsWindowVisible.
bool Shown(HWND w)
{
    return w && (GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE);
}

// The library's own captions of the four buttons.
constexpr UINT kDefaultCaptions[4] = {0xF220, 0xF221, 0xF222, 0xF223};
// In the order of kButtonIds, m_captionIds and m_buttonWidths: one index picks the same button in
// each of these arrays.
constexpr const char* kFallbackCaptions[4] = {"OK", "Cancel", "&Apply Now", "Help"};

} // namespace

void EnableItem(HWND dialog, int id, BOOL enable, int focusId)
{
    // An absent item is ignored, so callers need not know whether the sheet has buttons.
    HWND item = GetDlgItem(dialog, id);
    if (!item)
        return;
    // Disabling a window does not take the focus away from it, and keystrokes would then go to a
    // control that cannot react.
    if (!enable && GetFocus() == item && focusId != -1)
        SetFocus(GetDlgItem(dialog, focusId));
    EnableWindow(item, enable);
}

CFancyPropertySheet::CFancyPropertySheet(UINT captionId, CWnd* parent, UINT selectPage)
    : CPropertySheet(captionId, parent, selectPage)
{
}

int CFancyPropertySheet::OnCreate(LPCREATESTRUCT)
{
    // Only Move and Close stay on the system menu.
    if (HMENU menu = GetSystemMenu(FALSE)) {
        // Runs backwards because deleting an item moves the later ones down by one position.
        // Separators report id 0 and submenus -1, so they are deleted as well.
        for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
            const UINT id = GetMenuItemID(menu, i);
            if (id != SC_MOVE && id != SC_CLOSE)
                DeleteMenu(menu, UINT(i), MF_BYPOSITION);
        }
    }
    if (m_nCurPage < 0 || m_nCurPage >= GetPageCount())
        m_nCurPage = 0;
    if (!SetActivePage(m_nCurPage))
        return -1;
    TakePageMetrics();
    if (!CreateTabControl())
        return -1;
    SetActivePage(m_nCurPage);

    if (!m_bNoButtons) {
        for (int i = 0; i < 4; ++i) {
            // The caller's string is tried first, then the library's, then the built-in English
            // text. An id of 0 skips the first step.
            CString caption;
            if (!(m_captionIds[i] && caption.LoadString(m_captionIds[i])) && !caption.LoadString(kDefaultCaptions[i]))
                caption = kFallbackCaptions[i];
            // "Caption\n80": the caption, and the button's width in dialog units.
            m_buttonWidths[i] = m_sizeButton.cx;
            const int feed = caption.Find('\n');
            if (feed >= 0) {
                // MapDialogRect turns the dialog units into pixels by the page's font: with a base
                // unit 6 pixels wide, 80 becomes 80 * 6 / 4 = 120. Text that is not a number gives
                // 0, and the standard width stays.
                CRect width(0, 0, std::atoi(caption.Mid(feed + 1)), 0);
                if (CPropertyPage* page = GetActivePage())
                    page->MapDialogRect(width);
                if (width.right > 0)
                    m_buttonWidths[i] = width.right;
                caption = caption.Left(feed);
            }
            HWND button
                = CreateWindowExA(0, "BUTTON", caption, WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON,
                    0, 0, m_buttonWidths[i], m_sizeButton.cy, m_hWnd, HMENU(UINT_PTR(kButtonIds[i])), nullptr, nullptr);
            if (!button)
                return -1;
            ::SendMessageA(button, WM_SETFONT, WPARAM(m_hFont.Get()), FALSE);
        }
        // Apply Now starts disabled; a derived sheet that wants it has to enable it after this
        // function has returned.
        EnableItem(m_hWnd, int(kApplyNowId), FALSE, -1);
        EnableItem(m_hWnd, int(kHelpId), AfxGetApp()->m_pszHelpFilePath != nullptr, -1);
    }
    // Needs the buttons and their widths, so it comes after the loop above.
    Layout();
    ::SendMessageA(m_tabCtrl.m_hWnd, TCM_SETCURSEL, WPARAM(m_nCurPage), 0);
    if (CPropertyPage* page = GetActivePage())
        ::SetFocus(page->m_hWnd);
    ApplyExtraMargins();
    return 0;
}

void CFancyPropertySheet::Layout()
{
    CPropertyPage* page = GetActivePage();
    CRect pageRect(0, 0, 0, 0);
    if (page)
        page->GetWindowRect(pageRect);
    const int pageWidth = pageRect.Width(), pageHeight = pageRect.Height();
    const int mx = m_sizeMargin.cx, my = m_sizeMargin.cy, gap = m_cxButtonGap;
    // The page ends up width - 2 * mx - 3 wide, so at this minimum it keeps its own width. With a
    // margin of 7 and a page of 300 the minimum is 317. A wider button row stretches the page.
    const int minimum = pageWidth + 2 * mx + 3;
    int buttons = 0, gaps = 0;
    if (!m_bNoButtons) {
        for (int i = 0; i < 4; ++i) {
            HWND b = ::GetDlgItem(m_hWnd, int(kButtonIds[i]));
            if (Shown(b)) {
                buttons += m_buttonWidths[i];
                gaps += gap;
            }
        }
        // One gap was added for each visible button, but gaps lie only between them: four buttons
        // need three.
        if (gaps)
            gaps -= gap;
    }
    int width = 2 * mx + gaps + buttons;
    if (width < minimum)
        width = minimum;
    ::MoveWindow(m_tabCtrl.m_hWnd, mx, my, width - 2 * mx, pageHeight + 32, FALSE);
    // With FALSE, TCM_ADJUSTRECT turns the control's window rectangle into its display area. As
    // the rectangle starts at 0, the resulting top is the height of the tab row.
    CRect tabRect(0, 0, width - 2 * mx, 0);
    ::SendMessageA(m_tabCtrl.m_hWnd, TCM_ADJUSTRECT, FALSE, LPARAM(LPRECT(tabRect)));
    const int tabRow = tabRect.top > 0 ? tabRect.top : 0;
    // Chosen so that the buttons begin where the tab control ends. With my 7, page height 200,
    // button height 23 and tab row 21 this is 269; the tab control ends at 239, and the buttons
    // start at 269 - 7 - 23 = 239.
    const int clientHeight = 3 * my + pageHeight + (m_bNoButtons ? 0 : m_sizeButton.cy) + tabRow + 4;
    ::MoveWindow(m_tabCtrl.m_hWnd, mx, my, width - 2 * mx, pageHeight + tabRow + 4 + my, FALSE);
    CRect frame(0, 0, width, clientHeight);
    AdjustWindowRectEx(
        frame, DWORD(GetWindowLongA(m_hWnd, GWL_STYLE)), FALSE, DWORD(GetWindowLongA(m_hWnd, GWL_EXSTYLE)));
    SetWindowPos(nullptr, 0, 0, frame.Width(), frame.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
    m_rectPage = CRect(mx + 1, my + tabRow, mx + 1 + width - 2 * mx - 3, my + tabRow + pageHeight);
    if (page)
        ::SetWindowPos(page->m_hWnd, HWND_TOP, m_rectPage.left, m_rectPage.top, m_rectPage.Width(), m_rectPage.Height(),
            SWP_NOACTIVATE);
    if (m_bNoButtons)
        return;
    const int y = clientHeight - my - m_sizeButton.cy;
    // Aligns the row to the right: the last visible button ends one margin from the edge. Hidden
    // buttons are left out of both sums and take no room.
    int x = width - mx - gaps - buttons;
    for (int i = 0; i < 4; ++i) {
        HWND b = ::GetDlgItem(m_hWnd, int(kButtonIds[i]));
        if (!Shown(b))
            continue;
        ::MoveWindow(b, x, y, m_buttonWidths[i], m_sizeButton.cy, FALSE);
        x += m_buttonWidths[i] + gap;
    }
}

void CFancyPropertySheet::ApplyExtraMargins()
{
    // Not a real rectangle: the three margins share one so that a single MapDialogRect call
    // converts them, and `right` is a width, not an edge.
    CRect extra(m_extraLeft, m_extraTop, m_extraRight, 0);
    if (!m_extraInPixels)
        if (CPropertyPage* page = GetActivePage())
            page->MapDialogRect(extra);
    CRect window;
    GetWindowRect(window);
    // With margins left 10, right 20 and top 5 in pixels, the sheet grows by 30 by 5 and its
    // contents move 10 right and 5 down, which leaves the 20 free on the right.
    SetWindowPos(nullptr, 0, 0, window.Width() + extra.left + extra.right, window.Height() + extra.top,
        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
    auto shift = [&](HWND h) {
        if (!h)
            return;
        // GetWindowRect gives screen coordinates, but MoveWindow on a child expects the parent's
        // client coordinates, hence the mapping.
        CRect r;
        ::GetWindowRect(h, r);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(static_cast<LPRECT>(r)), 2);
        ::MoveWindow(h, r.left + extra.left, r.top + extra.top, r.Width(), r.Height(), TRUE);
    };
    shift(m_tabCtrl.m_hWnd);
    // The page lies beside the tab control, not inside it, so it does not move along with it.
    if (CPropertyPage* page = GetActivePage())
        shift(page->m_hWnd);
    m_rectPage.OffsetRect(extra.left, extra.top);
    if (!m_bNoButtons)
        for (UINT id : kButtonIds) {
            HWND b = ::GetDlgItem(m_hWnd, int(id));
            if (Shown(b))
                shift(b);
        }
}
