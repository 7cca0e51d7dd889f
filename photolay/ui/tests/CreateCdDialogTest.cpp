// The Create CD dialog made from the program's resources: what it proposes, the catalog name box
// following the check box, the refusal of a name that is not plain 8.3 ".CLC", and the settings it
// keeps.
#include "ui/CCreateCdDlg.h"

#include <classlib/CWinApp.h>
#include <testkit/ScratchKey.h>
#include <testkit/WindowDriver.h>

#include <gtest/gtest.h>

TEST(CreateCdDialog, ProposesChecksAndKeepsItsSettings)
{
    testkit::ScratchKey key;
    CWinApp app("Photolay Dialog Test");
    // The profile goes below the scratch key, which is named from HKEY_CURRENT_USER\Software on.
    app.SetRegistryKey(key.Path().substr(std::string("Software\\").size()).c_str());
    app.WriteProfileString("Settings", "VolumePattern", "HOLIDAYS");

    CCreateCdDlg dialog;
    EXPECT_EQ(dialog.m_strCatalogName, CString("PHOTOS.CLC"));
    EXPECT_TRUE(dialog.m_bGenerateCatalog);
    ASSERT_EQ(dialog.m_strVolumeLabel.GetLength(), 11);
    EXPECT_EQ(dialog.m_strVolumeLabel.Left(7), CString("HOLIDA_"));
    ASSERT_TRUE(dialog.Create(112));
    HWND hwnd = dialog.m_hWnd;
    EXPECT_EQ(testkit::ControlText(hwnd, 1029), "PHOTOS.CLC");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hwnd, 1029)));

    // The catalog name box follows the check box.
    CheckDlgButton(hwnd, 1028, BST_UNCHECKED);
    dialog.OnGenerateCatalog();
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, 1029)));
    CheckDlgButton(hwnd, 1028, BST_CHECKED);
    dialog.OnGenerateCatalog();
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hwnd, 1029)));

    // Lower case, a path or a blank is refused with message 26 and the dialog stays.
    for (const char* bad : {"photos.clc", "..\\A.CLC", "A B.CLC"}) {
        testkit::MessageBoxAnswerer answerer(IDOK);
        ASSERT_TRUE(testkit::SetControlText(hwnd, 1029, bad));
        dialog.OnOK();
        EXPECT_EQ(app.GetProfileString("Settings", "CLCName"), CString()) << bad; // nothing kept
        const auto seen = answerer.Seen();
        ASSERT_EQ(seen.size(), 1u) << bad;
        EXPECT_NE(seen[0].text.find("catalog filename is not valid"), std::string::npos) << seen[0].text;
    }

    ASSERT_TRUE(testkit::SetControlText(hwnd, 1029, "SUMMER.CLC"));
    EXPECT_EQ(SendMessageA(GetDlgItem(hwnd, 1048), EM_GETLIMITTEXT, 0, 0), 11);
    EXPECT_EQ(SendMessageA(GetDlgItem(hwnd, 1029), EM_GETLIMITTEXT, 0, 0), 12);
    ASSERT_TRUE(testkit::SetControlText(hwnd, 1048, "VELTRIX_00F"));
    dialog.OnOK();
    EXPECT_EQ(dialog.m_strVolumeLabel, CString("VELTRIX_00F"));
    EXPECT_EQ(dialog.Choice().m_strCatalogName, CString("SUMMER.CLC"));
    EXPECT_EQ(app.GetProfileString("Settings", "CLCName"), CString("SUMMER.CLC"));
    EXPECT_EQ(app.GetProfileInt("Settings", "GenerateCLC", 7), 1u);
    EXPECT_EQ(app.GetProfileString("Settings", "VolumePattern"), CString("VELTRIX"));
    dialog.DestroyWindow();

    // The next dialog proposes what was kept.
    CCreateCdDlg next;
    EXPECT_EQ(next.m_strCatalogName, CString("SUMMER.CLC"));
    EXPECT_EQ(next.m_strVolumeLabel.Left(7), CString("VELTRI_"));
}
