#pragma once
// The window of one WAVE document: the pane bar with overview and ruler above the waveform view,
// and a status bar of its own with the selection and mouse times, the zoom ratio and the zoom slider.
#include "views/Panes.h"
#include "views/ProgressStatusBar.h"

#include <classlib/CDialogBar.h>
#include <classlib/CMDIFrameWnd.h>

class CWAVEMDIChildWnd : public CMDIChildWnd {
    DECLARE_DYNCREATE(CWAVEMDIChildWnd)
public:
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnSize(UINT nType, int cx, int cy);
    void OnClose();
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) override;
    // Places the zoom slider over its pane and the overview and ruler in the pane bar.
    void PlacePanes();

    void OnUpdateStart(CCmdUI* pCmdUI);
    void OnUpdateSize(CCmdUI* pCmdUI);
    void OnUpdateCursor(CCmdUI* pCmdUI);
    void OnUpdateZoomLabel(CCmdUI* pCmdUI);
    void OnUpdateZoomRatio(CCmdUI* pCmdUI);

    CDialogBar m_wndPaneBar;
    COverviewWnd m_wndOverview;
    CRulerWnd m_wndRuler;
    CProgressStatusBar m_wndStatusBar;
    CZoomSlider m_wndZoomSlider;
    DECLARE_MESSAGE_MAP()
};
