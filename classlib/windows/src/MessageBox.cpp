#include <windows.h>

#include <classlib/CWinApp.h>
#include <classlib/MessageBox.h>

namespace {

// The window a message box belongs to: the thread's active window, else the top-level window that
// holds the focus, else none. A box owned by a window of another thread would freeze that thread.
HWND MessageBoxOwner()
{
    HWND owner = GetActiveWindow();
    if (!owner) {
        owner = GetFocus();
        while (owner && (GetWindowLongA(owner, GWL_STYLE) & WS_CHILD))
            owner = GetParent(owner);
    }
    return owner;
}

} // namespace

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT)
{
    if ((nType & MB_ICONMASK) == 0) {
        // Without an icon of its own, a box gets the one that matches its buttons.
        const UINT buttons = nType & MB_TYPEMASK;
        nType |= buttons == MB_OK || buttons == MB_OKCANCEL    ? MB_ICONEXCLAMATION
            : buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? MB_ICONQUESTION
                                                               : 0;
    }
    return MessageBoxA(MessageBoxOwner(), lpszText ? lpszText : "", AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    text.LoadString(nIDPrompt);
    return AfxMessageBox(text, nType, nIDHelp == UINT(-1) ? nIDPrompt : nIDHelp);
}
