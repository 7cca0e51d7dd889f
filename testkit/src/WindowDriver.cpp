/*
 * Drives programs and their windows from a test: it starts processes, finds windows and controls,
 * sets text, clicks, drags, and reads or answers message boxes. The window searches pass a small
 * struct through an enumeration callback, which fills in the match and returns FALSE to stop
 * there. WaitFor pumps the calling thread's messages between polls, so windows owned by that
 * thread keep working during a wait. Clicks and commands are posted so that the caller is not held
 * up by what they open, while text is sent with a timeout because its result is needed at once.
 */
#include "testkit/WindowDriver.h"

#include "testkit/HostPath.h"
#include "testkit/Judge.h"

#include <tlhelp32.h>

#include <algorithm>
#include <future>

namespace testkit {
namespace {

constexpr Millis kPoll {10};
constexpr UINT kSendTimeoutMs = 5000;

void PumpMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// A process of 0 or a null className switches that filter off; the title only has to occur
// somewhere in the window's text.
struct TopSearch {
    DWORD process;
    const std::string* title;
    const char* className;
    HWND found;
};

BOOL CALLBACK MatchTop(HWND window, LPARAM param)
{
    auto& search = *reinterpret_cast<TopSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (search.process && owner != search.process)
        return TRUE;
    if (!IsWindowVisible(window))
        return TRUE;
    if (search.className && ClassName(window) != search.className)
        return TRUE;
    // The text is compared last because reading it sends the window a message, which can take up
    // to the send timeout when its thread is busy.
    if (WindowText(window).find(*search.title) == std::string::npos)
        return TRUE;
    search.found = window;
    return FALSE;
}

struct ChildSearch {
    int id;
    const std::string* text;
    const char* className;
    HWND found;
};

// With a text given, the match is by exact text, plus the class if there is one, and the id is not
// looked at; without a text the id alone decides. EnumChildWindows also visits nested children, so
// a control inside a page or group window is found too.
BOOL CALLBACK MatchChild(HWND window, LPARAM param)
{
    auto& search = *reinterpret_cast<ChildSearch*>(param);
    if (search.text) {
        if (WindowText(window) != *search.text)
            return TRUE;
        if (search.className && ClassName(window) != search.className)
            return TRUE;
    } else if (GetDlgCtrlID(window) != search.id) {
        return TRUE;
    }
    search.found = window;
    return FALSE;
}

// The casts keep the low 16 bits, so a negative coordinate survives in two's complement: an x of
// -1 travels as 0xFFFF, which GET_X_LPARAM reads back as -1.
LPARAM PointParam(POINT p)
{
    return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

// A message box is a dialog-class window of buttons and static controls only, at least one button;
// its text is in its static controls.
std::optional<MessageBoxSeen> ReadMessageBox(HWND window)
{
    MessageBoxSeen box;
    box.window = window;
    box.title = WindowText(window);
    // An empty static control, as an icon may be, is passed over: it neither adds a blank line to
    // the text nor rules the window out.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::string cls = ClassName(child);
        const std::string text = WindowText(child);
        if (_stricmp(cls.c_str(), "Button") == 0)
            box.buttons.push_back(text);
        else if (_stricmp(cls.c_str(), "Static") == 0 && !text.empty())
            box.text += box.text.empty() ? text : "\n" + text;
        else if (_stricmp(cls.c_str(), "Static") != 0)
            return std::nullopt; // an edit, list or the like: a dialog of the program, not a message box
    }
    if (box.buttons.empty())
        return std::nullopt;
    return box;
}

struct BoxSearch {
    DWORD process;
    HWND found;
};

BOOL CALLBACK MatchBox(HWND window, LPARAM param)
{
    auto& search = *reinterpret_cast<BoxSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search.process || !IsWindowVisible(window) || ClassName(window) != "#32770")
        return TRUE;
    // A dialog that does not read as a message box is skipped rather than ending the search, so a
    // box opened by that dialog is still found.
    if (!ReadMessageBox(window))
        return TRUE;
    search.found = window;
    return FALSE;
}

HWND FindMessageBox(DWORD process)
{
    BoxSearch search {process, nullptr};
    EnumWindows(MatchBox, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace

// The predicate is tried before the clock is looked at, so a zero timeout still tests it once. The
// deadline does not interrupt the predicate or a message handler, and a slow one can stretch the
// wait beyond it.
bool WaitFor(const std::function<bool()>& pred, Millis timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (pred())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        PumpMessages();
        std::this_thread::sleep_for(kPoll);
    }
}

std::string TestFolder()
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string exe(path, n);
    return exe.substr(0, exe.find_last_of('\\'));
}

std::string BinFolder()
{
    // Test programs live in build\tests, beside build\bin.
    std::string tests = TestFolder();
    return tests.substr(0, tests.find_last_of('\\')) + "\\bin";
}

Process::Process(const std::string& commandLine, const std::string& workingFolder)
{
    std::string line = commandLine;
    const bool quoted = !line.empty() && line[0] == '"';
    // A program named without a path is taken from BinFolder and gets .exe if its name has no dot,
    // so tool -x becomes "<bin>\tool.exe" -x. When the first word was quoted, the rest of the line
    // starts two characters later, past both quotes.
    const std::string first = quoted ? line.substr(1, line.find('"', 1) - 1) : line.substr(0, line.find(' '));
    if (first.find_first_of("\\/:") == std::string::npos)
        line = "\"" + BinFolder() + "\\" + first + (first.find('.') == std::string::npos ? ".exe" : "") + "\""
            + line.substr(first.size() + (quoted ? 2 : 0));
    STARTUPINFOA startup {};
    startup.cb = sizeof startup;
    // After a failed start m_info is all zero, and the null process handle is what the destructor
    // and WaitForExit check for.
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
            workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &m_info))
        m_info = {};
    else
        CloseHandle(m_info.hThread);
}

Process::~Process()
{
    if (!m_info.hProcess)
        return;
    // TerminateProcess returns before the process has ended, so the second wait gives it up to
    // five seconds to go and release its files.
    if (WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(m_info.hProcess, 1);
        WaitForSingleObject(m_info.hProcess, 5000);
    }
    CloseHandle(m_info.hProcess);
}

std::vector<DWORD> ProcessesNamed(const std::string& exeName)
{
    std::vector<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return ids;
    PROCESSENTRY32 entry {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        if (lstrcmpiA(entry.szExeFile, exeName.c_str()) == 0)
            ids.push_back(entry.th32ProcessID);
    CloseHandle(snapshot);
    return ids;
}

// Returns true only when the processes went away by themselves within the first grace period;
// having to push them gives false even if that works. The steps grow harsher: WM_QUIT to the
// threads that own windows of the class, a second grace period, then termination.
bool EndLeftoverServers(const std::string& exeName, const char* windowClass, Millis grace)
{
    auto gone = [&] { return ProcessesNamed(exeName).empty(); };
    if (WaitFor(gone, grace))
        return true;
    // Passing the previous window makes FindWindowExA continue after it, so the loop reaches
    // further windows of the class.
    for (HWND w = nullptr; (w = FindWindowExA(nullptr, w, windowClass, nullptr)) != nullptr;)
        PostThreadMessageA(GetWindowThreadProcessId(w, nullptr), WM_QUIT, 0, 0);
    if (WaitFor(gone, grace))
        return false;
    for (DWORD id : ProcessesNamed(exeName))
        if (HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, id)) {
            TerminateProcess(process, 1);
            CloseHandle(process);
        }
    return false;
}

// No value means that the process never started or is still running at the timeout. The handle is
// polled with a zero wait so that WaitFor can pump messages in between.
std::optional<DWORD> Process::WaitForExit(Millis timeout)
{
    if (!m_info.hProcess)
        return std::nullopt;
    const bool ended = WaitFor([&] { return WaitForSingleObject(m_info.hProcess, 0) == WAIT_OBJECT_0; }, timeout);
    if (!ended)
        return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(m_info.hProcess, &code);
    return code;
}

// GetWindowText does not fetch the text of a control in another process, so WM_GETTEXT is sent
// instead. A window that hangs or takes too long gives an empty string, and longer texts are cut
// at 1023 characters.
std::string WindowText(HWND window)
{
    char text[1024];
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(
            window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, kSendTimeoutMs, &length))
        return {};
    return std::string(text, length);
}

std::string ClassName(HWND window)
{
    char name[256];
    int n = GetClassNameA(window, name, sizeof name);
    return std::string(name, n > 0 ? n : 0);
}

static BOOL CALLBACK CountWindow(HWND, LPARAM counter)
{
    ++*reinterpret_cast<int*>(counter);
    return TRUE;
}

int ThreadWindowCount()
{
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), &CountWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

HWND FindTopWindow(DWORD processId, const std::string& titlePart, const char* className, Millis timeout)
{
    TopSearch search {processId, &titlePart, className, nullptr};
    WaitFor(
        [&] {
            EnumWindows(MatchTop, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        timeout);
    return search.found;
}

HWND FindControl(HWND parent, int controlId)
{
    ChildSearch search {controlId, nullptr, nullptr, nullptr};
    EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindControlByText(HWND parent, const std::string& text, const char* className)
{
    ChildSearch search {0, &text, className, nullptr};
    EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool PostCommand(HWND window, int commandId)
{
    return PostMessageA(window, WM_COMMAND, MAKEWPARAM(commandId, 0), 0) != 0;
}

// True means that the control exists, answered within the send timeout and accepted the text.
bool SetControlText(HWND parent, int controlId, const std::string& text)
{
    HWND control = FindControl(parent, controlId);
    DWORD_PTR result = 0;
    return control
        && SendMessageTimeoutA(
            control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG, kSendTimeoutMs, &result)
        && result;
}

std::string ControlText(HWND parent, int controlId)
{
    HWND control = FindControl(parent, controlId);
    return control ? WindowText(control) : std::string();
}

// A sent BM_CLICK would return only after the button's handler, which may be showing a modal
// dialog that the test has yet to answer.
bool ClickButton(HWND parent, int controlId)
{
    HWND control = FindControl(parent, controlId);
    return control && PostMessageA(control, BM_CLICK, 0, 0);
}

// MK_LBUTTON is added only to the press, because the flags of a mouse message describe the state
// after the event and the button is up again by the release.
bool Click(HWND window, POINT at, WPARAM keys)
{
    return PostMessageA(window, WM_MOUSEMOVE, keys, PointParam(at))
        && PostMessageA(window, WM_LBUTTONDOWN, keys | MK_LBUTTON, PointParam(at))
        && PostMessageA(window, WM_LBUTTONUP, keys, PointParam(at));
}

bool Drag(HWND window, POINT from, POINT to, int steps)
{
    if (!PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(from)))
        return false;
    // The points are interpolated from the start in whole numbers, so rounding does not add up: x
    // from 0 to 10 in 4 steps visits 2, 5, 7 and 10. The last step lands exactly on the target,
    // and with steps at 0 only the press and release are posted.
    for (int i = 1; i <= steps; ++i) {
        POINT p {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
        if (!PostMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, PointParam(p)))
            return false;
    }
    return PostMessageA(window, WM_LBUTTONUP, 0, PointParam(to)) != 0;
}

std::optional<MessageBoxSeen> WaitForMessageBox(DWORD processId, Millis timeout)
{
    HWND found = nullptr;
    WaitFor([&] { return (found = FindMessageBox(processId)) != nullptr; }, timeout);
    // The box is read afresh here; if it has closed since it was found, it has no buttons left to
    // read and the result is empty.
    return found ? ReadMessageBox(found) : std::nullopt;
}

// False can mean that the button is missing, that the click could not be posted or that the box
// stayed up until the timeout. A box that is merely hidden counts as answered.
bool AnswerMessageBox(const MessageBoxSeen& box, int buttonId, Millis timeout)
{
    HWND button = GetDlgItem(box.window, buttonId);
    if (!button || !PostMessageA(button, BM_CLICK, 0, 0))
        return false;
    return WaitFor([&] { return !IsWindow(box.window) || !IsWindowVisible(box.window); }, timeout);
}

// The watcher has started, and made its first window calls, before the constructor returns: a
// thread that is still starting waits for the loader, which a box shown while a library loads holds.
MessageBoxAnswerer::MessageBoxAnswerer(int buttonId, DWORD processId)
    : m_button(buttonId)
    , m_process(processId)
{
    std::promise<void> started;
    auto ready = started.get_future();
    m_thread = std::thread([this, &started] {
        FindMessageBox(m_process);
        started.set_value();
        Watch();
    });
    ready.wait();
}

MessageBoxAnswerer::~MessageBoxAnswerer()
{
    m_stop = true;
    m_thread.join();
}

std::vector<MessageBoxSeen> MessageBoxAnswerer::Seen() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_seen;
}

void MessageBoxAnswerer::Watch()
{
    // Only the watcher thread touches this list, so it needs no lock.
    std::vector<HWND> answered;
    while (!m_stop) {
        HWND window = FindMessageBox(m_process);
        auto box = window ? ReadMessageBox(window) : std::nullopt;
        if (box && std::find(answered.begin(), answered.end(), window) == answered.end()) {
            answered.push_back(window);
            {
                // The lock covers just the new record, since answering can take seconds and Seen
                // would block for as long.
                std::lock_guard<std::mutex> hold(m_lock);
                m_seen.push_back(*box);
            }
            // A box without the chosen button is closed the way Escape would close it.
            if (!AnswerMessageBox(*box, m_button, Millis(5000)))
                AnswerMessageBox(*box, GetDlgItem(window, IDCANCEL) ? IDCANCEL : IDOK, Millis(5000));
        }
        std::this_thread::sleep_for(kPoll);
    }
}

bool Screenshot(const std::string& pngPath)
{
    // The import tool of ImageMagick runs in the host's shell, so it needs the host's name for the
    // file, quoted as one word.
    return RunJudge("import -window root " + Quote(HostPath(pngPath))).exitCode == 0;
}

} // namespace testkit
