#pragma once
// The editor's application object: settings, the one document template (WAVE documents in MDI
// child frames with a waveform view), the main frame, the shell's file type and the clipboard
// formats, and the commands that exist without a document.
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
    bool IsTransportBusy() const override { return false; }

    void OnAppAbout();
    void OnFileOpen();

    CAppSettings m_settings;
    UINT m_cfSamples = 0;
    UINT m_cfWaveBlocks = 0;

private:
    CMainFrame* MainFrame() const;
    CQuietProgress m_quiet;
    DECLARE_MESSAGE_MAP()
};
