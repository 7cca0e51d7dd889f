#pragma once
// Drives the editor program from outside as a user would: starts it on a file, finds its windows,
// posts commands and mouse messages, answers its file dialogs and message boxes, and reads its panes
// and toolbar states. The files it writes are judged by sox and cmp.
#include <windows.h>

#include <testkit/HostPath.h>
#include <testkit/Judge.h>
#include <testkit/TempDir.h>
#include <testkit/WindowDriver.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace editor_test {

inline constexpr const char* kSettingsKey = "Software\\Veltrix\\Sonara";
inline constexpr int kViewId = 59648;
inline constexpr int kStatusBarId = 59393;
inline constexpr int kStandardBarId = 61226;

// Commands, as the menus and toolbars send them.
enum Command : int {
    kNew = 57600,
    kOpen = 57601,
    kClose = 57602,
    kSave = 57603,
    kSaveAs = 57604,
    kUndo = 57643,
    kCopy = 57634,
    kPaste = 57637,
    kMixPaste = 32792,
    kPlayClipboard = 32793,
    kCursorToEnd = 32799,
    kInvert = 32796,
    kFormatConversion = 32790,
    kPreferences = 32782,
    kStopProcessing = 59395,
};

std::string EditorPath();
RECT ChildRect(HWND parent, HWND child);
void DeleteTree(HKEY root, const char* path);
bool KeyExists(HKEY root, const std::string& path);
void SetDword(const std::string& path, const char* name, DWORD value);
void SetString(const std::string& path, const char* name, const std::string& value);
// A REG_DWORD (or a 2-byte REG_BINARY) value under HKEY_CURRENT_USER; -1 when missing.
long long ReadNumber(const std::string& path, const char* name);
// Small blocks keep the fixtures small and still span several blocks; the start-up prompt stays
// silent.
void UseSmallBlocks();

// Runs a judge and expects it to succeed; its exit code.
int Judge(const std::string& command);
// Makes a WAVE file with sox: `format` like "-r 8000 -c 1 -b 16", `effect` like "synth 1 sine 300".
void MakeSound(const std::string& path, const std::string& format, const std::string& effect);
// The samples of a WAVE file as sox decodes them, into a raw file beside it.
std::string RawOf(const std::string& wave);
// The sample bytes of a WAVE file as sox decodes them.
std::string SamplesOf(const std::string& wave);
std::vector<int16_t> Samples16(const std::string& raw);

// Types a path into the file dialog of the process whose title holds `title` and presses OK.
bool AnswerFileDialog(DWORD processId, const std::string& title, const std::string& path);
// The text of a status-bar pane of another process.
std::string PaneText(HWND bar, int index);
// Clicks tab `index` of a property sheet of another process.
bool ShowSheetTab(HWND sheet, int index);
// Whether a button of the main frame's Standard toolbar is enabled now.
bool ButtonEnabled(HWND main, int command);
// Waits until the button's state is `enabled`.
bool WaitForButton(HWND main, int command, bool enabled, testkit::Millis timeout = testkit::kWindowWait);

// Closes the editor; a close that arrives while an operation still runs is refused, so it is asked
// again until the program has ended.
void CloseEditor(HWND main, testkit::Process& process);
struct Session;
// Closes the editor, answering No to every question about unsaved changes.
void CloseEditorDiscarding(Session& editor);

// The editor started on a file (or on none), with its main window and the document window of `title`.
struct Session {
    explicit Session(const std::string& file, const std::string& title);
    // The document window of `title`, waited for, and its view.
    bool Find(const std::string& title);
    HWND ChildStatus() const;
    // The document window's zoom, read from its "1:Z" pane.
    unsigned Zoom() const;
    // Posts a command, as a menu click does: for commands that show a dialog.
    bool Command(int command);
    // Runs a command and returns when its handler has: for commands that show nothing on success.
    bool Run(int command);
    // The mouse messages are sent, not posted, so that a command that follows sees their effect.
    // Drags across the view from column x0 to x1, at half height.
    bool Select(int x0, int x1);
    bool ClickAt(int x);
    bool SelectAll();
    // Opens another file through the Open dialog; its document window becomes the active one.
    bool Open(const std::string& file, const std::string& title);
    // Save As under `path`, waiting for the window to take the title `newTitle`.
    bool SaveAs(const std::string& path, const std::string& newTitle);
    // Save in place: answers the question with OK.
    bool Save();
    // Runs the effect `command` with its page's values as they stand.
    bool RunEffect(int command, const std::string& sheetTitle);
    bool Mouse(UINT message, int x, WPARAM keys);
    // Fails the test with what the screen shows.
    void ReportScreen(const std::string& what);
    testkit::Process process;
    HWND main = nullptr, child = nullptr, view = nullptr;
};

// A small disk for a test: a tmpfs of `size` (like "64k") on a new folder, unmounted when the test
// leaves its scope, however it leaves.
class SmallDisk {
public:
    SmallDisk(const std::string& folder, const std::string& size);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool Mounted() const { return m_bMounted; }
    const std::string& Output() const { return m_output; }

private:
    std::string m_folder;
    bool m_bMounted = false;
    std::string m_output;
};

// Clears the editor's settings before and after each test, with small blocks.
class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace editor_test
