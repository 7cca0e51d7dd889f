#include "ui/CRenameAllDlg.h"

#include "ui/CLayoutApp.h"

#include "sources/DiscUtilities.h"

#include <classlib/DataExchange.h>
#include <classlib/MessageBox.h>
// The resources' names come last: they stand for the same numbers as the class library's own.
#include "resource.h"

namespace {

constexpr UINT kExampleFormat = 35;
constexpr UINT kStringTooLong = 61716; // the class library's prompt for a string longer than allowed
constexpr int kLongLimit = 248, kShortLimit = 5;

} // namespace

BEGIN_MESSAGE_MAP(CRenameAllDlg, CDialog)
ON_EN_CHANGE(IDC_RENAME_BASE, OnBaseChanged)
END_MESSAGE_MAP()

CRenameAllDlg::CRenameAllDlg(CWnd* pParent, BOOL bLongNames)
    : CDialog(IDD_RENAME_ALL, pParent)
    , m_bLongNames(bLongNames)
{
    m_strFormat.LoadString(kExampleFormat);
}

void CRenameAllDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_RENAME_BASE, m_strBase);
    DDX_Text(pDX, IDC_RENAME_EXAMPLE, m_strExample);
}

BOOL CRenameAllDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    PlaceOverParent(this);
    return TRUE;
}

void CRenameAllDlg::OnBaseChanged()
{
    if (IsUpdatingData())
        return;
    UpdateData(TRUE);
    const int limit = m_bLongNames ? kLongLimit : kShortLimit;
    if (!m_bLongNames)
        m_strBase.MakeUpper();
    if (m_strBase.GetLength() > limit) {
        // The whole characters that fit in the limit's bytes: a double-byte one is never cut in two.
        int cut = 0;
        for (int n = 1;; ++n) {
            const int offset = CharOffset(m_strBase, n);
            if (offset > limit || offset == cut)
                break;
            cut = offset;
        }
        m_strBase = m_strBase.Left(cut);
        CString count;
        count.Format("%d", m_strBase.GetLength());
        CString prompt;
        AfxFormatString1(prompt, kStringTooLong, count);
        if (prompt.IsEmpty())
            prompt = "Enter no more than " + count + " characters.";
        AfxMessageBox(prompt, MB_ICONEXCLAMATION, kStringTooLong);
    }
    // The base is an argument of the example's format, never part of it.
    m_strExample.Empty();
    if (!m_strBase.IsEmpty())
        m_strExample.Format(static_cast<LPCSTR>(m_strFormat), static_cast<LPCSTR>(m_strBase));
    UpdateData(FALSE);
    if (CWnd* edit = GetDlgItem(IDC_RENAME_BASE))
        edit->SendMessage(EM_SETSEL, WPARAM(m_strBase.GetLength()), LPARAM(m_strBase.GetLength()));
}
