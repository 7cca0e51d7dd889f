/*
 * Carries a command's enabled, checked and text state to a menu item when m_hMenu is set, and
 * otherwise to a control. DoUpdate passes this object to the target's update handler, which calls
 * the setters; without such a handler the item is enabled according to whether the command itself
 * has one.
 */
#include <windows.h>

#include <classlib/CCmdUI.h>
#include <classlib/CWnd.h>

void CCmdUI::Enable(BOOL bOn)
{
    // Set whatever bOn is: it tells DoUpdate that the state has been decided.
    m_bEnableChanged = TRUE;
    if (m_hMenu) {
        ::EnableMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_GRAYED));
        return;
    }
    // A control: keep the focus out of a window that goes grey.
    if (m_pOther && m_pOther->m_hWnd) {
        // The focus moves before the window is disabled, as a disabled window that kept it would
        // leave keystrokes with nowhere to go.
        if (!bOn && ::GetFocus() == m_pOther->m_hWnd)
            ::SetFocus(::GetParent(m_pOther->m_hWnd));
        m_pOther->EnableWindow(bOn);
    }
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_hMenu) {
        ::CheckMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
        return;
    }
    if (m_pOther && m_pOther->m_hWnd)
        m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck));
}

void CCmdUI::SetText(LPCSTR lpszText)
{
    if (m_hMenu) {
        // ModifyMenuA replaces the item's flags as a whole, so the grey and check marks are read
        // first and passed back in.
        const UINT state = ::GetMenuState(m_hMenu, m_nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_CHECKED | MF_DISABLED);
        ::ModifyMenuA(m_hMenu, m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, lpszText);
        return;
    }
    if (m_pOther && m_pOther->m_hWnd)
        m_pOther->SetWindowText(lpszText);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (!pTarget)
        return FALSE;
    m_bEnableChanged = FALSE;
    m_bContinueRouting = FALSE;
    BOOL handled = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, 0, reinterpret_cast<LPARAM>(this), nullptr);
    // A handler that asks for routing to continue counts as not having handled the update.
    if (m_bContinueRouting)
        handled = FALSE;
    if (!handled && bDisableIfNoHndler && !m_bEnableChanged) {
        // No update handler: the item is usable exactly when someone handles the command.
        const BOOL hasHandler = pTarget->OnCmdMsg(m_nID, CN_PROBE_HANDLER, 0, 0, nullptr);
        Enable(hasHandler);
        handled = TRUE;
    }
    return handled;
}
