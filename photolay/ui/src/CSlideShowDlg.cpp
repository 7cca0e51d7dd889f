#include "ui/CSlideShowDlg.h"

#include "pictures/CDib.h"
#include "sources/DiscUtilities.h"
#include "ui/CLayoutApp.h"

#include <classlib/CDC.h>

#include <algorithm>
// The resources' names come last: they stand for the same numbers as the class library's own.
#include "resource.h"

namespace {
constexpr UINT_PTR kSlideTimer = 10;
constexpr UINT kTimerPeriod = 445;
constexpr UINT kNextText = 64; // "Next"
// A second of delay is 995 ms of waiting.
constexpr DWORD kMillisPerSecond = 995;

int Extra95()
{
    return IsWindows95() ? ::GetSystemMetrics(SM_CYSIZE) : 0;
}
} // namespace

BEGIN_MESSAGE_MAP(CSlideShowDlg, CDialog)
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CSlideShowDlg::CSlideShowDlg(CWnd* pParent, BOOL bAutomatic, int nDelay)
    : CDialog(IDD_SLIDE_SHOW, pParent)
    , m_bAutomatic(bAutomatic)
    , m_nDelay(nDelay)
{
}

CSlideShowDlg::~CSlideShowDlg()
{
    delete m_pCurrent;
    delete m_pPending;
}

CSize CSlideShowDlg::GetFrameSize()
{
    const int rows = IsWindows95() ? 5 : 4;
    return CSize(
        3 * ::GetSystemMetrics(SM_CXSIZE), ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYSIZE) * rows);
}

void CSlideShowDlg::SetPending(CDib* pPicture, const CString& title, const CString& brief)
{
    delete m_pPending;
    m_pPending = pPicture;
    m_strTitle = title;
    m_strBrief = brief;
}

void CSlideShowDlg::SkipOne()
{
    if (m_nRemaining > 0)
        --m_nRemaining;
}

BOOL CSlideShowDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyProgramDialogFont(this);
    SetWindowText(m_strTitle);
    if ((m_nAreaWidth <= 0 || m_nAreaHeight <= 0) && m_pPending) {
        const int side = std::max(m_pPending->Width(), m_pPending->Height());
        m_nAreaWidth = m_nAreaHeight = side;
    }
    const int cxSize = ::GetSystemMetrics(SM_CXSIZE), cySize = ::GetSystemMetrics(SM_CYSIZE);
    const int cxFrame = ::GetSystemMetrics(SM_CXFRAME), cyCaption = ::GetSystemMetrics(SM_CYCAPTION);
    const int e = Extra95();
    m_nAreaWidth += cxSize;
    m_nAreaHeight += cySize;
    const int width = m_nAreaWidth + 2 * cxSize;
    const int height = m_nAreaHeight + 2 * cySize + cyCaption + e + cySize;
    const int left = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    ::SetWindowPos(m_hWnd, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    m_pPicture = GetDlgItem(IDC_SLIDE_PICTURE);
    m_pTextCtl = GetDlgItem(IDC_SLIDE_TEXT);
    // The text line shows the brief in the panes' small font.
    if (auto* app = dynamic_cast<CLayoutApp*>(AfxGetApp()); app && app->m_listFont.m_hObject && m_pTextCtl)
        m_pTextCtl->SendMessage(WM_SETFONT, WPARAM(app->m_listFont.m_hObject), FALSE);
    CWnd* button = GetDlgItem(IDOK);
    const int pictureLeft = cxSize - cxFrame, pictureTop = 2 * cySize + e;
    if (m_pPicture)
        m_pPicture->SetWindowPos(nullptr, pictureLeft, pictureTop, m_nAreaWidth, m_nAreaHeight, SWP_NOZORDER);
    RECT client {};
    ::GetClientRect(m_hWnd, &client);
    int buttonLeft = client.right;
    if (button) {
        RECT r {};
        ::GetWindowRect(button->m_hWnd, &r);
        const int bw = r.right - r.left, bh = r.bottom - r.top;
        // The band above the picture, with the button at its right end.
        RECT window {};
        ::GetWindowRect(m_hWnd, &window);
        buttonLeft = (window.right - window.left) - (cxFrame + cxSize) - bw - cxFrame;
        button->SetWindowPos(nullptr, buttonLeft, std::max(0, (pictureTop - bh) / 2), 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    }
    if (m_pTextCtl)
        m_pTextCtl->SetWindowPos(nullptr, pictureLeft, std::max(0, (pictureTop - cySize) / 2),
            std::max(0, buttonLeft - pictureLeft - 4), cySize, SWP_NOZORDER);
    if (m_nRemaining < 2)
        m_bAutomatic = FALSE;
    else if (!m_bAutomatic && button) {
        CString next;
        next.LoadString(kNextText);
        button->SetWindowText(next);
    }
    TakePending();
    SetTimer(kSlideTimer, kTimerPeriod);
    return TRUE;
}

void CSlideShowDlg::TakePending()
{
    if (!m_pPending)
        return;
    delete m_pCurrent;
    m_pCurrent = m_pPending;
    m_pPending = nullptr;
    m_strShownBrief = m_strBrief;
    SetWindowText(m_strTitle);
    if (m_pTextCtl)
        m_pTextCtl->SetWindowText(m_strShownBrief);
    if (m_nRemaining > 0)
        --m_nRemaining;
    m_dwShownAt = m_bAutomatic ? std::max<DWORD>(1, ::GetTickCount()) : 0;
}

void CSlideShowDlg::ShowNext()
{
    m_dwShownAt = 0;
    m_bAdvance = 0;
    TakePending();
    Invalidate(FALSE);
    UpdateWindow();
}

void CSlideShowDlg::OnPaint()
{
    CPaintDC dc(this);
    if (!m_pCurrent)
        return;
    if (m_pPicture) {
        RECT area {};
        ::GetWindowRect(m_pPicture->m_hWnd, &area);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&area), 2);
        m_pCurrent->DrawInCell(&dc, area.left, area.top, area.right - area.left, area.bottom - area.top, 3, FALSE);
    }
}

void CSlideShowDlg::OnTimer(UINT_PTR id)
{
    if (id != kSlideTimer)
        return;
    if (m_dwShownAt && ::GetTickCount() - m_dwShownAt > DWORD(m_nDelay) * kMillisPerSecond) {
        if (m_pPending)
            ShowNext();
        else if (m_bAutomatic && m_nRemaining <= 0)
            EndDialog(IDOK);
        return;
    }
    if (m_pPending && m_bAdvance)
        ShowNext();
}

void CSlideShowDlg::OnOK()
{
    if (m_bAutomatic || m_nRemaining <= 0)
        EndDialog(IDOK);
    else if (m_pPending)
        ShowNext();
    else
        m_bAdvance = 1;
}

void CSlideShowDlg::OnLButtonDown(UINT, CPoint)
{
    if (m_pPending)
        ShowNext();
    else
        OnOK();
}

void CSlideShowDlg::OnDestroy()
{
    KillTimer(kSlideTimer);
    delete m_pCurrent;
    m_pCurrent = nullptr;
    delete m_pPending;
    m_pPending = nullptr;
}
