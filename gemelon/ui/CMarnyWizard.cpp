#include "CMarnyWizard.h"

#include "../res/Ids.h"

#include <classlib/CDC.h>
#include <classlib/ResourceChain.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

IMPLEMENT_DYNAMIC(CMarnyWizard, CPropertySheet)

BEGIN_MESSAGE_MAP(CMarnyWizard, CPropertySheet)
ON_WM_CREATE()
ON_WM_PAINT()
ON_COMMAND(IDC_WIZ_BACK, OnBackButton)
ON_COMMAND(IDC_WIZ_NEXT, OnNextButton)
ON_COMMAND(IDC_WIZ_YES, OnYesButton)
ON_COMMAND(IDC_WIZ_NO, OnNoButton)
ON_COMMAND(IDC_WIZ_FINISH, OnFinishButton)
ON_MESSAGE(DM_GETDEFID, OnGetDefId)
ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

namespace {

struct WizardButton {
    UINT id;
    UINT label;
    unsigned bit;
};
constexpr WizardButton kButtons[] = {
    {IDC_WIZ_BACK, IDC_WIZ_BACK, kWizBack},
    {IDC_WIZ_NEXT, IDC_WIZ_NEXT, kWizNext},
    {IDC_WIZ_YES, IDS_WIZ_YES, kWizYes},
    {IDC_WIZ_NO, IDS_WIZ_NO, kWizNo},
    {IDC_WIZ_FINISH, IDC_WIZ_FINISH, kWizFinish},
    {IDOK, IDS_OK, kWizOk},
    {IDCANCEL, IDS_CANCEL, kWizCancel},
    {ID_HELP_BUTTON, IDS_HELP, kWizHelp},
};
constexpr UINT kDefaultCandidates[] = {IDC_WIZ_FINISH, IDC_WIZ_NEXT, IDC_WIZ_BACK, IDOK, IDCANCEL};

// A label may carry the button's width in dialog units after a line break.
CString LabelOf(UINT id, int* widthUnits)
{
    CString label;
    label.LoadString(id);
    *widthUnits = 50;
    const int brk = label.Find('\n');
    if (brk >= 0) {
        const int n = std::atoi(LPCSTR(label) + brk + 1);
        if (n > 0)
            *widthUnits = n;
        label = label.Left(brk);
    }
    return label.Left(10);
}

// Shown by the frame, whether or not the frame itself is on the screen yet.
bool IsShown(HWND w)
{
    return w && (::GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE);
}

bool IsPushButton(HWND w)
{
    const LRESULT code = ::SendMessageA(w, WM_GETDLGCODE, 0, 0);
    return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

} // namespace

CMarnyWizard::CMarnyWizard(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage)
{
    m_pageButtons.Add(0);
}

CMarnyWizard::~CMarnyWizard() = default;

void CMarnyWizard::AddPage(CWizardPage* pPage, unsigned buttons)
{
    CPropertySheet::AddPage(pPage);
    pPage->m_pWizard = this;
    m_pageButtons.SetAt(GetPageCount() - 1, buttons);
    m_pageButtons.Add(0);
    m_allButtons |= buttons;
}

int CMarnyWizard::OnCreate(LPCREATESTRUCT create)
{
    m_pCreate = create;
    return OnWizardCreate();
}

int CMarnyWizard::OnWizardCreate()
{
    if (DefWindowProc(WM_CREATE, 0, reinterpret_cast<LPARAM>(m_pCreate)) == -1)
        return -1;
    // Only Move and Close stay on the system menu.
    if (HMENU menu = GetSystemMenu(FALSE)) {
        for (int i = ::GetMenuItemCount(menu) - 1; i >= 0; --i) {
            const UINT command = ::GetMenuItemID(menu, i);
            if (command != SC_MOVE && command != SC_CLOSE)
                ::DeleteMenu(menu, i, MF_BYPOSITION);
        }
    }
    SelectPage(GetActiveIndex());
    TakePageMetrics();
    if (!m_bModeless && !CreateButtons())
        return -1;
    CenterWindow();
    if (CWizardPage* page = GetActivePage()) {
        ::SetFocus(::GetNextDlgTabItem(page->m_hWnd, nullptr, FALSE));
        const HWND focus = ::GetFocus();
        if (!focus || focus == page->m_hWnd || focus == m_hWnd)
            if (HWND candidate = FirstDefaultCandidate())
                ::SetFocus(candidate);
    }
    UpdateDefaultButton();
    return 0;
}

BOOL CMarnyWizard::CreateButtons()
{
    for (const WizardButton& b : kButtons) {
        if (!(m_allButtons & b.bit))
            continue;
        int width = 0;
        const CString label = LabelOf(b.label, &width);
        HWND button = ::CreateWindowExA(0, "button", label, WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP, 0, 0, 0, 0,
            m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(b.id)), AfxGetInstanceHandle(), nullptr);
        if (!button)
            return FALSE;
        ::SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont.Get()), FALSE);
    }
    EnableButton(ID_HELP_BUTTON, FALSE);
    if (GetActiveIndex() == 0)
        EnableButton(IDC_WIZ_BACK, FALSE);
    if (IsOnLastPage())
        EnableButton(IDC_WIZ_NEXT, FALSE);
    SelectPage(GetActiveIndex());
    return TRUE;
}

BOOL CMarnyWizard::SelectPage(int index)
{
    CRect rect;
    CWizardPage* current = GetActivePage();
    const bool shown = current && current->m_hWnd;
    if (shown) {
        current->GetWindowRect(rect);
        ScreenToClient(rect);
        current->ShowWindow(SW_HIDE);
    }
    CWizardPage* next = GetPage(index);
    if (index >= 0) {
        if (!next || !next->OnSetActive()) {
            // The refused page leaves the frame as it was.
            if (shown)
                current->ShowWindow(SW_SHOW);
            return FALSE;
        }
    }
    m_nCurPage = index;
    if (!next)
        return FALSE;
    if (!rect.IsRectEmpty())
        next->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    next->ShowWindow(SW_SHOW);
    next->EnableWindow(TRUE);
    m_curButtons = m_pageButtons[index];
    for (const WizardButton& b : kButtons) {
        if (HWND button = ::GetDlgItem(m_hWnd, int(b.id)))
            ::ShowWindow(button, (m_curButtons & b.bit) ? SW_SHOW : SW_HIDE);
    }
    Layout();
    PostMessage(WM_KICKIDLE);
    return TRUE;
}

int CMarnyWizard::ButtonWidth(int index) const
{
    int units = 50;
    LabelOf(kButtons[index].label, &units);
    CRect r(0, 0, units, 0);
    if (CWizardPage* page = GetActivePage())
        page->MapDialogRect(r);
    return r.right;
}

void CMarnyWizard::Layout()
{
    CWizardPage* page = GetActivePage();
    if (!page || !page->m_hWnd)
        return;
    CRect pageRect;
    page->GetWindowRect(pageRect);
    const int margin = m_sizeMargin.cx, marginY = m_sizeMargin.cy, gap = m_cxButtonGap;
    int total = 0, visible = 0;
    std::vector<std::pair<HWND, int>> row;
    for (int i = 0; i < int(std::size(kButtons)) && !m_bModeless; ++i) {
        if (!(m_allButtons & kButtons[i].bit))
            continue;
        HWND button = ::GetDlgItem(m_hWnd, int(kButtons[i].id));
        const int width = ButtonWidth(i);
        if (IsShown(button)) {
            total += width;
            ++visible;
            row.push_back({button, width});
        }
    }
    const int gaps = visible > 1 ? (visible - 1) * gap : 0;
    const int width = std::max(2 * margin + pageRect.Width() + 3, total + gaps + 2 * margin);
    const int strip = m_allButtons ? 2 * marginY + m_sizeButton.cy + 4 : 0;
    const int height = marginY + strip + pageRect.Height();
    CRect outer(0, 0, width, height);
    ::AdjustWindowRectEx(outer, GetStyle(), FALSE, GetExStyle());
    SetWindowPos(nullptr, 0, 0, outer.Width(), outer.Height(), SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    page->SetWindowPos(
        nullptr, margin + 1, marginY, width - 2 * margin - 3, pageRect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    int x = width - margin - total - gaps;
    const int y = height - marginY - m_sizeButton.cy;
    for (size_t i = 0; i < row.size(); ++i) {
        // Back touches Next when both are shown.
        const bool shiftBack = i == 0 && ::GetDlgCtrlID(row[i].first) == IDC_WIZ_BACK
            && (m_curButtons & (kWizBack | kWizNext)) == (kWizBack | kWizNext);
        ::SetWindowPos(row[i].first, nullptr, x + (shiftBack ? gap : 0), y, row[i].second, m_sizeButton.cy,
            SWP_NOZORDER | SWP_NOACTIVATE);
        x += row[i].second + gap;
    }
    Invalidate();
}

void CMarnyWizard::OnPaint()
{
    OnWizardPaint();
}

void CMarnyWizard::OnWizardPaint()
{
    CPaintDC dc(this);
    CWizardPage* page = GetActivePage();
    if (!m_allButtons || !page || !page->m_hWnd)
        return;
    CRect r;
    page->GetWindowRect(r);
    ScreenToClient(r);
    r.InflateRect(1, 1);
    ::SetBkMode(dc.m_hDC, TRANSPARENT);
    HPEN shadow = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    HPEN light = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    HGDIOBJ old = ::SelectObject(dc.m_hDC, shadow);
    ::MoveToEx(dc.m_hDC, r.left, r.bottom, nullptr);
    ::LineTo(dc.m_hDC, r.right - 1, r.bottom);
    ::SelectObject(dc.m_hDC, light);
    ::MoveToEx(dc.m_hDC, r.right - 1, r.bottom + 1, nullptr);
    ::LineTo(dc.m_hDC, r.left - 1, r.bottom + 1);
    ::SelectObject(dc.m_hDC, old);
    ::DeleteObject(shadow);
    ::DeleteObject(light);
}

void CMarnyWizard::EnableButton(UINT id, BOOL enable)
{
    if (HWND button = ::GetDlgItem(m_hWnd, int(id)))
        ::EnableWindow(button, enable);
}

void CMarnyWizard::OnNext()
{
    CWizardPage* page = GetActivePage();
    if (!page || !page->OnKillActive())
        return;
    if (GetActiveIndex() == 0)
        EnableButton(IDC_WIZ_BACK, TRUE);
    int index = GetActiveIndex() + 1;
    page->OnWizardNext(this, &index);
    if (!SelectPage(index))
        return;
    if (IsOnLastPage() || GetActivePage()->IsLastPage())
        EnableButton(IDC_WIZ_NEXT, FALSE);
}

void CMarnyWizard::OnBack()
{
    CWizardPage* page = GetActivePage();
    if (!page || !page->OnKillActive())
        return;
    EnableButton(IDC_WIZ_NEXT, TRUE);
    int index = GetActiveIndex() - 1;
    page->OnWizardBack(this, &index);
    if (SelectPage(index) && GetActiveIndex() == 0)
        EnableButton(IDC_WIZ_BACK, FALSE);
}

void CMarnyWizard::OnYes()
{
    OnNext();
}

void CMarnyWizard::OnNo()
{
    OnCancel();
}

void CMarnyWizard::OnFinish()
{
    OnOK();
}

HWND CMarnyWizard::FirstDefaultCandidate() const
{
    for (UINT id : kDefaultCandidates) {
        HWND button = ::GetDlgItem(m_hWnd, int(id));
        if (IsShown(button))
            return button;
    }
    return nullptr;
}

UINT CMarnyWizard::GetDefaultButtonId() const
{
    HWND button = m_hDefButton ? m_hDefButton : FirstDefaultCandidate();
    return button ? UINT(::GetDlgCtrlID(button)) : 0;
}

LRESULT CMarnyWizard::OnGetDefId(WPARAM wParam, LPARAM lParam)
{
    if (const UINT id = GetDefaultButtonId())
        return MAKELRESULT(id, DC_HASDEFID);
    return DefWindowProc(DM_GETDEFID, wParam, lParam);
}

LRESULT CMarnyWizard::OnKickIdle(WPARAM, LPARAM)
{
    UpdateDefaultButton();
    return 0;
}

void CMarnyWizard::UpdateDefaultButton()
{
    HWND focus = ::GetFocus();
    if (focus != m_hLastFocus) {
        ApplyFocusChange(m_hLastFocus, focus);
        m_hLastFocus = focus;
    }
}

void CMarnyWizard::ApplyFocusChange(HWND from, HWND to)
{
    auto resolve = [this](HWND w) -> HWND {
        if (!w || !::IsChild(m_hWnd, w))
            return nullptr;
        return IsPushButton(w) ? w : FirstDefaultCandidate();
    };
    HWND a = resolve(from), b = resolve(to);
    if (a && a != b && (::SendMessageA(a, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
        ::SendMessageA(a, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    if (b && (::SendMessageA(b, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
        ::SendMessageA(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    m_hDefButton = b && b == to ? b : nullptr;
}

BOOL CMarnyWizard::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KICKIDLE) {
        UpdateDefaultButton();
        return TRUE;
    }
    // One pending default-button update at a time, after whatever this message changes.
    MSG pending;
    while (::PeekMessageA(&pending, m_hWnd, WM_KICKIDLE, WM_KICKIDLE, PM_REMOVE)) { }
    PostMessage(WM_KICKIDLE);
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return FALSE;
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB && (::GetKeyState(VK_CONTROL) & 0x8000))
        return TRUE; // a wizard has no tabs to move between
    return ::IsDialogMessageA(m_hWnd, pMsg);
}
