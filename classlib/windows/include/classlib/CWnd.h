#pragma once
// A window and the object that handles its messages. Every window that has an object goes through one
// window procedure, which finds the object in one map from handle to object, dispatches through the
// object's message map and hands what is not handled to the window's previous procedure.
//
// An exception that leaves a handler is caught there and shown to the user; the message then counts as
// handled with result 0. A handler may destroy its window and delete its object: nothing touches the
// object after the handler returns. When the window is gone, PostNcDestroy runs last; objects made with
// new that own their window (modeless dialogs, frames) delete themselves there.
//
// Teardown is always: stop dispatch, unsubclass, destroy. Deleting an object whose window still exists
// therefore destroys the window without running the object's handlers.
#include <classlib/CCmdTarget.h>
#include <classlib/CDC.h>
#include <classlib/CString.h>

class CLASSLIB_API CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)
public:
    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return GetSafeHwnd(); }

    // The object of a window: the one attached, else a temporary one owned by the library and valid
    // until the thread's next idle time. Null for a null handle.
    static CWnd* FromHandle(HWND hWnd);
    // The attached object only, or null.
    static CWnd* FromHandlePermanent(HWND hWnd);

    // Joins an existing window to this object without subclassing it (its messages do not reach the
    // map) and parts them again.
    BOOL Attach(HWND hWnd);
    HWND Detach();
    // Joins an existing window and routes its messages through this object's map.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    // Creates a window of a class already registered (or of the library's own class when the class
    // name is null); the window's first message already reaches this object.
    virtual BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
        int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
    virtual BOOL Create(
        LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual BOOL DestroyWindow();
    // May change the class, styles, place and size before the window is made; FALSE cancels it.
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);

    // Message handling. WindowProc dispatches through the map and falls back to DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A control's chance at its own notification, before its parent (see ON_CONTROL_REFLECT).
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // TRUE when the message was used up and must not be translated or dispatched.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Called with the window already gone.
    virtual void PostNcDestroy() { }
    // Moves data between controls and members; see CDataExchange.
    virtual void DoDataExchange(class CDataExchange* pDX);
    // FALSE when a control refused its value; the message has then been shown. Notifications sent by
    // controls while their values are set do not reach the handlers.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    // TRUE while UpdateData runs: notifications are then not dispatched.
    BOOL IsUpdatingData() const { return m_bInUpdateData; }

    // The usual calls on the window, as thin members.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    CWnd* GetDlgItem(int nID) const;
    CWnd* GetParent() const;
    CWnd* GetOwner() const { return GetParent(); }
    int GetDlgCtrlID() const;
    void SetWindowText(LPCSTR lpszString);
    CString GetWindowText() const;
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int nID, LPCSTR lpszString);
    CString GetDlgItemText(int nID) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    void CheckDlgButton(int nID, UINT nCheck);
    UINT IsDlgButtonChecked(int nID) const;
    BOOL ShowWindow(int nCmdShow);
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsWindowVisible() const;
    BOOL IsWindow() const { return m_hWnd && ::IsWindow(m_hWnd); }
    CWnd* SetFocus();
    static CWnd* GetFocus();
    void GetWindowRect(LPRECT lpRect) const;
    void GetClientRect(LPRECT lpRect) const;
    void ScreenToClient(LPRECT lpRect) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    void Invalidate(BOOL bErase = TRUE);
    void UpdateWindow();
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse);
    BOOL KillTimer(UINT_PTR nIDEvent);
    void SetFont(HFONT hFont, BOOL bRedraw = TRUE);
    HFONT GetFont() const;
    HMENU GetSystemMenu(BOOL bRevert) const;
    int MessageBox(LPCSTR lpszText, LPCSTR lpszCaption = nullptr, UINT nType = MB_OK);
    CWnd* GetTopLevelParent() const;
    CWnd* GetWindow(UINT nCmd) const;
    BOOL IsChild(const CWnd* pWnd) const { return pWnd && ::IsChild(m_hWnd, pWnd->m_hWnd); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
    CWnd* SetParent(CWnd* pWndNewParent);
    static CWnd* GetActiveWindow();
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
    CWnd* SetCapture();
    static CWnd* GetCapture();
    HMENU GetMenu() const { return ::GetMenu(m_hWnd); }
    void DragAcceptFiles(BOOL bAccept = TRUE) { ::DragAcceptFiles(m_hWnd, bAccept); }
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, CRgn* prgnUpdate = nullptr,
        UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE)
    {
        return ::RedrawWindow(m_hWnd, lpRectUpdate, prgnUpdate ? HRGN(*prgnUpdate) : nullptr, flags);
    }
    void ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect = nullptr, LPCRECT lpClipRect = nullptr)
    {
        ::ScrollWindow(m_hWnd, xAmount, yAmount, lpRect, lpClipRect);
    }
    // Device contexts of the window, to hand back with ReleaseDC (or use CClientDC).
    CDC* GetDC();
    int ReleaseDC(CDC* pDC);
    // The window's own scroll bars (nBar SB_HORZ or SB_VERT).
    int GetScrollPos(int nBar) const { return ::GetScrollPos(m_hWnd, nBar); }
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE) { return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw); }
    void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE)
    {
        ::SetScrollRange(m_hWnd, nBar, nMinPos, nMaxPos, bRedraw);
    }
    BOOL SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL) const;
    // Sends the message to every descendant (or only the children).
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE);
    // The descendant with the control id, or null.
    CWnd* GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;
    BOOL OpenClipboard() { return ::OpenClipboard(m_hWnd); }
    void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
    {
        ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : nullptr, reinterpret_cast<LPPOINT>(lpRect), 2);
    }
    void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
    {
        ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : nullptr, lpPoint, nCount);
    }
    static CWnd* WindowFromPoint(POINT point) { return FromHandle(::WindowFromPoint(point)); }
    // Help for this window's context; the application's WinHelp by default.
    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);
    // The default handling of WM_DESTROY (the previous procedure's, for a subclassed control), for a
    // class whose own ON_WM_DESTROY handler ends by calling its base.
    void OnDestroy() { DefWindowProc(WM_DESTROY, 0, 0); }

protected:
    // The library's own window class, registered once per process.
    static LPCSTR DefaultClassName();

    WNDPROC m_pfnSuper = nullptr;
    BOOL m_bInUpdateData = FALSE;

private:
    friend struct WindowDispatch;
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
};

// The one window procedure of the library, for windows that are subclassed by hand.
CLASSLIB_API LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// The name of a window class of this program with the class style, cursor, background brush and
// icon given (each may be null), registered on first use; the same arguments give the same name.
// Windows of it made through CWnd::CreateEx reach their object from their first message. The name
// stays valid for the process; null when the class cannot be registered.
CLASSLIB_API LPCSTR AfxRegisterWndClass(
    UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr, HICON hIcon = nullptr);

namespace classlib {

// The object of a window handed in a message, as whatever window class the handler takes.
struct WindowArgument {
    CWnd* p;
    template<class T> operator T*() const { return static_cast<T*>(p); }
};

template<auto F, UINT nCtlColor> LRESULT OnCtlColor(CCmdTarget* t, WPARAM wParam, LPARAM lParam)
{
    return reinterpret_cast<LRESULT>(
        static_cast<HBRUSH>((Target<F>(t).*F)(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
            WindowArgument {CWnd::FromHandle(reinterpret_cast<HWND>(lParam))}, nCtlColor)));
}
template<auto F, UINT nCtlColor> LRESULT CtlColorReflect(CCmdTarget* t, WPARAM wParam, LPARAM)
{
    return reinterpret_cast<LRESULT>(
        static_cast<HBRUSH>((Target<F>(t).*F)(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), nCtlColor)));
}
template<auto F, class S> LRESULT OnItem(CCmdTarget* t, WPARAM wParam, LPARAM lParam)
{
    (Target<F>(t).*F)(static_cast<int>(wParam), reinterpret_cast<S*>(lParam));
    return TRUE;
}
template<auto F> LRESULT OnDropFiles(CCmdTarget* t, WPARAM wParam, LPARAM)
{
    (Target<F>(t).*F)(reinterpret_cast<HDROP>(wParam));
    return 0;
}
template<auto F> LRESULT OnMouseActivate(CCmdTarget* t, WPARAM wParam, LPARAM lParam)
{
    return (Target<F>(t).*F)(
        WindowArgument {CWnd::FromHandle(reinterpret_cast<HWND>(wParam))}, LOWORD(lParam), HIWORD(lParam));
}
template<auto F> LRESULT OnSetCursor(CCmdTarget* t, WPARAM wParam, LPARAM lParam)
{
    return (Target<F>(t).*F)(
        WindowArgument {CWnd::FromHandle(reinterpret_cast<HWND>(wParam))}, LOWORD(lParam), HIWORD(lParam));
}

template<auto F> LRESULT OnFocus(CCmdTarget* t, WPARAM wParam, LPARAM)
{
    (Target<F>(t).*F)(WindowArgument {CWnd::FromHandle(reinterpret_cast<HWND>(wParam))});
    return 0;
}
// Scroll positions are signed: a scroll bar's range may begin below zero.
template<auto F> LRESULT OnScroll(CCmdTarget* t, WPARAM wParam, LPARAM lParam)
{
    (Target<F>(t).*F)(LOWORD(wParam), static_cast<UINT>(static_cast<int>(static_cast<short>(HIWORD(wParam)))),
        WindowArgument {CWnd::FromHandle(reinterpret_cast<HWND>(lParam))});
    return 0;
}

} // namespace classlib

// Colour messages of the seven kinds, each handed with its CTLCOLOR_ code:
//     HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)     null: the system's colours
#define CLASSLIB_ON_CTLCOLOR(thunk, base, fn)                                                                          \
    {base + WM_CTLCOLORMSGBOX, 0, 0, 0xFFFF, &classlib::thunk<&ThisClass::fn, CTLCOLOR_MSGBOX>},                       \
        {base + WM_CTLCOLOREDIT, 0, 0, 0xFFFF, &classlib::thunk<&ThisClass::fn, CTLCOLOR_EDIT>},                       \
        {base + WM_CTLCOLORLISTBOX, 0, 0, 0xFFFF, &classlib::thunk<&ThisClass::fn, CTLCOLOR_LISTBOX>},                 \
        {base + WM_CTLCOLORBTN, 0, 0, 0xFFFF, &classlib::thunk<&ThisClass::fn, CTLCOLOR_BTN>},                         \
        {base + WM_CTLCOLORDLG, 0, 0, 0xFFFF, &classlib::thunk<&ThisClass::fn, CTLCOLOR_DLG>},                         \
        {base + WM_CTLCOLORSCROLLBAR, 0, 0, 0xFFFF, &classlib::thunk<&ThisClass::fn, CTLCOLOR_SCROLLBAR>},             \
        {base + WM_CTLCOLORSTATIC, 0, 0, 0xFFFF, &classlib::thunk<&ThisClass::fn, CTLCOLOR_STATIC>},
#define ON_WM_CTLCOLOR() CLASSLIB_ON_CTLCOLOR(OnCtlColor, 0, OnCtlColor)
// On the control itself: HBRUSH CtlColor(CDC* pDC, UINT nCtlColor); null lets the parent choose.
#define ON_WM_CTLCOLOR_REFLECT() CLASSLIB_ON_CTLCOLOR(CtlColorReflect, classlib::kReflectBase, CtlColor)

// Owner-draw messages: void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT). The control's own DrawItem
// comes first.
#define ON_WM_DRAWITEM() {WM_DRAWITEM, 0, 0, 0, &classlib::OnItem<&ThisClass::OnDrawItem, DRAWITEMSTRUCT>},

#define ON_WM_DROPFILES() CLASSLIB_ON(WM_DROPFILES, OnDropFiles, OnDropFiles)
#define ON_WM_DESTROYCLIPBOARD() CLASSLIB_ON(WM_DESTROYCLIPBOARD, NoArguments, OnDestroyClipboard)
#define ON_WM_MOUSEACTIVATE() CLASSLIB_ON(WM_MOUSEACTIVATE, OnMouseActivate, OnMouseActivate)
#define ON_WM_SETCURSOR() CLASSLIB_ON(WM_SETCURSOR, OnSetCursor, OnSetCursor)
