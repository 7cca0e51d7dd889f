#include "ui/CImagePropsDlg.h"

#include "ui/CLayoutApp.h"

#include <classlib/DataExchange.h>
// The resources' names come last: they stand for the same numbers as the class library's own.
#include "resource.h"

namespace {

constexpr UINT kSourceDiskLabel = 49; // "Source Disk:"

} // namespace

CImagePropsDlg::CImagePropsDlg(CWnd* pParent, BOOL bFiles)
    : CDialog(IDD_IMAGE_PROPS, pParent)
    , m_bFiles(bFiles)
{
}

void CImagePropsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Only what the user types is limited: a long source path in the read-only fields never
    // keeps OK from working.
    DDX_Text(pDX, IDC_IMAGE_ORIGINAL, m_strOriginal);
    DDX_Text(pDX, IDC_IMAGE_NEW_NAME, m_strNewName);
    DDV_MaxChars(pDX, m_strNewName, 100);
    DDX_Text(pDX, IDC_IMAGE_SOURCE_TYPE, m_strSourceType);
    DDX_Text(pDX, IDC_IMAGE_BRIEF, m_strBrief);
    DDV_MaxChars(pDX, m_strBrief, 200);
}

BOOL CImagePropsDlg::OnInitDialog()
{
    m_strOldName = m_strNewName;
    CDialog::OnInitDialog();
    if (CWnd* edit = GetDlgItem(IDC_IMAGE_NEW_NAME))
        edit->SendMessage(EM_LIMITTEXT, 100, 0);
    if (CWnd* edit = GetDlgItem(IDC_IMAGE_BRIEF))
        edit->SendMessage(EM_LIMITTEXT, 200, 0);
    if (m_bFiles) {
        CString label;
        label.LoadString(kSourceDiskLabel);
        if (CWnd* text = GetDlgItem(IDC_IMAGE_SOURCE_LABEL))
            text->SetWindowText(label);
    }
    PlaceOverParent(this);
    return TRUE;
}

void CImagePropsDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (m_strNewName != m_strOldName && m_pLayout && !m_pLayout->RenameImage(m_strNewName, m_nImage)) {
        UpdateData(FALSE);
        if (CWnd* edit = GetDlgItem(IDC_IMAGE_NEW_NAME))
            GotoDlgCtrl(edit);
        return;
    }
    EndDialog(IDOK);
}
