// The program: registration with Burnwell and the shell, the command-line switches, the warning
// and the wizard run modally until it closes.
#include "../res/Ids.h"
#include "CBusyMessageFilter.h"
#include "CGemelon.h"
#include "WizardMessages.h"
#include "common/Registry.h"
#include "logic/Registration.h"
#include <classlib/CDialog.h>

#include <classlib/AfxOle.h>
#include <classlib/CWinApp.h>
#include <classlib/DataExchange.h>

class CWarningDlg : public CDialog {
public:
    CWarningDlg()
        : CDialog(IDD_WARNING)
    {
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        CenterWindow();
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Check(pDX, IDC_DONT_SHOW, m_bDoNotShowAgain); }
    void OnOK() override
    {
        if (!UpdateData(TRUE))
            return;
        if (m_bDoNotShowAgain) {
            HKEY key = nullptr;
            DWORD disposition = 0;
            if (RegCreateKeyExA(HKEY_CURRENT_USER, gemelon::kWizardKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                    KEY_ALL_ACCESS, nullptr, &key, &disposition)
                == ERROR_SUCCESS) {
                RegWriteDword(key, "ShowWarning", 0);
                RegCloseKey(key);
            }
        }
        EndDialog(IDOK);
    }
    int m_bDoNotShowAgain = FALSE;
};

class CDuplicationApp : public CWinApp {
public:
    CDuplicationApp()
        : CWinApp(nullptr)
    {
    }
    BOOL InitInstance() override;

private:
    BOOL HandleRegServer();
    BOOL HandleUnregServer();
    void RegisterWizardWindowClass();
    CString ProgramPath() const;
};

CDuplicationApp theApp;

CString CDuplicationApp::ProgramPath() const
{
    CString path;
    gemelon::ShortModulePath(nullptr, path);
    return path;
}

BOOL CDuplicationApp::HandleRegServer()
{
    if (!gemelon::HasSwitch(m_lpCmdLine, "/REGSERVER"))
        return TRUE;
    gemelon::RegisterFileType(ProgramPath());
    gemelon::RegisterWizardExtension(ProgramPath());
    return FALSE;
}

BOOL CDuplicationApp::HandleUnregServer()
{
    if (!gemelon::HasSwitch(m_lpCmdLine, "/UNREGSERVER"))
        return TRUE;
    gemelon::UnregisterAll();
    return FALSE;
}

void CDuplicationApp::RegisterWizardWindowClass()
{
    HCURSOR arrow = ::LoadCursor(nullptr, IDC_ARROW);
    char name[64];
    wsprintfA(name, "Afx:%x:%x:%x:%x", 2051u, unsigned(reinterpret_cast<UINT_PTR>(arrow)), 16u, 0u);
    WNDCLASSA existing {};
    if (::GetClassInfoA(m_hInstance, name, &existing))
        return;
    WNDCLASSA c {};
    c.style = CS_SAVEBITS | CS_HREDRAW | CS_VREDRAW;
    c.lpfnWndProc = ::DefDlgProcA;
    c.cbWndExtra = 30;
    c.hInstance = m_hInstance;
    c.hIcon = ::LoadIconA(m_hInstance, MAKEINTRESOURCEA(IDI_PROGRAM));
    c.hCursor = arrow;
    c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    c.lpszClassName = name;
    ::RegisterClassA(&c);
}

BOOL CDuplicationApp::InitInstance()
{
    Enable3dControls();
    if (!HandleRegServer() || !HandleUnregServer())
        return FALSE;
    if (!AfxOleInit()) {
        TheMessages().Show(IDS_OLE_INIT_FAILED, nullptr, MB_OK);
        return FALSE;
    }
    if (!IsBurnwellRegistered()) {
        TheMessages().Show(IDS_NOT_INSTALLED, nullptr, MB_OK);
        return FALSE;
    }
    gemelon::RegisterFileType(ProgramPath());
    gemelon::RegisterWizardExtension(ProgramPath());
    AfxOleSetMessageFilter(new CBusyMessageFilter);
    RegisterWizardWindowClass();

    HKEY key = nullptr;
    DWORD disposition = 0;
    DWORD showWarning = 0;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, gemelon::kWizardKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
            nullptr, &key, &disposition)
        == ERROR_SUCCESS) {
        showWarning = RegReadDword(key, "ShowWarning", 0);
        RegCloseKey(key);
    }
    if (showWarning) {
        CWarningDlg warning;
        warning.DoModal();
    }
    CGemelon wizard(IDS_CAPTION, nullptr, 0);
    m_pMainWnd = &wizard;
    wizard.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}
