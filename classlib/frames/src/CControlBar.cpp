/*
 * Bars tie themselves to the nearest frame window above them and act as go-between for the
 * controls they host. JoinFrame sets m_pDockSite and enters the bar in the frame's list;
 * PostNcDestroy or the destructor takes it out again, so that the frame is not left with a pointer
 * to a dead bar. Messages from hosted controls are tried on the bar first and then sent on to the
 * frame, and idle updates reach OnUpdateCmdUI through the same link.
 */
#include <classlib/CControlBar.h>
#include <classlib/CFrameWnd.h>
#include <classlib/CWinApp.h>

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CControlBar::~CControlBar()
{
    if (m_pDockSite)
        m_pDockSite->RemoveControlBar(this);
}

void CControlBar::JoinFrame(CWnd* pParentWnd, DWORD dwStyle, UINT)
{
    m_dwStyle = dwStyle & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    if (m_pDockSite)
        return;
    for (CWnd* w = pParentWnd; w; w = w->GetParent())
        if (auto* frame = dynamic_cast<CFrameWnd*>(w)) {
            m_pDockSite = frame;
            frame->AddControlBar(this);
            return;
        }
}

void CControlBar::PostNcDestroy()
{
    if (m_pDockSite) {
        m_pDockSite->RemoveControlBar(this);
        // Cleared so that the destructor, which may run after the frame is gone, does not call
        // into it.
        m_pDockSite = nullptr;
    }
    if (m_bAutoDelete)
        delete this;
}

void CControlBar::SetBarStyle(DWORD dwStyle)
{
    const DWORD old = m_dwStyle;
    m_dwStyle = dwStyle;
    if (old != dwStyle)
        OnBarStyleChange(old, dwStyle);
}

void CControlBar::OnBarStyleChange(DWORD, DWORD) { }

void CControlBar::EnableDocking(DWORD dwDockStyle)
{
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
}

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    return Stretched(CSize(), bStretch, bHorz);
}

CSize CControlBar::Stretched(CSize size, BOOL bStretch, BOOL bHorz)
{
    // Only the length along the bar is replaced: 200 by 28 with bHorz becomes 32767 by 28, and the
    // frame's layout later cuts that to the room there is.
    if (bStretch) {
        if (bHorz)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    return size;
}

void CControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) { }

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_IDLEUPDATECMDUI:
        if (IsWindowVisible()) {
            CFrameWnd* target = m_pDockSite;
            if (target)
                OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
        }
        return 0;
    case WM_COMMAND:
    case WM_NOTIFY: {
        // A hosted control reflects first; then its command goes on to the frame.
        LRESULT result = 0;
        if (OnWndMsg(message, wParam, lParam, &result))
            return result;
        if (CWnd* owner = m_pDockSite ? static_cast<CWnd*>(m_pDockSite) : GetParent())
            return owner->SendMessage(message, wParam, lParam);
        break;
    }
    case WM_DRAWITEM:
    case WM_MEASUREITEM: {
        LRESULT result = 0;
        if (OnWndMsg(message, wParam, lParam, &result))
            return result;
        if (m_pDockSite)
            return m_pDockSite->SendMessage(message, wParam, lParam);
        break;
    }
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
