// The message filter, tried on a real window's queue. OLE does not consult the filter for every
// message while a call waits under every system, so the filter's members are called directly.
#include <classlib/AfxOle.h>
#include <classlib/COleMessageFilter.h>

#include <gtest/gtest.h>
#include <ole2.h>
#include <vector>

namespace {

std::vector<UINT> g_dispatched;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT || message == WM_APP || message == WM_LBUTTONDOWN)
        g_dispatched.push_back(message);
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class FilterTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AfxOleInit());
        WNDCLASSA wc {};
        wc.lpfnWndProc = RecordingProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "FilterTestWindow";
        RegisterClassA(&wc);
        hwnd = CreateWindowA("FilterTestWindow", "filter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
            nullptr, wc.hInstance, nullptr);
        ASSERT_NE(hwnd, nullptr);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        g_dispatched.clear();
    }
    void TearDown() override { DestroyWindow(hwnd); }

    bool Queued(UINT message)
    {
        MSG msg;
        return PeekMessageA(&msg, hwnd, message, message, PM_NOREMOVE) != 0;
    }

    HWND hwnd = nullptr;
};

TEST_F(FilterTest, SignificantMessagesAreUserInput)
{
    COleMessageFilter filter;
    struct Case {
        UINT message;
        BOOL significant;
    } cases[]
        = {{WM_KEYDOWN, TRUE}, {WM_CHAR, TRUE}, {WM_SYSKEYDOWN, TRUE}, {WM_LBUTTONDOWN, TRUE}, {WM_MOUSEMOVE, TRUE},
            {WM_NCLBUTTONDOWN, TRUE}, {WM_PAINT, FALSE}, {WM_TIMER, FALSE}, {WM_ACTIVATE, FALSE}, {WM_APP, FALSE}};
    for (const Case& c : cases) {
        MSG msg {hwnd, c.message, 0, 0, 0, {0, 0}};
        EXPECT_EQ(filter.IsSignificantMessage(&msg), c.significant) << c.message;
    }
}

TEST_F(FilterTest, PaintRunsWhileInputAndOtherMessagesWait)
{
    COleMessageFilter filter;
    InvalidateRect(hwnd, nullptr, TRUE);
    PostMessageA(hwnd, WM_LBUTTONDOWN, 0, 0);
    PostMessageA(hwnd, WM_APP, 0, 0);
    EXPECT_EQ(filter.MessagePending(nullptr, 100, PENDINGTYPE_TOPLEVEL), static_cast<DWORD>(PENDINGMSG_WAITNOPROCESS));
    EXPECT_EQ(g_dispatched, std::vector<UINT> {WM_PAINT});
    EXPECT_TRUE(Queued(WM_LBUTTONDOWN));
    EXPECT_TRUE(Queued(WM_APP));
}

// A program's own filter, as one that keeps its windows painted and drops timers would be.
class DroppingFilter : public COleMessageFilter {
public:
    BOOL OnMessagePending(const MSG* pMsg) override
    {
        if (pMsg->message != WM_TIMER && pMsg->message != WM_APP)
            return COleMessageFilter::OnMessagePending(pMsg);
        MSG msg;
        PeekMessageA(&msg, pMsg->hwnd, pMsg->message, pMsg->message, PM_REMOVE | PM_NOYIELD);
        if (pMsg->message == WM_APP)
            DispatchMessageA(&msg);
        return TRUE;
    }
};

TEST_F(FilterTest, ADerivedFilterDecidesAndStopsAtTheFirstKeptMessage)
{
    DroppingFilter filter;
    PostMessageA(hwnd, WM_TIMER, 1, 0);
    PostMessageA(hwnd, WM_APP, 0, 0);
    PostMessageA(hwnd, WM_LBUTTONDOWN, 0, 0);
    PostMessageA(hwnd, WM_APP, 0, 0);
    filter.MessagePending(nullptr, 100, PENDINGTYPE_TOPLEVEL);
    // The timer is gone undispatched, the first WM_APP ran, the click and what follows it wait.
    EXPECT_EQ(g_dispatched, std::vector<UINT> {WM_APP});
    EXPECT_FALSE(Queued(WM_TIMER));
    EXPECT_TRUE(Queued(WM_LBUTTONDOWN));
    EXPECT_TRUE(Queued(WM_APP));
}

TEST_F(FilterTest, AfxOleInitInstallsAReplaceableFilter)
{
    auto* own = new DroppingFilter;
    EXPECT_TRUE(AfxOleSetMessageFilter(own));
    // OLE holds our filter's interface now: registering another hands ours back as the previous one.
    IMessageFilter* previous = nullptr;
    ASSERT_EQ(CoRegisterMessageFilter(nullptr, &previous), S_OK);
    EXPECT_EQ(previous, own->GetInterface());
    CoRegisterMessageFilter(previous, nullptr);

    EXPECT_TRUE(AfxOleSetMessageFilter(new COleMessageFilter));
}

TEST_F(FilterTest, TheAppLockCountsAndNeverGoesNegative)
{
    EXPECT_TRUE(AfxOleCanExitApp());
    AfxOleLockApp();
    AfxOleLockApp();
    AfxOleUnlockApp();
    EXPECT_FALSE(AfxOleCanExitApp());
    AfxOleUnlockApp();
    EXPECT_TRUE(AfxOleCanExitApp());
    AfxOleUnlockApp();
    AfxOleLockApp();
    EXPECT_FALSE(AfxOleCanExitApp());
    AfxOleUnlockApp();
    EXPECT_TRUE(AfxOleCanExitApp());
}

TEST_F(FilterTest, RejectedCallsAreRetriedUntilTheTimeout)
{
    COleMessageFilter filter;
    EXPECT_EQ(filter.RetryRejectedCall(nullptr, 0, SERVERCALL_RETRYLATER), 100u);
    EXPECT_EQ(filter.RetryRejectedCall(nullptr, filter.m_nRetryTimeout, SERVERCALL_RETRYLATER), static_cast<DWORD>(-1));
    EXPECT_EQ(filter.RetryRejectedCall(nullptr, 0, SERVERCALL_REJECTED), static_cast<DWORD>(-1));
    EXPECT_EQ(
        filter.HandleInComingCall(CALLTYPE_TOPLEVEL, nullptr, 0, nullptr), static_cast<DWORD>(SERVERCALL_ISHANDLED));
}

} // namespace
