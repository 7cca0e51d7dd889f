#include "../res/Ids.h"
#include "CGemelon.h"
#include "Pages.h"
#include "WizardMessages.h"

#include <classlib/DataExchange.h>
#include <classlib/OleExceptions.h>

namespace {

// The speed list's view of a recorder.
class RecorderSpeedsOf : public gemelon::RecorderSpeeds {
public:
    explicit RecorderSpeedsOf(CRecorderDriver& recorder)
        : m_recorder(recorder)
    {
    }
    BOOL IsSpeedSupported(short code) override { return m_recorder.IsSpeedSupported(code); }
    short GetDefaultSpeed() override { return m_recorder.GetDefaultSpeed(); }

private:
    CRecorderDriver& m_recorder;
};

class WaitCursor {
public:
    WaitCursor()
        : m_old(::SetCursor(::LoadCursor(nullptr, IDC_WAIT)))
    {
    }
    ~WaitCursor() { ::SetCursor(m_old); }

private:
    HCURSOR m_old;
};

} // namespace

BEGIN_MESSAGE_MAP(CDevSelectPage, CPicturePage)
ON_CBN_SELCHANGE(IDC_RECORDER_LIST, OnRecorderChange)
ON_BN_CLICKED(IDC_DIRECT_COPY, OnCopyMethod)
ON_BN_CLICKED(IDC_HARD_DISK_COPY, OnCopyMethod)
ON_MESSAGE(CDevSelectPage::kRecordersNeeded, OnRecordersNeeded)
END_MESSAGE_MAP()

CDevSelectPage::CDevSelectPage()
    : CPicturePage(IDD_DEVICE_SELECT, IDB_PAGE_SOURCE)
{
}

void CDevSelectPage::DoDataExchange(CDataExchange* pDX)
{
    CGemelon* wizard = Wizard();
    if (!pDX->m_bSaveAndValidate)
        m_nCopyMethod = wizard->GetSourceMode() == 1 && wizard->GetDirectCopy() ? 0 : 1;
    DDX_Control(pDX, IDC_SPEED_LIST, m_speedList);
    DDX_Control(pDX, IDC_RECORDER_LIST, m_recorderList);
    DDX_Radio(pDX, IDC_DIRECT_COPY, m_nCopyMethod);
    if (pDX->m_bSaveAndValidate) {
        if (wizard->GetSourceMode() == 1)
            wizard->SetDirectCopy(m_nCopyMethod == 0);
        const int recorder = m_recorderList.GetCurSel();
        if (recorder >= 0 && size_t(recorder) < wizard->GetRecorders().size())
            wizard->SetSelectedRecorder(wizard->GetRecorders()[size_t(recorder)].get());
        const int speed = m_speedList.GetCurSel();
        if (speed >= 0)
            wizard->SetSpeedCode(int(m_speedList.GetItemData(speed)));
    }
}

BOOL CDevSelectPage::OnInitDialog()
{
    CPicturePage::OnInitDialog();
    ShowDiscCopyGroup(Wizard()->GetSourceMode());
    // The connection starts once the page has been drawn.
    PostMessage(kRecordersNeeded);
    return TRUE;
}

BOOL CDevSelectPage::OnSetActive()
{
    const BOOL first = !m_hWnd;
    if (!CPicturePage::OnSetActive())
        return FALSE;
    // Another source, disc or reader may have come since the last showing.
    if (!first && m_bShownBefore) {
        ShowDiscCopyGroup(Wizard()->GetSourceMode());
        UpdateData(FALSE);
        FillSpeeds();
    }
    m_bShownBefore = TRUE;
    return TRUE;
}

void CDevSelectPage::ShowDiscCopyGroup(int sourceMode)
{
    if (!m_hWnd)
        return;
    const int show = sourceMode == 1 ? SW_SHOW : SW_HIDE;
    for (int id : {IDC_DISC_COPY_GROUP, IDC_DIRECT_COPY, IDC_HARD_DISK_COPY})
        ::ShowWindow(::GetDlgItem(m_hWnd, id), show);
}

LRESULT CDevSelectPage::OnRecordersNeeded(WPARAM, LPARAM)
{
    CGemelon* wizard = Wizard();
    UpdateWindow();
    wizard->UpdateWindow();
    WaitCursor wait;
    try {
        if (!wizard->HasDocument() && !wizard->Connect())
            return 0;
        const BOOL counted = wizard->EnumerateRecorders();
        m_recorderList.ResetContent();
        for (const auto& recorder : wizard->GetRecorders()) {
            const int at = m_recorderList.AddString(recorder->GetName());
            if (recorder.get() == wizard->GetDefaultRecorder())
                m_recorderList.SetCurSel(at);
        }
        if (!counted || m_recorderList.GetCount() == 0) {
            TheMessages().Show(IDS_NO_RECORDERS, nullptr, MB_ICONHAND);
            wizard->OnCancel();
            return 0;
        }
        if (m_recorderList.GetCurSel() < 0)
            m_recorderList.SetCurSel(0);
        FillSpeeds();
    } catch (COleException* e) {
        CGemelon::ReportOleError(e);
        e->Delete();
        wizard->OnCancel();
    } catch (COleDispatchException* e) {
        CGemelon::ReportOleError(e);
        e->Delete();
        wizard->OnCancel();
    }
    return 0;
}

void CDevSelectPage::FillSpeeds()
{
    CGemelon* wizard = Wizard();
    const int selected = m_recorderList.GetCurSel();
    if (selected < 0 || size_t(selected) >= wizard->GetRecorders().size())
        return;
    wizard->EnableWindow(FALSE);
    try {
        CRecorderDriver& recorder = *wizard->GetRecorders()[size_t(selected)];
        HWND direct = ::GetDlgItem(m_hWnd, IDC_DIRECT_COPY);
        if (wizard->GetSourceMode() == 1) {
            if (wizard->IsReaderRecorder(&recorder) || wizard->IsReaderTooSlow()) {
                if (wizard->GetDirectCopy()) {
                    wizard->SetDirectCopy(FALSE);
                    UpdateData(FALSE);
                }
                ::EnableWindow(direct, FALSE);
            } else {
                ::EnableWindow(direct, TRUE);
            }
        }
        RecorderSpeedsOf speeds(recorder);
        const gemelon::SpeedList list = gemelon::ListSpeeds(speeds, wizard->Situation());
        m_speedList.ResetContent();
        for (int code : list.codes) {
            for (const gemelon::SpeedCode& s : gemelon::kSpeeds) {
                if (s.code == code) {
                    CString text;
                    text.LoadString(s.textId);
                    m_speedList.SetItemData(m_speedList.AddString(text), DWORD_PTR(code));
                }
            }
        }
        m_speedList.SetCurSel(list.selected);
        wizard->SetForegroundWindow();
        wizard->EnableWindow(TRUE);
    } catch (COleException* e) {
        wizard->EnableWindow(TRUE);
        CGemelon::ReportOleError(e);
        e->Delete();
        wizard->OnCancel();
    } catch (COleDispatchException* e) {
        wizard->EnableWindow(TRUE);
        CGemelon::ReportOleError(e);
        e->Delete();
        wizard->OnCancel();
    }
}

void CDevSelectPage::OnRecorderChange()
{
    WaitCursor wait;
    FillSpeeds();
}

void CDevSelectPage::OnCopyMethod()
{
    UpdateData(TRUE);
    FillSpeeds();
}

BOOL CDevSelectPage::OnWizardNext(CMarnyWizard*, int* index)
{
    // Without a speed there is nothing to record at: the page stays.
    if (m_speedList.GetCurSel() < 0) {
        *index = CGemelon::kPageRecorder;
        return TRUE;
    }
    return FALSE;
}

BOOL CDevSelectPage::OnWizardBack(CMarnyWizard*, int* index)
{
    *index = m_nBackPage;
    return TRUE;
}

BEGIN_MESSAGE_MAP(CSimulationPage, CPicturePage)
ON_BN_CLICKED(IDC_SIMULATE_CREATE, OnSimulateThenCreate)
ON_BN_CLICKED(IDC_CREATE_ONLY, OnOtherMode)
ON_BN_CLICKED(IDC_SIMULATE_ONLY, OnOtherMode)
END_MESSAGE_MAP()

CSimulationPage::CSimulationPage()
    : CPicturePage(IDD_SIMULATION, IDB_PAGE_RECORD)
{
}

BOOL CSimulationPage::OnInitDialog()
{
    CPicturePage::OnInitDialog();
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_COPIES), m_nMode != 1);
    return TRUE;
}

void CSimulationPage::DoDataExchange(CDataExchange* pDX)
{
    CGemelon* wizard = Wizard();
    if (!pDX->m_bSaveAndValidate) {
        m_nMode = wizard->GetSimulationMode();
        m_nCopies = wizard->GetCopies();
    }
    DDX_Radio(pDX, IDC_CREATE_ONLY, m_nMode);
    DDX_Text(pDX, IDC_COPIES, m_nCopies);
    DDV_MinMaxInt(pDX, m_nCopies, 1, 99);
    if (pDX->m_bSaveAndValidate) {
        wizard->SetSimulationMode(m_nMode >= 0 && m_nMode <= 2 ? m_nMode : 0);
        wizard->SetCopies(m_nCopies);
    }
}

void CSimulationPage::OnSimulateThenCreate()
{
    UpdateData(TRUE);
    Wizard()->SetCopies(1);
    UpdateData(FALSE);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_COPIES), FALSE);
}

void CSimulationPage::OnOtherMode()
{
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_COPIES), TRUE);
}
