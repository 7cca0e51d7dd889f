#include <classlib/CPropertySheet.h>
#include <classlib/CWinThread.h>

#include "ModalLoop.h"

#include <commctrl.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_MESSAGE(WM_GETFONT, OnGetFont)
ON_MESSAGE(WM_ACTIVATE, OnActivateSheet)
ON_MESSAGE(WM_SETFOCUS, OnSheetFocus)
ON_WM_DRAWITEM()
ON_COMMAND(IDOK, OnOKButton)
ON_COMMAND(IDCANCEL, OnCancelButton)
ON_COMMAND(CPropertySheet::kApplyNowId, OnApplyButton)
ON_COMMAND(CPropertySheet::kHelpId, OnHelpButton)
END_MESSAGE_MAP()

namespace {

// The buttons of the default form, in their order on the row, with the library's caption strings and
// the texts used when no module of the chain has them.
struct StandardButton {
    UINT id;
    UINT captionId;
    const char* fallback;
};
constexpr StandardButton kButtons[] = {
    {IDOK, 0xF220, "OK"},
    {IDCANCEL, 0xF221, "Cancel"},
    {CPropertySheet::kApplyNowId, 0xF222, "&Apply Now"},
    {CPropertySheet::kHelpId, 0xF223, "Help"},
};

void InitTabControlClass()
{
    static const bool done = [] {
        INITCOMMONCONTROLSEX init {sizeof init, ICC_TAB_CLASSES};
        return InitCommonControlsEx(&init) != FALSE;
    }();
    (void)done;
}

} // namespace

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_nCurPage(static_cast<int>(iSelectPage))
    , m_pParentWnd(pParentWnd)
{
    m_strCaption.LoadString(nIDCaption);
}

CPropertySheet::CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_nCurPage(static_cast<int>(iSelectPage))
    , m_strCaption(pszCaption ? pszCaption : "")
    , m_pParentWnd(pParentWnd)
{
}

CPropertySheet::~CPropertySheet()
{
    m_tabCtrl.Detach();
}

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    pPage->m_pSheet = this;
    m_pages.push_back(pPage);
    if (m_tabCtrl.m_hWnd) {
        const CString caption = pPage->GetCaption();
        TCITEMA item {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(caption));
        ::SendMessageA(m_tabCtrl.m_hWnd, TCM_INSERTITEMA, m_pages.size() - 1, reinterpret_cast<LPARAM>(&item));
    }
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const
{
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[static_cast<size_t>(nPage)] : nullptr;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage)
{
    const auto found = std::find(m_pages.begin(), m_pages.end(), pPage);
    return found != m_pages.end() && SetActivePage(static_cast<int>(found - m_pages.begin()));
}

BOOL CPropertySheet::SetActivePage(int nPage)
{
    CPropertyPage* next = GetPage(nPage);
    if (!next)
        return FALSE;
    CPropertyPage* current = GetActivePage();
    if (current && current->m_hWnd) {
        if (current == next)
            return TRUE;
        if (!current->OnKillActive())
            return FALSE;
    }
    if (!next->OnSetActive()) {
        if (m_tabCtrl.m_hWnd)
            ::SendMessageA(m_tabCtrl.m_hWnd, TCM_SETCURSEL, static_cast<WPARAM>(m_nCurPage), 0);
        return FALSE;
    }
    if (current && current != next && current->m_hWnd)
        current->ShowWindow(SW_HIDE);
    m_nCurPage = nPage;
    // The page goes above the tab control as a chosen tab's page does: a page left beneath it
    // shows the control's own display area, which a palette display fills black, in place of its
    // background.
    if (!m_rectPage.IsRectEmpty())
        ::SetWindowPos(next->m_hWnd, HWND_TOP, m_rectPage.left, m_rectPage.top, m_rectPage.Width(), m_rectPage.Height(),
            SWP_NOACTIVATE);
    else
        ::SetWindowPos(next->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    next->ShowWindow(SW_SHOW);
    next->EnableWindow(TRUE);
    if (m_tabCtrl.m_hWnd)
        ::SendMessageA(m_tabCtrl.m_hWnd, TCM_SETCURSEL, static_cast<WPARAM>(nPage), 0);
    return TRUE;
}

BOOL CPropertySheet::CreateTabControl()
{
    InitTabControlClass();
    DWORD style = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | WS_CLIPSIBLINGS;
    if (m_bStacked)
        style |= TCS_MULTILINE;
    if (OnPaletteDisplay())
        style |= TCS_OWNERDRAWFIXED;
    const HWND tab = ::CreateWindowExA(0, WC_TABCONTROLA, "", style, 0, 0, 0, 0, m_hWnd,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kTabControlId)), GetModuleHandleA(nullptr), nullptr);
    if (!tab || !m_tabCtrl.Attach(tab))
        return FALSE;
    ::SendMessageA(tab, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont.Get()), FALSE);
    for (size_t i = 0; i < m_pages.size(); ++i) {
        const CString caption = m_pages[i]->GetCaption();
        TCITEMA item {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(caption));
        ::SendMessageA(tab, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
    // The pages lie above the tab control, so that they get the clicks and paint over it.
    ::SetWindowPos(tab, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return TRUE;
}

bool CPropertySheet::OnPaletteDisplay()
{
    const HDC screen = ::GetDC(nullptr);
    const bool palette = screen && (::GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) != 0;
    if (screen)
        ::ReleaseDC(nullptr, screen);
    return palette;
}

// Only on a palette display, where the tabs are owner-drawn. The control has drawn each tab's
// edges and the chosen tab's face; an unchosen tab's inside comes filled black there, so it gets
// the face brush, which the display dithers as it does every dialog's face. The caption then lies
// transparently over it, in the place and with the mnemonic the control gives it.
void CPropertySheet::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (static_cast<UINT>(nIDCtl) != kTabControlId || !lpDrawItemStruct
        || lpDrawItemStruct->hwndItem != m_tabCtrl.m_hWnd)
        return;
    const HDC dc = lpDrawItemStruct->hDC;
    const int index = static_cast<int>(lpDrawItemStruct->itemID);
    if (!(lpDrawItemStruct->itemState & ODS_SELECTED)) {
        CRect tab;
        if (::SendMessageA(m_tabCtrl.m_hWnd, TCM_GETITEMRECT, static_cast<WPARAM>(index),
                reinterpret_cast<LPARAM>(static_cast<LPRECT>(tab)))) {
            // Inside the edges: two pixels at the sides, one at the top; the foot stays the line
            // that divides the tabs from the page.
            const CRect inside(tab.left + 2, tab.top + 1, tab.right - 2, tab.bottom);
            ::FillRect(dc, inside, ::GetSysColorBrush(COLOR_BTNFACE));
        }
    }
    char text[256] = {};
    TCITEMA item {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ::SendMessageA(m_tabCtrl.m_hWnd, TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    const auto font = reinterpret_cast<HGDIOBJ>(::SendMessageA(m_tabCtrl.m_hWnd, WM_GETFONT, 0, 0));
    const HGDIOBJ oldFont = ::SelectObject(dc, font ? font : ::GetStockObject(DEFAULT_GUI_FONT));
    CRect place(lpDrawItemStruct->rcItem);
    ::DrawTextA(dc, text, -1, place, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    ::SelectObject(dc, oldFont);
    ::SetTextColor(dc, oldColour);
    ::SetBkMode(dc, oldMode);
}

void CPropertySheet::TakePageMetrics()
{
    CPropertyPage* page = GetActivePage();
    const auto font = reinterpret_cast<HFONT>(page ? page->SendMessage(WM_GETFONT) : 0);
    LOGFONTA description {};
    if (font && ::GetObjectA(font, sizeof description, &description))
        m_hFont.Reset(::CreateFontIndirectA(&description));
    else
        m_hFont.Reset();
    CRect units(4, 0, 50, 14);
    CRect margin(0, 0, 4, 4);
    if (page) {
        page->MapDialogRect(units);
        page->MapDialogRect(margin);
    }
    m_cxButtonGap = units.left;
    m_sizeButton = CSize(units.right, units.bottom);
    m_sizeMargin = CSize(margin.right, margin.bottom);
}

BOOL CPropertySheet::CreateStandardButtons()
{
    for (const StandardButton& b : kButtons) {
        CString caption;
        if (!caption.LoadString(b.captionId))
            caption = b.fallback;
        const int lineFeed = caption.Find('\n');
        if (lineFeed >= 0)
            caption = caption.Left(lineFeed);
        const HWND button = ::CreateWindowExA(0, "BUTTON", caption,
            WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | (b.id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0, 0, 0,
            0, m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(b.id)), GetModuleHandleA(nullptr), nullptr);
        if (!button)
            return FALSE;
        ::SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont.Get()), FALSE);
    }
    ::EnableWindow(::GetDlgItem(m_hWnd, kApplyNowId), FALSE);
    // The library has no help system of its own: Help stays off unless a derived sheet enables it.
    ::EnableWindow(::GetDlgItem(m_hWnd, kHelpId), FALSE);
    return TRUE;
}

namespace {

// A button a derived sheet has hidden stays out of the row. The sheet lays itself out before it is
// shown, when IsWindowVisible is still FALSE for every child, so the button's own style decides.
bool HasVisibleStyle(HWND window)
{
    return window && (::GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

} // namespace

// Pages above, the button row under them, right-aligned; the sheet at least as wide as the row.
void CPropertySheet::LayoutSheet()
{
    CPropertyPage* page = GetActivePage();
    CRect pageRect;
    if (page && page->m_hWnd)
        page->GetWindowRect(pageRect);
    const int mx = m_sizeMargin.cx;
    const int my = m_sizeMargin.cy;
    int buttonsWidth = 0;
    if (!m_bNoButtons) {
        for (const StandardButton& b : kButtons)
            if (HasVisibleStyle(::GetDlgItem(m_hWnd, static_cast<int>(b.id))))
                buttonsWidth += m_sizeButton.cx + m_cxButtonGap;
        buttonsWidth = std::max(0, buttonsWidth - m_cxButtonGap);
    }
    const int width = std::max(pageRect.Width() + 2 * mx + 3, 2 * mx + buttonsWidth);
    // The height of the tab row: where the display area of a tab control of this width begins.
    ::MoveWindow(m_tabCtrl.m_hWnd, mx, my, width - 2 * mx, 200, FALSE);
    CRect display(0, 0, width - 2 * mx, 200);
    ::SendMessageA(m_tabCtrl.m_hWnd, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(static_cast<LPRECT>(display)));
    const int rowHeight = display.top;
    const int buttonRow = m_bNoButtons ? 0 : m_sizeButton.cy + my;
    const int clientHeight = 2 * my + pageRect.Height() + rowHeight + 4 + buttonRow;
    ::MoveWindow(m_tabCtrl.m_hWnd, mx, my, width - 2 * mx, rowHeight + pageRect.Height() + 4, FALSE);
    CRect frame(0, 0, width, clientHeight);
    ::AdjustWindowRectEx(frame, GetStyle(), FALSE, GetExStyle());
    SetWindowPos(nullptr, 0, 0, frame.Width(), frame.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
    m_rectPage = CRect(CPoint(mx + 1, my + rowHeight), CSize(width - 2 * mx - 3, pageRect.Height()));
    if (page && page->m_hWnd)
        page->MoveWindow(m_rectPage);
    if (m_bNoButtons)
        return;
    int x = width - mx - buttonsWidth;
    const int y = clientHeight - my - m_sizeButton.cy;
    for (const StandardButton& b : kButtons) {
        const HWND button = ::GetDlgItem(m_hWnd, static_cast<int>(b.id));
        if (!HasVisibleStyle(button))
            continue;
        ::MoveWindow(button, x, y, m_sizeButton.cx, m_sizeButton.cy, FALSE);
        x += m_sizeButton.cx + m_cxButtonGap;
    }
}

int CPropertySheet::OnCreate(LPCREATESTRUCT)
{
    if (m_nCurPage < 0 || m_nCurPage >= GetPageCount())
        m_nCurPage = 0;
    if (!SetActivePage(m_nCurPage) && !SetActivePage(0))
        return -1;
    TakePageMetrics();
    if (!CreateTabControl())
        return -1;
    if (!m_bNoButtons && !CreateStandardButtons())
        return -1;
    LayoutSheet();
    ::SendMessageA(m_tabCtrl.m_hWnd, TCM_SETCURSEL, static_cast<WPARAM>(m_nCurPage), 0);
    if (CPropertyPage* page = GetActivePage())
        ::SetWindowPos(page->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return 0;
}

BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == kTabControlId && header->hwndFrom == m_tabCtrl.m_hWnd) {
        if (header->code == TCN_SELCHANGING) {
            // The current page may refuse to be left.
            CPropertyPage* current = GetActivePage();
            *pResult = current && current->m_hWnd && !current->OnKillActive();
            return TRUE;
        }
        if (header->code == TCN_SELCHANGE) {
            const int chosen = static_cast<int>(::SendMessageA(m_tabCtrl.m_hWnd, TCM_GETCURSEL, 0, 0));
            CPropertyPage* next = GetPage(chosen);
            CPropertyPage* current = GetActivePage();
            // The current page was already left in TCN_SELCHANGING.
            if (next && next->OnSetActive()) {
                if (current && current != next && current->m_hWnd)
                    current->ShowWindow(SW_HIDE);
                m_nCurPage = chosen;
                ::SetWindowPos(next->m_hWnd, HWND_TOP, m_rectPage.left, m_rectPage.top, m_rectPage.Width(),
                    m_rectPage.Height(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
            } else {
                ::SendMessageA(m_tabCtrl.m_hWnd, TCM_SETCURSEL, static_cast<WPARAM>(m_nCurPage), 0);
            }
            *pResult = 0;
            return TRUE;
        }
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}

void CPropertySheet::OnOK()
{
    CPropertyPage* current = GetActivePage();
    if (current && current->m_hWnd && !current->OnKillActive())
        return;
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd)
            page->OnOK();
    EndDialog(IDOK);
}

void CPropertySheet::OnCancel()
{
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd)
            page->OnCancel();
    EndDialog(IDCANCEL);
}

void CPropertySheet::OnApply()
{
    CPropertyPage* current = GetActivePage();
    if (current && current->m_hWnd && !current->OnKillActive())
        return;
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd && page->IsModified() && !page->OnApply())
            return;
    const HWND apply = ::GetDlgItem(m_hWnd, kApplyNowId);
    if (::GetFocus() == apply)
        ::SetFocus(::GetDlgItem(m_hWnd, IDOK));
    ::EnableWindow(apply, FALSE);
}

void CPropertySheet::OnHelp()
{
    if (CPropertyPage* page = GetActivePage())
        page->SendMessage(WM_COMMAND, kHelpId, 0);
}

LRESULT CPropertySheet::OnActivateSheet(WPARAM wParam, LPARAM)
{
    if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = ::GetFocus();
        if (focus && ::IsChild(m_hWnd, focus))
            m_hWndLastFocus = focus;
        return 0;
    }
    if (!HIWORD(wParam)) // not minimized
        RestoreFocus();
    return 0;
}

LRESULT CPropertySheet::OnSheetFocus(WPARAM, LPARAM)
{
    RestoreFocus();
    return 0;
}

// The remembered control if it can still take the focus, else the current page's first one, else
// the tab control.
void CPropertySheet::RestoreFocus()
{
    HWND target = m_hWndLastFocus;
    if (!target || !::IsChild(m_hWnd, target) || !::IsWindowVisible(target) || !::IsWindowEnabled(target)) {
        CPropertyPage* page = GetActivePage();
        target = page && page->m_hWnd ? ::GetNextDlgTabItem(page->m_hWnd, nullptr, FALSE) : nullptr;
        if (!target)
            target = m_tabCtrl.m_hWnd;
    }
    if (target && ::GetFocus() != target)
        ::SetFocus(target);
}

void CPropertySheet::OnClose()
{
    OnCancel();
}

void CPropertySheet::EndDialog(int nEndID)
{
    m_nModalResult = nEndID;
    m_bContinueModal = FALSE;
    if (m_bModeless)
        DestroyWindow();
    else if (m_hWnd)
        PostMessage(WM_NULL);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB && (::GetKeyState(VK_CONTROL) & 0x8000)
        && GetPageCount() > 1) {
        const int step = (::GetKeyState(VK_SHIFT) & 0x8000) ? GetPageCount() - 1 : 1;
        SetActivePage((m_nCurPage + step) % GetPageCount());
        // The focus lay on the page just hidden: it goes to the new page's first control, so that
        // the keys (Esc, Enter, Tab) reach the sheet again.
        CPropertyPage* page = GetActivePage();
        HWND first = page && page->m_hWnd ? ::GetNextDlgTabItem(page->m_hWnd, nullptr, FALSE) : nullptr;
        ::SetFocus(first ? first : m_tabCtrl.m_hWnd);
        return TRUE;
    }
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return FALSE;
    return ::IsDialogMessageA(m_hWnd, pMsg);
}

int CPropertySheet::RunModalLoop()
{
    classlib::RunModalLoop(*this, m_bContinueModal);
    return m_nModalResult;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd)
{
    m_bModeless = TRUE;
    m_pParentWnd = pParentWnd;
    return CreateEx(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, nullptr, m_strCaption,
        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME | WS_CLIPCHILDREN, 0, 0, 0, 0,
        pParentWnd ? pParentWnd->m_hWnd : nullptr, nullptr);
}

INT_PTR CPropertySheet::DoModal()
{
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : ::GetActiveWindow();
    while (owner && (::GetWindowLongA(owner, GWL_STYLE) & WS_CHILD))
        owner = ::GetParent(owner);
    const bool enableOwner = owner && ::IsWindowEnabled(owner);
    m_bModeless = FALSE;
    m_bContinueModal = TRUE;
    m_nModalResult = -1;
    if (!CreateEx(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, nullptr, m_strCaption,
            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME | WS_CLIPCHILDREN, 0, 0, 0, 0, owner, nullptr)) {
        m_bContinueModal = FALSE;
        return -1;
    }
    if (enableOwner)
        ::EnableWindow(owner, FALSE);
    ShowWindow(SW_SHOWNORMAL);
    if (CPropertyPage* page = GetActivePage())
        if (const HWND first = ::GetNextDlgTabItem(page->m_hWnd, nullptr, FALSE))
            ::SetFocus(first);
    RunModalLoop();
    if (enableOwner)
        ::EnableWindow(owner, TRUE);
    if (m_hWnd) {
        if (owner && ::GetActiveWindow() == m_hWnd)
            ::SetActiveWindow(owner);
        DestroyWindow();
    }
    // The tab control went with the window; the font goes with it too.
    m_tabCtrl.Detach();
    m_hFont.Reset();
    m_rectPage.SetRectEmpty();
    m_hWndLastFocus = nullptr;
    return m_nModalResult;
}
