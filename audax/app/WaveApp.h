#pragma once
// The editor's application object: settings, the one document template (WAVE documents in MDI
// child frames with a waveform view), the main frame, the shell's file type and the clipboard
// formats, and the commands that exist without a document.
#include "devices/Transport.h"
#include "document/DocumentHost.h"

#include <classlib/CWinApp.h>

class CMainFrame;

class CWAVEApp : public CWinApp, public IWaveDocHost {
public:
    CWAVEApp();

    BOOL InitInstance() override;
    int ExitInstance() override;
    void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT) override;

    CAppSettings& GetSettings() override { return m_settings; }
    IOperationProgress& GetProgress() override;
    bool IsBusy() const override;
    void SettleProgress() override;
    bool IsTransportBusy() const override { return m_transport.IsBusy(); }
    CTransport& GetTransport() override { return m_transport; }
    BOOL DoPromptFileName(
        CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog, CDocTemplate* pTemplate) override;

    void OnAppAbout();
    void OnFileOpen();
    void OnPreferences();

    CAppSettings m_settings;
    UINT m_cfSamples = 0;
    UINT m_cfWaveBlocks = 0;

private:
    CMainFrame* MainFrame() const;
    CQuietProgress m_quiet;
    CTransport m_transport;
    DECLARE_MESSAGE_MAP()
};
