#pragma once
// The properties of one layout image (dialog 108): its name on the source, its new name on the
// disc, where it came from and its brief. A changed new name is handed to the layout's rename,
// which may refuse it (the layout says why); the dialog then stays open on the name.
#include "layout/CPcdLayout.h"

#include <classlib/CDialog.h>

class CImagePropsDlg : public CDialog {
public:
    // `bFiles`: the image comes from loose PCD files, whose source is a disk rather than a CD.
    CImagePropsDlg(CWnd* pParent, BOOL bFiles);

    CString m_strOriginal;
    CString m_strNewName;
    CString m_strSourceType;
    CString m_strBrief;
    int m_nImage = 0; // the image's position in the layout
    BOOL m_bFiles = FALSE;
    CString m_strOldName;
    // The layout whose image this is; the caller sets it before DoModal.
    CPcdLayout* m_pLayout = nullptr;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};
