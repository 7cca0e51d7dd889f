// The window driver works on another process's windows and answers message boxes, in that process
// and in this one, always within its time limits.
#include "testkit/WindowDriver.h"
#include "testkit/TempDir.h"

#include <gtest/gtest.h>

using namespace testkit;

namespace {

// The quotes keep a folder name with spaces from splitting the command line.
std::string SampleApp()
{
    return "\"" + TestFolder() + "\\testkit_sample_app.exe\"";
}

} // namespace

TEST(WindowDriver, DrivesTheControlsAndMouseOfAnotherProgram)
{
    Process app(SampleApp());
    ASSERT_TRUE(app.Started());
    HWND window = FindTopWindow(app.Id(), "Testkit Sample");
    ASSERT_NE(window, nullptr);

    ASSERT_TRUE(SetControlText(window, 100, "hello"));
    EXPECT_EQ(ControlText(window, 100), "hello");
    ASSERT_TRUE(ClickButton(window, 101));
    // The title is changed by the other process, so it is polled rather than read once.
    EXPECT_TRUE(WaitFor([&] { return WindowText(window) == "Copied: hello"; })) << WindowText(window);
    EXPECT_EQ(FindControlByText(window, "&Copy", "Button"), FindControl(window, 101));

    // The controls end at y = 10 + 24 = 34, so a drag starting at y = 60 lands on the bare window,
    // whose procedure then handles the mouse messages itself.
    ASSERT_TRUE(Drag(window, {20, 60}, {120, 90}));
    EXPECT_TRUE(WaitFor([&] { return WindowText(window) == "Drag 20,60-120,90"; })) << WindowText(window);

    // The sample's handler for this command does not return until its box is answered. A call that
    // waited for the handler would never reach the answer below.
    ASSERT_TRUE(PostCommand(window, 201));
    auto box = WaitForMessageBox(app.Id());
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->title, "Sample");
    EXPECT_NE(box->text.find("Keep the changes?"), std::string::npos) << box->text;
    EXPECT_EQ(box->buttons.size(), 3u);

    TempDir dir;
    EXPECT_TRUE(Screenshot(dir.File("sample.png")));
    // The size check rules out an empty or stub image without tying the test to what the screen
    // shows.
    EXPECT_GT(ReadFile(dir.File("sample.png")).size(), 1000u);

    // Answering lets MessageBoxA return IDNO in the sample, which passes it to PostQuitMessage, so
    // the same value comes back as the exit code.
    ASSERT_TRUE(AnswerMessageBox(*box, IDNO));
    EXPECT_EQ(app.WaitForExit(), std::optional<DWORD>(IDNO));
}

TEST(WindowDriver, AnswersMessageBoxesShownOnTheTestsOwnThread)
{
    // Has to exist before the first box opens, because MessageBoxA blocks this thread until the
    // box closes.
    MessageBoxAnswerer answerer(IDCANCEL);
    EXPECT_EQ(MessageBoxA(nullptr, "First question", "Here", MB_OKCANCEL), IDCANCEL);
    // A box without the chosen button closes as Escape would close it.
    EXPECT_EQ(MessageBoxA(nullptr, "Only OK", "Here", MB_OK), IDOK);
    auto seen = answerer.Seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0].text.find("First question"), std::string::npos);
    EXPECT_NE(seen[1].text.find("Only OK"), std::string::npos);
}

TEST(WindowDriver, GivesUpWhenNothingAppears)
{
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FindTopWindow(GetCurrentProcessId(), "No such window", nullptr, Millis(200)), nullptr);
    EXPECT_FALSE(WaitForMessageBox(GetCurrentProcessId(), Millis(200)).has_value());
    // The two limits add up to 400 ms. Five seconds leaves room for a slow machine yet still
    // catches a wait that overruns its limit badly.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}
