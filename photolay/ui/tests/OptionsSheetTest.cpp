// The Options sheet over a main window's values, driven from another thread as a user would: the
// thumbnail radio buttons fill the size, the catalog view disables the text lines, and OK hands
// every page's values back to the window. The rules for what counts as a change, and the search
// over descriptions, as tables.
#include "ui/CChooseItemsDlg.h"
#include "ui/CFindDlg.h"
#include "ui/CMainFrame.h"
#include "ui/COptionPages.h"

#include <testkit/WindowDriver.h>

#include <gtest/gtest.h>

#include <thread>

TEST(OptionsSheet, RadioButtonsFillTheSizeAndOkHandsTheValuesBack)
{
    CMainFrame frame; // no window: no panes and no document
    std::string marny, kodak, original, detailEnabled, briefEnabledInCatalog;
    std::thread user([&] {
        HWND sheet = testkit::FindTopWindow(GetCurrentProcessId(), "Options");
        if (!sheet)
            return;
        testkit::ClickButton(sheet, 1110);
        testkit::WaitFor([&] { return testkit::ControlText(sheet, 1114) == "124"; }, testkit::Millis(3000));
        marny = testkit::ControlText(sheet, 1114);
        testkit::ClickButton(sheet, 1111);
        testkit::WaitFor([&] { return testkit::ControlText(sheet, 1114) == "96"; }, testkit::Millis(3000));
        kodak = testkit::ControlText(sheet, 1114);
        testkit::ClickButton(sheet, 1109);
        testkit::WaitFor([&] { return testkit::ControlText(sheet, 1114) == "124"; }, testkit::Millis(3000));
        original = testkit::ControlText(sheet, 1114);
        testkit::ClickButton(sheet, 1112); // "Other": the size stays, now counted
        testkit::SetControlText(sheet, 1114, "60");
        // The other pages, reached by their tabs.
        HWND tab = testkit::FindControl(sheet, 301);
        testkit::Click(tab, POINT {120, 10});
        testkit::WaitFor([&] { return testkit::FindControl(sheet, 1045) != nullptr; }, testkit::Millis(3000));
        detailEnabled = IsWindowEnabled(testkit::FindControl(sheet, 1045)) ? "on" : "off";
        testkit::ClickButton(sheet, 1044); // automatic off
        testkit::SetControlText(sheet, 1045, "7");
        testkit::ClickButton(sheet, 1043); // fit to window
        testkit::Click(tab, POINT {195, 10});
        testkit::WaitFor([&] { return testkit::FindControl(sheet, 1078) != nullptr; }, testkit::Millis(3000));
        testkit::ClickButton(sheet, 1117);
        testkit::WaitFor([&] { return !IsWindowEnabled(testkit::FindControl(sheet, 1078)); }, testkit::Millis(3000));
        briefEnabledInCatalog = IsWindowEnabled(testkit::FindControl(sheet, 1078)) ? "on" : "off";
        testkit::ClickButton(sheet, 1052); // long names on
        testkit::ClickButton(sheet, IDOK);
    });
    RunOptionsSheet(&frame);
    user.join();
    EXPECT_EQ(marny, "124");
    EXPECT_EQ(kodak, "96");
    EXPECT_EQ(original, "124");
    EXPECT_EQ(detailEnabled, "on");
    EXPECT_EQ(briefEnabledInCatalog, "off");
    EXPECT_EQ(frame.m_dwThumbSetting, (3u << 16) | 60u);
    EXPECT_EQ(frame.m_bSlideAuto, 0);
    EXPECT_EQ(frame.m_nSlideDelay, 7);
    EXPECT_EQ(frame.m_nViewSize, 3);
    EXPECT_EQ(frame.m_bListView, 0);
    EXPECT_EQ(frame.m_bLongNames, 1);
}

TEST(OptionsSheet, OnlyTheModeCountsUnlessASizeIsAsked)
{
    struct Case {
        DWORD stored;
        int mode, size;
        BOOL changed;
    } cases[] = {
        {0, 0, 124, FALSE}, // the page shows the pane's size for mode 0: no change
        {0, 2, 96, TRUE},
        {(2u << 16) | 96, 2, 40, FALSE},
        {(3u << 16) | 60, 3, 60, FALSE},
        {(3u << 16) | 60, 3, 61, TRUE},
        {(3u << 16) | 60, 1, 124, TRUE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThumbSettingChanged(c.stored, c.mode, c.size), c.changed) << c.stored << " " << c.mode;
}

TEST(Find, SearchesOneWayFromTheSelectionWithoutWrapping)
{
    const char* briefs[] = {"", "Harbour wall", "lighthouse", "boats in the HARBOUR", "harbour"};
    const auto describe = [&](int n) { return CString(briefs[n - 1]); };
    struct Case {
        const char* text;
        int start;
        BOOL up;
        int found;
    } cases[] = {
        {"harbour", 1, FALSE, 2},
        {"harbour", 2, FALSE, 4},
        {"HARBOUR", 4, FALSE, 5},
        {"harbour", 5, FALSE, 0}, // the last image: no wrap to the first
        {"harbour", 5, TRUE, 4},
        {"harbour", 2, TRUE, 0},
        {"light", 1, FALSE, 3},
        {"", 1, FALSE, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindDescription(CString(c.text), c.start, 5, c.up, describe), c.found)
            << c.text << " from " << c.start << (c.up ? " up" : " down");
}

TEST(ChooseItems, FoldersFirstThenNamesInAnyCaseAndTheParentAtTheTop)
{
    CFileEntry parent, folderB, folderA, fileA, filez;
    parent.m_bFolder = parent.m_bParent = 1;
    folderB.m_bFolder = 1;
    folderB.m_strName = "beach";
    folderA.m_bFolder = 1;
    folderA.m_strName = "Alps";
    fileA.m_strName = "ALPS.PCD";
    filez.m_strName = "zoo.pcd";
    EXPECT_LT(CompareFileEntries(parent, folderA), 0);
    EXPECT_LT(CompareFileEntries(folderA, folderB), 0);
    EXPECT_LT(CompareFileEntries(folderB, fileA), 0);
    EXPECT_LT(CompareFileEntries(fileA, filez), 0);
    EXPECT_GT(CompareFileEntries(filez, folderA), 0);
    EXPECT_EQ(CompareFileEntries(fileA, fileA), 0);
    EXPECT_TRUE(FormatDateTime(std::time_t(-1), "  ").IsEmpty());
    EXPECT_FALSE(FormatDateTime(std::time_t(86400 * 365), "  ").IsEmpty());
}
