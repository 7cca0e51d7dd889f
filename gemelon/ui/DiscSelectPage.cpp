#include "../res/Ids.h"
#include "CDiscPropSheet.h"
#include "CGemelon.h"
#include "Pages.h"
#include "WizardMessages.h"

#include <classlib/DataExchange.h>

BOOL CSpeedTestDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}

void CSpeedTestDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_PROGRESS, m_progress);
}

BEGIN_MESSAGE_MAP(CDiscSelectPage, CPicturePage)
ON_CBN_SELCHANGE(IDC_READER_LIST, OnReaderChange)
ON_BN_CLICKED(IDC_RETEST, OnRetest)
ON_BN_CLICKED(IDC_PROPERTIES, OnProperties)
END_MESSAGE_MAP()

CDiscSelectPage::CDiscSelectPage()
    : CPicturePage(IDD_DISC_SELECT, IDB_PAGE_SOURCE)
{
    m_strReaderFormat.LoadString(IDS_READER_FORMAT);
    m_strUntitled.LoadString(IDS_UNTITLED);
}

CDiscSelectPage::~CDiscSelectPage() = default;

std::unique_ptr<SourceDisc> CDiscSelectPage::Source()
{
    CDPlayer* player = Wizard()->GetPlayer();
    return player ? std::make_unique<SourceDisc>(*player, *this) : nullptr;
}

void CDiscSelectPage::FillReaderList()
{
    CDPlayer* player = Wizard()->GetPlayer();
    if (!player)
        return;
    if (m_readerList.GetCount() == 0) {
        for (int n = 1; n <= player->GetDriveCount(); ++n) {
            const char letter = player->GetDriveLetter(uint16_t(n));
            if (letter == 0)
                continue;
            CString entry;
            entry.Format(m_strReaderFormat, letter);
            m_readerList.AddString(entry);
        }
        m_speedLine.SetWindowText("");
        m_mediaLine.SetWindowText("");
    }
    // The list is sorted: find the current reader by its text, at every refresh.
    const uint16_t n = player->GetDriveNumber();
    CString current;
    current.Format(m_strReaderFormat, player->GetDriveLetter(n == 0 ? 1 : n));
    const int at = m_readerList.FindStringExact(-1, current);
    m_readerList.SetCurSel(at >= 0 ? at : 0);
}

void CDiscSelectPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_MEDIA_LINE, m_mediaLine);
    DDX_Control(pDX, IDC_READ_SPEED, m_speedLine);
    DDX_Control(pDX, IDC_READER_LIST, m_readerList);
    DDX_Text(pDX, IDC_DISC_NAME, m_strDiscName);
    if (!pDX->m_bSaveAndValidate)
        FillReaderList();
}

BOOL CDiscSelectPage::OnInitDialog()
{
    CPicturePage::OnInitDialog();
    CDPlayer* player = Wizard()->GetPlayer();
    UpdateMediaState(player ? player->PollMedia(FALSE) : 0);
    return TRUE;
}

void CDiscSelectPage::UpdateMediaState(int state)
{
    // Whoever evaluated this disc, the media timer need not do it again.
    Wizard()->SetLastMedia(state);
    std::unique_ptr<SourceDisc> source = Source();
    m_strDiscName = source ? source->ProposedName(state != 0) : CString();
    if (m_hWnd) {
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_DISC_NAME), state != 0);
        UpdateData(FALSE);
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_PROPERTIES), state != 0);
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_RETEST), state != 0);
    }
    if (state != 0 && source) {
        m_nSpeed = source->EvaluateSpeed();
    } else {
        m_nSpeed = 0;
        SetSpeedLine(CString());
        SetMediaLine(CString());
    }
}

void CDiscSelectPage::OnReaderChange()
{
    CDPlayer* player = Wizard()->GetPlayer();
    if (!player)
        return;
    player->SelectDrive(uint16_t(m_readerList.GetCurSel() + 1));
    UpdateMediaState(player->PollMedia(FALSE));
}

void CDiscSelectPage::OnRetest()
{
    std::unique_ptr<SourceDisc> source = Source();
    if (!source)
        return;
    SourceDisc::ForgetSpeeds(source->CurrentLetter());
    m_nSpeed = source->EvaluateSpeed();
}

void CDiscSelectPage::OnProperties()
{
    CDPlayer* player = Wizard()->GetPlayer();
    if (!player || !UpdateData(TRUE))
        return;
    CDiscPropSheet sheet;
    sheet.Fill(m_strDiscName, *player);
    sheet.DoModal();
}

BOOL CDiscSelectPage::OnWizardNext(CMarnyWizard*, int* index)
{
    std::unique_ptr<SourceDisc> source = Source();
    if (!source || source->CheckForNext(m_nSpeed, m_strDiscName) != 0) {
        *index = CGemelon::kPageDisc;
        return TRUE;
    }
    CGemelon* wizard = Wizard();
    wizard->GetRecorderPage().SetBackPage(CGemelon::kPageDisc);
    wizard->SetSourceMode(1);
    wizard->SetDriveLetter(source->CurrentLetter());
    wizard->SetDiscName(m_strDiscName);
    wizard->SetReaderSpeed(uint32_t(m_nSpeed));
    *index = CGemelon::kPageRecorder;
    return TRUE;
}

BOOL CDiscSelectPage::OnWizardBack(CMarnyWizard*, int* index)
{
    *index = CGemelon::kPageSource;
    return TRUE;
}

int CDiscSelectPage::Show(UINT id, LPCSTR arg, UINT type)
{
    return TheMessages().Show(id, arg, type);
}

void CDiscSelectPage::SetSpeedLine(const CString& text)
{
    if (m_speedLine.m_hWnd) {
        m_speedLine.SetWindowText(text);
        m_speedLine.UpdateWindow();
    }
}

void CDiscSelectPage::SetMediaLine(const CString& text)
{
    if (m_mediaLine.m_hWnd) {
        m_mediaLine.SetWindowText(text);
        m_mediaLine.UpdateWindow();
    }
}

void CDiscSelectPage::BeginSpeedTest()
{
    m_pTest = std::make_unique<CSpeedTestDlg>();
    if (!m_pTest->Create(IDD_SPEED_TEST, this)) {
        m_pTest.reset();
    } else {
        m_pTest->ShowWindow(SW_SHOW);
        m_pTest->UpdateWindow();
    }
    ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
}

void CDiscSelectPage::SetSpeedTestRange(int reads)
{
    if (m_pTest)
        m_pTest->m_progress.SetRange32(0, reads);
}

void CDiscSelectPage::SetSpeedTestPosition(int read)
{
    if (m_pTest)
        ::SendMessageA(m_pTest->m_progress.m_hWnd, PBM_SETPOS, WPARAM(read), 0);
}

void CDiscSelectPage::EndSpeedTest()
{
    if (m_pTest)
        m_pTest->DestroyWindow();
    m_pTest.reset();
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
}
