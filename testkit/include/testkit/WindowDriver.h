#pragma once
// Drives the windows of a program under test, in this process or another, the way a user would:
// find a window, post a command, set and read a control, click and drag, read and answer a
// message box. Every wait has a time limit and reports failure instead of hanging. Windows only.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testkit {

using Millis = std::chrono::milliseconds;
inline constexpr Millis kWindowWait {20000};

// Polls pred until it holds, handling this thread's messages meanwhile; false when time runs out.
bool WaitFor(const std::function<bool()>& pred, Millis timeout = kWindowWait);

// The folder that holds the suite's programs and DLLs (build/bin), as a Windows path.
std::string BinFolder();
// The folder of the running test program (build/tests).
std::string TestFolder();

// A program started for a test. The destructor ends it if it is still running.
class Process {
public:
    // commandLine names the program as the first word; a bare name is looked for in BinFolder().
    explicit Process(const std::string& commandLine, const std::string& workingFolder = "");
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool Started() const { return m_info.hProcess != nullptr; }
    DWORD Id() const { return m_info.dwProcessId; }
    // The exit code, or nothing when the program is still running after timeout.
    std::optional<DWORD> WaitForExit(Millis timeout = kWindowWait);

private:
    PROCESS_INFORMATION m_info {};
};

// The running processes of the test's system whose program file is exeName ("burnwell.exe").
std::vector<DWORD> ProcessesNamed(const std::string& exeName);
// A local server ends at its last release, which a client ended by a failed test never gives.
// Waits up to `grace` for every process named exeName to end; those left are asked to leave
// their message loop (WM_QUIT to the thread of each window of windowClass), as at a last release,
// so that they withdraw their class object; a server killed from outside leaves its class
// registered and every later client fails. Terminated only when that does not end them either.
// False when any had to be ended.
bool EndLeftoverServers(const std::string& exeName, const char* windowClass, Millis grace);

// A visible top-level window of processId (0: any process) whose title contains titlePart and, when
// given, whose class is className. Waits up to timeout for it to appear.
HWND FindTopWindow(
    DWORD processId, const std::string& titlePart, const char* className = nullptr, Millis timeout = kWindowWait);
// A descendant window with the control id, or with the exact text (and class, when given).
HWND FindControl(HWND parent, int controlId);
HWND FindControlByText(HWND parent, const std::string& text, const char* className = nullptr);

std::string WindowText(HWND window);
std::string ClassName(HWND window);
// How many top-level windows the calling thread owns, hidden ones too: a check for windows left behind.
int ThreadWindowCount();

// Posts WM_COMMAND as a menu or accelerator would; returns at once.
bool PostCommand(HWND window, int commandId);
// Sends through SendMessageTimeout, so a hung target fails the call instead of the test.
bool SetControlText(HWND parent, int controlId, const std::string& text);
std::string ControlText(HWND parent, int controlId);
// Presses a button (or any control that answers BM_CLICK) by posting the click.
bool ClickButton(HWND parent, int controlId);
// A left click or a drag in client coordinates of window, as posted mouse messages.
bool Click(HWND window, POINT at, WPARAM keys = 0);
bool Drag(HWND window, POINT from, POINT to, int steps = 8);

// What a message box showed.
struct MessageBoxSeen {
    HWND window = nullptr;
    std::string title;
    std::string text;
    std::vector<std::string> buttons;
};

// A dialog-class window (#32770) of processId with buttons and static controls only, at least one
// button (so not a dialog of the program with edits or lists), waited for up to timeout.
std::optional<MessageBoxSeen> WaitForMessageBox(DWORD processId, Millis timeout = kWindowWait);
// Presses the button with the id (IDOK, IDYES, ...) of a message box and waits until it has closed.
bool AnswerMessageBox(const MessageBoxSeen& box, int buttonId, Millis timeout = kWindowWait);

// Answers every message box that processId (by default this process) shows, from a thread of its
// own, so that code under test that asks a question on the test's own thread does not block it.
// Keeps what each box said, in order.
class MessageBoxAnswerer {
public:
    explicit MessageBoxAnswerer(int buttonId, DWORD processId = GetCurrentProcessId());
    ~MessageBoxAnswerer();
    MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
    MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

    std::vector<MessageBoxSeen> Seen() const;
    void SetButton(int buttonId) { m_button = buttonId; }

private:
    void Watch();

    std::atomic<int> m_button;
    DWORD m_process;
    std::atomic<bool> m_stop {false};
    mutable std::mutex m_lock;
    std::vector<MessageBoxSeen> m_seen;
    std::thread m_thread;
};

// Saves the whole (virtual) screen as a PNG through ImageMagick, for a person to look at.
bool Screenshot(const std::string& pngPath);

} // namespace testkit
