// The Preferences sheet used as a person would: up-down arrows, check boxes, radio buttons, the
// rate list and the folder tree, and what OK and Cancel leave in the settings record.
#include "PreferencePages.h"
#include "DialogDriver.h"
#include "res/AudaxIds.h"

#include <gtest/gtest.h>
#include <testkit/ScratchKey.h>
#include <testkit/TempDir.h>
#include <testkit/WindowDriver.h>

#include <filesystem>

namespace {

using prefs_test::ClickSpin;
using prefs_test::WaitForText;

constexpr const char* kTitle = "Preferences";

// Clicks the sheet's tab `index` and waits until its page holds `control`.
HWND ShowTab(HWND sheet, int index, int control)
{
    const HWND tab = GetDlgItem(sheet, CPropertySheet::kTabControlId);
    RECT item {};
    // The sheet runs in this process, so the tab control can fill a rectangle on this thread's
    // stack. The rectangle is in the tab control's own coordinates, which is why the click goes to
    // that window.
    SendMessageA(tab, TCM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&item));
    testkit::Click(tab, POINT {(item.left + item.right) / 2, (item.top + item.bottom) / 2});
    HWND found = nullptr;
    // The control is looked up anew on each poll, since the click may not have taken effect yet.
    // Finding it is not enough: a page can exist and still be hidden behind another one.
    testkit::WaitFor([&] {
        found = testkit::FindControl(sheet, control);
        return found && IsWindowVisible(found);
    });
    // The parent of the control is the page, which callers pass to GetDlgItem. Null means that the
    // control was not found in time, so callers check for it before they go on.
    return found ? GetParent(found) : nullptr;
}

// One run of the sheet over a settings record bound to a scratch registry key. Members are built
// in the order of declaration, so key must stay above settings, which takes its path. Both outlive
// the run, and a test can read the record afterwards.
struct Sheet {
    testkit::ScratchKey key;
    CAppSettings settings {key.Path().c_str()};
    // Starts at 0, which is neither IDOK nor IDCANCEL, so the initial value cannot pass for an
    // answer.
    INT_PTR result = 0;
    void Run(const std::function<void(HWND)>& user)
    {
        prefs_test::DriveModal(
            kTitle, [&] { result = RunPreferences(settings, nullptr); }, user);
    }
};

// Edits the page that is open at the start and one behind another tab, then presses OK once. Both
// pages' changes must reach the record, fields nobody touched must keep their values, and the
// registry must stay unwritten until Save.
TEST(PreferencePages, ChangesOnTwoVisitedPagesAreStoredAtOk)
{
    Sheet sheet;
    CAppSettings& s = sheet.settings;
    // The record counts bytes while the page shows kilobytes: 32 * 1024 appears as 32, and the 64
    // left after the steps comes back as 64 * 1024.
    s.m_nBlockSize = 32 * 1024;
    s.m_nNumberOfBlocks = 10;
    s.m_nMaxZoomOnOpen = 100;
    s.m_nPreviewLength = 5;
    // A click toggles a check box, so these starting values decide the outcome: the work copy goes
    // from TRUE to FALSE and background processing from FALSE to TRUE, while undo is never clicked
    // and stays TRUE.
    s.m_bEnableWorkCopy = TRUE;
    s.m_bEnableUndo = TRUE;
    s.m_bBackgroundProcessing = FALSE;
    s.m_bShowMainToolbar = TRUE;
    s.m_bShowTransportToolbar = TRUE;
    s.m_bShowLevelMeter = TRUE;
    sheet.Run([&](HWND box) {
        const HWND page = GetParent(testkit::FindControl(box, IDC_MEM_BLOCK_SIZE));
        EXPECT_EQ(testkit::ControlText(page, IDC_MEM_BLOCK_SIZE), "32");
        EXPECT_EQ(testkit::ControlText(page, IDC_MEM_MAX_ZOOM), "100");
        // Block size and zoom walk powers of two; a zoom that is none moves to one.
        const struct {
            int spin, edit;
            bool up;
            const char* shown;
        } steps[] = {
            {IDC_MEM_SPIN_BLOCK_SIZE, IDC_MEM_BLOCK_SIZE, true, "64"},
            {IDC_MEM_SPIN_BLOCK_SIZE, IDC_MEM_BLOCK_SIZE, true, "128"},
            {IDC_MEM_SPIN_BLOCK_SIZE, IDC_MEM_BLOCK_SIZE, false, "64"},
            {IDC_MEM_SPIN_MAX_ZOOM, IDC_MEM_MAX_ZOOM, true, "200"},
            {IDC_MEM_SPIN_MAX_ZOOM, IDC_MEM_MAX_ZOOM, false, "100"},
            {IDC_MEM_SPIN_MAX_ZOOM, IDC_MEM_MAX_ZOOM, false, "50"},
            {IDC_MEM_SPIN_MAX_ZOOM, IDC_MEM_MAX_ZOOM, false, "25"},
            {IDC_MEM_SPIN_BLOCK_COUNT, IDC_MEM_BLOCK_COUNT, true, "11"},
            {IDC_MEM_SPIN_PREVIEW_LENGTH, IDC_MEM_PREVIEW_LENGTH, false, "4"},
        };
        // The steps build on each other, so their order matters: the block size goes 32, 64, 128,
        // 64 and the zoom 100, 200, 100, 50, 25. Awaiting each text before the next click pins a
        // failure to the step that caused it.
        for (const auto& step : steps) {
            ClickSpin(GetDlgItem(page, step.spin), step.up);
            EXPECT_TRUE(WaitForText(page, step.edit, step.shown))
                << step.shown << " but " << testkit::ControlText(page, step.edit);
        }
        testkit::ClickButton(page, IDC_MEM_WORK_COPY);
        testkit::ClickButton(page, IDC_MEM_BACKGROUND);
        // Lets the last clicked box show its mark before the picture is taken. The outcome is not
        // tested here, because the record is checked after OK.
        testkit::WaitFor([&] { return SendMessageA(GetDlgItem(page, IDC_MEM_BACKGROUND), BM_GETCHECK, 0, 0) == 1; });
        prefs_test::Shoot(box, "audax_prefs_memory");
        const HWND display = ShowTab(box, 2, IDC_DISP_LEVEL_METER);
        // A failed ASSERT leaves only this lambda, not the test. The sheet is still open then, and
        // DriveModal cancels it once its wait has run out.
        ASSERT_NE(display, nullptr);
        testkit::ClickButton(display, IDC_DISP_LEVEL_METER);
        testkit::WaitFor(
            [&] { return SendMessageA(GetDlgItem(display, IDC_DISP_LEVEL_METER), BM_GETCHECK, 0, 0) == 0; });
        prefs_test::Shoot(box, "audax_prefs_display");
        testkit::ClickButton(box, IDOK);
    });
    EXPECT_EQ(sheet.result, IDOK);
    EXPECT_EQ(s.m_nBlockSize, 64u * 1024);
    EXPECT_EQ(s.m_nNumberOfBlocks, 11u);
    EXPECT_EQ(s.m_nMaxZoomOnOpen, 25u);
    EXPECT_EQ(s.m_nPreviewLength, 4u);
    EXPECT_EQ(s.m_bEnableWorkCopy, FALSE);
    EXPECT_EQ(s.m_bEnableUndo, TRUE);
    EXPECT_EQ(s.m_bBackgroundProcessing, TRUE);
    EXPECT_EQ(s.m_bShowLevelMeter, FALSE);
    EXPECT_EQ(s.m_bShowMainToolbar, TRUE);
    // The pages write the record only; the registry is written at exit.
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, (sheet.key.Path() + "\\Performance").c_str(), 0, KEY_READ, &key),
        ERROR_SUCCESS);
    // Written at exit, they are there for the next start.
    s.Save();
    // A second record on the same key gets its values from the registry alone, so these checks
    // cannot be met by what the first record still holds in memory.
    CAppSettings again(sheet.key.Path().c_str());
    again.Load();
    EXPECT_EQ(again.GetBlockSize(), 64u * 1024);
    EXPECT_EQ(again.GetShowLevelMeter(), FALSE);
}

// Makes one change on each of two pages and then cancels. Both must be dropped, including the one
// on the page that was left for another tab.
TEST(PreferencePages, CancelStoresNothing)
{
    Sheet sheet;
    sheet.settings.m_nNumberOfBlocks = 10;
    sheet.settings.m_bShowMainToolbar = TRUE;
    sheet.Run([&](HWND box) {
        const HWND page = GetParent(testkit::FindControl(box, IDC_MEM_BLOCK_COUNT));
        ClickSpin(GetDlgItem(page, IDC_MEM_SPIN_BLOCK_COUNT), true);
        // Seeing 11 proves that the click worked, so the 10 found in the record afterwards is due
        // to Cancel and not to a click that missed.
        EXPECT_TRUE(WaitForText(page, IDC_MEM_BLOCK_COUNT, "11"));
        const HWND display = ShowTab(box, 2, IDC_DISP_MAIN_TOOLBAR);
        testkit::ClickButton(display, IDC_DISP_MAIN_TOOLBAR);
        testkit::ClickButton(box, IDCANCEL);
    });
    EXPECT_EQ(sheet.result, IDCANCEL);
    EXPECT_EQ(sheet.settings.m_nNumberOfBlocks, 10u);
    EXPECT_EQ(sheet.settings.m_bShowMainToolbar, TRUE);
}

TEST(PreferencePages, DefaultsTakeOnlyWhatTheRecordingDeviceTakes)
{
    // Without a recording device the checks below would fail for a reason that has nothing to do
    // with the page, so the test ends here.
    ASSERT_GT(waveInGetNumDevs(), 0u) << "the tests' sound server gives a recording device";
    Sheet sheet;
    sheet.settings.m_nSamplingRate = 22050;
    sheet.settings.m_nNumberOfChannels = 2;
    // Two bytes per sample appear as 16 Bit and two channels as Stereo. The 8 Bit and Mono clicks
    // below bring both fields down to 1.
    sheet.settings.m_nBytesPerSample = 2;
    sheet.Run([&](HWND box) {
        const HWND page = ShowTab(box, 3, IDC_GEN_RATE);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(testkit::ControlText(page, IDC_GEN_CURRENT_FORMAT), "22050 Hz, 16 Bit, Stereo");
        EXPECT_EQ(testkit::ControlText(page, IDC_GEN_NEW_FORMAT), "22050 Hz, 16 Bit, Stereo");
        EXPECT_EQ(testkit::ControlText(page, IDC_GEN_RATE_LIST), "22050");
        testkit::ClickButton(page, IDC_GEN_8BIT);
        EXPECT_TRUE(WaitForText(page, IDC_GEN_NEW_FORMAT, "22050 Hz, 8 Bit, Stereo"));
        // Clicking the marked button keeps it marked.
        testkit::ClickButton(page, IDC_GEN_STEREO);
        testkit::ClickButton(page, IDC_GEN_MONO);
        EXPECT_TRUE(WaitForText(page, IDC_GEN_NEW_FORMAT, "22050 Hz, 8 Bit, Mono"));
        // One click moves the rate by 1 Hz: 22050 goes up to 22051, and two clicks down then end
        // at 22049.
        ClickSpin(GetDlgItem(page, IDC_GEN_SPIN_RATE), true);
        EXPECT_TRUE(WaitForText(page, IDC_GEN_RATE, "22051"));
        ClickSpin(GetDlgItem(page, IDC_GEN_SPIN_RATE), false);
        ClickSpin(GetDlgItem(page, IDC_GEN_SPIN_RATE), false);
        EXPECT_TRUE(WaitForText(page, IDC_GEN_RATE, "22049"));
        // Choosing an item of the list, as its drop-down would.
        const HWND list = GetDlgItem(page, IDC_GEN_RATE_LIST);
        // CB_SETCURSEL changes the selection without notifying the parent, so the page would not
        // learn of it. The CBN_SELENDOK that a user's choice causes is therefore sent by hand.
        // Indexes start at 0, so this is the fourth item, and it must be 44100.
        SendMessageA(list, CB_SETCURSEL, 3, 0);
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_GEN_RATE_LIST, CBN_SELENDOK), reinterpret_cast<LPARAM>(list));
        EXPECT_TRUE(WaitForText(page, IDC_GEN_RATE, "44100"));
        EXPECT_TRUE(WaitForText(page, IDC_GEN_NEW_FORMAT, "44100 Hz, 8 Bit, Mono"));
        prefs_test::Shoot(box, "audax_prefs_defaults");
        testkit::ClickButton(box, IDOK);
    });
    EXPECT_EQ(sheet.result, IDOK);
    EXPECT_EQ(sheet.settings.m_nSamplingRate, 44100u);
    EXPECT_EQ(sheet.settings.m_nNumberOfChannels, 1u);
    EXPECT_EQ(sheet.settings.m_nBytesPerSample, 1u);
}

TEST(PreferencePages, ARefusedRadioClickKeepsTheButtonThatWasMarked)
{
    // A rate of 0 Hz, which no device records: every format the page asks about is refused.
    Sheet sheet;
    sheet.settings.m_nSamplingRate = 0;
    sheet.settings.m_nNumberOfChannels = 2;
    sheet.settings.m_nBytesPerSample = 2;
    sheet.Run([&](HWND box) {
        const HWND page = ShowTab(box, 3, IDC_GEN_RATE);
        ASSERT_NE(page, nullptr);
        auto checked = [&](int id) { return SendMessageA(GetDlgItem(page, id), BM_GETCHECK, 0, 0) == BST_CHECKED; };
        const std::string before = testkit::ControlText(page, IDC_GEN_NEW_FORMAT);
        // The other button, then the marked one: each time the marked button stays marked.
        for (int click : {IDC_GEN_8BIT, IDC_GEN_16BIT, IDC_GEN_MONO, IDC_GEN_STEREO}) {
            testkit::ClickButton(page, click);
            // The condition is never true, which makes this a plain pause of 200 ms. A refused
            // click leaves nothing to wait for, so the page gets time to show a wrong change
            // before the marks are checked.
            testkit::WaitFor([&] { return false; }, testkit::Millis(200));
            EXPECT_TRUE(checked(IDC_GEN_16BIT) && !checked(IDC_GEN_8BIT)) << "after clicking " << click;
            EXPECT_TRUE(checked(IDC_GEN_STEREO) && !checked(IDC_GEN_MONO)) << "after clicking " << click;
        }
        EXPECT_EQ(testkit::ControlText(page, IDC_GEN_NEW_FORMAT), before);
        testkit::ClickButton(box, IDOK);
    });
    EXPECT_EQ(sheet.result, IDOK);
    EXPECT_EQ(sheet.settings.m_nNumberOfChannels, 2u);
    EXPECT_EQ(sheet.settings.m_nBytesPerSample, 2u);
}

// 65535 is the largest 16-bit value. One click up would ask for 65536, which must leave the edit
// field and the format text as they were.
TEST(PreferencePages, RateAboveWhatTheSettingsHoldIsRefused)
{
    Sheet sheet;
    sheet.settings.m_nSamplingRate = 65535;
    sheet.Run([&](HWND box) {
        const HWND page = ShowTab(box, 3, IDC_GEN_RATE);
        ASSERT_NE(page, nullptr);
        const std::string before = testkit::ControlText(page, IDC_GEN_NEW_FORMAT);
        ClickSpin(GetDlgItem(page, IDC_GEN_SPIN_RATE), true);
        // A fixed pause, because the expected result is that nothing changes and no condition
        // could announce it.
        Sleep(300);
        EXPECT_EQ(testkit::ControlText(page, IDC_GEN_RATE), "65535");
        EXPECT_EQ(testkit::ControlText(page, IDC_GEN_NEW_FORMAT), before);
        // The list finds no item for the rate.
        EXPECT_EQ(SendMessageA(GetDlgItem(page, IDC_GEN_RATE_LIST), CB_GETCURSEL, 0, 0), CB_ERR);
        testkit::ClickButton(box, IDCANCEL);
    });
    EXPECT_EQ(sheet.settings.m_nSamplingRate, 65535u);
}

// Returns the text of the selected item, or an empty string when nothing is selected, so callers
// can compare either case directly. The tree writes into the local buffer, which works because it
// belongs to this process.
std::string SelectedText(HWND tree)
{
    const auto item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (!item)
        return "";
    char text[260] = {};
    TVITEMA tv {};
    tv.mask = TVIF_TEXT | TVIF_HANDLE;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = sizeof text;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
    return text;
}

// Opens the sheet once for each case with a fresh record and presses OK every time. A selected
// folder is stored with a closing backslash; with nothing selected the record keeps the text it
// had.
TEST(PreferencePages, FolderTreeOpensAtTheWorkingDirectoryMatchedExactly)
{
    testkit::TempDir dir;
    std::filesystem::create_directories(dir.Path() + "\\Alpha\\beta");
    std::filesystem::create_directories(dir.Path() + "\\Gamma");
    const std::string base = dir.Path() + "\\";
    struct Case {
        std::string working, selected, stored;
        bool collapse;
    };
    // The first case starts without a closing backslash and ends with one, which shows that OK
    // wrote the path anew. The other two start with one and must come back letter for letter.
    const Case cases[] = {
        // Found folder by folder and chosen again at OK.
        {base + "Alpha\\beta", "beta", base + "Alpha\\beta\\", false},
        // A name of another case opens the tree only as far as it matches: nothing chosen, nothing changed.
        {base + "ALPHA\\beta\\", "", base + "ALPHA\\beta\\", false},
        // Collapse All leaves nothing selected.
        {base + "Gamma\\", "Gamma", base + "Gamma\\", true},
    };
    for (const Case& c : cases) {
        Sheet sheet;
        sheet.settings.m_strWorkingDirectory = c.working.c_str();
        sheet.Run([&](HWND box) {
            const HWND page = ShowTab(box, 1, IDC_DIR_COLLAPSE_ALL);
            ASSERT_NE(page, nullptr);
            const HWND tree = GetDlgItem(page, IDC_DIR_TREE);
            EXPECT_EQ(SelectedText(tree), c.selected) << c.working;
            if (c.collapse) {
                testkit::ClickButton(page, IDC_DIR_COLLAPSE_ALL);
                // The result of the wait is dropped, since the next line checks the same thing and
                // reports the text that was found.
                testkit::WaitFor([&] { return SelectedText(tree).empty(); });
                EXPECT_EQ(SelectedText(tree), "");
                // The root and the drives stay, the root expanded.
                const auto root = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
                EXPECT_NE(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(root)), 0);
            }
            // Only one case is pictured; others would overwrite it under the same file name.
            if (c.selected == "beta")
                prefs_test::Shoot(box, "audax_prefs_directories");
            testkit::ClickButton(box, IDOK);
        });
        EXPECT_EQ(sheet.result, IDOK);
        EXPECT_STREQ(sheet.settings.m_strWorkingDirectory, c.stored.c_str()) << c.working;
    }
}

} // namespace

namespace {

// Returns the first direct child whose text equals name, case included, or null. It sees only
// items that are in the tree now, so null can also mean that the folder exists on disk but has not
// been read. The test below relies on that.
HTREEITEM ChildNamed(HWND tree, HTREEITEM parent, const std::string& name)
{
    for (auto child = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, LPARAM(parent)));
         child; child = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(child)))) {
        // Cleared for each item, so that a read that fails compares as empty text and not as the
        // name of the item before.
        char text[260] = {};
        TVITEMA tv {};
        tv.mask = TVIF_TEXT | TVIF_HANDLE;
        tv.hItem = child;
        tv.pszText = text;
        tv.cchTextMax = sizeof text;
        SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
        if (name == text)
            return child;
    }
    return nullptr;
}

TEST(PreferencePages, FoldersAreReadWhenTheUserExpandsThemAndForgottenWhenCollapsed)
{
    testkit::TempDir dir;
    std::filesystem::create_directories(dir.Path() + "\\Alpha\\beta");
    Sheet sheet;
    sheet.settings.m_strWorkingDirectory = (dir.Path() + "\\").c_str();
    sheet.Run([&](HWND box) {
        const HWND page = ShowTab(box, 1, IDC_DIR_COLLAPSE_ALL);
        ASSERT_NE(page, nullptr);
        const HWND tree = GetDlgItem(page, IDC_DIR_TREE);
        // The tree opens with the working directory selected, so the selected item is the
        // temporary folder and Alpha must be among its children.
        const auto folder = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
        // The same handle serves both expansions, so collapsing has to remove what is below Alpha
        // but never the Alpha item itself.
        const HTREEITEM alpha = ChildNamed(tree, folder, "Alpha");
        ASSERT_NE(alpha, nullptr);
        // Shown with an expand button, but not read yet.
        EXPECT_EQ(ChildNamed(tree, alpha, "beta"), nullptr);
        // Arrow keys act on the selected item, so Alpha is selected first; right expands it and
        // left collapses it. Keys are used because TVM_EXPAND does not send the parent the
        // TVN_ITEMEXPANDING notice that a user's action does.
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(alpha));
        SendMessageA(tree, WM_KEYDOWN, VK_RIGHT, 0);
        EXPECT_TRUE(
            testkit::WaitFor([&] { return ChildNamed(tree, alpha, "beta") != nullptr; }, testkit::Millis(5000)));
        SendMessageA(tree, WM_KEYDOWN, VK_LEFT, 0);
        EXPECT_TRUE(
            testkit::WaitFor([&] { return ChildNamed(tree, alpha, "beta") == nullptr; }, testkit::Millis(5000)));
        // Read anew at the next expansion.
        SendMessageA(tree, WM_KEYDOWN, VK_RIGHT, 0);
        EXPECT_TRUE(
            testkit::WaitFor([&] { return ChildNamed(tree, alpha, "beta") != nullptr; }, testkit::Millis(5000)));
        testkit::ClickButton(box, IDOK);
    });
    // Alpha was selected to expand it and is still selected at OK, so its path replaces that of
    // the folder above it.
    EXPECT_STREQ(sheet.settings.m_strWorkingDirectory, (dir.Path() + "\\Alpha\\").c_str());
}

} // namespace
