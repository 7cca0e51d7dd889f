/*
 * Starts the editor, keeps its settings and carries out the commands that need no document.
 * InitInstance loads the settings, creates the frame, opens a sound named on the command line and
 * only then shows the window; ExitInstance saves the settings. Documents reach progress through
 * this object, which passes their calls to the main frame, or to a quiet stand-by while there is
 * no frame.
 */
#include "app/WaveApp.h"

#include "AssocDlg.h"
#include "PreferencePages.h"
#include "ResourceText.h"
#include "app/MainFrame.h"
#include "res/AudaxIds.h"
#include "views/WaveChildFrame.h"
#include "views/WaveView.h"
#include <classlib/CDialog.h>

#include <classlib/CDocTemplate.h>
#include <classlib/CFileDialog.h>

#include <cstring>
#include <string>

BEGIN_MESSAGE_MAP(CWAVEApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(ID_FILE_PREFERENCES, OnPreferences)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + 3, OnOpenRecentFile)
ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
END_MESSAGE_MAP()

namespace {

// The command line as one path: one pair of enclosing quotes is dropped.
std::string CommandLinePath(const char* line)
{
    std::string path = line ? line : "";
    // Trailing blanks go first, so that a closing quote is the last character when the pair is
    // tested. A quoted C:\my song.wav is 16 characters and comes out as 14.
    while (!path.empty() && (path.back() == ' ' || path.back() == '\t'))
        path.pop_back();
    // The length test keeps a single quote character from counting as both ends of a pair.
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
        path = path.substr(1, path.size() - 2);
    return path;
}
} // namespace

CWAVEApp::CWAVEApp() = default;

CMainFrame* CWAVEApp::MainFrame() const
{
    return dynamic_cast<CMainFrame*>(m_pMainWnd);
}

// Returns a reference in either case, so callers need no null check, even before the main window
// exists.
IOperationProgress& CWAVEApp::GetProgress()
{
    if (CMainFrame* frame = MainFrame())
        return *frame;
    return m_quiet;
}

bool CWAVEApp::IsBusy() const
{
    CMainFrame* frame = MainFrame();
    return frame && frame->InProgress();
}

void CWAVEApp::SettleProgress()
{
    if (CMainFrame* frame = MainFrame())
        frame->SettleProgress();
}

BOOL CWAVEApp::InitInstance()
{
    const std::string line = m_lpCmdLine ? m_lpCmdLine : "";
    if (line.find(static_cast<LPCSTR>(LoadText(IDS_REGSERVER))) != std::string::npos) {
        // ExitInstance still runs after a FALSE return and calls Save, here on settings that were
        // never loaded; the flag is cleared before that.
        m_settings.m_bSaveOnExit = FALSE;
        return FALSE;
    }
    if (line.find(static_cast<LPCSTR>(LoadText(IDS_UNREGSERVER))) != std::string::npos) {
        m_settings.Unregister();
        return FALSE;
    }
    Enable3dControls();
    // The registry key must be set before the recent files are read from under it. The 4 matches
    // the four recent-file commands in the message map.
    SetRegistryKey(LoadText(IDS_REGISTRY_KEY));
    LoadStdProfileSettings(4);
    // Loaded before the frame is created, because CMainFrame::OnCreate reads from the settings
    // which bars to show.
    m_settings.Load();
    AddDocTemplate(new CMultiDocTemplate(
        IDR_WAVETYPE, RUNTIME_CLASS(CWAVEDoc), RUNTIME_CLASS(CWAVEMDIChildWnd), RUNTIME_CLASS(CWAVEView)));
    auto* frame = new CMainFrame;
    if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        delete frame;
        return FALSE;
    }
    // From here on MainFrame finds the frame, so opening the command line's sound below can show
    // its progress there.
    m_pMainWnd = frame;
    EnableShellOpen();
    RegisterShellFileTypes();
    const std::string path = CommandLinePath(m_lpCmdLine);
    if (!path.empty())
        OpenDocumentFile(path.c_str());
    frame->DragAcceptFiles();
    // Registering a name gives the same format number in every program that registers that name.
    m_cfSamples = ::RegisterClipboardFormatA(LoadText(IDS_CF_SAMPLES));
    m_cfWaveBlocks = ::RegisterClipboardFormatA(LoadText(IDS_CF_WAVEBLOCKS));
    m_settings.CleanTempFiles();
    frame->ShowWindow(m_nCmdShow);
    frame->LayOutDocumentWindows();
    frame->UpdateWindow();
    CAssocDlg prompt;
    if (prompt.ShouldShow())
        prompt.DoModal();
    return TRUE;
}

int CWAVEApp::ExitInstance()
{
    m_settings.Save();
    return CWinApp::ExitInstance();
}

void CWAVEApp::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    // HELP_FINDER opens the Help Topics dialog in place of the plain index.
    if (nCmd == HELP_INDEX) {
        CWinApp::WinHelp(0, HELP_FINDER);
        return;
    }
    CWinApp::WinHelp(dwData, nCmd);
}

void CWAVEApp::OnAppAbout()
{
    CDialog about(IDD_ABOUTBOX, m_pMainWnd);
    about.DoModal();
}

void CWAVEApp::OnFileOpen()
{
    CString path;
    if (PromptWavePath(TRUE, &path))
        OpenDocumentFile(path);
}

// The framework's own file prompts come through here and get the same dialog as OnFileOpen; title,
// flags and template are ignored. On cancel, fileName is left as it was.
BOOL CWAVEApp::DoPromptFileName(CString& fileName, UINT, DWORD, BOOL bOpenFileDialog, CDocTemplate*)
{
    CString path;
    if (!PromptWavePath(bOpenFileDialog, &path))
        return FALSE;
    fileName = path;
    return TRUE;
}

void CWAVEApp::OnPreferences()
{
    CMainFrame* frame = MainFrame();
    if (!frame)
        return;
    // A bar the user hid through the frame shows as hidden on the Display page.
    if (!frame->m_wndToolBar.IsWindowVisible())
        m_settings.m_bShowMainToolbar = FALSE;
    if (!frame->m_wndTransportBar.IsWindowVisible())
        m_settings.m_bShowTransportToolbar = FALSE;
    // The pages work on m_settings directly, so after OK the bars only have to be brought into
    // line with it.
    if (RunPreferences(m_settings, nullptr) != IDOK)
        return;
    frame->ShowControlBar(&frame->m_wndToolBar, m_settings.m_bShowMainToolbar, FALSE);
    frame->ShowControlBar(&frame->m_wndTransportBar, m_settings.m_bShowTransportToolbar, FALSE);
    frame->ShowControlBar(&frame->m_wndLevelMeter, m_settings.m_bShowLevelMeter, FALSE);
}

// The framework needs the one application object constructed before WinMain runs, hence a global.
CWAVEApp theApp;
