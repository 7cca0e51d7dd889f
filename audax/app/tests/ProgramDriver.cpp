#include "ProgramDriver.h"

#include <commctrl.h>
#include <shlwapi.h>

#include <cstdlib>
#include <cstring>

namespace editor_test {

std::string EditorPath()
{
    return testkit::BinFolder() + "\\audax.exe";
}

RECT ChildRect(HWND parent, HWND child)
{
    RECT r = {};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void DeleteTree(HKEY root, const char* path)
{
    SHDeleteKeyA(root, path);
}

bool KeyExists(HKEY root, const std::string& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

void SetDword(const std::string& path, const char* name, DWORD value)
{
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

void SetString(const std::string& path, const char* name, const std::string& value)
{
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), DWORD(value.size() + 1));
    RegCloseKey(key);
}

long long ReadNumber(const std::string& path, const char* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return -1;
    BYTE data[8] = {};
    DWORD size = sizeof data;
    const LONG read = RegQueryValueExA(key, name, nullptr, nullptr, data, &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS)
        return -1;
    uint32_t value = 0;
    std::memcpy(&value, data, size < 4 ? size : 4);
    return value;
}

void UseSmallBlocks()
{
    SetDword(std::string(kSettingsKey) + "\\Performance", "BlockSize", 32768);
    SetString(std::string(kSettingsKey) + "\\Settings", "Default Dialog", "");
}

int Judge(const std::string& command)
{
    const testkit::JudgeResult result = testkit::RunJudge(command, 120);
    EXPECT_EQ(result.exitCode, 0) << command << "\n" << result.output;
    return result.exitCode;
}

void MakeSound(const std::string& path, const std::string& format, const std::string& effect)
{
    // The format on both sides: a length in samples counts at the rate of the file made.
    Judge("sox " + format + " -n " + format + " " + testkit::Quote(testkit::HostPath(path)) + " " + effect);
}

std::string RawOf(const std::string& wave)
{
    const std::string raw = wave + ".raw";
    Judge("sox " + testkit::Quote(testkit::HostPath(wave)) + " -t raw " + testkit::Quote(testkit::HostPath(raw)));
    return raw;
}

std::string SamplesOf(const std::string& wave)
{
    return testkit::ReadFile(RawOf(wave));
}

std::vector<int16_t> Samples16(const std::string& raw)
{
    const std::string bytes = testkit::ReadFile(raw);
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

bool AnswerFileDialog(DWORD processId, const std::string& title, const std::string& path)
{
    const HWND box = testkit::FindTopWindow(processId, title);
    if (!box)
        return false;
    HWND name = testkit::FindControl(box, 1148);
    if (!name)
        name = testkit::FindControl(box, 1152);
    if (!name)
        return false;
    SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
    return testkit::WaitFor([&] { return !IsWindow(box); });
}

// Sends a message whose LPARAM points at `size` bytes, to a window of another process: the bytes
// must lie in that process. They are copied into `out` afterwards.
bool SendWithRemoteBuffer(HWND window, UINT message, WPARAM wParam, void* out, size_t size)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (!process)
        return false;
    void* remote = VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    DWORD_PTR answer = 0;
    const bool sent = remote
        && SendMessageTimeoutA(
            window, message, wParam, reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG, 5000, &answer)
        && ReadProcessMemory(process, remote, out, size, nullptr);
    if (remote)
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return sent;
}

std::string PaneText(HWND bar, int index)
{
    char text[256] = {};
    if (!SendWithRemoteBuffer(bar, SB_GETTEXTA, WPARAM(index), text, sizeof text - 1))
        return "(no text)";
    return text;
}

bool ShowSheetTab(HWND sheet, int index)
{
    const HWND tab = testkit::FindControl(sheet, 301);
    RECT item {};
    if (!tab || !SendWithRemoteBuffer(tab, TCM_GETITEMRECT, WPARAM(index), &item, sizeof item))
        return false;
    return testkit::Click(tab, POINT {(item.left + item.right) / 2, (item.top + item.bottom) / 2});
}

bool ButtonEnabled(HWND main, int command)
{
    const HWND bar = GetDlgItem(main, kStandardBarId);
    DWORD_PTR answer = 0;
    return bar && SendMessageTimeoutA(bar, TB_ISBUTTONENABLED, command, 0, SMTO_ABORTIFHUNG, 5000, &answer)
        && answer != 0;
}

bool WaitForButton(HWND main, int command, bool enabled, testkit::Millis timeout)
{
    return testkit::WaitFor([&] { return ButtonEnabled(main, command) == enabled; }, timeout);
}

void CloseEditor(HWND main, testkit::Process& process)
{
    bool ended = false;
    for (int attempt = 0; attempt < 5 && !ended; ++attempt) {
        PostMessageA(main, WM_CLOSE, 0, 0);
        ended = process.WaitForExit(testkit::Millis(2000)).has_value();
    }
    EXPECT_TRUE(ended);
}

void CloseEditorDiscarding(Session& editor)
{
    bool ended = false;
    for (int attempt = 0; attempt < 5 && !ended; ++attempt) {
        PostMessageA(editor.main, WM_CLOSE, 0, 0);
        while (const auto box = testkit::WaitForMessageBox(editor.process.Id(), testkit::Millis(1000)))
            testkit::AnswerMessageBox(*box, IDNO);
        ended = editor.process.WaitForExit(testkit::Millis(2000)).has_value();
    }
    EXPECT_TRUE(ended);
}

Session::Session(const std::string& file, const std::string& title)
    : process("\"" + EditorPath() + "\"" + (file.empty() ? "" : " " + file))
{
    main = testkit::FindTopWindow(process.Id(), "Sonara");
    // Until the first idle update the toolbar shows every button enabled.
    if (main && !title.empty() && Find(title))
        WaitForButton(main, kUndo, false);
}

bool Session::Find(const std::string& title)
{
    child = nullptr;
    view = nullptr;
    testkit::WaitFor([&] { return (child = testkit::FindControlByText(main, title)) != nullptr; });
    view = child ? testkit::FindControl(child, kViewId) : nullptr;
    return view != nullptr;
}

HWND Session::ChildStatus() const
{
    return child ? testkit::FindControl(child, kStatusBarId) : nullptr;
}

unsigned Session::Zoom() const
{
    std::string text;
    testkit::WaitFor([&] {
        text = PaneText(ChildStatus(), 6);
        return text.rfind("1:", 0) == 0;
    });
    return text.rfind("1:", 0) == 0 ? unsigned(std::strtoul(text.c_str() + 2, nullptr, 10)) : 0;
}

bool Session::Command(int command)
{
    return testkit::PostCommand(main, command);
}

bool Session::Run(int command)
{
    DWORD_PTR answer = 0;
    return SendMessageTimeoutA(main, WM_COMMAND, MAKEWPARAM(command, 0), 0, SMTO_ABORTIFHUNG, 60000, &answer) != 0;
}

bool Session::Mouse(UINT message, int x, WPARAM keys)
{
    RECT client = {};
    GetClientRect(view, &client);
    DWORD_PTR answer = 0;
    return SendMessageTimeoutA(view, message, keys, MAKELPARAM(x, client.bottom / 2), SMTO_ABORTIFHUNG, 20000, &answer)
        != 0;
}

bool Session::Select(int x0, int x1)
{
    bool sent = Mouse(WM_LBUTTONDOWN, x0, MK_LBUTTON);
    for (int step = 1; step <= 8; ++step)
        sent = sent && Mouse(WM_MOUSEMOVE, x0 + (x1 - x0) * step / 8, MK_LBUTTON);
    return sent && Mouse(WM_LBUTTONUP, x1, 0);
}

bool Session::ClickAt(int x)
{
    return Mouse(WM_LBUTTONDOWN, x, MK_LBUTTON) && Mouse(WM_LBUTTONUP, x, 0);
}

bool Session::SelectAll()
{
    return Mouse(WM_LBUTTONDBLCLK, 10, MK_LBUTTON);
}

bool Session::Open(const std::string& file, const std::string& title)
{
    if (!Command(kOpen) || !AnswerFileDialog(process.Id(), "Open", file))
        return false;
    return Find(title);
}

bool Session::SaveAs(const std::string& path, const std::string& newTitle)
{
    if (!Command(kSaveAs) || !AnswerFileDialog(process.Id(), "Save As", path)) {
        ReportScreen("no Save As dialog");
        return false;
    }
    if (Find(newTitle))
        return true;
    ReportScreen("the window did not take the name " + newTitle);
    return false;
}

void Session::ReportScreen(const std::string& what)
{
    // What the user would see: a message box, if one shows, and the screen.
    std::string said;
    if (const auto box = testkit::WaitForMessageBox(process.Id(), testkit::Millis(1000)))
        said = " (a box says: " + box->text + ")";
    testkit::Screenshot(testkit::TestFolder() + "\\audax_failure.png");
    ADD_FAILURE() << what << said;
}

bool Session::Save()
{
    if (!Command(kSave))
        return false;
    const auto question = testkit::WaitForMessageBox(process.Id());
    if (!question || question->text.find("Save changes to ") == std::string::npos)
        return false;
    return testkit::AnswerMessageBox(*question, IDOK);
}

bool Session::RunEffect(int command, const std::string& sheetTitle)
{
    if (!Command(command))
        return false;
    const HWND sheet = testkit::FindTopWindow(process.Id(), sheetTitle);
    if (!sheet)
        return false;
    PostMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(sheet, IDOK)));
    return testkit::WaitFor([&] { return !IsWindow(sheet); });
}

SmallDisk::SmallDisk(const std::string& folder, const std::string& size)
    : m_folder(folder)
{
    CreateDirectoryA(folder.c_str(), nullptr);
    const testkit::JudgeResult mounted
        = testkit::RunJudge("mount -t tmpfs -o size=" + size + " tmpfs " + testkit::Quote(testkit::HostPath(folder)));
    m_bMounted = mounted.exitCode == 0;
    m_output = mounted.output;
}

SmallDisk::~SmallDisk()
{
    if (m_bMounted)
        testkit::RunJudge("umount " + testkit::Quote(testkit::HostPath(m_folder)));
}

void EditorFixture::SetUp()
{
    DeleteTree(HKEY_CURRENT_USER, kSettingsKey);
    DeleteTree(HKEY_CURRENT_USER, "Software\\Veltrix\\Veltrix Sonara");
    UseSmallBlocks();
}

void EditorFixture::TearDown()
{
    DeleteTree(HKEY_CURRENT_USER, kSettingsKey);
    DeleteTree(HKEY_CURRENT_USER, "Software\\Veltrix\\Veltrix Sonara");
}

} // namespace editor_test
