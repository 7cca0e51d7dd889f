#pragma once
// A folder picker made of the old-style Open dialog (template 1536): only the folder list and the
// drives show, and the hidden name "Junk" makes OK return a file path inside the folder chosen.
#include <classlib/CFileDialog.h>

class CFolderDialog : public CFileDialog {
public:
    // The caller sets m_ofn.lpstrTitle and m_ofn.lpstrInitialDir before DoModal.
    explicit CFolderDialog(CWnd* pParent);

    // The folder of the path OK returned: the path cut just before its file name.
    CString GetFolder() const;

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    BOOL m_bPainted = FALSE;

protected:
    void CloseUpHiddenColumn();
};
