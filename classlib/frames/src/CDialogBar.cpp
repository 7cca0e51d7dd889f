/*
 * Builds a control bar from a dialog template, so that its controls come from a resource instead
 * of code. Create joins the frame, makes the modeless dialog and records its size, which
 * CalcFixedLayout later hands to the frame's layout. At idle time OnUpdateCmdUI walks the child
 * controls and lets the frame's handlers set their state.
 */
#include <classlib/CDialogBar.h>
#include <classlib/CFrameWnd.h>
#include <classlib/ResourceChain.h>

#include "ResourceChainInternal.h"

#include "../../windows/src/WindowMap.h"

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

namespace {

INT_PTR CALLBACK BarDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    // Everything but WM_INITDIALOG has passed the one window procedure already.
    return message == WM_INITDIALOG;
}

} // namespace

CDialogBar::~CDialogBar() = default;

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID)
{
    return Create(pParentWnd, MAKEINTRESOURCEA(nIDTemplate), nStyle, nID);
}

BOOL CDialogBar::Create(CWnd* pParentWnd, LPCSTR lpszTemplateName, UINT nStyle, UINT nID)
{
    const classlib::ChainResource resource = classlib::LoadFromChain(lpszTemplateName, RT_DIALOG);
    const HINSTANCE hInstance = resource.module;
    const auto* dialogTemplate = reinterpret_cast<LPCDLGTEMPLATE>(resource.bytes);
    if (!dialogTemplate || !pParentWnd)
        return FALSE;
    // Joined before the window exists, so that a command sent while the controls are being created
    // already finds m_pDockSite.
    JoinFrame(pParentWnd, nStyle, nID);
    HWND hWnd = nullptr;
    {
        classlib::CreationHook hook(this);
        hWnd = ::CreateDialogIndirectParamA(hInstance, dialogTemplate, pParentWnd->m_hWnd, &BarDialogProc, 0);
    }
    if (!hWnd) {
        if (m_hWnd)
            UnsubclassWindow();
        return FALSE;
    }
    ::SetWindowLongPtrA(hWnd, GWLP_ID, static_cast<LONG_PTR>(nID));
    CRect rect;
    // Measured before the frame's layout can stretch the window; later the rectangle would give
    // the stretched length, not the template's.
    GetWindowRect(rect);
    m_sizeDefault = rect.Size();
    ModifyStyle(0, WS_CLIPSIBLINGS);
    if (nStyle & WS_VISIBLE)
        ShowWindow(SW_SHOWNA);
    return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    return Stretched(m_sizeDefault, bStretch, bHorz);
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    // The bar's controls with command ids follow their update handlers.
    CCmdUI state;
    for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const int id = ::GetDlgCtrlID(child);
        // Static text commonly has the id -1 or 0xFFFF, which is no command.
        if (id <= 0 || id >= 0xFFFF)
            continue;
        state.m_nID = static_cast<UINT>(id);
        state.m_pOther = CWnd::FromHandle(child);
        // Controls of the bar that nobody handles keep their state: they may be panes.
        state.DoUpdate(pTarget, FALSE);
    }
    (void)bDisableIfNoHndler;
}
