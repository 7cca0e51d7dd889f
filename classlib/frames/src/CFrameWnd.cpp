#include <classlib/CFrameWnd.h>
#include <classlib/CStatusBar.h>
#include <classlib/CToolBar.h>
#include <classlib/CWinApp.h>
#include <classlib/ResourceChain.h>

#include "FrameStrings.h"

#include <algorithm>
#include <shellapi.h>
#include <string>

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

namespace {

// Asks a frame for the help context of what it shows (help mode and F1).
constexpr UINT kCommandHelp = 0x0365;
constexpr UINT_PTR kDelayedLayoutTimer = 0xE002;

// The first part of a command's string: its status-bar prompt; the part after '\n' is its tip.
CString PromptPart(const CString& text, bool tip)
{
    const int newline = text.Find('\n');
    if (newline < 0)
        return tip ? CString() : text;
    return tip ? text.Mid(newline + 1) : text.Left(newline);
}

} // namespace

const RECT CFrameWnd::rectDefault = {static_cast<LONG>(CW_USEDEFAULT), static_cast<LONG>(CW_USEDEFAULT), 0, 0};

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_CLOSE()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_DROPFILES()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
ON_MESSAGE(WM_INITMENUPOPUP, OnInitMenuPopup)
ON_MESSAGE(WM_MENUSELECT, OnMenuSelect)
ON_MESSAGE(WM_DDE_INITIATE, OnDdeInitiate)
ON_MESSAGE(WM_DDE_EXECUTE, OnDdeExecute)
ON_MESSAGE(WM_DDE_TERMINATE, OnDdeTerminate)
ON_MESSAGE(kCommandHelp, OnCommandHelp)
ON_COMMAND(ID_HELP, OnHelp)
ON_COMMAND(ID_HELP_INDEX, OnHelpIndex)
ON_COMMAND(ID_HELP_USING, OnHelpUsing)
ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
ON_COMMAND(ID_DEFAULT_HELP, OnHelpIndex)
ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd()
{
    for (CControlBar* bar : m_listControlBars)
        bar->m_nDockSide = 0;
    if (m_hMenuDefault && (!m_hWnd || ::GetMenu(m_hWnd) != m_hMenuDefault))
        ::DestroyMenu(m_hMenuDefault);
}

void CFrameWnd::PostNcDestroy()
{
    // A frame is made with new and lives as long as its window.
    delete this;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (cs.style & FWS_ADDTOTITLE)
        m_bAddToTitle = TRUE;
    cs.style &= ~static_cast<LONG>(FWS_ADDTOTITLE | FWS_PREFIXTITLE);
    return TRUE;
}

BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
    LPCSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    HMENU menu = nullptr;
    if (lpszMenuName)
        if (const HINSTANCE hInstance = AfxFindResourceHandle(lpszMenuName, RT_MENU))
            menu = ::LoadMenuA(hInstance, lpszMenuName);
    m_strTitle = lpszWindowName ? lpszWindowName : "";
    const bool useDefault = rect.left == static_cast<LONG>(CW_USEDEFAULT);
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
            useDefault ? static_cast<int>(CW_USEDEFAULT) : rect.right - rect.left,
            useDefault ? static_cast<int>(CW_USEDEFAULT) : rect.bottom - rect.top,
            pParentWnd ? pParentWnd->m_hWnd : nullptr, menu, pContext)) {
        if (menu)
            ::DestroyMenu(menu);
        return FALSE;
    }
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    const LPCSTR name = MAKEINTRESOURCEA(nIDResource);
    // The title is the first field of the resource's string.
    CString title;
    title.LoadString(nIDResource);
    m_strTitle = PromptPart(title, false);
    if (const HINSTANCE hInstance = AfxFindResourceHandle(name, RT_MENU))
        m_hMenuDefault = ::LoadMenuA(hInstance, name);
    if (const HINSTANCE hInstance = AfxFindResourceHandle(name, RT_ACCELERATOR))
        m_hAccelTable = ::LoadAcceleratorsA(hInstance, name);
    if (!CreateEx(0, nullptr, m_strTitle, dwDefaultStyle, static_cast<int>(CW_USEDEFAULT),
            static_cast<int>(CW_USEDEFAULT), static_cast<int>(CW_USEDEFAULT), static_cast<int>(CW_USEDEFAULT),
            pParentWnd ? pParentWnd->m_hWnd : nullptr, m_hMenuDefault, pContext))
        return FALSE;
    if (const HINSTANCE hInstance = AfxFindResourceHandle(name, RT_GROUP_ICON))
        if (const HICON icon = ::LoadIconA(hInstance, name)) {
            SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
            SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
        }
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    auto* context = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    if (lpcs->dwExStyle & WS_EX_MDICHILD) {
        // An MDI child's parameters arrive inside the MDI creation record.
        const auto* mdi = static_cast<const MDICREATESTRUCTA*>(lpcs->lpCreateParams);
        context = mdi ? reinterpret_cast<CCreateContext*>(mdi->lParam) : nullptr;
    }
    if (!OnCreateClient(lpcs, context))
        return -1;
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext && pContext->m_pNewViewClass)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    auto* view = dynamic_cast<CWnd*>(pContext->m_pNewViewClass->CreateObject());
    if (!view)
        return nullptr;
    if (!view->CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, m_hWnd,
            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), pContext)) {
        // A view deletes itself with its window; one that never got a window is ours to delete.
        if (!view->m_hWnd)
            delete view;
        return nullptr;
    }
    return view;
}

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL bMakeVisible)
{
    CView* view = m_pViewActive;
    if (!view)
        view = dynamic_cast<CView*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST)));
    if (view)
        SetActiveView(view, FALSE);
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    if (bMakeVisible) {
        ActivateFrame(-1);
        if (view)
            view->OnActivateView(TRUE, view, view);
    }
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    if (nCmdShow == -1) {
        nCmdShow = SW_SHOW;
        if (!IsWindowVisible())
            nCmdShow = AfxGetApp()->m_pMainWnd == this ? AfxGetApp()->m_nCmdShow : SW_SHOWNORMAL;
        if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    ShowWindow(nCmdShow);
    if (IsWindowVisible())
        ::BringWindowToTop(m_hWnd);
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* old = m_pViewActive;
    if (pViewNew == old)
        return;
    m_pViewActive = pViewNew;
    if (bNotify && old && old->m_hWnd)
        old->OnActivateView(FALSE, pViewNew, old);
    if (bNotify && pViewNew && pViewNew->m_hWnd)
        pViewNew->OnActivateView(TRUE, pViewNew, old);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

CFrameWnd* CFrameWnd::GetActiveFrame()
{
    return this;
}

CFrameWnd* CFrameWnd::GetParentFrame() const
{
    for (HWND w = m_hWnd ? ::GetParent(m_hWnd) : nullptr; w; w = ::GetParent(w))
        if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(w)))
            return frame;
    return nullptr;
}

HACCEL CFrameWnd::GetDefaultAccelerator()
{
    return m_hAccelTable;
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (!m_bAddToTitle || !m_hWnd)
        return;
    CString title = m_strTitle;
    CDocument* doc = GetActiveDocument();
    if (bAddToTitle && doc && !doc->GetTitle().IsEmpty())
        title = m_strTitle.IsEmpty() ? doc->GetTitle() : doc->GetTitle() + " - " + m_strTitle;
    if (GetWindowText() != title)
        SetWindowText(title);
}

void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    const HMENU wanted = hMenuAlt ? hMenuAlt : m_hMenuDefault;
    if (wanted && ::GetMenu(m_hWnd) != wanted) {
        ::SetMenu(m_hWnd, wanted);
        ::DrawMenuBar(m_hWnd);
    }
}

void CFrameWnd::OnDestroy()
{
    // The menu is ours to destroy, not the window's.
    if (m_hMenuDefault && ::GetMenu(m_hWnd) == m_hMenuDefault)
        ::SetMenu(m_hWnd, nullptr);
    CWinApp* app = AfxGetApp();
    if (app->m_pMainWnd == this) {
        if (app->m_hInstance)
            ::WinHelpA(m_hWnd, nullptr, HELP_QUIT, 0);
        app->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
}

void CFrameWnd::OnClose()
{
    CWinApp* app = AfxGetApp();
    if (app->m_pMainWnd == this) {
        // The program ends: every document may ask to be saved, and each may stop it.
        if (!app->SaveAllModified())
            return;
        // Closing the documents may close this frame too (a single-document program's): the object
        // is then gone, and only its handle may be looked at.
        const HWND self = m_hWnd;
        app->CloseAllDocuments(FALSE);
        if (::IsWindow(self))
            ::DestroyWindow(self);
        return;
    }
    CDocument* doc = GetActiveDocument();
    if (doc && !doc->CanCloseFrame(this))
        return;
    if (doc) {
        // The document's last frame: close the document, which closes the frame.
        bool otherFrames = false;
        POSITION pos = doc->GetFirstViewPosition();
        while (pos)
            if (CView* view = doc->GetNextView(pos); view && view->GetParentFrame() != this)
                otherFrames = true;
        if (!otherFrames) {
            doc->PreCloseFrame(this);
            doc->OnCloseDocument();
            return;
        }
    }
    DestroyWindow();
}

void CFrameWnd::OnSize(UINT nType, int, int)
{
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd*)
{
    if (m_pViewActive && m_pViewActive->m_hWnd)
        m_pViewActive->SetFocus();
}

void CFrameWnd::OnDropFiles(HDROP hDropInfo)
{
    ::SetActiveWindow(m_hWnd);
    const UINT count = ::DragQueryFileA(hDropInfo, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        char path[MAX_PATH] = {};
        ::DragQueryFileA(hDropInfo, i, path, MAX_PATH);
        AfxGetApp()->OpenDocumentFile(path);
    }
    ::DragFinish(hDropInfo);
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const
{
    CString text;
    if (text.LoadString(nID))
        rMessage = PromptPart(text, false);
    else
        rMessage.Empty();
}

CWnd* CFrameWnd::GetMessageBar()
{
    for (CControlBar* bar : m_listControlBars)
        if (bar->GetDlgCtrlID() == static_cast<int>(AFX_IDW_STATUS_BAR))
            return bar;
    return nullptr;
}

void CFrameWnd::SetMessageText(LPCSTR lpszText)
{
    SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(lpszText));
}

void CFrameWnd::SetMessageText(UINT nID)
{
    SendMessage(WM_SETMESSAGESTRING, nID, 0);
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    CString text;
    if (lParam)
        text = reinterpret_cast<LPCSTR>(lParam);
    else if (wParam == AFX_IDS_IDLEMESSAGE || wParam == AFX_IDS_HELPMODEMESSAGE)
        text = classlib::FrameString(static_cast<UINT>(wParam));
    else if (wParam)
        GetMessageString(static_cast<UINT>(wParam), text);
    m_nIDLastMessage = static_cast<UINT>(wParam);
    CWnd* bar = GetMessageBar();
    if (!bar) {
        // A child frame without a status bar uses its parent frame's.
        if (CFrameWnd* parent = GetParentFrame())
            return parent->SendMessage(WM_SETMESSAGESTRING, wParam, lParam);
        return 0;
    }
    bar->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(text)));
    return 0;
}

LRESULT CFrameWnd::OnMenuSelect(WPARAM wParam, LPARAM lParam)
{
    const UINT item = LOWORD(wParam);
    const UINT flags = HIWORD(wParam);
    if (flags == 0xFFFF && !lParam) {
        // The menu closed.
        m_nIDTracking = AFX_IDS_IDLEMESSAGE;
    } else if (flags & (MF_POPUP | MF_SEPARATOR)) {
        m_nIDTracking = 0;
    } else {
        m_nIDTracking = item;
    }
    SetMessageText(m_nIDTracking ? m_nIDTracking : AFX_IDS_IDLEMESSAGE);
    return 0;
}

LRESULT CFrameWnd::OnInitMenuPopup(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(lParam))
        return DefWindowProc(WM_INITMENUPOPUP, wParam, lParam); // the system menu
    const auto menu = reinterpret_cast<HMENU>(wParam);
    CCmdUI state;
    state.m_hMenu = menu;
    const int count = ::GetMenuItemCount(menu);
    state.m_nIndexMax = static_cast<UINT>(count);
    // The frame's own route: through a multi-document frame's active document window first, and
    // on to the frame and the application, which a document window's route leaves to its parent.
    CFrameWnd* target = this;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        const UINT id = ::GetMenuItemID(menu, i);
        if (id == 0 || id == static_cast<UINT>(-1))
            continue;
        // The MDI child entries of the Window menu belong to the MDI client.
        if (id >= AFX_IDM_FIRST_MDICHILD)
            continue;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = id;
        const int before = ::GetMenuItemCount(menu);
        state.DoUpdate(target, m_bAutoMenuEnable);
        // A handler may have added or removed items (the recent files).
        const int after = ::GetMenuItemCount(menu);
        if (after != before)
            i += after - before;
    }
    return DefWindowProc(WM_INITMENUPOPUP, wParam, lParam);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    OnUpdateFrameTitle(TRUE);
    if (m_nIDLastMessage == 0 && GetMessageBar())
        SetMessageText(AFX_IDS_IDLEMESSAGE);
    return 0;
}

BOOL CFrameWnd::IsCommandEnabled(UINT nID)
{
    CCmdUIState state;
    state.m_nID = nID;
    // A command without an update handler is as enabled as its handler is there. Asked along the
    // frame's own route, as the menus are.
    if (!state.DoUpdate(this, FALSE))
        return TRUE;
    return state.m_bEnabled;
}

BOOL CFrameWnd::CanRunCommand(UINT)
{
    return FALSE;
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const HWND control = reinterpret_cast<HWND>(lParam);
    // Menus, accelerators and tool-bar buttons are commands; controls of the frame's bars are asked
    // like any control.
    const bool isCommand
        = !control || (HIWORD(wParam) == BN_CLICKED && dynamic_cast<CToolBar*>(CWnd::FromHandlePermanent(control)));
    if (isCommand) {
        if (m_bRefuseCommands && !CanRunCommand(id))
            return TRUE;
        // The rule may have changed since the menu or button was drawn.
        if (!IsCommandEnabled(id))
            return TRUE;
        if (m_nIDTracking == id)
            SetMessageText(AFX_IDS_IDLEMESSAGE);
        m_nIDTracking = 0;
        if (OnCmdMsg(id, CN_COMMAND, wParam, lParam, nullptr))
            return TRUE;
        return FALSE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The active view (and through it the document) first, then the frame, then the application.
    if (CView* view = GetActiveView(); view && view->m_hWnd)
        if (view->OnCmdMsg(nID, nCode, wParam, lParam, pResult))
            return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, wParam, lParam, pResult))
        return TRUE;
    // A child frame's commands reach the application through its parent frame's route.
    if (GetParentFrame())
        return FALSE;
    return AfxGetApp()->OnCmdMsg(nID, nCode, wParam, lParam, pResult);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        // Shift+F1 ends help mode with Escape.
        if (m_bHelpMode && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
            m_bHelpMode = FALSE;
            ::ReleaseCapture();
            SetMessageText(AFX_IDS_IDLEMESSAGE);
            return TRUE;
        }
        const HACCEL accel = GetDefaultAccelerator();
        if (accel && ::TranslateAcceleratorA(m_hWnd, accel, pMsg))
            return TRUE;
    }
    if (m_bHelpMode && pMsg->message == WM_LBUTTONDOWN) {
        // The click names what help is wanted for: a window's id, or the frame's.
        m_bHelpMode = FALSE;
        ::ReleaseCapture();
        // The deepest of the frame's windows under the click, static controls included (they let hit
        // tests through); windows of other programs over the frame do not count.
        HWND hit = m_hWnd;
        for (HWND inner = hit; inner;) {
            POINT local = pMsg->pt;
            ::ScreenToClient(inner, &local);
            const HWND child = ::ChildWindowFromPointEx(inner, local, CWP_SKIPINVISIBLE);
            if (!child || child == inner)
                break;
            hit = inner = child;
        }
        UINT id = m_nIDHelp;
        for (HWND w = hit; w && w != m_hWnd; w = ::GetParent(w))
            if (const int control = ::GetDlgCtrlID(w); control > 0) {
                id = static_cast<UINT>(control);
                break;
            }
        SetMessageText(AFX_IDS_IDLEMESSAGE);
        WinHelp(0x10000 + id, HELP_CONTEXT);
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

void CFrameWnd::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    AfxGetApp()->WinHelp(dwData, nCmd);
}

LRESULT CFrameWnd::OnCommandHelp(WPARAM, LPARAM lParam)
{
    WinHelp(lParam ? static_cast<DWORD_PTR>(lParam) : 0x20000 + m_nIDHelp, HELP_CONTEXT);
    return TRUE;
}

void CFrameWnd::OnHelp()
{
    // F1: help for the frame's own resource, or the index.
    if (m_nIDHelp)
        WinHelp(0x20000 + m_nIDHelp, HELP_CONTEXT);
    else
        OnHelpIndex();
}

void CFrameWnd::OnHelpIndex()
{
    WinHelp(0, HELP_INDEX);
}

void CFrameWnd::OnHelpUsing()
{
    WinHelp(0, HELP_HELPONHELP);
}

void CFrameWnd::OnContextHelp()
{
    // Shift+F1: the next click names what help is wanted for; Escape ends the mode.
    m_bHelpMode = TRUE;
    ::SetCapture(m_hWnd);
    ::SetCursor(::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HELP)));
    SetMessageText(AFX_IDS_HELPMODEMESSAGE);
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    CControlBar* bar = GetControlBar(pCmdUI->m_nID);
    if (!bar) {
        pCmdUI->ContinueRouting();
        return;
    }
    pCmdUI->SetCheck(bar->IsWindowVisible() ? 1 : 0);
}

BOOL CFrameWnd::OnBarCheck(UINT nID)
{
    CControlBar* bar = GetControlBar(nID);
    if (!bar)
        return FALSE;
    ShowControlBar(bar, !bar->IsWindowVisible(), FALSE);
    return TRUE;
}

LRESULT CFrameWnd::OnToolTipText(WPARAM, LPARAM lParam)
{
    auto* tip = reinterpret_cast<NMTTDISPINFOA*>(lParam);
    UINT id = static_cast<UINT>(tip->hdr.idFrom);
    if (tip->uFlags & TTF_IDISHWND)
        id = static_cast<UINT>(::GetDlgCtrlID(reinterpret_cast<HWND>(tip->hdr.idFrom)));
    CString text;
    if (id && text.LoadString(id))
        text = PromptPart(text, true);
    lstrcpynA(tip->szText, text, sizeof tip->szText);
    tip->lpszText = tip->szText;
    tip->hinst = nullptr;
    return 0;
}

BOOL CFrameWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == TTN_NEEDTEXTA) {
        *pResult = OnToolTipText(wParam, lParam);
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}
