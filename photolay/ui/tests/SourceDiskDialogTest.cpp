// The Source Disk Properties dialog filled from a source and made from the resources: the fields,
// the labels that change for loose files and for a disc without a label, and a date the disc does
// not record.
#include "../../layout/tests/LayoutDoubles.h"
#include "ui/CSourceDiskDlg.h"

#include <testkit/WindowDriver.h>

#include <gtest/gtest.h>

TEST(SourceDiskDialog, FieldsAndLabelsFollowTheSource)
{
    FakeSource labelled("HOLIDAY", {"A.PCD", "B.PCD", "C.PCD"}, 851212800);
    labelled.m_strTypeName = "Marny Pro Photos CD";
    CSourceDiskDlg first(nullptr, FALSE, FALSE);
    CSourceDiskDlg::FillFrom(first, labelled, "d:", "%Y", "%H");
    EXPECT_EQ(first.m_strFormat, CString("Marny Pro Photos CD"));
    EXPECT_EQ(first.m_strLabel, CString("HOLIDAY"));
    EXPECT_EQ(first.m_nImages, 3);
    EXPECT_EQ(first.m_strTime.Left(4), CString("1996"));
    EXPECT_EQ(first.m_strTime.Mid(4, 3), CString("   "));
    ASSERT_TRUE(first.Create(103));
    EXPECT_EQ(testkit::ControlText(first.m_hWnd, 1012), "Marny Pro Photos CD");
    EXPECT_EQ(testkit::ControlText(first.m_hWnd, 1009), "3");
    EXPECT_EQ(testkit::ControlText(first.m_hWnd, 1002), "CD Format:");
    EXPECT_EQ(testkit::ControlText(first.m_hWnd, 1003), "Volume Label:");
    first.DestroyWindow();

    // Loose files without a label: the disk they lie on and the serial number in its place.
    FakeSource files("", {"A.PCD"});
    files.m_nKind = kindPcdFiles;
    files.m_strNetName = "\\\\server\\photos";
    CSourceDiskDlg second(nullptr, FALSE, FALSE);
    CSourceDiskDlg::FillFrom(second, files, "x:\\trips", "%d", "%M");
    EXPECT_EQ(second.m_strFormat, CString("x: \\\\server\\photos"));
    EXPECT_EQ(second.m_strLabel, CString("Disc "));
    ASSERT_TRUE(second.Create(103));
    EXPECT_EQ(testkit::ControlText(second.m_hWnd, 1002), "Source Disk:");
    EXPECT_EQ(testkit::ControlText(second.m_hWnd, 1003), "Serial Number:");
    second.DestroyWindow();
    CSourceDiskDlg third(nullptr, FALSE, FALSE);
    CSourceDiskDlg::FillFrom(third, files, "\\\\server\\photos", "%d", "%M");
    EXPECT_EQ(third.m_strFormat, CString("\\\\server\\photos"));
}

TEST(SourceDiskDialog, ADiscWithoutADateSaysSo)
{
    // Loose files and an INFO.PCD without a creation time answer 0; a time before 1970 is no date.
    for (const long date : {0L, -1L, -86400L}) {
        FakeSource disc("HOLIDAY", {"A.PCD"}, date);
        CSourceDiskDlg dialog(nullptr, FALSE, FALSE);
        dialog.m_strTime = "left over";
        CSourceDiskDlg::FillFrom(dialog, disc, "d:", "%m/%d/%Y", "%H:%M");
        EXPECT_EQ(dialog.m_strTime, CString("Unknown")) << date;
        ASSERT_TRUE(dialog.Create(103));
        EXPECT_EQ(testkit::ControlText(dialog.m_hWnd, 1010), "Unknown") << date;
        dialog.DestroyWindow();
    }
    // Noon of 2 January 1970, in any time zone still 1970, is a date.
    FakeSource dated("HOLIDAY", {"A.PCD"}, 86400L + 43200L);
    CSourceDiskDlg dialog(nullptr, FALSE, FALSE);
    CSourceDiskDlg::FillFrom(dialog, dated, "d:", "%Y", "%H");
    EXPECT_EQ(dialog.m_strTime.Left(4), CString("1970"));
}
