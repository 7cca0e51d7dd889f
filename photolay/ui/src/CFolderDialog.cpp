#include "ui/CFolderDialog.h"

// The resources' names come last: they stand for the same numbers as the class library's own.
#include "resource.h"

CFolderDialog::CFolderDialog(CWnd* pParent)
    : CFileDialog(TRUE, nullptr, nullptr,
          OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_SHOWHELP | OFN_ENABLETEMPLATE, nullptr, pParent)
{
    // The template replaces the old-style dialog whole.
    m_ofn.Flags &= ~DWORD(OFN_EXPLORER);
    m_ofn.lpTemplateName = MAKEINTRESOURCEA(IDD_FOLDER);
}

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
    CenterWindow();
    for (int id : {IDC_FOLDER_TYPE_LABEL, IDC_FOLDER_NAME_LABEL, IDC_FOLDER_NAME, IDC_FOLDER_FILES, IDC_FOLDER_TYPES})
        if (HWND control = ::GetDlgItem(m_hWnd, id))
            ::ShowWindow(control, SW_HIDE);
    ::SetDlgItemTextA(m_hWnd, IDC_FOLDER_NAME, "Junk");
    if (HWND folders = ::GetDlgItem(m_hWnd, IDC_FOLDER_FOLDERS))
        ::SetFocus(folders);
    return FALSE;
}

LRESULT CFolderDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT && !m_bPainted) {
        m_bPainted = TRUE;
        if (HWND folders = ::GetDlgItem(m_hWnd, IDC_FOLDER_FOLDERS))
            ::SendMessageA(folders, LB_SETCURSEL, 0, 0);
    }
    return CFileDialog::WindowProc(message, wParam, lParam);
}
