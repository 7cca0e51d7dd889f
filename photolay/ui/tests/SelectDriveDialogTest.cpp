// The Select CD-ROM drive dialog run modally and driven from another thread: the folder-backed
// CD-ROM drive is listed and preselected from the image path, a drive without a disc asks whether
// to go on (No keeps the dialog, Yes takes the drive), and the choice becomes the image path.
#include "ui/CSelectDriveDlg.h"

#include <cdrom/cdrom_cl.h>
#include <classlib/CWinApp.h>
#include <optidrv/Tray.h>
#include <testkit/HostPath.h>
#include <testkit/ScratchKey.h>
#include <testkit/TempDir.h>
#include <testkit/WindowDriver.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A drive object whose one drive, N, holds no disc.
struct EmptyDriveN : cdrom_cl {
    int GetDriveCount() override { return 1; }
    char GetDriveLetter(uint16_t) override { return 'N'; }
    int SelectDrive(uint16_t) override { return 0; }
    int ReleaseDrive() override { return 0; }
    int GetMediaStatus(uint16_t* status, int* audio) override
    {
        *status = kMediaNone;
        *audio = 0;
        return 0;
    }
};

} // namespace

TEST(SelectDriveDialog, ListsPreselectsAsksAndKeepsTheChoice)
{
    testkit::TempDir disc;
    disc.Write("README.TXT", "a disc");
    std::string error;
    ASSERT_TRUE(optidrv::DefineCdromLetter('N', testkit::HostPath(disc.Path()), &error)) << error;
    testkit::ScratchKey key;
    CWinApp app("Photolay Drive Test");
    app.SetRegistryKey(key.Path().substr(std::string("Software\\").size()).c_str());
    app.WriteProfileString("Paths", "ImagePath", "n:\\PHOTOS");

    {
        CSelectDriveDlg dialog;
        std::string chosen;
        std::thread user([&] {
            HWND window = testkit::FindTopWindow(GetCurrentProcessId(), "Select CD-ROM drive");
            if (!window)
                return;
            chosen = testkit::ControlText(window, 1018);
            testkit::ClickButton(window, IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        user.join();
        EXPECT_EQ(chosen, "[-N-]");
        EXPECT_EQ(dialog.m_strDrive, CString("n:"));
        EXPECT_EQ(app.GetProfileString("Paths", "ImagePath"), CString("n:"));
    }
    {
        EmptyDriveN drives;
        CSelectDriveDlg dialog(nullptr, &drives);
        testkit::MessageBoxAnswerer answerer(IDNO);
        std::atomic<bool> stayed {false};
        std::thread user([&] {
            HWND window = testkit::FindTopWindow(GetCurrentProcessId(), "Select CD-ROM drive");
            if (!window)
                return;
            testkit::ClickButton(window, IDOK);
            stayed = testkit::WaitFor([&] { return answerer.Seen().size() == 1; }) && IsWindow(window);
            answerer.SetButton(IDYES);
            testkit::ClickButton(window, IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        user.join();
        EXPECT_TRUE(stayed);
        const auto seen = answerer.Seen();
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_NE(seen[0].text.find("unable to read the CD-ROM in drive n:"), std::string::npos) << seen[0].text;
        EXPECT_EQ(dialog.m_strDrive, CString("n:"));
    }
}
