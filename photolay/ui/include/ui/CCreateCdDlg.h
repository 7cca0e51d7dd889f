#pragma once
// The Create CD dialog (112): whether to write a catalog, its file name and the new disc's volume
// label. It proposes the last catalog name and choice and a label made from the stored pattern,
// refuses a catalog name that is not a plain 8.3 name ending with ".CLC" (message 26), and keeps
// name, choice and label pattern in the profile section "Settings" when it closes with OK.
#include "layout/LayoutHost.h"

#include <classlib/CDialog.h>

class CCreateCdDlg : public CDialog {
public:
    explicit CCreateCdDlg(CWnd* pParent = nullptr);

    // What the layout's Create CD takes from the dialog after OK.
    CCreateCdChoice Choice() const;

    CString m_strCatalogName;
    BOOL m_bGenerateCatalog = TRUE;
    CString m_strVolumeLabel;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnGenerateCatalog();

protected:
    DECLARE_MESSAGE_MAP()

private:
    void EnableCatalogName();
};

// The chooser that the layout's host offers for Create CD: the dialog, modal over `pParent`;
// FALSE on Cancel.
BOOL ChooseCreateCd(CWnd* pParent, CCreateCdChoice& choice);
