#include "ui/CSourcePropsDlg.h"

#include "ui/CLayoutApp.h"

#include <classlib/DataExchange.h>
// The resources' names come last: they stand for the same numbers as the class library's own.
#include "resource.h"

BEGIN_MESSAGE_MAP(CSourcePropsDlg, CDialog)
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

CSourcePropsDlg::CSourcePropsDlg(CWnd* pParent)
    : CDialog(IDD_SOURCE_PROPS, pParent)
{
}

void CSourcePropsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SOURCE_BRIEF, m_strBrief);
    DDX_Text(pDX, IDC_SOURCE_DATE, m_strDate);
    DDX_Text(pDX, IDC_SOURCE_NAME, m_strName);
    DDX_Text(pDX, IDC_SOURCE_SIZE, m_strSize);
}

BOOL CSourcePropsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    PlaceOverParent(this);
    return TRUE;
}

void CSourcePropsDlg::OnLButtonDown(UINT, CPoint)
{
    EndDialog(IDOK);
}

void CSourcePropsDlg::OnRButtonDown(UINT, CPoint)
{
    EndDialog(IDOK);
}
