#include "ui/CFindDlg.h"

#include "ui/PaletteSafeColour.h"

#include <classlib/DataExchange.h>
// The resources' names come last: they stand for the same numbers as the class library's own.
#include "resource.h"

namespace {
constexpr int kMaxText = 10;
}

BEGIN_MESSAGE_MAP(CFindDlg, CDialog)
ON_MESSAGE(WM_CTLCOLORSTATIC, OnStaticColour)
END_MESSAGE_MAP()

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
    CenterWindow();
    return TRUE;
}

LRESULT CFindDlg::OnStaticColour(WPARAM wParam, LPARAM lParam)
{
    return PaletteSafeStaticColour(HDC(wParam), HWND(lParam));
}
