// Windows and their one window procedure: typed handlers, windows that go away under their own
// handlers, exceptions that leave a handler, and notifications reflected to the control that sent them.
#include <windows.h>

#include <classlib/CWnd.h>
#include <classlib/core.h>

#include <gtest/gtest.h>
#include <testkit/WindowDriver.h>

#include <stdexcept>

namespace {

// Numbers from WM_APP up are left to applications, so these cannot clash with system or control
// messages.
constexpr UINT kThrowArchive = WM_APP + 1;
constexpr UINT kThrowStd = WM_APP + 2;
constexpr UINT kPing = WM_APP + 3;

// Notes down what each handler was given, for the tests to compare. It can also go away in two
// ways when closed, chosen by deleteOnClose: deleting itself inside the handler, or destroying its
// window and being deleted from PostNcDestroy.
class CProbeWnd : public CWnd {
public:
    bool created = false;
    UINT scrollCode = 0;
    int scrollPos = 0;
    // Starts as a non-null dummy that is never followed, so that a null passed to OnHScroll shows
    // up as a change.
    CWnd* scrollBar = reinterpret_cast<CWnd*>(1);
    UINT_PTR timer = 0;
    CPoint click;
    // Points to a flag of the test for an object on the heap, and stays null for one on the stack.
    // PostNcDestroy relies on this difference.
    bool* deleted = nullptr;
    bool deleteOnClose = false;

    ~CProbeWnd() override
    {
        if (deleted)
            *deleted = true;
    }

    int OnCreate(LPCREATESTRUCT cs)
    {
        created = cs != nullptr;
        return 0;
    }
    void OnHScroll(UINT code, UINT pos, CWnd* bar)
    {
        scrollCode = code;
        // The cast gives back a negative position only if the 16-bit value was sign-extended on
        // its way here: -2 travels as 0xFFFE, which would otherwise arrive as 65534.
        scrollPos = static_cast<int>(pos);
        scrollBar = bar;
    }
    void OnTimer(UINT_PTR id) { timer = id; }
    void OnLButtonDown(UINT, CPoint at) { click = at; }
    void OnClose()
    {
        if (deleteOnClose)
            delete this; // the destructor destroys the window
        else
            DestroyWindow();
    }
    LRESULT OnThrowArchive(WPARAM, LPARAM) { AfxThrowArchiveException(CArchiveException::badSchema); }
    LRESULT OnThrowStd(WPARAM, LPARAM) { throw std::runtime_error("the drive went away"); }
    LRESULT OnPing(WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam * 2); }

protected:
    void PostNcDestroy() override
    {
        // An object on the stack has no flag set and must not be deleted here. With deleteOnClose
        // the handler does the deleting, so a second delete is kept out.
        if (!deleteOnClose && deleted)
            delete this;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
ON_WM_CREATE()
ON_WM_HSCROLL()
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_CLOSE()
ON_MESSAGE(kThrowArchive, OnThrowArchive)
ON_MESSAGE(kThrowStd, OnThrowStd)
ON_MESSAGE(kPing, OnPing)
END_MESSAGE_MAP()

BOOL CreateProbe(CWnd& wnd)
{
    // WS_OVERLAPPEDWINDOW does not include WS_VISIBLE, so the window exists without being shown.
    return wnd.CreateEx(0, nullptr, "Probe", WS_OVERLAPPEDWINDOW, 10, 10, 200, 150, nullptr, nullptr);
}

TEST(Window, HandlersGetTheirTypedArguments)
{
    CProbeWnd wnd;
    ASSERT_TRUE(CreateProbe(wnd));
    EXPECT_TRUE(wnd.created) << "WM_CREATE reaches the object of a window being created";
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);

    // Positions are signed: a thumb dragged below a range that starts under zero.
    wnd.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>(-2)), 0);
    EXPECT_EQ(wnd.scrollCode, UINT(SB_THUMBTRACK));
    EXPECT_EQ(wnd.scrollPos, -2);
    // An lParam of 0 means the window's own scroll bar and not a control, so null has to replace
    // the dummy value.
    EXPECT_EQ(wnd.scrollBar, nullptr);
    wnd.SendMessage(WM_TIMER, 77, 0);
    EXPECT_EQ(wnd.timer, 77u);
    // The x of -3 travels as 0xFFFD in the low word and must come back signed.
    wnd.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(static_cast<WORD>(-3), 40));
    EXPECT_EQ(wnd.click, CPoint(-3, 40));
    EXPECT_EQ(wnd.SendMessage(kPing, 21), 42);
    // What the map does not name goes to the window's own procedure.
    wnd.SetWindowText("Renamed");
    EXPECT_STREQ(wnd.GetWindowText(), "Renamed");
}

TEST(Window, GoesAwayUnderItsOwnHandler)
{
    for (const bool deleteInHandler : {false, true}) {
        SCOPED_TRACE(deleteInHandler ? "delete this in the handler" : "DestroyWindow, then PostNcDestroy deletes");
        bool deleted = false;
        auto* wnd = new CProbeWnd;
        wnd->deleted = &deleted;
        wnd->deleteOnClose = deleteInHandler;
        ASSERT_TRUE(CreateProbe(*wnd));
        // Copied because the object, and m_hWnd with it, is gone once WM_CLOSE has been handled.
        const HWND hWnd = wnd->m_hWnd;
        ::SendMessageA(hWnd, WM_CLOSE, 0, 0);
        EXPECT_TRUE(deleted);
        EXPECT_FALSE(::IsWindow(hWnd));
        EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
    }
}

TEST(Window, DeletingTheObjectDestroysTheWindowWithoutDispatch)
{
    HWND hWnd = nullptr;
    {
        CProbeWnd wnd;
        ASSERT_TRUE(CreateProbe(wnd));
        // Kept outside the block, as the closing brace runs the destructor that has to destroy the
        // window.
        hWnd = wnd.m_hWnd;
    }
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
}

TEST(Window, AnExceptionInAHandlerIsShownAndTheWindowGoesOn)
{
    CProbeWnd wnd;
    ASSERT_TRUE(CreateProbe(wnd));
    // Has to be in place before the throwing messages are sent, since a message box would
    // otherwise wait for a user.
    testkit::MessageBoxAnswerer answerer(IDOK);
    // A handler left by an exception has no result of its own, so the sender gets 0.
    EXPECT_EQ(wnd.SendMessage(kThrowArchive), 0);
    EXPECT_EQ(wnd.SendMessage(kThrowStd), 0);
    EXPECT_EQ(wnd.SendMessage(kPing, 5), 10) << "the window still handles messages";
    const auto seen = answerer.Seen();
    // Stops the test here when the count is wrong, because the next lines index both entries.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0].text.find("unsupported version"), std::string::npos) << seen[0].text;
    EXPECT_NE(seen[1].text.find("the drive went away"), std::string::npos) << seen[1].text;
}

// A button that handles its own click; its parent must not see it.
class CSelfClickingButton : public CWnd {
public:
    int clicks = 0;
    void OnClicked() { ++clicks; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSelfClickingButton, CWnd)
ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

class CParentWnd : public CWnd {
public:
    int ownClicks = 0;
    int otherClicks = 0;
    void OnOwn() { ++ownClicks; }
    void OnOther() { ++otherClicks; }
    DECLARE_MESSAGE_MAP()
};
// Id 11 has an entry too, so a count of 0 for it proves that the reflection held the click back,
// not that a handler was lacking.
BEGIN_MESSAGE_MAP(CParentWnd, CWnd)
ON_BN_CLICKED(11, OnOwn)
ON_BN_CLICKED(12, OnOther)
END_MESSAGE_MAP()

TEST(Window, NotificationsAreReflectedToTheirControlFirst)
{
    CParentWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
    CSelfClickingButton own;
    ASSERT_TRUE(own.Create("BUTTON", "Own", WS_VISIBLE | BS_PUSHBUTTON, CRect(5, 5, 80, 30), &parent, 11));
    // Made with the plain Win32 call, so no object of the library belongs to it. There is nothing
    // to reflect its click to, and the parent's entry for id 12 takes it.
    const HWND other = ::CreateWindowA("BUTTON", "Other", WS_CHILD | WS_VISIBLE, 90, 5, 80, 25, parent.m_hWnd,
        reinterpret_cast<HMENU>(12), nullptr, nullptr);
    // BM_CLICK makes the button send BN_CLICKED to its parent before the call returns, so the
    // counters can be checked straight away.
    own.SendMessage(BM_CLICK);
    ::SendMessageA(other, BM_CLICK, 0, 0);
    EXPECT_EQ(own.clicks, 1);
    EXPECT_EQ(parent.ownClicks, 0);
    EXPECT_EQ(parent.otherClicks, 1);
    // A window without an object of its own gets a temporary one.
    CWnd* temporary = CWnd::FromHandle(other);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->m_hWnd, other);
    EXPECT_EQ(temporary->GetDlgCtrlID(), 12);
    // Asking for the temporary object must not have entered the window among the permanent ones.
    EXPECT_EQ(CWnd::FromHandlePermanent(other), nullptr);
}

} // namespace
