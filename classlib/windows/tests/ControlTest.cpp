// The control classes: their members against real controls, owner-draw and colour messages that reach
// the control before its parent, and scroll messages that name the control's own object.
#include <windows.h>

#include <classlib/Controls.h>
#include <classlib/core.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs the control wrappers against real windows. The fixture gives each test a visible CPanel,
// and the test creates its controls as children of that panel. CNumberList and CRedLabel answer
// owner-draw and colour messages themselves, while the panel records the ones that reach it, so a
// test can tell which side did the work. The scroll and colour messages are sent rather than
// posted, so the recorded values can be read on the next line.
enum { IDC_COMBO = 10, IDC_LIST, IDC_PLAIN, IDC_OWN, IDC_SLIDER, IDC_REPORT, IDC_TREE, IDC_SPIN, IDC_PROGRESS };

// Items without strings, ordered by their data and drawn by the list itself.
class CNumberList : public CListBox {
public:
    int drawn = 0;
    std::vector<int> compared;
    // The sign of the difference sets the order: 10 against 30 gives -20, so 10 goes first. The
    // values live in the item data because the items have no text to compare.
    int CompareItem(LPCOMPAREITEMSTRUCT c) override
    {
        compared.push_back(static_cast<int>(c->itemData1));
        return static_cast<int>(c->itemData1) - static_cast<int>(c->itemData2);
    }
    // A list with items of one fixed height is measured once, while its window is being created,
    // so this already runs inside Create.
    void MeasureItem(LPMEASUREITEMSTRUCT m) override { m->itemHeight = 16; }
    void DrawItem(LPDRAWITEMSTRUCT) override { ++drawn; }
};

// Picks its own colours; the parent's handler never sees it.
class CRedLabel : public CStatic {
public:
    // The brush is a member because the system paints with the returned handle after the handler
    // has ended. A local brush would be gone by then.
    CBrush brush {RGB(255, 0, 0)};
    // 99 is no CTLCOLOR_ value, so finding it here means the handler never ran.
    UINT kind = 99;
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor)
    {
        kind = nCtlColor;
        pDC->SetTextColor(RGB(255, 255, 255));
        return brush;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRedLabel, CStatic)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CPanel : public CWnd {
public:
    CBrush brush {RGB(0, 0, 255)};
    // Null until a colour message reaches the panel, which is how a test shows that a control kept
    // the message to itself.
    CWnd* colourFor = nullptr;
    UINT colourKind = 99;
    int drawItems = 0;
    CWnd* scrolledBy = nullptr;
    UINT scrollPos = 0;

    HBRUSH OnCtlColor(CDC*, CWnd* pWnd, UINT nCtlColor)
    {
        colourFor = pWnd;
        colourKind = nCtlColor;
        return brush;
    }
    void OnDrawItem(int, LPDRAWITEMSTRUCT) { ++drawItems; }
    // The sender is kept as a plain CWnd because it may be a slider. It is only compared by
    // address, never called through.
    void OnHScroll(UINT, UINT nPos, CScrollBar* pBar)
    {
        scrolledBy = pBar;
        scrollPos = nPos;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPanel, CWnd)
ON_WM_CTLCOLOR()
ON_WM_DRAWITEM()
ON_WM_HSCROLL()
END_MESSAGE_MAP()

class Controls : public ::testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, so no test runs without a
    // panel.
    void SetUp() override
    {
        ASSERT_TRUE(panel.CreateEx(
            0, nullptr, "Controls", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 500, 400, nullptr, nullptr));
    }
    void TearDown() override { panel.DestroyWindow(); }
    CPanel panel;
};

TEST_F(Controls, ComboBoxKeepsTextsAndData)
{
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 200, 200), &panel, IDC_COMBO));
    // AddString returns the new index, which places the data: the lengths 2, 3 and 26. Without
    // CBS_SORT the items stay in the order they were added, so "16x" is at index 1.
    for (const char* text : {"8x", "16x", "a longer entry with spaces"})
        combo.SetItemData(combo.AddString(text), static_cast<DWORD_PTR>(std::strlen(text)));
    EXPECT_EQ(combo.GetCount(), 3);
    EXPECT_EQ(combo.FindStringExact(-1, "16x"), 1);
    EXPECT_EQ(combo.GetItemData(1), 3u);
    EXPECT_EQ(combo.SetCurSel(1), 1);
    EXPECT_EQ(combo.GetCurSel(), 1);
    // Index 7 lies past the three items, so the selection is refused with CB_ERR.
    EXPECT_EQ(combo.SetCurSel(7), CB_ERR);
}

TEST_F(Controls, AnOwnerDrawnListSortsAndDrawsItsOwnItems)
{
    CNumberList list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_SORT, CRect(0, 0, 100, 100), &panel, IDC_LIST));
    // The list has no LBS_HASSTRINGS, so the pointer argument is not read as text but stored as
    // the item's value. LBS_SORT then places each value through CompareItem, turning 30, 10, 20
    // into 10, 20, 30.
    for (int value : {30, 10, 20})
        list.AddString(reinterpret_cast<LPCSTR>(static_cast<INT_PTR>(value)));
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_FALSE(list.compared.empty());
    EXPECT_EQ(list.GetItemData(0), 10u);
    EXPECT_EQ(list.GetItemData(1), 20u);
    EXPECT_EQ(list.GetItemData(2), 30u);
    // Invalidate only marks the area, and UpdateWindow paints it before returning. Three rows of
    // 16 pixels fit into the 100 pixel list, so each is drawn at least once; an earlier paint may
    // add more.
    list.Invalidate();
    list.UpdateWindow();
    EXPECT_GE(list.drawn, 3);
    EXPECT_EQ(panel.drawItems, 0);
}

TEST_F(Controls, ColourMessagesGoToTheControlFirstThenToTheParent)
{
    CRedLabel own;
    ASSERT_TRUE(own.Create("own", WS_VISIBLE, CRect(0, 0, 80, 20), &panel, IDC_OWN));
    CStatic plain;
    ASSERT_TRUE(plain.Create("plain", WS_VISIBLE, CRect(0, 30, 80, 50), &panel, IDC_PLAIN));
    CClientDC dc(&panel);
    // Sends the panel what a static control sends its parent before painting: the DC in wParam,
    // the control's window in lParam, and the brush as the result.
    const auto colour = [&](CWnd& control) {
        return reinterpret_cast<HBRUSH>(panel.SendMessage(
            WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.m_hDC), reinterpret_cast<LPARAM>(control.m_hWnd)));
    };
    EXPECT_EQ(colour(own), HBRUSH(own.brush));
    EXPECT_EQ(own.kind, UINT(CTLCOLOR_STATIC));
    // Has to be checked before the plain label is asked, because that request sets colourFor.
    EXPECT_EQ(panel.colourFor, nullptr);
    EXPECT_EQ(colour(plain), HBRUSH(panel.brush));
    EXPECT_EQ(panel.colourFor, &plain);
    EXPECT_EQ(panel.colourKind, UINT(CTLCOLOR_STATIC));
    // The same static control now arrives with the edit message, which shows that the kind comes
    // from the message and not from the control's class.
    panel.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.m_hDC), reinterpret_cast<LPARAM>(plain.m_hWnd));
    EXPECT_EQ(panel.colourKind, UINT(CTLCOLOR_EDIT));
}

TEST_F(Controls, ASliderNamesItselfInItsParentsScrollMessage)
{
    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_VISIBLE | TBS_HORZ, CRect(0, 0, 200, 30), &panel, IDC_SLIDER));
    slider.SetRange(0, 15, TRUE);
    slider.SetPos(11);
    EXPECT_EQ(slider.GetPos(), 11);
    EXPECT_EQ(slider.GetRangeMax(), 15);
    // SetPos does not notify the parent, so the message is sent by hand, with the code in the low
    // word and position 11 in the high word.
    panel.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 11), reinterpret_cast<LPARAM>(slider.m_hWnd));
    EXPECT_EQ(panel.scrolledBy, &slider);
    EXPECT_EQ(panel.scrollPos, 11u);
}

TEST_F(Controls, CommonControlsKeepWhatTheyAreGiven)
{
    CListCtrl report;
    ASSERT_TRUE(report.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 100), &panel, IDC_REPORT));
    EXPECT_EQ(report.InsertColumn(0, "Track", LVCFMT_LEFT, 80), 0);
    EXPECT_EQ(report.InsertColumn(1, "Length", LVCFMT_RIGHT, 80), 1);
    const std::string longText(600, 'x');
    ASSERT_EQ(report.InsertItem(0, "Track 01"), 0);
    EXPECT_TRUE(report.SetItemData(0, 1234));
    EXPECT_STREQ(report.GetItemText(0, 0), "Track 01");
    EXPECT_EQ(report.GetItemData(0), 1234u);
    // -1 starts before the first item, and the result -1 means that no item is selected.
    EXPECT_EQ(report.GetNextItem(-1, LVNI_SELECTED), -1);

    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 100, 300, 200), &panel, IDC_TREE));
    const HTREEITEM root = tree.InsertItem("My Computer");
    const HTREEITEM child = tree.InsertItem("C:", root);
    tree.SetItemData(child, 42);
    EXPECT_STREQ(tree.GetItemText(child), "C:");
    EXPECT_EQ(tree.GetParentItem(child), root);
    EXPECT_EQ(tree.GetChildItem(root), child);
    EXPECT_EQ(tree.GetItemData(child), 42u);

    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_VISIBLE | UDS_HORZ, CRect(0, 200, 30, 220), &panel, IDC_SPIN));
    spin.SetRange32(-5, 500);
    int low = 0, high = 0;
    spin.GetRange(low, high);
    EXPECT_EQ(low, -5);
    EXPECT_EQ(high, 500);
    spin.SetPos(300);
    // UDM_GETPOS reports the position in the low word and an error flag in the high word, so only
    // the low word is compared.
    EXPECT_EQ(LOWORD(spin.GetPos()), 300);

    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_VISIBLE, CRect(0, 230, 200, 250), &panel, IDC_PROGRESS));
    // Both the limit and the position exceed 65535. Cut to 16 bits, 100000 would come back as
    // 34464 and 70000 as 4464.
    progress.SetRange32(0, 100000);
    progress.SetPos(70000);
    EXPECT_EQ(progress.GetPos(), 70000);
    progress.GetRange(low, high);
    EXPECT_EQ(high, 100000);
}

} // namespace
