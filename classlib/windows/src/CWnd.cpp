/*
 * Joins CWnd objects to Win32 windows and routes the windows' messages to them. AfxWndProc looks
 * up the object mapped to a handle and calls its WindowProc; OnWndMsg then tries the control
 * concerned, the command route or the message map, and what nobody handles goes to the procedure
 * that was there before subclassing. A mapped object destroys its window when deleted, while one
 * that merely holds a handle does not. Windows without an object of their own get a per-thread
 * temporary one from FromHandle. Much of the rest passes m_hWnd to the Win32 function of the same
 * name.
 */
#include "Temporaries.h"
#include "WindowMap.h"

#include <classlib/CWinApp.h>
#include <classlib/MessageBox.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

using namespace classlib;

// The parts of the one window procedure that need the object's private members.
struct WindowDispatch {
    // Every message of a subclassed window enters here. Exceptions stop at this level, because
    // they must not travel through the system's code that called the window procedure.
    static LRESULT Run(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        CWnd* pWnd = MappedWindow(hWnd);
        if (!pWnd)
            return ::DefWindowProcA(hWnd, message, wParam, lParam);
        // WM_NCDESTROY goes past WindowProc altogether, so a message map entry for it would not
        // run; PostNcDestroy is the place for last work.
        if (message == WM_NCDESTROY)
            return Finish(pWnd, hWnd, wParam, lParam);
        try {
            // Nothing may touch pWnd after this call: the handler may have deleted it.
            return pWnd->WindowProc(message, wParam, lParam);
        } catch (...) {
            ReportHandlerException();
            return 0;
        }
    }

    // The window's last message: the previous procedure sees it, then the object is parted from the
    // window, and PostNcDestroy (which may delete the object) runs last.
    static LRESULT Finish(CWnd* pWnd, HWND hWnd, WPARAM wParam, LPARAM lParam)
    {
        // Kept in a local because the member is cleared before the last message is passed on.
        const WNDPROC super = pWnd->m_pfnSuper;
        UnmapWindow(hWnd);
        if (super)
            SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(super));
        pWnd->m_pfnSuper = nullptr;
        pWnd->m_hWnd = nullptr;
        // The result is taken before PostNcDestroy, after which pWnd may no longer exist.
        const LRESULT result = super ? CallWindowProcA(super, hWnd, WM_NCDESTROY, wParam, lParam)
                                     : ::DefWindowProcA(hWnd, WM_NCDESTROY, wParam, lParam);
        try {
            pWnd->PostNcDestroy();
        } catch (...) {
            ReportHandlerException();
        }
        return result;
    }
};

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return WindowDispatch::Run(hWnd, message, wParam, lParam);
}

namespace {

// Objects for windows that have none of their own, handed out by FromHandle. They never subclass and
// live until their window is gone or the thread ends.
struct TemporaryWindows {
    std::vector<std::unique_ptr<CWnd>> objects;
    // Each search also drops the objects it passes whose windows are gone, so a pointer from
    // FromHandle may die at a later FromHandle call on the same thread. New entries do not move
    // the others, as the vector holds only pointers to them.
    CWnd* Find(HWND hWnd)
    {
        for (auto it = objects.begin(); it != objects.end();) {
            if (!::IsWindow((*it)->m_hWnd)) {
                (*it)->m_hWnd = nullptr;
                // erase gives the next position, so the loop must go on without advancing the
                // iterator.
                it = objects.erase(it);
                continue;
            }
            if ((*it)->m_hWnd == hWnd)
                return it->get();
            ++it;
        }
        objects.push_back(std::make_unique<CWnd>());
        objects.back()->m_hWnd = hWnd;
        return objects.back().get();
    }
    ~TemporaryWindows()
    {
        // With the handles cleared, the CWnd destructors return at once and leave the windows
        // alone.
        for (auto& object : objects)
            object->m_hWnd = nullptr;
    }
};

} // namespace

CWnd::~CWnd()
{
    if (!m_hWnd)
        return;
    // Stop dispatch, unsubclass, destroy: the window's last messages must not reach a half-destroyed
    // object.
    const HWND hWnd = m_hWnd;
    // Only the object mapped to the window destroys it. An object joined by Attach, or one that
    // borrowed a handle, just forgets it. Because the mapping goes first, this object's handlers
    // and PostNcDestroy do not run for the destruction.
    if (MappedWindow(hWnd) == this) {
        UnmapWindow(hWnd);
        if (m_pfnSuper)
            SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        m_pfnSuper = nullptr;
        m_hWnd = nullptr;
        ::DestroyWindow(hWnd);
    }
    m_hWnd = nullptr;
}

// Gives only objects that are mapped to their window and never makes a temporary one.
CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    return hWnd ? MappedWindow(hWnd) : nullptr;
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    if (CWnd* pWnd = MappedWindow(hWnd))
        return pWnd;
    // The temporary object belongs to this thread's store: callers must not delete it or keep the
    // pointer for later.
    return classlib::PerThread<TemporaryWindows>().Find(hWnd);
}

// Stores the handle without mapping or subclassing, so the window's messages do not start coming
// to this object. Refused if either side is already taken.
BOOL CWnd::Attach(HWND hWnd)
{
    if (!hWnd || m_hWnd || MappedWindow(hWnd))
        return FALSE;
    m_hWnd = hWnd;
    return TRUE;
}

HWND CWnd::Detach()
{
    // A subclassed window must get its old procedure back, or its messages would still enter
    // AfxWndProc with no object to find.
    if (m_pfnSuper)
        return UnsubclassWindow();
    return std::exchange(m_hWnd, nullptr);
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!hWnd || m_hWnd || MappedWindow(hWnd))
        return FALSE;
    m_hWnd = hWnd;
    // The mapping comes before the procedure is switched: a message arriving at AfxWndProc without
    // a mapped object would go to the system's default and miss the window's former procedure.
    MapWindow(hWnd, this);
    // Keeping AfxWndProc itself as the previous procedure would make default handling call itself
    // without end, so that case gets the system's default instead.
    const auto previous
        = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // A window of the library's own class already runs the one procedure.
    m_pfnSuper = previous == &AfxWndProc ? &::DefWindowProcA : previous;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    const HWND item = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
    return item && SubclassWindow(item);
}

// Parts object and window while the window lives on, and returns its handle, or null if there was
// none.
HWND CWnd::UnsubclassWindow()
{
    const HWND hWnd = m_hWnd;
    if (!hWnd)
        return nullptr;
    UnmapWindow(hWnd);
    if (m_pfnSuper)
        SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    m_hWnd = nullptr;
    return hWnd;
}

LPCSTR CWnd::DefaultClassName()
{
    // The initialiser of the static runs once, so the class is registered at the first call only.
    static const char* const name = [] {
        WNDCLASSA wc = {};
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = &::DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        // A system colour used as a class brush must be given as its number plus one, so that
        // colour 0 is not taken for a null brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = "ClasslibWindow";
        RegisterClassA(&wc);
        return "ClasslibWindow";
    }();
    return name;
}

LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    // One name for each set of arguments, kept for the process so that callers may hold the pointer.
    static std::vector<std::unique_ptr<std::string>> names;
    char name[96];
    // Style 3, cursor 10003, brush 10 and no icon, in hex, give Classlib:3:10003:10:0. The longest
    // name has 9 characters, four numbers of 8 digits and 3 colons, 44 in all, which fits the
    // buffer.
    wsprintfA(name, "Classlib:%x:%x:%x:%x", nClassStyle, static_cast<unsigned>(reinterpret_cast<UINT_PTR>(hCursor)),
        static_cast<unsigned>(reinterpret_cast<UINT_PTR>(hbrBackground)),
        static_cast<unsigned>(reinterpret_cast<UINT_PTR>(hIcon)));
    for (const auto& known : names)
        if (*known == name)
            return known->c_str();
    WNDCLASSA wc = {};
    wc.style = nClassStyle;
    wc.lpfnWndProc = &::DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.hIcon = hIcon;
    wc.lpszClassName = name;
    WNDCLASSA existing = {};
    // A class of this name that already exists in the module is used as it is; registering it
    // again would fail.
    if (!GetClassInfoA(wc.hInstance, name, &existing) && !RegisterClassA(&wc))
        return nullptr;
    // The strings are held by pointer, so growth of the vector does not move the text that earlier
    // callers hold.
    names.push_back(std::make_unique<std::string>(name));
    return names.back()->c_str();
}

// Called by CreateEx before the window exists. An override may change the structure, which is what
// the window is then made from, or return FALSE to stop the creation.
BOOL CWnd::PreCreateWindow(CREATESTRUCTA&)
{
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    if (m_hWnd)
        return FALSE;
    CREATESTRUCTA cs = {};
    cs.dwExStyle = dwExStyle;
    // A null class name selects the library's default window class.
    cs.lpszClass = lpszClassName ? lpszClassName : DefaultClassName();
    cs.lpszName = lpszWindowName;
    cs.style = static_cast<LONG>(dwStyle);
    cs.x = x, cs.y = y, cs.cx = nWidth, cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = GetModuleHandleA(nullptr);
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs))
        return FALSE;
    HWND hWnd = nullptr;
    {
        // The inner block limits the hook to the creation call, so it has ended before a failure
        // is dealt with.
        CreationHook hook(this);
        hWnd = CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx,
            cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    }
    if (!hWnd) {
        // A window refused in WM_CREATE is gone already; its object may still be joined when the
        // refusal came before WM_NCDESTROY reached us.
        if (m_hWnd)
            UnsubclassWindow();
        return FALSE;
    }
    return TRUE;
}

// WS_CHILD is added whatever style is passed, and for a child window the menu argument carries its
// control id. A rectangle from 10,10 to 110,40 gives a window 100 wide and 30 high.
BOOL CWnd::Create(
    LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
        rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)));
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    // The object is not deleted here. For a mapped one, WM_NCDESTROY clears m_hWnd during this
    // call, and an override of PostNcDestroy may delete the object, so callers should not rely on
    // it afterwards.
    return ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // FALSE means that nobody handled the message, and result is then not used.
    if (OnWndMsg(message, wParam, lParam, &result))
        return result;
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A subclassed control keeps its own behaviour only if its former procedure sees what the
    // object did not handle.
    if (m_pfnSuper)
        return CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

namespace {

// The control that an owner-draw, colour or scroll message of its parent is about; null when the
// message is about a menu or a window's own scroll bar.
HWND ControlOfMessage(HWND hWndParent, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        return item && item->CtlType != ODT_MENU ? item->hwndItem : nullptr;
    }
    case WM_MEASUREITEM: {
        const auto* item = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
        // This structure carries no window handle, only the control's id, so the control has to be
        // looked up in the parent.
        return item && item->CtlType != ODT_MENU ? ::GetDlgItem(hWndParent, static_cast<int>(item->CtlID)) : nullptr;
    }
    case WM_COMPAREITEM:
        return lParam ? reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam)->hwndItem : nullptr;
    case WM_DELETEITEM:
        return lParam ? reinterpret_cast<const DELETEITEMSTRUCT*>(lParam)->hwndItem : nullptr;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_HSCROLL:
    case WM_VSCROLL:
        // For the colour messages lParam is the control's handle; for the scroll messages it is
        // null when the window's own scroll bar was moved.
        return reinterpret_cast<HWND>(lParam);
    default:
        (void)wParam;
        return nullptr;
    }
}

} // namespace

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Commands and notifications go by id and code through OnCommand and OnNotify; they do not
    // reach the plain message lookup below.
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 0;
        return TRUE;
    }
    if (message == WM_NOTIFY)
        return OnNotify(wParam, lParam, pResult);
    // The control that the message is about has the first chance at it.
    if (const HWND control = ControlOfMessage(m_hWnd, message, wParam, lParam))
        if (CWnd* pChild = MappedWindow(control); pChild && pChild != this)
            if (pChild->OnChildNotify(message, wParam, lParam, pResult))
                return TRUE;
    // This window's own handler comes second, after a control that declined. Without an entry,
    // FALSE sends the message on to DefWindowProc.
    const MessageMapEntry* entry = FindEntry(message, 0, 0);
    if (!entry)
        return FALSE;
    *pResult = entry->thunk(this, wParam, lParam);
    return TRUE;
}

// Offers a parent's message to the control that sent it. Only a control with a mapped object can
// answer; for others the result is FALSE and the parent goes on. WM_COMMAND has the control's
// handle in lParam, WM_NOTIFY in its header.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const HWND child
        = message == WM_COMMAND ? reinterpret_cast<HWND>(lParam) : reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
    CWnd* pChild = child ? MappedWindow(child) : nullptr;
    return pChild && pChild != this && pChild->OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    UINT code = 0;
    if (message == WM_COMMAND)
        code = HIWORD(wParam);
    else if (message == WM_NOTIFY)
        code = reinterpret_cast<const NMHDR*>(lParam)->code;
    // Reflected messages are filed under numbers shifted by kReflectBase, so a control's handler
    // for its own notification cannot be confused with one for the same message sent by its
    // children.
    const MessageMapEntry* entry = FindEntry(kReflectBase + message, code, 0);
    if (!entry)
        return FALSE;
    const LRESULT result = entry->thunk(this, wParam, lParam);
    // A colour handler that gives no brush leaves the choice to the parent.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC && !result)
        return FALSE;
    if (pResult)
        *pResult = result;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    LRESULT ignored = 0;
    // lParam is null for menus and accelerators, so there is no control to ask.
    if (lParam && ReflectChildNotify(WM_COMMAND, wParam, lParam, &ignored))
        return TRUE;
    // Controls tell of their changes while UpdateData fills them; members must not be read back then.
    if (lParam && m_bInUpdateData)
        return TRUE;
    // Menus and accelerators both come as plain commands.
    const int code = lParam ? HIWORD(wParam) : 0;
    return OnCmdMsg(LOWORD(wParam), code, wParam, lParam, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header)
        return FALSE;
    // The control's own handler runs even during UpdateData; only the parent's handling is held
    // back below.
    if (ReflectChildNotify(WM_NOTIFY, wParam, lParam, pResult))
        return TRUE;
    if (m_bInUpdateData)
        return FALSE;
    return OnCmdMsg(static_cast<UINT>(header->idFrom), CN_NOTIFY, wParam, lParam, pResult);
}

// AfxPreTranslateMessage calls this for the target window and then its parents, up to the first
// that is not a child. An override returning TRUE ends the walk and keeps the message from being
// dispatched.
BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}
// Gives null if there is no such control, and possibly a temporary object otherwise, as do the
// other methods here that return FromHandle.
CWnd* CWnd::GetDlgItem(int nID) const
{
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}
CWnd* CWnd::GetParent() const
{
    return FromHandle(::GetParent(m_hWnd));
}
int CWnd::GetDlgCtrlID() const
{
    return ::GetDlgCtrlID(m_hWnd);
}
void CWnd::SetWindowText(LPCSTR lpszString)
{
    ::SetWindowTextA(m_hWnd, lpszString);
}
int CWnd::GetWindowTextLength() const
{
    return ::GetWindowTextLengthA(m_hWnd);
}
CString CWnd::GetWindowText() const
{
    // One more byte for the terminator. The reported length may exceed the real one, so the text
    // is cut to the count actually copied, or to nothing on failure.
    std::string text(static_cast<size_t>(GetWindowTextLength()) + 1, '\0');
    const int n = ::GetWindowTextA(m_hWnd, text.data(), static_cast<int>(text.size()));
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return CString(text);
}
void CWnd::GetWindowText(CString& rString) const
{
    rString = GetWindowText();
}
void CWnd::SetDlgItemText(int nID, LPCSTR lpszString)
{
    ::SetDlgItemTextA(m_hWnd, nID, lpszString);
}
CString CWnd::GetDlgItemText(int nID) const
{
    const HWND item = ::GetDlgItem(m_hWnd, nID);
    if (!item)
        return CString();
    // A CWnd on the stack borrows the handle for one call, so no temporary object is added to the
    // thread's store. The handle is cleared again before the destructor runs.
    CWnd temporary;
    temporary.m_hWnd = item;
    CString text = temporary.GetWindowText();
    temporary.m_hWnd = nullptr;
    return text;
}
void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned);
}
void CWnd::CheckDlgButton(int nID, UINT nCheck)
{
    ::CheckDlgButton(m_hWnd, nID, nCheck);
}
UINT CWnd::IsDlgButtonChecked(int nID) const
{
    return ::IsDlgButtonChecked(m_hWnd, nID);
}
BOOL CWnd::ShowWindow(int nCmdShow)
{
    return ::ShowWindow(m_hWnd, nCmdShow);
}
BOOL CWnd::EnableWindow(BOOL bEnable)
{
    return ::EnableWindow(m_hWnd, bEnable);
}
BOOL CWnd::IsWindowEnabled() const
{
    return ::IsWindowEnabled(m_hWnd);
}
BOOL CWnd::IsWindowVisible() const
{
    return ::IsWindowVisible(m_hWnd);
}
CWnd* CWnd::SetFocus()
{
    return FromHandle(::SetFocus(m_hWnd));
}
CWnd* CWnd::GetFocus()
{
    return FromHandle(::GetFocus());
}
void CWnd::GetWindowRect(LPRECT lpRect) const
{
    ::GetWindowRect(m_hWnd, lpRect);
}
void CWnd::GetClientRect(LPRECT lpRect) const
{
    ::GetClientRect(m_hWnd, lpRect);
}
// A RECT is laid out as two points, so both corners are converted in one call.
void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2);
}
void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(lpRect), 2);
}
void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    ::ScreenToClient(m_hWnd, lpPoint);
}
void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    ::ClientToScreen(m_hWnd, lpPoint);
}
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}
void CWnd::MoveWindow(LPCRECT r, BOOL bRepaint)
{
    MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint);
}
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    // Null stands for HWND_TOP: without SWP_NOZORDER in nFlags the window comes to the front of
    // its siblings.
    return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}
void CWnd::Invalidate(BOOL bErase)
{
    ::InvalidateRect(m_hWnd, nullptr, bErase);
}
void CWnd::UpdateWindow()
{
    ::UpdateWindow(m_hWnd);
}
DWORD CWnd::GetStyle() const
{
    return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE));
}
DWORD CWnd::GetExStyle() const
{
    return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE));
}
BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    const DWORD style = GetStyle();
    // Removal comes first, so a bit in both masks ends up set. Style 5 with 1 removed and 2 added
    // gives 6.
    const DWORD changed = (style & ~dwRemove) | dwAdd;
    if (changed == style)
        return FALSE;
    ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(changed));
    // nFlags takes further SetWindowPos flags, such as SWP_FRAMECHANGED to have a changed border
    // redrawn. An unchanged style has returned above, so the flags then have no effect.
    if (nFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}
UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse)
{
    // Without a callback the timer arrives as WM_TIMER messages to this window.
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, nullptr);
}
BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    return ::KillTimer(m_hWnd, nIDEvent);
}
// The window does not take over the font: the caller must keep it alive while the window uses it.
void CWnd::SetFont(HFONT hFont, BOOL bRedraw)
{
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), bRedraw);
}
HFONT CWnd::GetFont() const
{
    return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
}
HMENU CWnd::GetSystemMenu(BOOL bRevert) const
{
    return ::GetSystemMenu(m_hWnd, bRevert);
}
int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    // A null caption becomes the application's name.
    return ::MessageBoxA(m_hWnd, lpszText, lpszCaption ? lpszCaption : AfxGetAppName(), nType);
}

// Centres a child in its parent, and another window on the given window or else its owner. All
// sums are in screen coordinates; a child's position is converted to its parent's at the end.
void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    CRect mine;
    GetWindowRect(mine);
    HWND around = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    if (GetStyle() & WS_CHILD)
        around = ::GetParent(m_hWnd);
    CRect area;
    // A hidden or minimised window is no useful frame, so the screen's work area takes its place.
    if (around && ::IsWindowVisible(around) && !::IsIconic(around))
        ::GetWindowRect(around, area);
    else
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    // An area from 100 to 900 and a window 300 wide give 100 + (800 - 300) / 2 = 350.
    int x = area.left + (area.Width() - mine.Width()) / 2;
    int y = area.top + (area.Height() - mine.Height()) / 2;
    if (GetStyle() & WS_CHILD) {
        CPoint p(x, y);
        ::ScreenToClient(around, &p);
        x = p.x, y = p.y;
    } else {
        // Keep the whole window on the screen's work area.
        CRect work;
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        // The lower limit is applied last, so a window too large for the work area keeps its left
        // edge in view: with an area from 0 to 1000 and a width of 1200, min gives at most -200
        // and max brings it back to 0.
        x = std::max<int>(work.left, std::min<int>(x, work.right - mine.Width()));
        y = std::max<int>(work.top, std::min<int>(y, work.bottom - mine.Height()));
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CWnd* CWnd::GetTopLevelParent() const
{
    HWND top = m_hWnd;
    // The style is tested because GetParent on a popup gives its owner, which would carry the walk
    // past the top-level window. A window that is no child is its own result.
    while (top && (::GetWindowLongA(top, GWL_STYLE) & WS_CHILD))
        top = ::GetParent(top);
    return FromHandle(top);
}
CWnd* CWnd::GetWindow(UINT nCmd) const
{
    return FromHandle(::GetWindow(m_hWnd, nCmd));
}
CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    return FromHandle(::SetParent(m_hWnd, pWndNewParent ? pWndNewParent->m_hWnd : nullptr));
}
CWnd* CWnd::GetActiveWindow()
{
    return FromHandle(::GetActiveWindow());
}
CWnd* CWnd::SetCapture()
{
    return FromHandle(::SetCapture(m_hWnd));
}
CWnd* CWnd::GetCapture()
{
    return FromHandle(::GetCapture());
}
CDC* CWnd::GetDC()
{
    return CDC::FromHandle(::GetDC(m_hWnd));
}
// Must be called for each DC from GetDC. The wrapper's handles are cleared so that it no longer
// refers to the released DC.
int CWnd::ReleaseDC(CDC* pDC)
{
    if (!pDC || !pDC->m_hDC)
        return 0;
    const int released = ::ReleaseDC(m_hWnd, pDC->m_hDC);
    pDC->m_hDC = pDC->m_hAttribDC = nullptr;
    return released;
}
BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, bRedraw);
    // The system call returns the scroll position, where 0 is a normal value, so it is not passed
    // on as a result.
    return TRUE;
}
BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask) const
{
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep)
{
    for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        ::SendMessageA(child, message, wParam, lParam);
        // Each child gets the message before its own children do. A window without an object is
        // given one on the stack, just to carry the recursion.
        if (bDeep && ::GetTopWindow(child)) {
            CWnd temporary;
            temporary.m_hWnd = child;
            temporary.SendMessageToDescendants(message, wParam, lParam, TRUE);
            temporary.m_hWnd = nullptr;
        }
    }
}
// Direct children are searched before any deeper level, so a direct child with the id wins over a
// nested one. With bOnlyPerm a match without a mapped object is passed over and the search goes
// on.
CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const
{
    for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (::GetDlgCtrlID(child) == nID) {
            CWnd* found = bOnlyPerm ? FromHandlePermanent(child) : FromHandle(child);
            if (found)
                return found;
        }
    }
    for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        CWnd temporary;
        temporary.m_hWnd = child;
        CWnd* found = temporary.GetDescendantWindow(nID, bOnlyPerm);
        temporary.m_hWnd = nullptr;
        if (found)
            return found;
    }
    return nullptr;
}
void CWnd::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    // No null test is needed, because AfxGetApp falls back to its profileless object.
    AfxGetApp()->WinHelp(dwData, nCmd);
}
