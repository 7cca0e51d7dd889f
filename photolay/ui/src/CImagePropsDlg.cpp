#include "ui/CImagePropsDlg.h"

#include <classlib/DataExchange.h>

namespace {

constexpr int kImagePropsDialog = 108;
constexpr int kNewName = 1021;
constexpr int kBrief = 1022;
constexpr int kOriginal = 1025;
constexpr int kSourceType = 1027;
constexpr int kSourceLabel = 1036;
constexpr UINT kSourceDiskLabel = 49; // "Source Disk:"

} // namespace

CImagePropsDlg::CImagePropsDlg(CWnd* pParent, BOOL bFiles)
    : CDialog(kImagePropsDialog, pParent)
    , m_bFiles(bFiles)
{
}

void CImagePropsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Only what the user types is limited: a long source path in the read-only fields never
    // keeps OK from working.
    DDX_Text(pDX, kOriginal, m_strOriginal);
    DDX_Text(pDX, kNewName, m_strNewName);
    DDV_MaxChars(pDX, m_strNewName, 100);
    DDX_Text(pDX, kSourceType, m_strSourceType);
    DDX_Text(pDX, kBrief, m_strBrief);
    DDV_MaxChars(pDX, m_strBrief, 200);
}

BOOL CImagePropsDlg::OnInitDialog()
{
    m_strOldName = m_strNewName;
    CDialog::OnInitDialog();
    if (CWnd* edit = GetDlgItem(kNewName))
        edit->SendMessage(EM_LIMITTEXT, 100, 0);
    if (CWnd* edit = GetDlgItem(kBrief))
        edit->SendMessage(EM_LIMITTEXT, 200, 0);
    if (m_bFiles) {
        CString label;
        label.LoadString(kSourceDiskLabel);
        if (CWnd* text = GetDlgItem(kSourceLabel))
            text->SetWindowText(label);
    }
    CenterWindow();
    return TRUE;
}

void CImagePropsDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (m_strNewName != m_strOldName && m_pLayout && !m_pLayout->RenameImage(m_strNewName, m_nImage)) {
        UpdateData(FALSE);
        if (CWnd* edit = GetDlgItem(kNewName))
            GotoDlgCtrl(edit);
        return;
    }
    EndDialog(IDOK);
}
