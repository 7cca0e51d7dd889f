// Documents, views, frames and bars, as a user meets them: a note program driven by posted commands,
// its windows, menus and bars looked at from outside, and what it leaves on disk and in the registry.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>
#include <testkit/TempDir.h>
#include <testkit/WindowDriver.h>

#include <string>
#include <vector>

#include "app/FramesIds.h"

namespace {

constexpr const char* kProfileKey = "Software\\BurnwellFramesSample\\Frames Sample";

std::string FramesApp()
{
    return testkit::TestFolder() + "\\classlib_frames_app.exe";
}

LRESULT Ask(HWND window, UINT message, WPARAM wParam = 0)
{
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutA(window, message, wParam, 0, SMTO_ABORTIFHUNG, 5000, &answer))
        return -2;
    return static_cast<LRESULT>(answer);
}

// The rectangle of a child window in its parent's client coordinates.
RECT ChildRect(HWND parent, HWND child)
{
    RECT r = {};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void ForgetProfile()
{
    RegDeleteKeyA(HKEY_CURRENT_USER, (std::string(kProfileKey) + "\\Recent File List").c_str());
    for (int i = 0; i < 8; ++i)
        RegDeleteKeyA(HKEY_CURRENT_USER, (std::string(kProfileKey) + "\\Bars-Bar" + std::to_string(i)).c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, (std::string(kProfileKey) + "\\Bars-Summary").c_str());
}

std::string RecentFile1()
{
    char value[MAX_PATH] = {};
    DWORD size = sizeof value;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, (std::string(kProfileKey) + "\\Recent File List").c_str(), 0, KEY_READ, &key))
        return {};
    RegQueryValueExA(key, "File1", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    return value;
}

// A note as the archive stores it: a one-byte length and the characters.
std::string StoredNote(const std::string& text)
{
    return std::string(1, static_cast<char>(text.size())) + text;
}

class Frames : public ::testing::Test {
protected:
    void SetUp() override { ForgetProfile(); }
    void TearDown() override { ForgetProfile(); }
};

TEST_F(Frames, MultiDocumentRoutingUpdateRulesBarsAndSaveOnClose)
{
    testkit::TempDir dir;
    const std::string note = dir.Write("first.not", StoredNote("ab"));
    testkit::Process app(FramesApp() + " " + note);
    ASSERT_TRUE(app.Started());
    const HWND main = testkit::FindTopWindow(app.Id(), "Frames Sample");
    ASSERT_NE(main, nullptr);
    // The document's menu is shown while its window is active.
    ASSERT_TRUE(testkit::WaitFor([&] { return Ask(main, WM_APP_MENU_ITEMS) == 4; }));
    EXPECT_EQ(Ask(main, WM_APP_ACTIVE_LENGTH), 2);
    const HWND child = testkit::FindControlByText(main, "first.not");
    ASSERT_NE(child, nullptr) << "the child frame is titled after its document";
    // A menu of the document window offers what the application handles, as the frame's own
    // menu does: Exit is the application's.
    EXPECT_EQ(Ask(main, WM_APP_MENU_ENABLED, ID_APP_EXIT_VALUE), 1);
    EXPECT_EQ(Ask(main, WM_APP_MENU_ENABLED, ID_FILE_CLOSE_VALUE), 1);

    // Append is routed to the active document; past the limit the update rule stops it, also when
    // the command is posted directly.
    for (int i = 0; i < NOTE_LIMIT + 5; ++i)
        testkit::PostCommand(main, ID_EDIT_APPEND);
    ASSERT_TRUE(testkit::WaitFor([&] { return Ask(main, WM_APP_ACTIVE_LENGTH) == NOTE_LIMIT; }));
    Ask(main, WM_NULL);
    EXPECT_EQ(Ask(main, WM_APP_ACTIVE_LENGTH), NOTE_LIMIT);
    // Idle time greys the button and fills the pane.
    const HWND toolBar = testkit::FindControl(main, AFX_IDW_TOOLBAR_VALUE);
    ASSERT_NE(toolBar, nullptr);
    EXPECT_TRUE(testkit::WaitFor([&] { return SendMessageA(toolBar, TB_ISBUTTONENABLED, ID_EDIT_APPEND, 0) == 0; }));

    // The bars: tool bar along the top, the second one at the left under it, the status bar at the
    // very bottom with the dialog bar docked above it, and the MDI client in what is left.
    RECT client = {};
    GetClientRect(main, &client);
    const HWND second = testkit::FindControl(main, ID_TOOLBAR_SECOND);
    const HWND status = testkit::FindControl(main, AFX_IDW_STATUS_BAR_VALUE);
    const HWND paneBar = testkit::FindControlByText(main, "Pane bar from a dialog template");
    ASSERT_TRUE(second && status && paneBar);
    const RECT top = ChildRect(main, toolBar), left = ChildRect(main, second), bottom = ChildRect(main, status);
    const RECT pane = ChildRect(main, GetParent(paneBar));
    EXPECT_EQ(top.top, 0);
    EXPECT_EQ(top.left, 0);
    EXPECT_EQ(left.left, 0);
    EXPECT_EQ(left.top, top.bottom);
    EXPECT_GT(left.bottom - left.top, left.right - left.left) << "docked at the side, the bar stands upright";
    EXPECT_EQ(bottom.bottom, client.bottom);
    EXPECT_EQ(pane.bottom, bottom.top);
    EXPECT_EQ(pane.left, 0) << "bars at the top and bottom span the frame; the side bars stand between";
    EXPECT_LE(left.bottom, pane.top);

    // A second, untitled document.
    testkit::PostCommand(main, ID_FILE_NEW_VALUE);
    ASSERT_TRUE(testkit::WaitFor([&] { return Ask(main, WM_APP_DOCUMENTS) == 2; }));
    EXPECT_EQ(Ask(main, WM_APP_ACTIVE_LENGTH), 0);
    // The Window menu names both document windows, the new one by the title it got after it was made.
    EXPECT_TRUE(testkit::WaitFor([&] { return Ask(main, WM_APP_WINDOW_ENTRIES) == 2; }))
        << Ask(main, WM_APP_WINDOW_ENTRIES);
    testkit::Screenshot(testkit::TestFolder() + "\\classlib_frames_mdi.png");

    // Closing the untitled note goes straight (it has no changes); the other's menu stays.
    testkit::PostCommand(main, ID_FILE_CLOSE_VALUE);
    ASSERT_TRUE(testkit::WaitFor([&] { return Ask(main, WM_APP_DOCUMENTS) == 1; }));
    EXPECT_EQ(Ask(main, WM_APP_ACTIVE_LENGTH), NOTE_LIMIT);
    EXPECT_EQ(Ask(main, WM_APP_MENU_ITEMS), 4);

    // Closing the program asks about the changed note only, and Yes saves it under its own name.
    PostMessageA(main, WM_CLOSE, 0, 0);
    const auto box = testkit::WaitForMessageBox(app.Id());
    ASSERT_TRUE(box.has_value());
    EXPECT_NE(box->text.find("first.not"), std::string::npos) << box->text;
    ASSERT_TRUE(testkit::AnswerMessageBox(*box, IDYES));
    const auto code = app.WaitForExit();
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(testkit::ReadFile(note), StoredNote("ab" + std::string(NOTE_LIMIT - 2, '+')));
    EXPECT_STRCASEEQ(RecentFile1().c_str(), note.c_str());
}

TEST_F(Frames, BarStateComesBackAtTheNextStart)
{
    {
        testkit::Process app(FramesApp());
        const HWND main = testkit::FindTopWindow(app.Id(), "Frames Sample");
        ASSERT_NE(main, nullptr);
        // View > Toolbar hides the main tool bar.
        testkit::PostCommand(main, ID_VIEW_TOOLBAR_VALUE);
        const HWND toolBar = testkit::FindControl(main, AFX_IDW_TOOLBAR_VALUE);
        ASSERT_TRUE(testkit::WaitFor([&] { return !IsWindowVisible(toolBar); }));
        PostMessageA(main, WM_CLOSE, 0, 0);
        ASSERT_TRUE(app.WaitForExit().has_value());
    }
    testkit::Process app(FramesApp());
    const HWND main = testkit::FindTopWindow(app.Id(), "Frames Sample");
    ASSERT_NE(main, nullptr);
    const HWND toolBar = testkit::FindControl(main, AFX_IDW_TOOLBAR_VALUE);
    const HWND second = testkit::FindControl(main, ID_TOOLBAR_SECOND);
    ASSERT_TRUE(toolBar && second);
    EXPECT_FALSE(IsWindowVisible(toolBar));
    EXPECT_TRUE(IsWindowVisible(second));
    // With the top bar gone the left one starts at the top.
    EXPECT_EQ(ChildRect(main, second).top, 0);
    PostMessageA(main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(app.WaitForExit().has_value());
}

TEST_F(Frames, SingleDocumentReusesItsOneDocumentAndFrame)
{
    testkit::Process app(FramesApp() + " /sdi");
    const HWND main = testkit::FindTopWindow(app.Id(), "Single Sample");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(testkit::WindowText(main), "Untitled - Single Sample");
    testkit::PostCommand(main, ID_EDIT_APPEND);
    ASSERT_TRUE(testkit::WaitFor([&] { return Ask(main, WM_APP_ACTIVE_LENGTH) == 1; }));
    // New on a changed note asks first; No gives a fresh one in the same frame.
    testkit::PostCommand(main, ID_FILE_NEW_VALUE);
    const auto box = testkit::WaitForMessageBox(app.Id());
    ASSERT_TRUE(box.has_value());
    ASSERT_TRUE(testkit::AnswerMessageBox(*box, IDNO));
    ASSERT_TRUE(testkit::WaitFor([&] { return Ask(main, WM_APP_ACTIVE_LENGTH) == 0; }));
    EXPECT_EQ(Ask(main, WM_APP_DOCUMENTS), 1);
    EXPECT_EQ(testkit::FindTopWindow(app.Id(), "Single Sample"), main);
    testkit::Screenshot(testkit::TestFolder() + "\\classlib_frames_sdi.png");
    // The preview, without a printer, shows the note on a page of its own.
    testkit::PostCommand(main, ID_FILE_PRINT_PREVIEW_VALUE);
    const HWND preview = testkit::FindTopWindow(app.Id(), "Print Preview");
    ASSERT_NE(preview, nullptr);
    testkit::Screenshot(testkit::TestFolder() + "\\classlib_frames_preview.png");
    testkit::ClickButton(preview, 103);
    ASSERT_TRUE(testkit::WaitFor([&] { return !IsWindow(preview); }));
    PostMessageA(main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(app.WaitForExit().has_value());
}

TEST_F(Frames, TheShellOpensAFileThroughDde)
{
    testkit::TempDir dir;
    const std::string note = dir.Write("shell.not", StoredNote("xyz"));
    testkit::Process app(FramesApp());
    const HWND main = testkit::FindTopWindow(app.Id(), "Frames Sample");
    ASSERT_NE(main, nullptr);
    DWORD instance = 0;
    ASSERT_EQ(DdeInitializeA(&instance, nullptr, APPCMD_CLIENTONLY, 0), DMLERR_NO_ERROR);
    const HSZ service = DdeCreateStringHandleA(instance, "classlib_frames_app", CP_WINANSI);
    const HSZ topic = DdeCreateStringHandleA(instance, "system", CP_WINANSI);
    const HCONV conversation = DdeConnect(instance, service, topic, nullptr);
    ASSERT_NE(conversation, nullptr);
    std::string command = "[open(\"" + note + "\")]";
    const HDDEDATA result = DdeClientTransaction(reinterpret_cast<BYTE*>(command.data()),
        static_cast<DWORD>(command.size() + 1), conversation, nullptr, 0, XTYP_EXECUTE, 10000, nullptr);
    EXPECT_NE(result, nullptr);
    DdeDisconnect(conversation);
    DdeFreeStringHandle(instance, service);
    DdeFreeStringHandle(instance, topic);
    DdeUninitialize(instance);
    EXPECT_TRUE(testkit::WaitFor([&] { return Ask(main, WM_APP_ACTIVE_LENGTH) == 3; }));
    EXPECT_EQ(Ask(main, WM_APP_DOCUMENTS), 2);
    PostMessageA(main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(app.WaitForExit().has_value());
}

} // namespace
