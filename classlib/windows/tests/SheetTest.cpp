// Property sheets: the default tabbed form, pages made on first activation and shown above the tabs, OK reaching every
// page that was shown, a page that refuses to be left, and many openings leaving nothing behind.
#include <windows.h>

#include <commctrl.h>

#include <classlib/CPropertySheet.h>
#include <classlib/DataExchange.h>
#include <classlib/core.h>

#include "TestIds.h"

#include <gtest/gtest.h>
#include <testkit/WindowDriver.h>

#include <functional>

namespace {

constexpr UINT kRunScript = WM_APP + 20;

class CCountPage : public CPropertyPage {
public:
    CCountPage()
        : CPropertyPage(IDD_PAGE_A)
    {
    }
    int m_count = 3;
    int m_verify = 0;
    int m_oks = 0;
    std::function<void()> m_script;

    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_COUNT, m_count);
        DDV_MinMaxInt(pDX, m_count, 0, 99);
        DDX_Check(pDX, IDC_VERIFY, m_verify);
    }
    BOOL OnInitDialog() override
    {
        CPropertyPage::OnInitDialog();
        if (m_script)
            PostMessage(kRunScript);
        return TRUE;
    }
    void OnOK() override
    {
        ++m_oks;
        CPropertyPage::OnOK();
    }

protected:
    LRESULT OnRunScript(WPARAM, LPARAM)
    {
        m_script();
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCountPage, CPropertyPage)
ON_MESSAGE(kRunScript, OnRunScript)
END_MESSAGE_MAP()

class CLabelPage : public CPropertyPage {
public:
    CLabelPage()
        : CPropertyPage(IDD_PAGE_B)
    {
    }
    CString m_label = "DISC";
    int m_oks = 0;
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_LABEL, m_label); }
    void OnOK() override
    {
        ++m_oks;
        CPropertyPage::OnOK();
    }
};

void Type(HWND page, int id, const char* text)
{
    ::SetDlgItemTextA(page, id, text);
}
// Whether `upper` lies above `lower` among their siblings.
bool Above(HWND upper, HWND lower)
{
    for (HWND w = upper ? ::GetWindow(upper, GW_HWNDNEXT) : nullptr; w; w = ::GetWindow(w, GW_HWNDNEXT))
        if (w == lower)
            return true;
    return false;
}
void Press(HWND parent, int id)
{
    ::SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(parent, id)));
}

TEST(Sheet, DefaultFormMakesPagesOnFirstShowAndOkReachesThemAll)
{
    CPropertySheet sheet("Disc Properties");
    CCountPage general;
    CLabelPage volume;
    sheet.AddPage(&general);
    sheet.AddPage(&volume);
    bool volumeMadeEarly = true, applyEnabled = true, switched = false;
    std::string tabClass;
    std::vector<bool> buttons, pagesAboveTabs;
    std::string countShownAgain;
    bool fontOfTheButtons = false, systemDrawsTabs = false;
    general.m_script = [&] {
        const HWND s = sheet.m_hWnd;
        tabClass = testkit::ClassName(::GetDlgItem(s, 301));
        systemDrawsTabs = !(::GetWindowLongA(::GetDlgItem(s, 301), GWL_STYLE) & TCS_OWNERDRAWFIXED);
        // A control that a derived sheet adds takes the sheet's font, which its own buttons have.
        const LRESULT font = ::SendMessageA(s, WM_GETFONT, 0, 0);
        fontOfTheButtons = font && font == ::SendMessageA(::GetDlgItem(s, IDOK), WM_GETFONT, 0, 0);
        RECT client;
        ::GetClientRect(s, &client);
        for (int id : {IDOK, IDCANCEL, 59904, 57669}) {
            // Each button of the row is there, has a size and lies inside the sheet, under the tabs.
            const HWND button = ::GetDlgItem(s, id);
            RECT r {};
            if (button) {
                ::GetWindowRect(button, &r);
                ::MapWindowPoints(nullptr, s, reinterpret_cast<POINT*>(&r), 2);
            }
            RECT tabs {};
            ::GetWindowRect(::GetDlgItem(s, 301), &tabs);
            ::MapWindowPoints(nullptr, s, reinterpret_cast<POINT*>(&tabs), 2);
            buttons.push_back(button && r.right - r.left > 20 && r.bottom - r.top > 10 && r.top >= tabs.bottom
                && r.bottom <= client.bottom && r.left >= 0 && r.right <= client.right);
        }
        applyEnabled = ::IsWindowEnabled(::GetDlgItem(s, 59904));
        volumeMadeEarly = volume.m_hWnd != nullptr;
        Type(general.m_hWnd, IDC_COUNT, "42");
        switched = sheet.SetActivePage(1) && sheet.GetActiveIndex() == 1;
        // A page turned to in code (as by Ctrl+Tab) paints over the tab control's display area.
        pagesAboveTabs.push_back(Above(volume.m_hWnd, ::GetDlgItem(s, 301)));
        Type(volume.m_hWnd, IDC_LABEL, "NEW");
        sheet.SetActivePage(0);
        pagesAboveTabs.push_back(Above(general.m_hWnd, ::GetDlgItem(s, 301)));
        countShownAgain = testkit::ControlText(general.m_hWnd, IDC_COUNT);
        Press(s, IDOK);
    };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(tabClass, "SysTabControl32");
    EXPECT_TRUE(systemDrawsTabs) << "off a palette display the tabs keep the system's look";
    EXPECT_TRUE(fontOfTheButtons);
    EXPECT_EQ(buttons, std::vector<bool>(4, true));
    EXPECT_FALSE(applyEnabled);
    EXPECT_FALSE(volumeMadeEarly) << "a page is made when it is first shown";
    EXPECT_TRUE(switched);
    EXPECT_EQ(pagesAboveTabs, std::vector<bool>(2, true));
    EXPECT_EQ(countShownAgain, "42");
    EXPECT_EQ(general.m_count, 42);
    EXPECT_STREQ(volume.m_label, "NEW");
    EXPECT_EQ(general.m_oks, 1);
    EXPECT_EQ(volume.m_oks, 1);
}

TEST(Sheet, UnvisitedPagesAreNotTouchedByOk)
{
    CPropertySheet sheet("Disc Properties");
    CCountPage general;
    CLabelPage volume;
    sheet.AddPage(&general);
    sheet.AddPage(&volume);
    general.m_script = [&] { Press(sheet.m_hWnd, IDOK); };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(general.m_oks, 1);
    EXPECT_EQ(volume.m_oks, 0);
}

TEST(Sheet, TheFocusComesBackToItsControlWhenTheSheetIsActiveAgain)
{
    CPropertySheet sheet("Disc Properties");
    CCountPage general;
    sheet.AddPage(&general);
    HWND before = nullptr, after = nullptr, elsewhere = nullptr;
    general.m_script = [&] {
        const HWND cancel = ::GetDlgItem(sheet.m_hWnd, IDCANCEL);
        ::SetFocus(cancel);
        before = ::GetFocus();
        // Another window of the program in front, then the sheet again.
        const HWND other = ::CreateWindowExA(
            0, "STATIC", "Other", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        ::SetActiveWindow(other);
        elsewhere = ::GetActiveWindow() == other ? ::GetFocus() : cancel;
        ::SetActiveWindow(sheet.m_hWnd);
        after = ::GetFocus();
        ::DestroyWindow(other);
        Press(sheet.m_hWnd, IDCANCEL);
    };
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_NE(before, nullptr);
    EXPECT_NE(elsewhere, before) << "the other window never became active";
    EXPECT_EQ(after, before) << "the focus was left on the sheet itself";
}

TEST(Sheet, APageThatRefusesItsValuesKeepsTheSheetOpen)
{
    testkit::MessageBoxAnswerer answerer(IDOK);
    CPropertySheet sheet("Disc Properties");
    CCountPage general;
    CLabelPage volume;
    sheet.AddPage(&general);
    sheet.AddPage(&volume);
    bool left = true, endedByOk = true;
    general.m_script = [&] {
        Type(general.m_hWnd, IDC_COUNT, "abc");
        left = sheet.SetActivePage(1);
        Press(sheet.m_hWnd, IDOK);
        endedByOk = !::IsWindow(sheet.m_hWnd) || sheet.GetActiveIndex() != 0;
        Press(sheet.m_hWnd, IDCANCEL);
    };
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_FALSE(left);
    EXPECT_FALSE(endedByOk);
    EXPECT_EQ(general.m_count, 3);
    EXPECT_EQ(general.m_oks, 0);
    const auto seen = answerer.Seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, "Please enter an integer.");
}

TEST(Sheet, TwoHundredOpeningsLeaveWindowsAndFontsLevel)
{
    const int windowsBefore = testkit::ThreadWindowCount();
    std::vector<HFONT> fonts;
    for (int i = 0; i < 200; ++i) {
        CPropertySheet sheet("Disc Properties");
        CCountPage general;
        CLabelPage volume;
        sheet.AddPage(&general);
        sheet.AddPage(&volume);
        general.m_script = [&] {
            fonts.push_back(
                reinterpret_cast<HFONT>(::SendMessageA(::GetDlgItem(sheet.m_hWnd, IDOK), WM_GETFONT, 0, 0)));
            sheet.SetActivePage(1);
            Press(sheet.m_hWnd, i % 2 ? IDOK : IDCANCEL);
        };
        ASSERT_NE(sheet.DoModal(), -1);
    }
    EXPECT_EQ(testkit::ThreadWindowCount(), windowsBefore);
    ASSERT_EQ(fonts.size(), 200u);
    // Wine counts no GDI objects for a process (GetGuiResources answers 0), so the one object the
    // sheet makes of its own, its copy of the page font, is followed by its handle instead. Earlier
    // handles may be reused by later sheets; the last one has no successor.
    EXPECT_NE(fonts.back(), nullptr);
    EXPECT_EQ(GetObjectType(fonts.back()), 0u) << "the sheet's copy of the page font is freed with the sheet";
}

// The share of dark pixels (every channel under a quarter) inside a tab, as the display shows it.
double DarkShareOfTab(HWND tabs, int index)
{
    RECT r {};
    if (!::SendMessageA(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)))
        return -1;
    ::InflateRect(&r, -3, -3);
    const HDC dc = ::GetDC(tabs);
    int dark = 0, all = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x, ++all) {
            const COLORREF c = ::GetPixel(dc, x, y);
            dark += GetRValue(c) < 64 && GetGValue(c) < 64 && GetBValue(c) < 64;
        }
    ::ReleaseDC(tabs, dc);
    return all ? double(dark) / all : -1;
}

// Run on the 8-bit screen only (scripts/on-palette-display). There the tab control fills an
// unchosen tab black behind its black caption; the sheet's captions must stay readable: a tab is
// mostly light, with the dark strokes of its caption in it.
TEST(OnPaletteSheet, EveryTabCaptionLiesOverALightFace)
{
    const HDC screen = ::GetDC(nullptr);
    const bool palette = (::GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) != 0;
    ::ReleaseDC(nullptr, screen);
    ASSERT_TRUE(palette) << "this test belongs on a palette display";
    CPropertySheet sheet("Disc Properties");
    CCountPage general;
    CLabelPage volume;
    sheet.AddPage(&general);
    sheet.AddPage(&volume);
    double chosen = -1, unchosen = -1;
    bool ownerDrawn = false;
    general.m_script = [&] {
        const HWND tabs = ::GetDlgItem(sheet.m_hWnd, 301);
        ownerDrawn = (::GetWindowLongA(tabs, GWL_STYLE) & TCS_OWNERDRAWFIXED) != 0;
        ::RedrawWindow(sheet.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        chosen = DarkShareOfTab(tabs, 0);
        unchosen = DarkShareOfTab(tabs, 1);
        Press(sheet.m_hWnd, IDCANCEL);
    };
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_TRUE(ownerDrawn);
    for (const double share : {chosen, unchosen}) {
        EXPECT_GT(share, 0.0) << "a caption is drawn";
        EXPECT_LT(share, 0.5) << "the tab is not a dark block";
    }
}

} // namespace
