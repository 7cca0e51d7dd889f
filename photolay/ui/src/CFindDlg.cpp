#include "ui/CFindDlg.h"

#include "ui/CLayoutApp.h"

#include <classlib/DataExchange.h>
// The resources' names come last: they stand for the same numbers as the class library's own.
#include "resource.h"

namespace {
constexpr int kMaxText = 10;
}

CFindDlg::CFindDlg(CWnd* pView, BOOL bSearchUp)
    : CDialog(IDD_FIND, pView)
    , m_pView(pView)
    , m_nDirection(bSearchUp ? 0 : 1)
{
}

void CFindDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FIND_TEXT, m_strText);
    DDV_MaxChars(pDX, m_strText, kMaxText);
    DDX_Radio(pDX, IDC_FIND_UP, m_nDirection);
}

BOOL CFindDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Placed as the program's other dialogs are, but in the template's own font.
    if (CWnd* parent = GetParent())
        CLayoutApp::CenterOverParent(this, parent);
    else
        CenterWindow();
    return TRUE;
}
