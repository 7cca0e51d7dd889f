/*
 * Shows the old-style common file dialog as a folder picker. The constructor selects the template,
 * OnInitDialog hides the file controls and closes the gap they leave, and WindowProc adds the
 * first selection and the Help button. After the dialog has run, GetFolder cuts the file name off
 * the path left in m_ofn, so only the folder comes out.
 */
#include "ui/CFolderDialog.h"

#include "ui/CLayoutApp.h"

// The resources' names come last: they stand for the same numbers as the class library's own.
#include "resource.h"

#include <classlib/CWinApp.h>

CFolderDialog::CFolderDialog(CWnd* pParent)
    : CFileDialog(TRUE, nullptr, nullptr,
        OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_SHOWHELP | OFN_ENABLETEMPLATE, nullptr, pParent)
{
    // The template replaces the old-style dialog whole.
    m_ofn.Flags &= ~DWORD(OFN_EXPLORER);
    m_ofn.lpTemplateName = MAKEINTRESOURCEA(IDD_FOLDER);
}

// nFileOffset is where the file name starts in the path, and the cut also drops the backslash
// before it. "C:\PICS\Junk" has offset 8 and gives "C:\PICS".
CString CFolderDialog::GetFolder() const
{
    CString path = m_ofn.lpstrFile ? m_ofn.lpstrFile : "";
    if (m_ofn.nFileOffset > 0 && int(m_ofn.nFileOffset) <= path.GetLength())
        path = path.Left(m_ofn.nFileOffset - 1);
    return path;
}

BOOL CFolderDialog::OnInitDialog()
{
    CFileDialog::OnInitDialog();
    for (int id : {IDC_FOLDER_TYPE_LABEL, IDC_FOLDER_NAME_LABEL, IDC_FOLDER_NAME, IDC_FOLDER_FILES, IDC_FOLDER_TYPES})
        if (HWND control = ::GetDlgItem(m_hWnd, id))
            ::ShowWindow(control, SW_HIDE);
    ::SetDlgItemTextA(m_hWnd, IDC_FOLDER_NAME, "Junk");
    CloseUpHiddenColumn();
    if (HWND folders = ::GetDlgItem(m_hWnd, IDC_FOLDER_FOLDERS))
        ::SetFocus(folders);
    return FALSE;
}

// Both rectangles are taken before anything moves, so b.left stays a fixed dividing line through
// the loop. With the files at 10 and the folders at 150, dx is 140.
void CFolderDialog::CloseUpHiddenColumn()
{
    // The file column is hidden: the folder column and the buttons move into its place.
    HWND files = ::GetDlgItem(m_hWnd, IDC_FOLDER_FILES), folders = ::GetDlgItem(m_hWnd, IDC_FOLDER_FOLDERS);
    if (!files || !folders)
        return;
    RECT a {}, b {};
    ::GetWindowRect(files, &a);
    ::GetWindowRect(folders, &b);
    const int dx = b.left - a.left;
    if (dx <= 0)
        return;
    // SWP_NOZORDER matters here: the walk follows the z-order, which must not change under it.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        RECT r {};
        ::GetWindowRect(child, &r);
        if (r.left < b.left)
            continue;
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        ::SetWindowPos(child, nullptr, r.left - dx, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT window {};
    ::GetWindowRect(m_hWnd, &window);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, window.right - window.left - dx, window.bottom - window.top,
        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PlaceOverParent(this);
}

LRESULT CFolderDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT && !m_bPainted) {
        // Set before the message goes out, so the selection is made once and later paints leave
        // the user's choice alone.
        m_bPainted = TRUE;
        if (HWND folders = ::GetDlgItem(m_hWnd, IDC_FOLDER_FOLDERS))
            ::SendMessageA(folders, LB_SETCURSEL, 0, 0);
    }
    // Help: the picker's own topic, numbered from its template as the framework numbers a dialog's.
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_FOLDER_HELP && HIWORD(wParam) == BN_CLICKED) {
        AfxGetApp()->WinHelp(0x20000 + IDD_FOLDER, HELP_CONTEXT);
        return 0;
    }
    return CFileDialog::WindowProc(message, wParam, lParam);
}
