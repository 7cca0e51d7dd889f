/*
 * Asks for the catalog file name and volume label of a new CD and hands them over as a
 * CCreateCdChoice. The constructor takes the starting values from the profile, and OnOK writes the
 * accepted ones back. After Cancel, the profile and the caller's choice stay as they were.
 */
#include "ui/CCreateCdDlg.h"

#include "resource.h"

#include "layout/CatalogFile.h"
#include "sources/DiscUtilities.h"
#include "ui/CLayoutApp.h"

#include <classlib/CWinApp.h>
#include <classlib/DataExchange.h>
#include <classlib/MessageBox.h>

#include <cstdlib>
#include <ctime>

namespace {

constexpr char kSettings[] = "Settings";

} // namespace

BEGIN_MESSAGE_MAP(CCreateCdDlg, CDialog)
ON_BN_CLICKED(IDC_GENERATE_CATALOG, OnGenerateCatalog)
END_MESSAGE_MAP()

CCreateCdDlg::CCreateCdDlg(CWnd* pParent)
    : CDialog(IDD_CREATE_CD, pParent)
{
    CWinApp* app = AfxGetApp();
    m_strCatalogName = app->GetProfileString(kSettings, "CLCName", "PHOTOS.CLC");
    m_bGenerateCatalog = app->GetProfileInt(kSettings, "GenerateCLC", 1) != 0;
    // Seeding with the clock varies the number given to MakeVolumeLabel from one second to the
    // next.
    std::srand(unsigned(std::time(nullptr)));
    m_strVolumeLabel
        = MakeVolumeLabel(app->GetProfileString(kSettings, "VolumePattern", "VELTRIX"), unsigned(std::rand()));
}

CCreateCdChoice CCreateCdDlg::Choice() const
{
    CCreateCdChoice choice;
    choice.m_strCatalogName = m_strCatalogName;
    choice.m_bGenerateCatalog = m_bGenerateCatalog;
    choice.m_strVolumeLabel = m_strVolumeLabel;
    return choice;
}

void CCreateCdDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CATALOG_NAME, m_strCatalogName);
    // Twelve characters hold a full 8.3 name: eight, the dot and three.
    DDV_MaxChars(pDX, m_strCatalogName, 12);
    // DDX_Check works on an int, so the flag passes through a local in both directions.
    int generate = m_bGenerateCatalog ? 1 : 0;
    DDX_Check(pDX, IDC_GENERATE_CATALOG, generate);
    m_bGenerateCatalog = generate != 0;
    DDX_Text(pDX, IDC_VOLUME_LABEL, m_strVolumeLabel);
    DDV_MaxChars(pDX, m_strVolumeLabel, 11);
}

BOOL CCreateCdDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Stops the typing at the same length that DoDataExchange checks, so the two limits must
    // change together.
    if (CWnd* edit = GetDlgItem(IDC_CATALOG_NAME))
        edit->SendMessage(EM_LIMITTEXT, 12, 0);
    if (CWnd* edit = GetDlgItem(IDC_VOLUME_LABEL))
        edit->SendMessage(EM_LIMITTEXT, 11, 0);
    EnableCatalogName();
    PlaceOverParent(this);
    return TRUE;
}

void CCreateCdDlg::EnableCatalogName()
{
    if (CWnd* edit = GetDlgItem(IDC_CATALOG_NAME))
        edit->EnableWindow(m_bGenerateCatalog);
}

void CCreateCdDlg::OnGenerateCatalog()
{
    // EnableCatalogName goes by the member, so the check box has to be read first.
    UpdateData(TRUE);
    EnableCatalogName();
}

void CCreateCdDlg::OnOK()
{
    // A failed length check keeps the dialog open.
    if (!UpdateData(TRUE))
        return;
    // The name is joined to the temporary folder: only a plain 8.3 name ending exactly ".CLC".
    if (m_bGenerateCatalog && !layout::IsValidCatalogName(m_strCatalogName)) {
        AfxMessageBox(IDS_BAD_CATALOG_NAME, MB_ICONEXCLAMATION);
        if (CWnd* edit = GetDlgItem(IDC_CATALOG_NAME))
            GotoDlgCtrl(edit);
        return;
    }
    CWinApp* app = AfxGetApp();
    app->WriteProfileString(kSettings, "CLCName", m_strCatalogName);
    app->WriteProfileInt(kSettings, "GenerateCLC", m_bGenerateCatalog ? 1 : 0);
    // The profile keeps the label's pattern rather than the label; the constructor builds the next
    // label from it.
    app->WriteProfileString(kSettings, "VolumePattern", layout::VolumePatternOf(m_strVolumeLabel));
    EndDialog(IDOK);
}

BOOL ChooseCreateCd(CWnd* pParent, CCreateCdChoice& choice)
{
    CCreateCdDlg dialog(pParent);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    choice = dialog.Choice();
    return TRUE;
}
