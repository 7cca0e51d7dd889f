// A program on the library's own start, run as its own process: InitInstance, Run and ExitInstance in
// their order, the command line and show state handed in, and idle updates reaching the main window.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>
#include <testkit/WindowDriver.h>

#include <string>

#include "app/SampleIds.h"

namespace {

std::string SampleApp()
{
    return testkit::TestFolder() + "\\classlib_sample_app.exe";
}

TEST(Application, ARefusedStartStillEndsThroughExitInstance)
{
    testkit::Process app(SampleApp() + " /refuse");
    ASSERT_TRUE(app.Started());
    const auto code = app.WaitForExit();
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, DWORD(kRefusedCode));
}

TEST(Application, RunsItsMainWindowUntilItCloses)
{
    testkit::Process app(SampleApp() + " first \"second file.wav\"");
    ASSERT_TRUE(app.Started());
    const HWND main = testkit::FindTopWindow(app.Id(), "Sample - ");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(testkit::WindowText(main), "Sample - first \"second file.wav\"");
    EXPECT_EQ(testkit::ControlText(main, IDC_SAMPLE_COMBO), "4x");
    EXPECT_EQ(SendMessageA(testkit::FindControl(main, IDC_SAMPLE_SLIDER), TBM_GETPOS, 0, 0), 3);
    // Idle time after messages brings the command states up to date.
    ASSERT_TRUE(testkit::WaitFor([&] {
        DWORD_PTR count = 0;
        return SendMessageTimeoutA(main, kAskIdleUpdates, 0, 0, SMTO_ABORTIFHUNG, 2000, &count) && count > 0;
    }));
    testkit::Screenshot(testkit::TestFolder() + "\\classlib_sample_app.png");
    PostMessageA(main, WM_CLOSE, 0, 0);
    const auto code = app.WaitForExit();
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, DWORD(kQuitBase + 4)) << "ExitInstance gets the code of the quit message";
}

} // namespace
