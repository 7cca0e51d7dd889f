#pragma once
// The editor's MDI frame: Standard and Transport toolbars, the status bar with the active
// document's format, and the progress display of every long operation (a Stop button and a
// progress bar inside the status bar) with the pump that keeps the program responsive meanwhile.
// While a long operation runs, commands that change, save or close a document are refused; Stop
// and painting stay live. User-interface thread only.
#include "sound/OperationProgress.h"
#include "views/LevelMeterBar.h"
#include "views/ProgressStatusBar.h"

#include <classlib/CBitmapButton.h>
#include <classlib/CMDIFrameWnd.h>
#include <classlib/CProgressCtrl.h>
#include <classlib/CToolBar.h>

class CMainFrame : public CMDIFrameWnd, public IOperationProgress {
    DECLARE_DYNCREATE(CMainFrame)
public:
    void BeginProgress(UINT steps);
    void StepProgress();
    void EndProgress();
    // One pass over the waiting messages; FALSE, with the message left queued, at WM_QUIT.
    BOOL PumpMessages();
    // Back to idle whatever progress was begun and not ended.
    void SettleProgress();
    void RefreshStatusBar();
    CLevelMeterBar* GetLevelMeter() { return &m_wndLevelMeter; }
    // Lays out the bars of every document window again. A frame lays out only the bars that show,
    // and nothing shows while the main window is still hidden: a document opened from the command
    // line is laid out once the main window has appeared.
    void LayOutDocumentWindows();
    bool InProgress() const { return m_nProgressDepth > 0; }

    // IOperationProgress.
    void Begin(unsigned steps) override { BeginProgress(steps); }
    void Step() override { StepProgress(); }
    void End() override { EndProgress(); }
    bool ShouldContinue() const override { return m_bContinue != 0; }
    bool Pump() override { return PumpMessages() != FALSE; }

    BOOL CanRunCommand(UINT nID) override;

    int OnCreate(LPCREATESTRUCT lpcs);
    void OnClose();
    void OnStopProcessing();
    void OnUpdateStopProcessing(CCmdUI* pCmdUI);
    void OnUpdateRate(CCmdUI* pCmdUI);
    void OnUpdateBits(CCmdUI* pCmdUI);
    void OnUpdateChannels(CCmdUI* pCmdUI);
    void OnUpdateSize(CCmdUI* pCmdUI);
    void OnUpdateDuration(CCmdUI* pCmdUI);

    BOOL m_bContinue = TRUE;
    CToolBar m_wndToolBar;
    CToolBar m_wndTransportBar;
    CBitmapButton m_wndStopButton;
    CProgressCtrl m_wndProgress;
    CProgressStatusBar m_wndStatusBar;
    CLevelMeterBar m_wndLevelMeter;

private:
    bool CreateLevelMeter();
    void DockRightOf(CControlBar* bar, CControlBar* leftBar);
    void HideProgress();
    int m_nProgressDepth = 0;
    // The bar's range and width, the steps counted on it, and the last shown, with its time.
    int m_nProgressMax = 0, m_nProgressWidth = 1, m_nProgressPos = 0, m_nProgressShown = 0;
    DWORD m_dwProgressShownAt = 0;
    DECLARE_MESSAGE_MAP()
};
