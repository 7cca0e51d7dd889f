/*
 * Shows the Joliet settings in a dialog page and writes them back to the property container when
 * the sheet is confirmed. Values travel from the container to the page's members in OnInitDialog,
 * between members and controls through DoDataExchange, and from members to the container in
 * ApplyToContainer. The members therefore have to be brought up to date with UpdateData(TRUE)
 * before applying, which OnOK and OnApply do. A refused exchange or date makes both return early,
 * and the sheet stays open.
 */
#include "ui/CJolietPropertyPage.h"

#include "plugin/JolietStrings.h"
#include "plugin/LocaleDateTimeFormat.h"

#include <volbuild/FileSystem.h>

#include <burnwell/Strings.h>
#include <classlib/DataExchange.h>
#include <classlib/MessageBox.h>
#include <database/Database.h>

IMPLEMENT_DYNCREATE(CJolietPropertyPage, CPropertyPage)
IMPLEMENT_DYNAMIC(CJolietPropertySheet, CFancyPropertySheet)

namespace {

// These must match the controls of the dialog template. The sheet's tests address some of them by
// bare number.
enum Control : int {
    IDC_MODE1 = 1137,
    IDC_MODE2 = 1138,
    IDC_BLOCK_SIZE = 10000,
    IDC_DATE_ORIGINAL = 1115,
    IDC_DATE_NOW = 1116,
    IDC_DATE_SPECIFIC = 1117,
    IDC_DATE = 1114,
    IDC_TIME = 1118,
    IDC_LABEL = 1127,
    IDC_PUBLISHER = 1122,
    IDC_PREPARER = 1123,
    IDC_COPYRIGHT = 1124,
    IDC_ABSTRACT = 1125,
    IDC_BIBLIOGRAPHY = 1126,
};

// The message's %1 is replaced by the refused text, so the user sees what was typed.
void Refuse(UINT message, const CString& text)
{
    CString shown;
    AfxFormatString1(shown, message, text);
    AfxMessageBox(shown, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

BEGIN_MESSAGE_MAP(CJolietPropertyPage, CPropertyPage)
ON_EN_UPDATE(IDC_DATE, OnEditUpdate)
ON_EN_UPDATE(IDC_TIME, OnEditUpdate)
ON_EN_UPDATE(IDC_LABEL, OnEditUpdate)
ON_EN_UPDATE(IDC_PUBLISHER, OnEditUpdate)
ON_EN_UPDATE(IDC_PREPARER, OnEditUpdate)
ON_EN_UPDATE(IDC_COPYRIGHT, OnEditUpdate)
ON_EN_UPDATE(IDC_ABSTRACT, OnEditUpdate)
ON_EN_UPDATE(IDC_BIBLIOGRAPHY, OnEditUpdate)
ON_BN_CLICKED(IDC_MODE1, OnMode1)
ON_BN_CLICKED(IDC_MODE2, OnMode2)
ON_CBN_SELCHANGE(IDC_BLOCK_SIZE, OnBlockSize)
ON_BN_CLICKED(IDC_DATE_ORIGINAL, OnDateOriginal)
ON_BN_CLICKED(IDC_DATE_NOW, OnDateNow)
ON_BN_CLICKED(IDC_DATE_SPECIFIC, OnDateSpecific)
END_MESSAGE_MAP()

CJolietPropertyPage::CJolietPropertyPage()
    : CPropertyPage(IDD)
    , m_dateChoice(-1)
    , m_modeChoice(-1)
    , m_blockChoice(-1)
{
}

// Runs in both directions: UpdateData(TRUE) reads the controls into the members, UpdateData(FALSE)
// writes them back. Each length check directly follows the exchange of the field it checks.
void CJolietPropertyPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ABSTRACT, m_abstract);
    DDV_MaxChars(pDX, m_abstract, 36);
    DDX_Text(pDX, IDC_BIBLIOGRAPHY, m_bibliography);
    DDV_MaxChars(pDX, m_bibliography, 36);
    DDX_Text(pDX, IDC_COPYRIGHT, m_copyright);
    DDV_MaxChars(pDX, m_copyright, 36);
    DDX_Text(pDX, IDC_DATE, m_dateText);
    DDV_MaxChars(pDX, m_dateText, 15);
    DDX_Radio(pDX, IDC_DATE_ORIGINAL, m_dateChoice);
    DDX_Radio(pDX, IDC_MODE1, m_modeChoice);
    DDX_CBIndex(pDX, IDC_BLOCK_SIZE, m_blockChoice);
    DDX_Text(pDX, IDC_PREPARER, m_preparer);
    DDX_Text(pDX, IDC_PUBLISHER, m_publisher);
    DDV_MaxChars(pDX, m_publisher, 127);
    DDX_Text(pDX, IDC_TIME, m_timeText);
    DDV_MaxChars(pDX, m_timeText, 15);
    DDX_Text(pDX, IDC_LABEL, m_volumeLabel);
    DDV_MaxChars(pDX, m_volumeLabel, 11);
}

BOOL CJolietPropertyPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The order matters: the list index is m_blockChoice, and both the lookup below and
    // ApplyToContainer take 0 as 2048, 1 as 1024 and 2 as 512.
    for (const char* item : {"2048 Byte Sector", "1024 Byte Sector", "512 Byte Sector"})
        SendDlgItemMessageA(m_hWnd, IDC_BLOCK_SIZE, CB_ADDSTRING, 0, LPARAM(item));
    IsoPropertyContainer& c = *m_container;
    m_volumeLabel = c.GetVolumeLabel();
    m_publisher = c.GetPubId();
    m_preparer = c.GetPrepId();
    m_copyright = c.GetCopyFileId();
    m_bibliography = c.GetBiblioFileId();
    m_abstract = c.GetAbstFileId();
    if (c.GetDataMode() == DM_MODE1) {
        m_modeChoice = 0;
    } else {
        // Outside Mode 1 the block size is fixed at 2048. It is set before the size is read below,
        // so the disabled list shows 2048.
        c.SetLogicalBlockSize(2048);
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_BLOCK_SIZE), FALSE);
        m_modeChoice = 1;
    }
    const WORD bs = c.GetLogicalBlockSize();
    m_blockChoice = bs == 512 ? 2 : bs == 1024 ? 1 : 0;
    const LocaleDateTimeFormat format;
    // Unless a specific date is stored, the date and time fields start with the current moment.
    CTime shown(std::time(nullptr));
    switch (c.GetSpecificDateType()) {
    case UD_NOW:
        m_dateChoice = 1;
        break;
    case UD_SPECIFIC:
        m_dateChoice = 2;
        shown = c.GetDateToUse();
        break;
    default:
        m_dateChoice = 0;
        break;
    }
    m_dateText = format.FormatDate(shown);
    m_timeText = format.FormatTime(shown);
    // The members were filled after the base class had set up the dialog, so they have to be sent
    // to the controls here.
    UpdateData(FALSE);
    return TRUE;
}

// Each edit is copied into the members at once. The handlers below undo a refused click with
// UpdateData(FALSE), which rewrites the whole page and would otherwise wipe out typed text.
void CJolietPropertyPage::OnEditUpdate()
{
    UpdateData(TRUE);
}

void CJolietPropertyPage::OnMode1()
{
    // The radio button has already changed when this runs, but m_modeChoice still holds the
    // previous mode, so UpdateData(FALSE) puts the button back. Clicking the mode already in force
    // passes even when locked.
    if (m_container->formatLocked && m_modeChoice != 0) {
        AfxMessageBox(IDS_MODE_LOCKED);
        UpdateData(FALSE);
        return;
    }
    m_modeChoice = 0;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_BLOCK_SIZE), TRUE);
}

void CJolietPropertyPage::OnMode2()
{
    if (m_container->formatLocked && m_modeChoice != 1) {
        AfxMessageBox(IDS_MODE_LOCKED);
        UpdateData(FALSE);
        return;
    }
    // m_blockChoice is left alone, so going back to Mode 1 before applying brings the earlier
    // block size back.
    m_modeChoice = 1;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_BLOCK_SIZE), FALSE);
}

void CJolietPropertyPage::OnBlockSize()
{
    const int chosen = int(SendDlgItemMessageA(m_hWnd, IDC_BLOCK_SIZE, CB_GETCURSEL, 0, 0));
    // The list already shows the new choice while m_blockChoice has the old one; comparing them
    // lets the same entry be picked again without a message.
    if (m_container->formatLocked && chosen != m_blockChoice) {
        AfxMessageBox(IDS_SECTOR_SIZE_LOCKED);
        UpdateData(FALSE);
        return;
    }
    m_blockChoice = chosen;
}

BOOL CJolietPropertyPage::ApplyToContainer()
{
    // The date and time are read first: a refused text changes nothing.
    CTime specific = m_container->GetDateToUse();
    if (m_dateChoice == 2) {
        // Both parsers work on a local copy, the date first and then the clock. A good date
        // followed by a bad time therefore leaves the container's date as it was.
        if (!LocaleDateTimeFormat::ParseDate(m_dateText, specific)) {
            Refuse(IDS_DATE_INVALID, m_dateText);
            UpdateData(FALSE);
            return FALSE;
        }
        if (!LocaleDateTimeFormat::ParseTime(m_timeText, specific)) {
            Refuse(IDS_TIME_INVALID, m_timeText);
            UpdateData(FALSE);
            return FALSE;
        }
    }
    IsoPropertyContainer& c = *m_container;
    c.SetVolumeLabelA(m_volumeLabel);
    c.SetPubId(m_publisher);
    c.SetPrepId(m_preparer);
    c.SetCopyFileId(m_copyright);
    c.SetBiblioFileId(m_bibliography);
    c.SetAbstFileId(m_abstract);
    // Settled before the block size is stored: form 1 resets the index to 0, so a 512 chosen
    // earlier under Mode 1 is still stored as 2048.
    if (m_modeChoice == 1) {
        c.SetDataMode(DM_XA_FORM1);
        m_blockChoice = 0;
    } else {
        c.SetDataMode(DM_MODE1);
    }
    c.SetLogicalBlockSize(WORD(m_blockChoice == 1 ? 1024 : m_blockChoice == 2 ? 512 : 2048));
    if (m_dateChoice == 0) {
        c.SetSpecificDateType(UD_ORIGINAL);
    } else if (m_dateChoice == 1) {
        c.SetSpecificDateType(UD_NOW);
    } else {
        // Only this choice stores a date; with the other two the container keeps the one it had.
        c.SetSpecificDateType(UD_SPECIFIC);
        c.SetDateToUse(specific);
    }
    return TRUE;
}

BEGIN_MESSAGE_MAP(CJolietPropertySheet, CFancyPropertySheet)
ON_WM_CREATE()
END_MESSAGE_MAP()

CJolietPropertySheet::CJolietPropertySheet(IsoPropertyContainer* container, CWnd* parent)
    : CFancyPropertySheet(IDS_SHEET_CAPTION, parent, 0)
    , m_container(container)
{
    // The page reads the container in OnInitDialog, so it has to be set before the sheet creates
    // the page.
    m_page.SetContainer(container);
    m_captionIds[2] = IDS_SET_AS_DEFAULT;
    AddPage(&m_page);
}

int CJolietPropertySheet::OnCreate(LPCREATESTRUCT create)
{
    if (CFancyPropertySheet::OnCreate(create) == -1)
        return -1;
    // The base class has just disabled this button, so enabling it has to come after that call.
    EnableItem(m_hWnd, int(kApplyNowId), TRUE, -1);
    CenterWindow();
    return 0;
}

void CJolietPropertySheet::OnOK()
{
    // A page without a window has no controls to read; its members are then applied as they stand.
    if (m_page.m_hWnd && !m_page.UpdateData(TRUE))
        return;
    if (!m_page.ApplyToContainer())
        return;
    // The global mode is changed only once the container has accepted the page, so a refused date
    // leaves it alone.
    Database::SetGlobalDataMode(m_container->GetDataMode());
    CPropertySheet::OnOK();
}

void CJolietPropertySheet::OnApply()
{
    if (m_page.m_hWnd && !m_page.UpdateData(TRUE))
        return;
    if (!m_page.ApplyToContainer())
        return;
    // Saved after applying, so the defaults are the values just typed. OnOK then reads and applies
    // the page a second time before closing the sheet.
    m_container->SetDefaultSettings();
    OnOK();
}
