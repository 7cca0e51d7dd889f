#pragma once
// A frame: the top-level (or MDI child) window around views and bars. It loads its menu,
// accelerators, icon and title from one resource id (LoadFrame), makes its view from the creation
// context, lays out its bars and view (RecalcLayout), and routes commands: active view (and through
// it the document), then the frame, then the application. Before a command runs its update rule is
// asked again, and a disabled command does not run.
//
// Common to single- and multi-document programs; the MDI frames build on it.
#include <classlib/CControlBar.h>
#include <classlib/CView.h>

#include <vector>

class CLASSLIB_API CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    static const RECT rectDefault;

    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
        CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
        const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCSTR lpszMenuName = nullptr, DWORD dwExStyle = 0,
        CCreateContext* pContext = nullptr);

    // Views and documents.
    virtual CView* GetActiveView() const { return m_pViewActive; }
    virtual void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    // The frame that holds the active view: the active MDI child of an MDI frame, else itself.
    virtual CFrameWnd* GetActiveFrame();
    CFrameWnd* GetParentFrame() const;
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void ActivateFrame(int nCmdShow = -1);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    virtual void OnUpdateFrameMenu(HMENU hMenuAlt);
    void SetTitle(LPCSTR lpszTitle) { m_strTitle = lpszTitle; }
    CString GetTitle() const { return m_strTitle; }
    virtual HACCEL GetDefaultAccelerator();

    // Layout of bars and view.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    void DelayRecalcLayout(BOOL bNotify = TRUE);
    // Places the client window (view, MDI client) in what the bars leave.
    virtual void PlaceClient(const CRect& rect);

    // Bars. EnableDocking names the edges bars may dock to; DockControlBar docks a bar at an edge
    // (AFX_IDW_DOCKBAR_..., or 0 for the first its style allows), into the row that lpRect falls in
    // and after the bars left of lpRect, or in a new row.
    void EnableDocking(DWORD dwDockStyle);
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    CControlBar* GetControlBar(UINT nID);
    // Keeps which bars show and where they are docked under HKCU (or the profile file) in sections
    // "<name>-Bar<n>" and "<name>-Summary".
    void SaveBarState(LPCSTR lpszProfileName) const;
    void LoadBarState(LPCSTR lpszProfileName);
    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);

    // The message line of the status bar: a string's first part, or a text.
    virtual void GetMessageString(UINT nID, CString& rMessage) const;
    void SetMessageText(LPCSTR lpszText);
    void SetMessageText(UINT nID);
    CWnd* GetMessageBar();

    BOOL OnCmdMsg(UINT nID, int nCode, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT) override;
    // TRUE while Shift+F1 help mode waits for a click.
    BOOL m_bHelpMode = FALSE;

    // Menu items without a handler are greyed when their pop-up opens.
    BOOL m_bAutoMenuEnable = TRUE;
    // While set, commands that do not pass CanRunCommand are refused (see OnCommand).
    BOOL m_bRefuseCommands = FALSE;
    // The question asked of each command while m_bRefuseCommands is set; the default refuses all.
    virtual BOOL CanRunCommand(UINT nID);

    HMENU m_hMenuDefault = nullptr;
    HACCEL m_hAccelTable = nullptr;
    UINT m_nIDHelp = 0;
    CString m_strTitle;
    BOOL m_bAddToTitle = FALSE;
    // Where WM_SETMESSAGESTRING last put the message line, and the id shown.
    UINT m_nIDTracking = 0;
    UINT m_nIDLastMessage = 0;

    int OnCreate(LPCREATESTRUCT lpcs);
    void OnDestroy();
    void OnClose();
    void OnSize(UINT nType, int cx, int cy);
    void OnSetFocus(CWnd* pOldWnd);
    void OnDropFiles(HDROP hDropInfo);
    LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM);
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    LRESULT OnInitMenuPopup(WPARAM wParam, LPARAM lParam);
    LRESULT OnMenuSelect(WPARAM wParam, LPARAM lParam);
    LRESULT OnToolTipText(WPARAM wParam, LPARAM lParam);
    LRESULT OnDdeInitiate(WPARAM wParam, LPARAM lParam);
    LRESULT OnDdeExecute(WPARAM wParam, LPARAM lParam);
    LRESULT OnDdeTerminate(WPARAM wParam, LPARAM lParam);
    void OnHelp();
    void OnHelpIndex();
    void OnHelpUsing();
    void OnContextHelp();
    void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    BOOL OnBarCheck(UINT nID);
    LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);

protected:
    void PostNcDestroy() override;
    // Runs the update rule of a command; FALSE when it says the command is disabled.
    BOOL IsCommandEnabled(UINT nID);
    // The rectangle the bars leave, after laying them out.
    CRect LayoutBars();

    CView* m_pViewActive = nullptr;
    std::vector<CControlBar*> m_listControlBars;
    DWORD m_dwDockStyle = 0;
    BOOL m_bInRecalcLayout = FALSE;
    CString m_strMessage;

    DECLARE_MESSAGE_MAP()
};
