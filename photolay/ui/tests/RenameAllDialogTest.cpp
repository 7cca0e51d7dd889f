// The Rename All dialog from the resources: typing past the limit keeps what fits, upper-cased
// without long names, says so, and the example follows the base.
#include "ui/CRenameAllDlg.h"

#include <testkit/WindowDriver.h>

#include <gtest/gtest.h>

TEST(RenameAllDialog, KeepsWhatFitsAndShowsTheExample)
{
    CRenameAllDlg dialog(nullptr, FALSE);
    ASSERT_TRUE(dialog.Create(116));
    HWND hwnd = dialog.m_hWnd;
    {
        testkit::MessageBoxAnswerer answerer(IDOK);
        ASSERT_TRUE(testkit::SetControlText(hwnd, 1031, "abcdefg"));
        EXPECT_EQ(testkit::ControlText(hwnd, 1031), "ABCDE");
        EXPECT_EQ(testkit::ControlText(hwnd, 1032), "Example: ABCDE001.PCD");
        const auto seen = answerer.Seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_NE(seen[0].text.find('5'), std::string::npos) << seen[0].text;
    }
    ASSERT_TRUE(testkit::SetControlText(hwnd, 1031, ""));
    EXPECT_EQ(testkit::ControlText(hwnd, 1032), "");
    dialog.DestroyWindow();

    CRenameAllDlg longNames(nullptr, TRUE);
    ASSERT_TRUE(longNames.Create(116));
    ASSERT_TRUE(testkit::SetControlText(longNames.m_hWnd, 1031, "Summer trip %s"));
    // The edit takes upper case only; a '%' in the base stays text in the example.
    EXPECT_EQ(testkit::ControlText(longNames.m_hWnd, 1031), "SUMMER TRIP %S");
    EXPECT_EQ(testkit::ControlText(longNames.m_hWnd, 1032), "Example: SUMMER TRIP %S001.PCD");
    longNames.DestroyWindow();
}
