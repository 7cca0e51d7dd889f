#pragma once
// The base name for renaming every image of the layout (dialog 116): at most 248 characters with
// long names and 5 upper-case ones without; the example below it shows the first image's name.
#include <classlib/CDialog.h>

class CRenameAllDlg : public CDialog {
public:
    CRenameAllDlg(CWnd* pParent, BOOL bLongNames);

    CString m_strBase;
    CString m_strExample;
    CString m_strFormat; // "Example: %s001.PCD"
    BOOL m_bLongNames;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnBaseChanged();

protected:
    DECLARE_MESSAGE_MAP()
};
