#include "CWizardPage.h"

#include "CMarnyWizard.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CWizardPage, CPropertyPage)

CWizardPage::CWizardPage(UINT nIDTemplate)
    : CPropertyPage(nIDTemplate)
{
}

BOOL CWizardPage::IsLastPage()
{
    return FALSE;
}

BOOL CWizardPage::OnWizardNext(CMarnyWizard*, int*)
{
    return FALSE;
}

BOOL CWizardPage::OnWizardBack(CMarnyWizard*, int*)
{
    return FALSE;
}

// Keys go to the frame, which runs the dialog keys for the frame and its page together, so that
// Enter presses the frame's default button. An edit field that wants Enter gets a line break.
BOOL CWizardPage::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        HWND focus = ::GetFocus();
        char name[6] = {};
        if (focus && ::GetClassNameA(focus, name, sizeof name) > 0 && _stricmp(name, "edit") == 0
            && (::GetWindowLongA(focus, GWL_STYLE) & ES_WANTRETURN)) {
            ::SendMessageA(focus, WM_CHAR, 10, 0);
            return TRUE;
        }
    }
    return FALSE;
}
