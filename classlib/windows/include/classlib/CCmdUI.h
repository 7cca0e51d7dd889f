#pragma once
// The state of one command's user interface: a menu item, a tool-bar button or a status-bar pane.
// Update handlers (ON_UPDATE_COMMAND_UI) get one and call Enable, SetCheck or SetText.
// DoUpdate routes it like the command itself; when no handler answers and the target has no
// handler for the command either, the item is disabled (if asked so).
#include <classlib/CCmdTarget.h>

class CLASSLIB_API CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL bOn = TRUE);
    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual void SetCheck(int nCheck = 1);
    virtual void SetText(LPCSTR lpszText);
    // Lets the next target in the route answer as well.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks pTarget; TRUE when a handler answered or (bDisableIfNoHndler) the item was disabled.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    UINT m_nIndexMax = 0;
    // A menu item: the menu that holds it; else the bar that holds the button or pane.
    HMENU m_hMenu = nullptr;
    CWnd* m_pOther = nullptr;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
};

// Records what an update handler said, without showing it anywhere: for asking whether a command may
// run now.
class CLASSLIB_API CCmdUIState : public CCmdUI {
public:
    void Enable(BOOL bOn = TRUE) override
    {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int nCheck = 1) override { m_nCheck = nCheck; }
    void SetText(LPCSTR) override { }
    BOOL m_bEnabled = TRUE;
    int m_nCheck = 0;
};
