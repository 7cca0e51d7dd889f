#pragma once
// Objects that take messages and commands through a message map: a typed table per class, searched
// from the most derived class to the root. Each entry holds a small function made from the handler's
// own member pointer, so that a handler's signature is checked where the entry is written and no
// member pointer is ever cast to another type.
//
//     BEGIN_MESSAGE_MAP(CMyDialog, CDialog)
//         ON_BN_CLICKED(IDC_BROWSE, OnBrowse)       // void OnBrowse()
//         ON_WM_TIMER()                             // void OnTimer(UINT_PTR)
//         ON_MESSAGE(WM_APP, OnApp)                 // LRESULT OnApp(WPARAM, LPARAM)
//     END_MESSAGE_MAP()
#include <classlib/CObject.h>
#include <classlib/Geometry.h>

class CCmdTarget;
class CWnd;
class CCmdUI;

// The kinds of OnCmdMsg: a command; a notification (WM_NOTIFY, the header in lParam); the question
// whether a command is enabled (the CCmdUI in lParam); and the question whether any handler exists.
constexpr int CN_COMMAND = 0;
constexpr int CN_NOTIFY = -1;
constexpr int CN_UPDATE_COMMAND_UI = -2;
constexpr int CN_PROBE_HANDLER = -3;

namespace classlib {

// Runs one handler for one message; returns the message's result.
using MessageThunk = LRESULT (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

// A command or notification is matched on its code and an id range; a window message on its number.
struct MessageMapEntry {
    UINT message;
    UINT code;
    UINT firstId;
    UINT lastId;
    MessageThunk thunk;
};

struct MessageMap {
    const MessageMap* (*base)();
    const MessageMapEntry* entries; // ends with an entry whose thunk is null
};

// Offered first to the child that sent a command or notification; the parent sees it only when the
// child has no entry for it.
constexpr UINT kReflectBase = 0xBC00;
// The table's key of update handlers (ON_UPDATE_COMMAND_UI); no window message has it.
constexpr UINT kUpdateCommandUI = 0xBBFF;
// The code of ON_COMMAND_EX entries; notification codes have 16 bits.
constexpr UINT kCommandEx = 0x10000;

// The class a member pointer belongs to.
template<class F> struct MemberOf;
template<class R, class C, class... A> struct MemberOf<R (C::*)(A...)> {
    using Class = C;
};
template<auto F> using ClassOf = typename MemberOf<decltype(F)>::Class;
template<auto F> ClassOf<F>& Target(CCmdTarget* t)
{
    return *static_cast<ClassOf<F>*>(t);
}

template<auto F> LRESULT Command(CCmdTarget* t, WPARAM, LPARAM)
{
    (Target<F>(t).*F)();
    return 0;
}
template<auto F> LRESULT Notify(CCmdTarget* t, WPARAM, LPARAM lParam)
{
    LRESULT result = 0;
    (Target<F>(t).*F)(reinterpret_cast<NMHDR*>(lParam), &result);
    return result;
}
template<auto F> LRESULT UpdateCommand(CCmdTarget* t, WPARAM, LPARAM lParam)
{
    (Target<F>(t).*F)(reinterpret_cast<CCmdUI*>(lParam));
    return 0;
}
template<auto F> LRESULT CommandEx(CCmdTarget* t, WPARAM wParam, LPARAM)
{
    return (Target<F>(t).*F)(LOWORD(wParam));
}
template<auto F> LRESULT Message(CCmdTarget* t, WPARAM wParam, LPARAM lParam)
{
    return (Target<F>(t).*F)(wParam, lParam);
}
template<auto F> LRESULT NoArguments(CCmdTarget* t, WPARAM, LPARAM)
{
    (Target<F>(t).*F)();
    return 0;
}
template<auto F> LRESULT OnCreate(CCmdTarget* t, WPARAM, LPARAM lParam)
{
    return (Target<F>(t).*F)(reinterpret_cast<LPCREATESTRUCT>(lParam));
}
template<auto F> LRESULT OnSize(CCmdTarget* t, WPARAM wParam, LPARAM lParam)
{
    (Target<F>(t).*F)(
        static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    return 0;
}
template<auto F> LRESULT OnTimer(CCmdTarget* t, WPARAM wParam, LPARAM)
{
    (Target<F>(t).*F)(static_cast<UINT_PTR>(wParam));
    return 0;
}
template<auto F> LRESULT OnMouse(CCmdTarget* t, WPARAM wParam, LPARAM lParam)
{
    (Target<F>(t).*F)(static_cast<UINT>(wParam), CPoint(lParam));
    return 0;
}
template<auto F> LRESULT OnKey(CCmdTarget* t, WPARAM wParam, LPARAM lParam)
{
    (Target<F>(t).*F)(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
    return 0;
}
template<auto F> LRESULT OnFocus(CCmdTarget* t, WPARAM wParam, LPARAM);
template<auto F> LRESULT OnScroll(CCmdTarget* t, WPARAM wParam, LPARAM lParam);
template<auto F> LRESULT OnEraseBkgnd(CCmdTarget* t, WPARAM wParam, LPARAM)
{
    return (Target<F>(t).*F)(reinterpret_cast<HDC>(wParam));
}

} // namespace classlib

class CLASSLIB_API CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // Runs the handler for a command or notification (code) from control or menu item nID; TRUE when
    // one ran. lResult receives a notification handler's result.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    // The wait cursor over a long operation; begins and ends nest.
    void BeginWaitCursor();
    void EndWaitCursor();

    // The entry for a message or command in this object's map or its bases', or null.
    const classlib::MessageMapEntry* FindEntry(UINT message, UINT code, UINT id) const;

protected:
    static const classlib::MessageMap* GetThisMessageMap();
    virtual const classlib::MessageMap* GetMessageMap() const;
};

// Shows the wait cursor while it lives.
class CLASSLIB_API CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

#define DECLARE_MESSAGE_MAP()                                                                                          \
protected:                                                                                                             \
    static const classlib::MessageMap* GetThisMessageMap();                                                            \
    const classlib::MessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                                         \
    const classlib::MessageMap* theClass::GetMessageMap() const                                                        \
    {                                                                                                                  \
        return GetThisMessageMap();                                                                                    \
    }                                                                                                                  \
    const classlib::MessageMap* theClass::GetThisMessageMap()                                                          \
    {                                                                                                                  \
        using ThisClass = theClass;                                                                                    \
        using TheBaseClass = baseClass;                                                                                \
        static const classlib::MessageMapEntry entries[] = {

#define END_MESSAGE_MAP()                                                                                              \
    {                                                                                                                  \
        0, 0, 0, 0, nullptr                                                                                            \
    }                                                                                                                  \
    }                                                                                                                  \
    ;                                                                                                                  \
    static const classlib::MessageMap map = {&TheBaseClass::GetThisMessageMap, entries};                               \
    return &map;                                                                                                       \
    }

// Commands and control notifications.
#define ON_COMMAND(id, fn) {WM_COMMAND, 0, UINT(id), UINT(id), &classlib::Command<&ThisClass::fn>},
// void fn(CCmdUI* pCmdUI): enables, checks or names the command's menu items, buttons and panes.
#define ON_UPDATE_COMMAND_UI(id, fn)                                                                                   \
    {classlib::kUpdateCommandUI, 0, UINT(id), UINT(id), &classlib::UpdateCommand<&ThisClass::fn>},
// BOOL fn(UINT nID): FALSE hands the command on to the next target.
#define ON_COMMAND_EX(id, fn)                                                                                          \
    {WM_COMMAND, classlib::kCommandEx, UINT(id), UINT(id), &classlib::CommandEx<&ThisClass::fn>},
#define ON_COMMAND_EX_RANGE(first, last, fn)                                                                           \
    {WM_COMMAND, classlib::kCommandEx, UINT(first), UINT(last), &classlib::CommandEx<&ThisClass::fn>},
#define ON_CONTROL(code, id, fn) {WM_COMMAND, UINT(code), UINT(id), UINT(id), &classlib::Command<&ThisClass::fn>},
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_UPDATE(id, fn) ON_CONTROL(EN_UPDATE, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(CBN_CLOSEUP, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_NOTIFY(code, id, fn) {WM_NOTIFY, UINT(code), UINT(id), UINT(id), &classlib::Notify<&ThisClass::fn>},
// Reflected to the control that sent them.
#define ON_CONTROL_REFLECT(code, fn)                                                                                   \
    {classlib::kReflectBase + WM_COMMAND, UINT(code), 0, 0xFFFF, &classlib::Command<&ThisClass::fn>},

// Window messages, each with the handler's usual name and signature.
#define ON_MESSAGE(message, fn) {UINT(message), 0, 0, 0, &classlib::Message<&ThisClass::fn>},
#define CLASSLIB_ON(message, thunk, fn) {UINT(message), 0, 0, 0, &classlib::thunk<&ThisClass::fn>},
#define ON_WM_CREATE() CLASSLIB_ON(WM_CREATE, OnCreate, OnCreate)
#define ON_WM_DESTROY() CLASSLIB_ON(WM_DESTROY, NoArguments, OnDestroy)
#define ON_WM_CLOSE() CLASSLIB_ON(WM_CLOSE, NoArguments, OnClose)
#define ON_WM_PAINT() CLASSLIB_ON(WM_PAINT, NoArguments, OnPaint)
#define ON_WM_SIZE() CLASSLIB_ON(WM_SIZE, OnSize, OnSize)
#define ON_WM_TIMER() CLASSLIB_ON(WM_TIMER, OnTimer, OnTimer)
#define ON_WM_LBUTTONDOWN() CLASSLIB_ON(WM_LBUTTONDOWN, OnMouse, OnLButtonDown)
#define ON_WM_LBUTTONUP() CLASSLIB_ON(WM_LBUTTONUP, OnMouse, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() CLASSLIB_ON(WM_LBUTTONDBLCLK, OnMouse, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() CLASSLIB_ON(WM_RBUTTONDOWN, OnMouse, OnRButtonDown)
#define ON_WM_RBUTTONUP() CLASSLIB_ON(WM_RBUTTONUP, OnMouse, OnRButtonUp)
#define ON_WM_MOUSEMOVE() CLASSLIB_ON(WM_MOUSEMOVE, OnMouse, OnMouseMove)
#define ON_WM_KEYDOWN() CLASSLIB_ON(WM_KEYDOWN, OnKey, OnKeyDown)
#define ON_WM_SETFOCUS() CLASSLIB_ON(WM_SETFOCUS, OnFocus, OnSetFocus)
#define ON_WM_KILLFOCUS() CLASSLIB_ON(WM_KILLFOCUS, OnFocus, OnKillFocus)
#define ON_WM_HSCROLL() CLASSLIB_ON(WM_HSCROLL, OnScroll, OnHScroll)
#define ON_WM_VSCROLL() CLASSLIB_ON(WM_VSCROLL, OnScroll, OnVScroll)
#define ON_WM_ERASEBKGND() CLASSLIB_ON(WM_ERASEBKGND, OnEraseBkgnd, OnEraseBkgnd)
