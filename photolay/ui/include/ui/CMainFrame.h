#pragma once
// The program's one frame: the source pane (left) and the layout pane (right), each under a caption
// strip, in a static splitter; the tool bar and the status bar. It keeps the view options and hands
// commands to the pane that owns them.
#include "ui/CDiscInfoBar.h"
#include "ui/CSourceComboBox.h"
#include "ui/CToolTipBar.h"

#include <classlib/CFrameWnd.h>
#include <classlib/CSplitterWnd.h>
#include <classlib/CStatusBar.h>
#include <classlib/CToolBar.h>
#include <classlib/Gdi.h>

class CCDView;
class CDiderView;

// A caption strip over one pane: a sunken caption box on the button face, a black rule below it,
// and the pane filling the rest.
class CTitleWnd : public CWnd {
    DECLARE_DYNCREATE(CTitleWnd)
public:
    void SetChild(CWnd* pChild, UINT captionId);
    void SetCaption(const CString& text);
    int CaptionHeight() const { return m_cyText + 14; }

    void OnPaint();
    LRESULT OnEraseBackground(WPARAM wParam, LPARAM);
    void OnSize(UINT nType, int cx, int cy);
    void OnLButtonDblClk(UINT nFlags, CPoint point);

    CString m_strCaption;
    CWnd* m_pChild = nullptr;
    int m_cxText = 0, m_cyText = 16;
    CFont m_font;
    HFONT m_hStockFont = nullptr;

protected:
    void PostNcDestroy() override { delete this; }
    DECLARE_MESSAGE_MAP()
};

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    // The main frame that holds a window, found through its parents; null outside one.
    static CMainFrame* Of(const CWnd* pWnd);

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    BOOL OnCmdMsg(UINT nID, int nCode, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    int OnCreate(LPCREATESTRUCT lpcs);
    void OnClose();
    void OnDestroy();
    LRESULT OnQueryNewPalette(WPARAM, LPARAM);
    LRESULT OnActivateFrame(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaletteChanged(WPARAM wParam, LPARAM);

    CSplitterWnd m_wndSplitter;
    CCDView* m_pSourcePane = nullptr; // while a source is loaded
    CDiderView* m_pLayoutPane = nullptr; // while the layout holds images
    CCDView* m_pSourceView = nullptr; // the panes themselves, for as long as they live
    CDiderView* m_pLayoutView = nullptr;
    int m_nViewSize = 0;
    int m_bSlideAuto = 1;
    int m_nSlideDelay = 2;
    int m_bLongNames = 0;
    int m_bShowNewName = 1, m_bShowBrief = 1, m_bShowDate = 1, m_bShowSize = 1, m_bShowSourceType = 1;
    DWORD m_dwThumbSetting = 0;
    BYTE m_bListView = 1;
    CSourceComboBox m_wndCombo;
    CStatusBar m_wndStatusBar;
    CToolTipBar m_wndToolBar;
    CDiscInfoBar m_wndDiscBar;

    void OnDiscInfoBar();
    void OnUpdateDiscInfoBar(CCmdUI* pCmdUI);
    void OnOptions();
    void OnShowPcdFiles();
    // The chooser: a catalog disc's description picks its image, a stock library's series its
    // thumbnails.
    void OnComboSelChange();
    void OnComboCloseUp();
    LRESULT OnComboKey(WPARAM wParam, LPARAM);

protected:
    BOOL RealizeHalftone();
    BOOL CreateCombo();
    // The loaded source of the registered source pane, when it is of the kind; else null.
    CCDView* SourcePaneOfKind(int kind) const;
    DECLARE_MESSAGE_MAP()
};
