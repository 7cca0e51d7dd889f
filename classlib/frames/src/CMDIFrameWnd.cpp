/*
 * Runs a multi-document window: a main frame whose client area is the system's MDICLIENT window,
 * and document frames that live inside that client. The client must exist before a document frame
 * is made, because creation, activation and destruction are all messages sent to it. Commands and
 * accelerator look-ups try the active document frame first and fall back to the main frame.
 * Document frames have no menu bar of their own; they hand their shared menu to the main frame,
 * which gets its default menu back when the last of them is destroyed.
 */
#include <classlib/CDocTemplate.h>
#include <classlib/CMDIFrameWnd.h>
#include <classlib/CWinApp.h>
#include <classlib/ResourceChain.h>

#include "../../windows/src/WindowMap.h"

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
ON_COMMAND_EX(ID_WINDOW_ARRANGE, OnMDIWindowCmd)
ON_COMMAND_EX(ID_WINDOW_CASCADE, OnMDIWindowCmd)
ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, OnMDIWindowCmd)
ON_COMMAND_EX(ID_WINDOW_TILE_VERT, OnMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
ON_MESSAGE(WM_MDIACTIVATE, OnMDIActivateMessage)
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() = default;
CMDIFrameWnd::~CMDIFrameWnd() = default;

BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    // WS_CLIPCHILDREN keeps the frame from painting over the MDI client that covers its inside.
    return CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle | WS_CLIPCHILDREN, pParentWnd, pContext);
}

// Recognises the Window menu by its commands, not its caption: the first popup, searched from the
// right and one level deep, that holds an id from ID_WINDOW_NEW to ID_WINDOW_TILE_VERT. Null means
// no such popup.
HMENU CMDIFrameWnd::FindWindowMenu(HMENU hMenu)
{
    if (!hMenu)
        return nullptr;
    for (int i = ::GetMenuItemCount(hMenu) - 1; i >= 0; --i)
        if (const HMENU popup = ::GetSubMenu(hMenu, i))
            for (int j = 0; j < ::GetMenuItemCount(popup); ++j) {
                // An item that opens a submenu yields -1, which as a UINT lies far above the range
                // and so never matches.
                const UINT id = ::GetMenuItemID(popup, j);
                if (id >= ID_WINDOW_NEW && id <= ID_WINDOW_TILE_VERT)
                    return popup;
            }
    return nullptr;
}

// Called from CFrameWnd::OnCreate while the frame is being created; FALSE makes that return -1 and
// the frame's creation fail. The client takes the pane id that a single-document frame gives its
// view.
BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*)
{
    CLIENTCREATESTRUCT client = {};
    client.hWindowMenu = FindWindowMenu(lpcs->hMenu);
    // The client numbers its document windows upwards from this id. OnCommand and
    // CFrameWnd::OnInitMenuPopup rely on the same boundary to leave those menu entries to the
    // client.
    client.idFirstChild = AFX_IDM_FIRST_MDICHILD;
    // Created with no size; PlaceClient sets it. MDIS_ALLCHILDSTYLES makes the client honour the
    // style bits asked for in WM_MDICREATE instead of limiting them to a few.
    m_hWndMDIClient = ::CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VSCROLL | WS_HSCROLL | MDIS_ALLCHILDSTYLES, 0, 0,
        0, 0, m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)), GetModuleHandleA(nullptr),
        &client);
    return m_hWndMDIClient != nullptr;
}

void CMDIFrameWnd::PlaceClient(const CRect& rect)
{
    if (m_hWndMDIClient)
        ::SetWindowPos(
            m_hWndMDIClient, nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// Asks the client each time rather than keeping a pointer, so the answer cannot go stale when a
// document window closes. The result is null when the active window has no CMDIChildWnd object.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    BOOL maximized = FALSE;
    const auto active = reinterpret_cast<HWND>(m_hWndMDIClient
            ? ::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized))
            : 0);
    if (pbMaximized)
        *pbMaximized = maximized;
    return dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(active));
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate)
{
    if (pWndActivate)
        ::SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(pWndActivate->m_hWnd), 0);
}

// Falls back to the frame itself, so callers get a frame even with no document window open.
CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? static_cast<CFrameWnd*>(child) : this;
}

HACCEL CMDIFrameWnd::GetDefaultAccelerator()
{
    // The active document's keys first.
    if (CMDIChildWnd* child = MDIGetActive())
        if (const HACCEL keys = child->GetDefaultAccelerator())
            return keys;
    return m_hAccelTable;
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // The MDI system keys, such as Ctrl+F4 and Ctrl+F6, are tried before the accelerator tables
    // and so win over an equal entry there.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWndMDIClient
        && ::TranslateMDISysAccel(m_hWndMDIClient, pMsg))
        return TRUE;
    return CFrameWnd::PreTranslateMessage(pMsg);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The active document window, with its view and document, before the frame.
    if (CMDIChildWnd* child = MDIGetActive())
        if (child->OnCmdMsg(nID, nCode, wParam, lParam, pResult))
            return TRUE;
    // The application is asked from here, once: a document frame has a parent frame, so its own
    // OnCmdMsg stops before the application.
    return CFrameWnd::OnCmdMsg(nID, nCode, wParam, lParam, pResult);
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The Window menu's entries of the document windows belong to the MDI client.
    if (!lParam && LOWORD(wParam) >= AFX_IDM_FIRST_MDICHILD) {
        // DefFrameProc activates the chosen document window. The base OnCommand would instead
        // route the id as a program command.
        DefWindowProc(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return CFrameWnd::OnCommand(wParam, lParam);
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefFrameProcA(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    // The menu goes in through WM_MDISETMENU rather than SetMenu, so that the client also learns
    // which popup is to list its windows.
    const HMENU wanted = hMenuAlt ? hMenuAlt : m_hMenuDefault;
    if (!m_hWndMDIClient || !wanted)
        return;
    ::SendMessageA(m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(wanted),
        reinterpret_cast<LPARAM>(FindWindowMenu(wanted)));
    // The client lists its document windows in the new Window menu once asked to.
    ::SendMessageA(m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
    ::DrawMenuBar(m_hWnd);
}

// Runs again at idle time through CFrameWnd::OnIdleUpdateCmdUI, so the text is written only when
// it differs. While a document window is active, maximised or not, the title is left alone.
void CMDIFrameWnd::OnUpdateFrameTitle(BOOL)
{
    // A maximised document window's title is shown by the system beside the frame's.
    if (m_bAddToTitle && m_hWnd && GetWindowText() != m_strTitle && !MDIGetActive())
        SetWindowText(m_strTitle);
}

BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID)
{
    switch (nID) {
    case ID_WINDOW_ARRANGE:
        MDIIconArrange();
        return TRUE;
    case ID_WINDOW_CASCADE:
        MDICascade();
        return TRUE;
    case ID_WINDOW_TILE_HORZ:
        MDITile(MDITILE_HORIZONTAL);
        return TRUE;
    case ID_WINDOW_TILE_VERT:
        MDITile(MDITILE_VERTICAL);
        return TRUE;
    default:
        return FALSE;
    }
}

// The greyed state also guards the command itself: CFrameWnd::OnCommand asks for it again and
// drops a disabled command, even one that came from a key.
void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(MDIGetActive() != nullptr);
}

CMDIChildWnd::CMDIChildWnd() = default;
CMDIChildWnd::~CMDIChildWnd() = default;

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    // Child of the MDI client, whose parent is the frame.
    const HWND client = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    return dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(client ? ::GetParent(client) : nullptr));
}

// Fails unless the parent, or the main window when none is given, is a CMDIFrameWnd. Unlike
// CFrameWnd::LoadFrame it sends no WM_INITIALUPDATE; InitialUpdateFrame does that later.
BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    auto* frame = dynamic_cast<CMDIFrameWnd*>(pParentWnd ? pParentWnd : AfxGetApp()->m_pMainWnd);
    if (!frame)
        return FALSE;
    // The template's menu and keys are shown while this window is active.
    if (pContext && pContext->m_pNewDocTemplate)
        if (auto* multi = dynamic_cast<CMultiDocTemplate*>(pContext->m_pNewDocTemplate)) {
            // Only the handles are copied, and other windows of the template may use them too.
            // CFrameWnd's destructor destroys m_hMenuDefault, not this menu.
            m_hMenuShared = multi->m_hMenuShared;
            m_hAccelShared = multi->m_hAccelTable;
        }
    CString title;
    title.LoadString(nIDResource);
    // The first field is the title: "Wave\nSong" has its newline at 4 and gives "Wave". A string
    // without a newline is used whole.
    const int newline = title.Find('\n');
    m_strTitle = newline < 0 ? title : title.Left(newline);
    if (!Create(nullptr, m_strTitle, dwDefaultStyle & ~static_cast<DWORD>(WS_VISIBLE), rectDefault, frame, pContext))
        return FALSE;
    const LPCSTR name = MAKEINTRESOURCEA(nIDResource);
    if (const HINSTANCE hInstance = AfxFindResourceHandle(name, RT_GROUP_ICON))
        if (const HICON icon = ::LoadIconA(hInstance, name))
            SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    return TRUE;
}

BOOL CMDIChildWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
    CMDIFrameWnd* pParentWnd, CCreateContext* pContext)
{
    if (!pParentWnd)
        pParentWnd = dynamic_cast<CMDIFrameWnd*>(AfxGetApp()->m_pMainWnd);
    if (!pParentWnd || !pParentWnd->m_hWndMDIClient)
        return FALSE;
    if (FWS_ADDTOTITLE & dwStyle)
        m_bAddToTitle = TRUE;
    CREATESTRUCTA cs = {};
    cs.lpszClass = lpszClassName ? lpszClassName : DefaultClassName();
    cs.lpszName = lpszWindowName;
    cs.style = static_cast<LONG>(dwStyle | WS_CHILD);
    cs.x = rect.left, cs.y = rect.top;
    // rectDefault has CW_USEDEFAULT on the left and 0 on the right, so subtracting would overflow;
    // the size is passed as CW_USEDEFAULT instead. An ordinary {10, 20, 210, 120} gives 200 by
    // 100.
    const bool useDefault = rect.left == static_cast<LONG>(CW_USEDEFAULT);
    cs.cx = useDefault ? static_cast<int>(CW_USEDEFAULT) : rect.right - rect.left;
    cs.cy = useDefault ? static_cast<int>(CW_USEDEFAULT) : rect.bottom - rect.top;
    cs.hwndParent = pParentWnd->m_hWndMDIClient;
    cs.lpCreateParams = pContext;
    cs.dwExStyle = WS_EX_MDICHILD;
    if (!PreCreateWindow(cs))
        return FALSE;
    // Of what PreCreateWindow may change, only class, title, position, size and style are carried
    // over; a changed parent or extended style has no effect.
    MDICREATESTRUCTA create = {};
    create.szClass = cs.lpszClass;
    create.szTitle = cs.lpszName;
    create.hOwner = GetModuleHandleA(nullptr);
    create.x = cs.x, create.y = cs.y, create.cx = cs.cx, create.cy = cs.cy;
    // The window starts hidden and unmaximised; ActivateFrame shows it later and picks the
    // maximised state then.
    create.style = static_cast<DWORD>(cs.style) & ~static_cast<DWORD>(WS_MAXIMIZE | WS_VISIBLE);
    // CFrameWnd::OnCreate takes the context from this field when it sees WS_EX_MDICHILD.
    create.lParam = reinterpret_cast<LPARAM>(pContext);
    HWND hWnd = nullptr;
    {
        // The inner block ends the hook as soon as WM_MDICREATE returns, so it covers no window
        // made afterwards.
        classlib::CreationHook hook(this);
        hWnd = reinterpret_cast<HWND>(
            ::SendMessageA(pParentWnd->m_hWndMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
    }
    if (!hWnd) {
        if (m_hWnd)
            UnsubclassWindow();
        return FALSE;
    }
    return TRUE;
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefMDIChildProcA(m_hWnd, message, wParam, lParam);
}

BOOL CMDIChildWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    // MDI children are destroyed by their client, which then activates the next one.
    MDIDestroy();
    return TRUE;
}

void CMDIChildWnd::MDIDestroy()
{
    if (CMDIFrameWnd* frame = GetMDIFrame()) {
        // Destroying the window leads to CFrameWnd::PostNcDestroy, which deletes this object. The
        // client handle and frame pointer are therefore held in locals, and no member may be
        // touched after WM_MDIDESTROY.
        const HWND client = frame->m_hWndMDIClient;
        ::SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
        // The last document window gone: the frame's own menu comes back.
        if (!::SendMessageA(client, WM_MDIGETACTIVE, 0, 0))
            frame->OnUpdateFrameMenu(nullptr);
    } else {
        ::DestroyWindow(m_hWnd);
    }
}

void CMDIChildWnd::MDIActivate()
{
    if (CMDIFrameWnd* frame = GetMDIFrame())
        ::SendMessageA(frame->m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

// When the active document window is maximised, this one is shown maximised too, whatever nCmdShow
// asked for. The menu is set directly at the end, so it does not depend on a WM_MDIACTIVATE
// arriving.
void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    if (nCmdShow == -1)
        nCmdShow = IsWindowVisible() ? SW_SHOW : SW_SHOWNORMAL;
    BOOL maximized = FALSE;
    if (CMDIFrameWnd* frame = GetMDIFrame())
        if (frame->MDIGetActive(&maximized) && maximized)
            nCmdShow = SW_SHOWMAXIMIZED;
    ShowWindow(nCmdShow);
    MDIActivate();
    OnUpdateFrameMenu(m_hMenuShared);
}

LRESULT CMDIChildWnd::OnMDIActivateMessage(WPARAM, LPARAM lParam)
{
    // Both windows of a switch get this message, and lParam names the one gaining activation. The
    // one losing it leaves the menu alone, since the other puts in its own.
    const bool activating = reinterpret_cast<HWND>(lParam) == m_hWnd;
    if (activating)
        OnUpdateFrameMenu(m_hMenuShared);
    if (CView* view = GetActiveView())
        view->OnActivateView(activating, view, view);
    return DefWindowProc(WM_MDIACTIVATE, 0, lParam);
}

void CMDIChildWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    // Null falls back twice: to this window's shared menu, then, if that is null too, to the main
    // frame's default menu.
    if (CMDIFrameWnd* frame = GetMDIFrame())
        frame->OnUpdateFrameMenu(hMenuAlt ? hMenuAlt : m_hMenuShared);
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (!m_bAddToTitle || !m_hWnd)
        return;
    CDocument* doc = GetActiveDocument();
    CString title = doc && bAddToTitle ? doc->GetTitle() : m_strTitle;
    if (doc) {
        // A document in several windows numbers them: "song.wav:2".
        int windows = 0, mine = 0;
        // Counts frames, not views, in the document's view order. Views in frames A, A, B give the
        // list {A, B}; B is at index 1, so its number is 2 and ":2" is added. With a single frame
        // no number appears.
        POSITION pos = doc->GetFirstViewPosition();
        std::vector<CFrameWnd*> frames;
        while (pos)
            if (CView* view = doc->GetNextView(pos))
                if (CFrameWnd* f = view->GetParentFrame();
                    f && std::find(frames.begin(), frames.end(), f) == frames.end())
                    frames.push_back(f);
        windows = static_cast<int>(frames.size());
        mine = static_cast<int>(std::find(frames.begin(), frames.end(), this) - frames.begin()) + 1;
        if (windows > 1)
            title += CString((":" + std::to_string(mine)).c_str());
    }
    if (GetWindowText() != title) {
        SetWindowText(title);
        // The Window menu names the document windows by their titles.
        ::SendMessageA(::GetParent(m_hWnd), WM_MDIREFRESHMENU, 0, 0);
    }
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg)
{
    // Keys go to the MDI frame's translation (the document's table first).
    (void)pMsg;
    // CFrameWnd's version would translate the keys with this window as the target. The main frame
    // does it instead, and gets this window's table through GetDefaultAccelerator.
    return FALSE;
}

HACCEL CMDIChildWnd::GetDefaultAccelerator()
{
    // Null when neither table is set, which makes the main frame use its own.
    return m_hAccelShared ? m_hAccelShared : m_hAccelTable;
}
