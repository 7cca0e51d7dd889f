#include "CGemelon.h"

#include "../res/Ids.h"
#include "WizardMessages.h"
#include "common/Registry.h"
#include "logic/Registration.h"
#include <classlib/CDialog.h>

#include <classlib/CWinApp.h>
#include <classlib/OleExceptions.h>
#include <classlib/ResourceChain.h>

#include <shellapi.h>

IMPLEMENT_DYNAMIC(CGemelon, CMarnyWizard)

BEGIN_MESSAGE_MAP(CGemelon, CMarnyWizard)
ON_WM_DESTROY()
ON_WM_TIMER()
ON_WM_DROPFILES()
END_MESSAGE_MAP()

namespace {

constexpr unsigned kMaskPage = kWizBack | kWizNext | kWizCancel;
constexpr unsigned kMaskLast = kWizBack | kWizNext | kWizFinish | kWizCancel;

HKEY OpenKey(HKEY root, LPCSTR path, REGSAM access)
{
    HKEY key = nullptr;
    return RegOpenKeyExA(root, path, 0, access, &key) == ERROR_SUCCESS ? key : nullptr;
}

} // namespace

CGemelon::CGemelon(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CMarnyWizard(nIDCaption, pParentWnd, iSelectPage)
{
    AddPage(&m_firstPage, kMaskPage);
    AddPage(&m_selectSourcePage, kMaskPage);
    AddPage(&m_imageFilePage, kMaskPage);
    AddPage(&m_discSelectPage, kMaskPage);
    AddPage(&m_discRedbookPage, kMaskPage);
    AddPage(&m_devSelectPage, kMaskPage);
    AddPage(&m_simulationPage, kMaskLast);
    AddPage(&m_finalPage, kMaskLast);
    m_simulationPage.m_nMode = 0;
    m_simulationPage.m_nCopies = 1;

    HKEY database = OpenKey(HKEY_CURRENT_USER, gemelon::kDatabaseKey, KEY_READ);
    CString path = RegReadString(database, "Path", "");
    if (database)
        RegCloseKey(database);
    if (path.IsEmpty()) {
        gemelon::ShortModulePath(nullptr, path);
        path = path.Left(path.ReverseFind('\\') + 1) + "caudiodb.cdb";
    }
    m_pPlayer = std::make_unique<CDPlayer>(TheMessages());
    if (m_pPlayer->Open(path)) {
        HKEY settings = OpenKey(HKEY_CURRENT_USER, gemelon::kSettingsKey, KEY_READ);
        const CString preferred = RegReadString(settings, "CDROM_Drive", "");
        if (settings)
            RegCloseKey(settings);
        if (!preferred.IsEmpty())
            m_pPlayer->SelectDriveByLetter(preferred[0]);
    } else {
        TheMessages().Show(IDS_NO_READER, nullptr, MB_ICONHAND);
        m_pPlayer.reset();
    }
    HKEY wizard = OpenKey(HKEY_LOCAL_MACHINE, gemelon::kWizardKey, KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE);
    m_bRequireFasterReader = RegReadDword(wizard, "RequireFasterReader", 0) != 0;
    m_bEnforceSafeCopies = RegReadDword(wizard, "EnforceSafeCopies", 1) != 0;
    if (wizard)
        RegCloseKey(wizard);
}

CGemelon::~CGemelon()
{
    m_pPlayer.reset();
    ReleaseAutomation();
}

void CGemelon::SetSourceMode(int mode)
{
    m_nSourceMode = mode;
    if (mode != 2)
        m_devSelectPage.ShowDiscCopyGroup(mode);
}

int CGemelon::OnWizardCreate()
{
    if (CMarnyWizard::OnWizardCreate() == -1)
        return -1;
    HINSTANCE instance = AfxGetInstanceHandle();
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(::LoadIconA(instance, MAKEINTRESOURCEA(IDI_PROGRAM))));
    SendMessage(WM_SETICON, ICON_SMALL,
        reinterpret_cast<LPARAM>(::LoadImageA(instance, MAKEINTRESOURCEA(IDI_PROGRAM), IMAGE_ICON, 16, 16, 0)));
    m_pDropTarget = std::make_unique<CSourceDropTarget>(*this);
    if (!m_pDropTarget->Register(this)) {
        m_pDropTarget.reset();
        return -1;
    }
    if (!(::GetVersion() & 0x80000000))
        DragAcceptFiles(TRUE);
    if (m_pPlayer)
        m_nTimer = SetTimer(kMediaTimer, 600);
    const LPCSTR line = AfxGetApp()->m_lpCmdLine;
    if (line && *line) {
        const gemelon::CommandLine command = gemelon::ParseCommandLine(line);
        if (command.hasWindowPos)
            SetWindowPos(nullptr, command.x, command.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (command.discToDisc && m_pPlayer)
            GoToPage(kPageDisc);
        if (command.sourceKind == 1)
            OpenSourceDrive(command.source);
        else if (command.sourceKind == 2)
            OpenImageFile(command.source);
    }
    return 0;
}

void CGemelon::GoToPage(int index)
{
    if (CWizardPage* page = GetActivePage(); page && page->m_hWnd)
        page->UpdateData(FALSE);
    if (index == GetActiveIndex())
        return;
    SelectPage(index);
    if (CWizardPage* page = GetActivePage(); page && page->m_hWnd)
        page->UpdateData(FALSE);
    const BOOL last = index == GetPageCount() - 1 || (GetActivePage() && GetActivePage()->IsLastPage());
    EnableButton(IDC_WIZ_NEXT, !last);
    EnableButton(IDC_WIZ_BACK, index != 0);
}

void CGemelon::OpenSourceDrive(LPCSTR root)
{
    const CString text(root ? root : "");
    if (text.GetLength() != 3 || text[1] != ':' || text[2] != '\\' || !m_pPlayer)
        return;
    CString letter = text.Left(1);
    letter.MakeUpper();
    m_pPlayer->SelectDriveByLetter(letter[0]);
    const BOOL state = m_pPlayer->PollMedia(FALSE);
    if (m_discSelectPage.m_hWnd)
        m_discSelectPage.UpdateMediaState(state);
    GoToPage(kPageDisc);
}

void CGemelon::OpenImageFile(LPCSTR path)
{
    CString file(path ? path : "");
    if (!m_imageFilePage.ValidateImageFile(file))
        return;
    m_imageFilePage.SetImagePath(file);
    GoToPage(kPageImage);
}

void CGemelon::HandleDroppedFiles(HDROP drop)
{
    SetForegroundWindow();
    if (::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0) != 1)
        return;
    char name[MAX_PATH + 1] = {};
    ::DragQueryFileA(drop, 0, name, MAX_PATH);
    switch (gemelon::ClassifySource(name)) {
    case 1:
        OpenSourceDrive(name);
        break;
    case 2:
        OpenImageFile(name);
        break;
    default:
        break;
    }
}

void CGemelon::OnDropFiles(HDROP drop)
{
    HandleDroppedFiles(drop);
    ::DragFinish(drop);
}

void CGemelon::OnTimer(UINT_PTR)
{
    if (!m_pPlayer || GetActiveIndex() != kPageDisc)
        return;
    const int state = m_pPlayer->PollMedia(TRUE);
    if (state != m_nLastMedia) {
        m_nLastMedia = state;
        if (m_discSelectPage.m_hWnd)
            m_discSelectPage.UpdateMediaState(state);
    }
}

void CGemelon::OnDestroy()
{
    if (m_nTimer)
        KillTimer(m_nTimer);
    m_nTimer = 0;
    DefWindowProc(WM_DESTROY, 0, 0);
    if (m_pDocument)
        ReleaseAutomation();
    if (m_pDropTarget)
        m_pDropTarget->Revoke();
    m_pDropTarget.reset();
}

BOOL CGemelon::Connect()
{
    ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    m_pDocument = std::make_unique<CBurnwellDocDriver>();
    CDialog wait;
    if (wait.Create(IDD_CONNECTING, this)) {
        wait.CenterWindow();
        wait.ShowWindow(SW_SHOW);
        wait.UpdateWindow();
    }
    COleException error;
    const BOOL made = m_pDocument->CreateDispatch(kBurnwellProgId, &error);
    wait.DestroyWindow();
    if (!made) {
        m_pDocument.reset();
        TheMessages().Show(
            gemelon::ConnectFailureMessage(error.m_sc), gemelon::StatusCodeText(error.m_sc), MB_ICONHAND);
        OnCancel();
    }
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    SetForegroundWindow();
    return made;
}

BOOL CGemelon::EnumerateRecorders()
{
    EnableWindow(FALSE);
    struct Enable {
        CGemelon* w;
        ~Enable() { w->EnableWindow(TRUE); }
    } enable {this};
    CRecorderListDriver list;
    list.AttachDispatch(m_pDocument->GetRecorders(), TRUE);
    list.Refresh();
    const short count = list.Count();
    if (count > 0) {
        for (short i = 0; i < count; ++i) {
            LPDISPATCH item = list.Item(i);
            if (item)
                m_recorders.push_back(std::make_unique<CRecorderDriver>(item, TRUE));
        }
        m_pDefaultRecorder = m_pSelectedRecorder = FindDefaultRecorder(list);
    }
    CRecordSetupDriver setup;
    setup.AttachDispatch(m_pDocument->GetRecordSetup(), TRUE);
    CRecordOptionsDriver options;
    options.AttachDispatch(setup.GetOptions(), TRUE);
    m_nSimulationMode = options.GetSimulateOnly() ? 2 : 0;
    return count > 0;
}

CRecorderDriver* CGemelon::FindDefaultRecorder(CRecorderListDriver& list)
{
    LPDISPATCH preferred = list.GetDefault();
    if (!preferred)
        return m_recorders.empty() ? nullptr : m_recorders.front().get();
    CRecorderDriver named(preferred, TRUE);
    const CString name = named.GetName();
    for (const auto& recorder : m_recorders) {
        if (recorder->GetName().Compare(name) == 0)
            return recorder.get();
    }
    return nullptr;
}

void CGemelon::ReleaseAutomation()
{
    for (auto& recorder : m_recorders)
        recorder->ReleaseDispatch();
    m_recorders.clear();
    m_pDefaultRecorder = m_pSelectedRecorder = nullptr;
    if (m_pDocument)
        m_pDocument->ReleaseDispatch();
    m_pDocument.reset();
}

BOOL CGemelon::IsReaderRecorder(CRecorderDriver* recorder)
{
    if (m_nSourceMode != 1 || !recorder || !m_pPlayer || !m_pPlayer->GetDrive())
        return FALSE;
    try {
        short adapter = 0, target = 0, lun = 0;
        recorder->GetScsiAddress(&adapter, &target, &lun);
        uint8_t a = 0, t = 0, l = 0;
        if (m_pPlayer->GetDrive()->GetScsiAddress(&a, &t, &l) != 0)
            return FALSE;
        return uint8_t(adapter) == a && uint8_t(target) == t && uint8_t(lun) == l;
    } catch (COleException* e) {
        ReportOleError(e);
        e->Delete();
    } catch (COleDispatchException* e) {
        ReportOleError(e);
        e->Delete();
    }
    return FALSE;
}

gemelon::CopySituation CGemelon::Situation() const
{
    return {m_nSourceMode, m_bDirectCopy, m_nReaderSpeed, m_bRequireFasterReader, m_bEnforceSafeCopies};
}

BOOL CGemelon::IsReaderTooSlow() const
{
    return gemelon::IsReaderTooSlow(Situation());
}

BOOL CGemelon::IsSpeedAllowed(int code) const
{
    return gemelon::IsSpeedAllowed(Situation(), code);
}

void CGemelon::ReportOleError(CException* e)
{
    if (auto* ole = dynamic_cast<COleException*>(e)) {
        TheMessages().Show(IDS_OLE_ERROR, gemelon::StatusCodeText(ole->m_sc), MB_ICONHAND);
    } else if (auto* dispatch = dynamic_cast<COleDispatchException*>(e)) {
        TheMessages().Show(IDS_DISPATCH_ERROR, dispatch->m_strDescription, MB_ICONHAND);
    }
}

void CGemelon::FinishFailed(CException* e, bool locked)
{
    if (locked)
        m_pPlayer->GetDrive()->LockDoor(FALSE);
    // The user may try again: the wizard works as before the attempt.
    EnableWindow(TRUE);
    if (m_pPlayer && !m_nTimer)
        m_nTimer = SetTimer(kMediaTimer, 600);
    ReportOleError(e);
    e->Delete();
    SetForegroundWindow();
}

void CGemelon::OnFinish()
{
    CWizardPage* page = GetActivePage();
    if (page && !page->UpdateData(TRUE))
        return;
    const bool direct = m_nSourceMode == 1 && m_bDirectCopy;
    bool locked = false;
    try {
        CRecordSetupDriver setup;
        setup.AttachDispatch(m_pDocument->GetRecordSetup(), TRUE);
        CRecordOptionsDriver options;
        options.AttachDispatch(setup.GetOptions(), TRUE);
        if (m_nSimulationMode != 0) {
            options.SetSimulate(TRUE);
            options.SetRecordAfterSimulate(m_nSimulationMode == 1);
        } else {
            options.SetSimulate(FALSE);
        }
        options.SetCopies(short(m_nCopies));
        options.SetSpeedCode(m_nSpeedCode);
        options.SetSwitch3(TRUE);
        m_pDocument->PrepareRecording();
        CRecorderDriver* recorder = GetRecorder();
        EnableWindow(FALSE);
        if (m_nSourceMode == 1) {
            options.SetDirectCopy(m_bDirectCopy);
            if (m_nTimer)
                KillTimer(m_nTimer);
            m_nTimer = 0;
            if (direct && m_pPlayer && m_pPlayer->GetDrive()) {
                m_pPlayer->GetDrive()->LockDoor(TRUE);
                locked = true;
            }
            const char letter[2] = {m_chDriveLetter, 0};
            m_pDocument->CopyDisc(
                letter, m_strDiscName, recorder ? recorder->m_lpDispatch : nullptr, options.m_lpDispatch);
            if (locked)
                m_pPlayer->GetDrive()->LockDoor(FALSE);
            locked = false;
        } else {
            m_pDocument->RecordImage(m_strImagePath, recorder ? recorder->m_lpDispatch : nullptr, options.m_lpDispatch);
        }
        EnableWindow(TRUE);
        SetForegroundWindow();
    } catch (COleException* e) {
        FinishFailed(e, locked);
        return;
    } catch (COleDispatchException* e) {
        FinishFailed(e, locked);
        return;
    }
    ::Sleep(1000);
    CPropertySheet::OnOK();
}
