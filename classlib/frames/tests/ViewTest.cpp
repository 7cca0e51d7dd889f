// Views in a frame of this process: a scroll view past 16-bit positions, a static splitter whose bar
// the mouse moves, and printing into a metafile, the way a program without a printer does.
#include <windows.h>

#include <classlib/CComboBox.h>
#include <classlib/CStatic.h>
#include <classlib/core.h>
#include <classlib/frames.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kRowHeight = 140;
// 250 rows of 140 pixels make 35000, more than the 32767 a signed 16-bit position can hold.
constexpr int kRows = 250;

// 250 rows of 140 pixels, printed 12 items a page until the items run out.
class CRowsView : public CScrollView {
    DECLARE_DYNCREATE(CRowsView)
public:
    // The printing test sets this before each run; at 12 a page, 30 items need three pages.
    int items = 30;
    // The page numbers in the order OnPrint received them. The test clears the list between runs.
    std::vector<UINT> pagesPrinted;
    RECT lastPage {};
    void OnInitialUpdate() override
    {
        // After the whole size come the page step, three rows (420 pixels), and the line step, one
        // row (140). The scroll test counts on both steps.
        SetScrollSizes(MM_TEXT, CSize(300, kRows * kRowHeight), CSize(300, 3 * kRowHeight), CSize(30, kRowHeight));
    }
    void OnDraw(CDC* pDC) override { pDC->TextOut(0, 0, CString("rows")); }
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override
    {
        // Without a page count the base class would print one page: the view decides itself.
        const BOOL going = pInfo ? pInfo->m_bContinuePrinting : TRUE;
        // The flag was read before this call, because the base class may overwrite it.
        CScrollView::OnPrepareDC(pDC, pInfo);
        // Without a CPrintInfo the view is being prepared for the screen, and there is no page to
        // decide about.
        if (!pInfo)
            return;
        // A page is printed if at least one item falls on it. With 30 items page 3 starts at item
        // 24 and goes ahead, while page 4 would start at 36 and ends the job. With 24 items page 3
        // is already refused, so a full last page brings no blank one after it. Keeping going in
        // the condition means a stop asked for earlier stays a stop.
        pInfo->m_bContinuePrinting = going && (pInfo->m_nCurPage - 1) * 12 < static_cast<UINT>(items);
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        pagesPrinted.push_back(pInfo->m_nCurPage);
        lastPage = pInfo->m_rectDraw;
        EXPECT_GT(pInfo->m_rectDraw.right, 0);
        pDC->Rectangle(10, 10, 100, 100);
    }
};
IMPLEMENT_DYNCREATE(CRowsView, CScrollView)

class CPlainPane : public CWnd {
    DECLARE_DYNCREATE(CPlainPane)
};
IMPLEMENT_DYNCREATE(CPlainPane, CWnd)

class CTestFrame : public CFrameWnd {
public:
    CSplitterWnd splitter;
    // Has to be set before Create, since OnCreateClient reads it while the window is being made.
    bool split = false;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override
    {
        // The base class makes the single view from the class named in pContext.
        if (!split)
            return CFrameWnd::OnCreateClient(lpcs, pContext);
        // The 1 by 2 grid must exist before its panes can be made, and the first failure ends the
        // chain and is returned. The left pane asks for 400 pixels; the right one ends up with
        // what the bar and the left pane leave over.
        return splitter.CreateStatic(this, 1, 2)
            && splitter.CreateView(0, 0, RUNTIME_CLASS(CPlainPane), CSize(400, 300), pContext)
            && splitter.CreateView(0, 1, RUNTIME_CLASS(CPlainPane), CSize(200, 300), pContext);
    }
};

// Makes a visible frame holding either one CRowsView or the two-pane splitter. The tests end it
// with DestroyWindow and do not delete the pointer themselves.
CTestFrame* MakeFrame(bool split)
{
    auto* frame = new CTestFrame;
    frame->split = split;
    CCreateContext context;
    context.m_pNewViewClass = split ? nullptr : RUNTIME_CLASS(CRowsView);
    // EXPECT_TRUE and not ASSERT_TRUE, because the ASSERT macros return without a value and this
    // function has to return the frame.
    EXPECT_TRUE(frame->Create(
        nullptr, "Views", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 480), nullptr, nullptr, 0, &context));
    // This brings about OnInitialUpdate, where CRowsView sets its scroll sizes. Without it the
    // view would have no range to scroll in.
    frame->InitialUpdateFrame(nullptr, TRUE);
    return frame;
}

TEST(Views, AScrollViewScrollsPastSixteenBitPositions)
{
    CTestFrame* frame = MakeFrame(false);
    auto* view = dynamic_cast<CRowsView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    // Row 240 lies at 33600, already past the 16-bit limit before any scroll message is sent.
    view->ScrollToPosition(CPoint(0, 240 * kRowHeight));
    EXPECT_EQ(view->GetScrollPosition().y, 240 * kRowHeight);
    EXPECT_GT(view->GetScrollPosition().y, 32767);
    // A page is three rows, so 33600 goes to 34020, which is row 243; the line up below takes it
    // back 140 to row 242.
    view->SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_EQ(view->GetScrollPosition().y, 243 * kRowHeight);
    view->SendMessage(WM_VSCROLL, SB_LINEUP);
    EXPECT_EQ(view->GetScrollPosition().y, 242 * kRowHeight);
    view->SendMessage(WM_VSCROLL, SB_BOTTOM);
    CRect client;
    view->GetClientRect(client);
    // The lowest position puts the end of the document at the lower edge of the window, so it is
    // 35000 less the client height.
    EXPECT_EQ(view->GetScrollPosition().y, kRows * kRowHeight - client.Height());
    // Drawing happens in document coordinates.
    CClientDC dc(view);
    // The viewport origin moves by the negative scroll position, which lets OnDraw use document
    // coordinates without knowing how far the view is scrolled.
    view->OnPrepareDC(&dc, nullptr);
    POINT origin {};
    GetViewportOrgEx(dc, &origin);
    EXPECT_EQ(origin.y, -(kRows * kRowHeight - client.Height()));
    frame->DestroyWindow();
}

TEST(Views, PrintingIntoAMetafileEndsWhenTheItemsDo)
{
    CTestFrame* frame = MakeFrame(false);
    auto* view = dynamic_cast<CRowsView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    // A last page partly filled, a last page exactly full, and a single item: 3, 2 and 1 pages.
    for (const int items : {30, 24, 1}) {
        view->items = items;
        view->pagesPrinted.clear();
        // A null window gives the device context of the screen, which serves as the reference
        // device for the metafile.
        CClientDC screen(nullptr);
        CDC metafile;
        ASSERT_TRUE(metafile.Attach(CreateEnhMetaFileA(screen, nullptr, nullptr, nullptr)));
        CPrintInfo info;
        const UINT pages = view->PrintPages(&metafile, &info, FALSE);
        // Detach takes the handle from the CDC, so its destructor has nothing left to delete.
        // Closing the metafile context gives a metafile handle, and that is what DeleteEnhMetaFile
        // frees.
        DeleteEnhMetaFile(CloseEnhMetaFile(metafile.Detach()));
        // Division rounding up: 41 / 12 is 3, 35 / 12 is 2 and 12 / 12 is 1.
        const UINT expected = static_cast<UINT>((items + 11) / 12);
        EXPECT_EQ(pages, expected) << items;
        // Stops the test on a wrong count, since back() on an empty vector is undefined.
        ASSERT_EQ(view->pagesPrinted.size(), expected);
        EXPECT_EQ(view->pagesPrinted.back(), expected);
        EXPECT_EQ(view->lastPage.right, 2550) << "the fallback page";
    }
    // A page of the caller's own size.
    CClientDC screen(nullptr);
    CDC metafile;
    ASSERT_TRUE(metafile.Attach(CreateEnhMetaFileA(screen, nullptr, nullptr, nullptr)));
    CPrintInfo info;
    ::SetRect(&info.m_rectDraw, 0, 0, 900, 700);
    // The view still has 1 item from the last round of the loop, so one page is printed and
    // lastPage describes it.
    view->PrintPages(&metafile, &info, FALSE);
    DeleteEnhMetaFile(CloseEnhMetaFile(metafile.Detach()));
    EXPECT_EQ(view->lastPage.right, 900);
    EXPECT_EQ(view->lastPage.bottom, 700);
    frame->DestroyWindow();
}

TEST(Views, AStaticSplitterSharesItsWidthAndFollowsItsBar)
{
    CTestFrame* frame = MakeFrame(true);
    CWnd* left = frame->splitter.GetPane(0, 0);
    CWnd* right = frame->splitter.GetPane(0, 1);
    ASSERT_TRUE(left && right);
    // Pane ids count on from AFX_IDW_PANE_FIRST, and the pane in row 0, column 1 has the next one.
    EXPECT_EQ(right->GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST) + 1);
    CRect whole, l, r;
    frame->splitter.GetClientRect(whole);
    // These rectangles are in screen coordinates. Only widths and distances are compared, so they
    // need no conversion.
    left->GetWindowRect(l);
    right->GetWindowRect(r);
    EXPECT_EQ(l.Width(), 400);
    EXPECT_EQ(r.left - l.right, frame->splitter.m_cxSplitter);
    EXPECT_EQ(l.Width() + r.Width() + frame->splitter.m_cxSplitter, whole.Width());
    // Dragging the bar 100 pixels to the left.
    const int barX = 400 + 2;
    // The bar begins where the 400-pixel left pane ends, so x = 402 takes hold of it 2 pixels in.
    // Released at 302, it keeps that offset and leaves the left pane 300 wide, not 302.
    // SendMessage returns once each message is handled, so the test needs no message loop.
    frame->splitter.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(barX, 50));
    frame->splitter.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(barX - 100, 50));
    frame->splitter.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(barX - 100, 50));
    left->GetWindowRect(l);
    right->GetWindowRect(r);
    EXPECT_EQ(l.Width(), 300) << "the bar keeps the place where it was taken";
    EXPECT_EQ(l.Width() + r.Width() + frame->splitter.m_cxSplitter, whole.Width());
    frame->DestroyWindow();
}

// A bar of a program's own: a plain child window that the frame finds, 30 pixels high.
class CInfoBar : public CControlBar {
public:
    int updates = 0;
    // The width is far more than the 640-pixel frame has; the height is what the test measures.
    CSize CalcFixedLayout(BOOL, BOOL) override { return CSize(32767, 30); }
    // Counts the update rounds that reach the bar; the test sends one and expects one.
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override { ++updates; }
};

class CComboFrame : public CFrameWnd {
public:
    CToolBar toolBar;
    CComboBox combo;
    CInfoBar info;
    UINT comboCommands = 0;
    void OnComboChange() { ++comboCommands; }
    DECLARE_MESSAGE_MAP()
};
// The id 1072 has to match the one the combo box is created with.
BEGIN_MESSAGE_MAP(CComboFrame, CFrameWnd)
ON_CBN_SELCHANGE(1072, OnComboChange)
END_MESSAGE_MAP()

TEST(Views, AToolBarHostsAComboBoxAndAProgramsOwnBarTakesItsPlace)
{
    auto* frame = new CComboFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 480)));
    static const UINT buttons[] = {ID_FILE_NEW, ID_SEPARATOR, ID_FILE_SAVE};
    ASSERT_TRUE(frame->toolBar.Create(frame));
    ASSERT_TRUE(frame->toolBar.SetButtons(buttons, 3));
    CRect place;
    // Item 1 is the separator, whose place in the row the combo box takes over.
    frame->toolBar.GetItemRect(1, place);
    // The height of a drop-down combo box includes its list, so the rectangle is made 120 high to
    // give the list room.
    place.bottom = place.top + 120;
    // The parent is the tool bar, so the notification goes to the bar first while its handler is
    // in the frame.
    ASSERT_TRUE(frame->combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, place, &frame->toolBar, 1072));
    frame->combo.AddString("D:");
    frame->combo.AddString("E:");
    // The combo box's notification passes the bar on its way to the frame.
    frame->toolBar.SendMessage(
        WM_COMMAND, MAKEWPARAM(1072, CBN_SELCHANGE), reinterpret_cast<LPARAM>(frame->combo.m_hWnd));
    EXPECT_EQ(frame->comboCommands, 1u);

    // CreateEx is given window styles alone, so the side the bar belongs to is set here, before
    // RecalcLayout places it.
    frame->info.m_dwStyle = CBRS_ALIGN_BOTTOM;
    // For a child window the menu argument carries the control id. The size is zero because the
    // layout decides it.
    ASSERT_TRUE(frame->info.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, frame->m_hWnd,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(59500))));
    frame->RecalcLayout();
    CRect client, bar;
    frame->GetClientRect(client);
    frame->info.GetWindowRect(bar);
    // The bar's rectangle is in screen coordinates and must be brought into the frame's before it
    // is compared with the client area.
    frame->ScreenToClient(bar);
    EXPECT_EQ(bar.bottom, client.bottom);
    EXPECT_EQ(bar.Height(), 30);
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_EQ(frame->info.updates, 1);
    frame->DestroyWindow();
}

// A window of a registered class of the program's own, counting what reaches its object.
class CCountingWnd : public CWnd {
public:
    int created = 0, destroyed = 0;
    int OnCreate(LPCREATESTRUCT)
    {
        // Returning 0 lets creation go on; -1 would make it fail.
        ++created;
        return 0;
    }
    void OnDestroy()
    {
        ++destroyed;
        CWnd::OnDestroy();
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCountingWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

TEST(Views, AToolBarOfManyButtonsKeepsOneRowAndRegisteredClassesAreShared)
{
    auto* frame = new CComboFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 480)));
    // Seventeen places, made without widening the bar first: one row of buttons, as long as they are.
    std::vector<UINT> buttons(17, ID_FILE_NEW);
    // Six of the seventeen places become separators, which leaves eleven buttons.
    for (int i : {3, 5, 7, 11, 13, 16})
        buttons[static_cast<size_t>(i)] = ID_SEPARATOR;
    ASSERT_TRUE(frame->toolBar.Create(frame));
    ASSERT_TRUE(frame->toolBar.SetButtons(buttons.data(), 17));
    CRect first, last;
    frame->toolBar.GetItemRect(0, first);
    frame->toolBar.GetItemRect(16, last);
    // Equal tops for the first and last item mean that the row did not wrap.
    EXPECT_EQ(last.top, first.top);
    // All eleven buttons come before the last place, so it must start beyond 11 * 16 = 176 pixels.
    EXPECT_GT(last.left, 11 * 16);
    EXPECT_LE(frame->toolBar.CalcFixedLayout(FALSE, TRUE).cy, 22 + 2 + 2);

    const HCURSOR arrow = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    const LPCSTR name = AfxRegisterWndClass(CS_SAVEBITS, arrow);
    ASSERT_NE(name, nullptr);
    // Compares pointers: asking again with the same style and cursor must hand back the very same
    // name.
    EXPECT_EQ(AfxRegisterWndClass(CS_SAVEBITS, arrow), name);
    // Compares the characters, because two different pointers could still hold equal names.
    EXPECT_NE(std::string(AfxRegisterWndClass(CS_HREDRAW, arrow)), std::string(name));
    CCountingWnd popup;
    ASSERT_TRUE(popup.CreateEx(0, name, nullptr, WS_POPUP, 0, 0, 50, 20, frame->m_hWnd, nullptr));
    // WM_CREATE arrives while CreateEx is still running, so the object must be tied to its window
    // before that call returns.
    EXPECT_EQ(popup.created, 1);
    EXPECT_EQ(static_cast<UINT>(::GetClassLongA(popup.m_hWnd, GCL_STYLE)), UINT(CS_SAVEBITS));
    // Destroyed while the popup object still exists, so that its OnDestroy can count the message.
    popup.DestroyWindow();
    EXPECT_EQ(popup.destroyed, 1);
    frame->DestroyWindow();
}

// Help asked for, instead of starting the help program.
class CHelpFrame : public CFrameWnd {
public:
    std::vector<std::pair<DWORD_PTR, UINT>> helps;
    void WinHelp(DWORD_PTR dwData, UINT nCmd) override { helps.emplace_back(dwData, nCmd); }
};

TEST(Views, TipsComeFromTheCommandStringAndShiftF1AsksHelpForWhatIsClicked)
{
    auto* frame = new CHelpFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Help", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
    NMTTDISPINFOA tip = {};
    tip.hdr.code = TTN_NEEDTEXTA;
    // A tool tip asks for its text with the command id in idFrom; the answer is read from
    // lpszText.
    tip.hdr.idFrom = 32771;
    frame->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
    EXPECT_STREQ(tip.lpszText, "Append");

    CStatic label;
    // The label covers 10 to 110 across and 10 to 40 down, so the click at (20, 20) falls on it.
    ASSERT_TRUE(label.Create("label", WS_VISIBLE, CRect(10, 10, 110, 40), frame, 1234));
    frame->SendMessage(WM_COMMAND, ID_CONTEXT_HELP);
    EXPECT_TRUE(frame->m_bHelpMode);
    MSG click = {};
    // The message names the frame, not the label, so the window asked about has to be found from
    // the point.
    click.hwnd = frame->m_hWnd;
    click.message = WM_LBUTTONDOWN;
    POINT at = {20, 20};
    ::ClientToScreen(frame->m_hWnd, &at);
    // The point in a MSG is in screen coordinates, hence the conversion above.
    click.pt = at;
    // TRUE means the click was used up here and should not be dispatched further.
    EXPECT_TRUE(frame->PreTranslateMessage(&click));
    EXPECT_FALSE(frame->m_bHelpMode);
    ASSERT_EQ(frame->helps.size(), 1u);
    // The label's id plus 0x10000: 1234 becomes 66770.
    EXPECT_EQ(frame->helps[0], std::make_pair(DWORD_PTR(0x10000 + 1234), UINT(HELP_CONTEXT)));
    // Escape leaves the mode without asking.
    frame->SendMessage(WM_COMMAND, ID_CONTEXT_HELP);
    MSG escape = {};
    escape.hwnd = frame->m_hWnd;
    escape.message = WM_KEYDOWN;
    escape.wParam = VK_ESCAPE;
    EXPECT_TRUE(frame->PreTranslateMessage(&escape));
    EXPECT_FALSE(frame->m_bHelpMode);
    // Still the one request from the click, so Escape added none.
    EXPECT_EQ(frame->helps.size(), 1u);
    frame->DestroyWindow();
}

} // namespace
