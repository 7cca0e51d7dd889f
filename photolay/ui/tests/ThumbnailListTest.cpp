// The thumbnail list's keys, pressed on a real list of ten items in four columns whose window is
// exactly two rows high: what each key selects and how far it scrolls, what a Shift-drag selects, and
// how far a dragged image scrolls the list.
#include "ui/CImgList.h"
#include "ui/CLayoutApp.h"

#include <classlib/CFrameWnd.h>

#include <gtest/gtest.h>

namespace {

constexpr int kCell = 60, kRow = kCell + 4;

struct Press {
    UINT key;
    bool shift;
    int first, last; // the selection afterwards
    int scrolledRows; // rows scrolled down from the top afterwards
};

struct KeyCase {
    const char* name;
    int start; // the single item selected first
    std::vector<Press> presses;
};

void SetShift(bool down)
{
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

} // namespace

TEST(ThumbnailList, SelectsByKeyAndShiftDragAndScrollsForADrop)
{
    CLayoutApp app;
    auto* frame = new CFrameWnd;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CImgList);
    ASSERT_TRUE(
        frame->Create(nullptr, "Keys", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, nullptr, 0, &context));
    frame->InitialUpdateFrame(nullptr, TRUE);
    auto* list = dynamic_cast<CImgList*>(frame->GetActiveView());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->SetItems(10, kCell, 0));
    // A client area 280 wide (four columns with or without a scroll bar) and two rows high.
    for (int round = 0; round < 3; ++round) {
        CRect window, client;
        frame->GetWindowRect(&window);
        list->GetClientRect(&client);
        frame->MoveWindow(window.left, window.top, window.Width() + 280 - client.Width(),
            window.Height() + 2 * kRow - client.Height());
    }
    CRect client;
    list->GetClientRect(&client);
    ASSERT_EQ(client.Height(), 2 * kRow);
    ASSERT_EQ(list->Columns(), 4);
    frame->SetForegroundWindow();
    list->SetFocus();
    ASSERT_TRUE(list->HasFocus());

    const KeyCase cases[] = {
        {"page down to the last visible item, then a page on; page up likewise", 1,
            {{VK_NEXT, false, 8, 8, 0}, {VK_NEXT, false, 10, 10, 1}, {VK_PRIOR, false, 5, 5, 1},
                {VK_PRIOR, false, 1, 1, 0}, {VK_PRIOR, false, 1, 1, 0}}},
        {"up in the top row and down in the bottom row stay", 3,
            {{VK_UP, false, 3, 3, 0}, {VK_DOWN, false, 7, 7, 0}, {VK_DOWN, false, 10, 10, 1},
                {VK_DOWN, false, 10, 10, 1}, {VK_LEFT, false, 9, 9, 1}, {VK_DOWN, false, 9, 9, 1}}},
        {"shift moves the end away from the anchor, never past it", 3,
            {{VK_RIGHT, true, 3, 4, 0}, {VK_RIGHT, true, 3, 5, 0}, {VK_LEFT, true, 3, 4, 0}, {VK_UP, true, 3, 3, 0},
                {VK_UP, true, 1, 3, 0}, {VK_DOWN, true, 3, 3, 0}, {VK_DOWN, true, 3, 7, 0}, {VK_PRIOR, true, 3, 3, 0}}},
        {"left collapses a range at item 1", 1, {{VK_RIGHT, true, 1, 2, 0}, {VK_LEFT, false, 1, 1, 0}}},
        {"shift with home and end spans to the anchor", 6,
            {{VK_END, true, 6, 10, 1}, {VK_HOME, true, 1, 6, 0}, {VK_END, false, 10, 10, 1},
                {VK_HOME, false, 1, 1, 0}}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        list->SendMessage(UM_SELECTITEM, 1);
        list->SendMessage(UM_SELECTITEM, WPARAM(c.start));
        int step = 0;
        for (const Press& p : c.presses) {
            SCOPED_TRACE("press " + std::to_string(++step));
            SetShift(p.shift);
            list->SendMessage(WM_KEYDOWN, p.key, 0);
            SetShift(false);
            int first = 0, last = 0;
            list->GetSelection(first, last);
            EXPECT_EQ(first, p.first);
            EXPECT_EQ(last, p.last);
            EXPECT_EQ(list->GetScrollPosition().y, p.scrolledRows * kRow);
        }
    }

    // Shift and a drag of the mouse move an end of the range to the item under the pointer, the end
    // nearer to it, and a pointer below the window scrolls the list.
    list->ScrollToPosition(CPoint(0, 0));
    list->SendMessage(UM_SELECTITEM, 3);
    auto at = [&](CPoint p) { return MAKELPARAM(p.x, p.y); };
    list->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, at(list->CellRect(6).CenterPoint()));
    struct Extend {
        CPoint pointer;
        int first, last, scrolledRows;
    } const extends[] = {
        {list->CellRect(1).CenterPoint(), 1, 6, 0},
        {list->CellRect(4).CenterPoint(), 1, 4, 0},
        {list->CellRect(2).CenterPoint(), 2, 4, 0},
        {CPoint(list->CellRect(1).CenterPoint().x, 2 * kRow + 10), 2, 9, 1},
    };
    for (const Extend& e : extends) {
        SCOPED_TRACE("pointer at " + std::to_string(e.pointer.x) + ", " + std::to_string(e.pointer.y));
        list->SendMessage(WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, at(e.pointer));
        list->SendMessage(WM_TIMER, 5, 0);
        int first = 0, last = 0;
        list->GetSelection(first, last);
        EXPECT_EQ(first, e.first);
        EXPECT_EQ(last, e.last);
        EXPECT_EQ(list->GetScrollPosition().y, e.scrolledRows * kRow);
    }
    list->SendMessage(WM_LBUTTONUP, 0, at(extends[3].pointer));

    // A dragged image scrolls the list only once it would drop at the front or the end, by a row
    // for every 20 pixels it has gone past the pane's edge.
    const CSize image(kCell, kCell);
    struct DropCase {
        int scrolledRows, imageTop, rows;
    } const drops[] = {
        {0, -kCell - 20, 0}, // above the top with nothing scrolled
        {0, 100, 0}, // across the bottom edge: it would drop inside
        {0, 2 * kRow + 45, 3}, // below the pane
        {1, -kCell - 20, -2}, // above the top, scrolled down
        {1, 2 * kRow + 45, 0}, // below the pane, nothing more to show
    };
    for (const DropCase& d : drops) {
        SCOPED_TRACE("image top " + std::to_string(d.imageTop) + ", scrolled " + std::to_string(d.scrolledRows));
        list->ScrollToPosition(CPoint(0, d.scrolledRows * kRow));
        EXPECT_EQ(list->GetDropScroll(CPoint(0, d.imageTop), image), d.rows);
    }
    frame->DestroyWindow();
}
