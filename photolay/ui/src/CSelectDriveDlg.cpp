#include "ui/CSelectDriveDlg.h"

#include "ui/CLayoutApp.h"

#include "sources/DiscUtilities.h"

#include <classlib/CWinApp.h>
#include <classlib/MessageBox.h>

#include <cctype>
// The resources' names come last: they stand for the same numbers as the class library's own.
#include "resource.h"

namespace {

constexpr UINT kCannotRead = 163;
constexpr char kPaths[] = "Paths";

} // namespace

BEGIN_MESSAGE_MAP(CSelectDriveDlg, CDialog)
ON_BN_CLICKED(IDC_SEARCH_NETWORK, OnSearchNetwork)
END_MESSAGE_MAP()

CSelectDriveDlg::CSelectDriveDlg(CWnd* pParent, cdrom_cl* pDrive)
    : CDialog(IDD_SELECT_DRIVE, pParent)
    , m_pDrive(pDrive)
{
    m_bSearchNetwork = int(AfxGetApp()->GetProfileInt(kPaths, "SearchNetwork", 0));
}

BOOL CSelectDriveDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::CheckDlgButton(m_hWnd, IDC_SEARCH_NETWORK, m_bSearchNetwork ? BST_CHECKED : BST_UNCHECKED);
    const CString path = AfxGetApp()->GetProfileString(kPaths, "ImagePath", "");
    FillList(path.IsEmpty() ? -1 : std::tolower(static_cast<unsigned char>(path[0])) - 'a');
    PlaceOverParent(this);
    return TRUE;
}

void CSelectDriveDlg::FillList(int preselect)
{
    CWnd* list = GetDlgItem(IDC_DRIVES);
    if (!list)
        return;
    list->SendMessage(CB_RESETCONTENT);
    int select = 0;
    for (int drive = 0; drive < 26; ++drive) {
        if (!IsCdromDrive(drive) && !(m_bSearchNetwork && IsNetworkCdrom(drive)))
            continue;
        CString text;
        text.Format("[-%c-]", 'A' + drive);
        const LRESULT item = list->SendMessage(CB_ADDSTRING, 0, LPARAM(static_cast<LPCSTR>(text)));
        if (item < 0)
            continue;
        list->SendMessage(CB_SETITEMDATA, WPARAM(item), LPARAM(drive));
        if (drive == preselect)
            select = int(item);
    }
    list->SendMessage(CB_SETCURSEL, WPARAM(select));
}

int CSelectDriveDlg::SelectedDrive() const
{
    CWnd* list = GetDlgItem(IDC_DRIVES);
    const LRESULT item = list ? list->SendMessage(CB_GETCURSEL) : CB_ERR;
    return item == CB_ERR ? -1 : int(list->SendMessage(CB_GETITEMDATA, WPARAM(item)));
}

void CSelectDriveDlg::OnSearchNetwork()
{
    m_bSearchNetwork = !m_bSearchNetwork;
    AfxGetApp()->WriteProfileInt(kPaths, "SearchNetwork", m_bSearchNetwork);
    FillList(SelectedDrive());
}

void CSelectDriveDlg::OnOK()
{
    // An empty list names no drive: nothing to choose.
    const int drive = SelectedDrive();
    if (drive < 0 || drive > 25)
        return;
    CString text;
    text.Format("%c:", 'a' + drive);
    if (IsCdromDrive(drive)) {
        const BOOL skip = AfxGetApp()->GetProfileInt("Settings", "SkipDiscPresentCheck", 0) == 1;
        if (!IsDiscPresent(drive, m_pDrive, skip)) {
            CString question;
            CString pattern;
            pattern.LoadString(kCannotRead);
            question.Format(static_cast<LPCSTR>(pattern), 'a' + drive);
            if (AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
                return;
        }
    }
    m_strDrive = text;
    AfxGetApp()->WriteProfileString(kPaths, "ImagePath", m_strDrive);
    EndDialog(IDOK);
}
