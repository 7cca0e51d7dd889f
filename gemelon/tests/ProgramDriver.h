#pragma once
// Driving the real gemelon.exe against the real Burnwell server: the server's settings and call
// log, the drive stand-in's request log, and reading the wizard's controls from outside. Lists of
// a combo box are read through its own text, one entry at a time, as a user sees them: the
// system does not carry a list entry's text between processes.
#include "logic/Registration.h"
#include "res/Ids.h"
#include "testkit/TempDir.h"
#include "testkit/WindowDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace wizard {

inline std::string WindowsFolder()
{
    char folder[MAX_PATH] = {};
    GetWindowsDirectoryA(folder, MAX_PATH);
    return folder;
}

inline std::vector<std::string> Lines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.substr(0, line.find_last_not_of('\r') + 1));
    return lines;
}

inline int FindLine(const std::vector<std::string>& lines, const std::string& text, int from = 0)
{
    for (size_t i = size_t(std::max(from, 0)); i < lines.size(); ++i) {
        if (lines[i].find(text) != std::string::npos)
            return int(i);
    }
    return -1;
}

// A text of the wizard's string table, which the test links too.
inline std::string StringText(UINT id)
{
    char text[1024] = {};
    LoadStringA(GetModuleHandleA(nullptr), id, text, sizeof text);
    return text;
}

// The text of a message with its one argument filled in.
inline std::string StringText(UINT id, const std::string& arg)
{
    std::string text = StringText(id);
    const size_t at = text.find("%1");
    return at == std::string::npos ? text : text.replace(at, 2, arg);
}

struct VisibleSearch {
    int id;
    const char* className;
    HWND found;
};

inline BOOL CALLBACK MatchVisible(HWND w, LPARAM p)
{
    auto* s = reinterpret_cast<VisibleSearch*>(p);
    if (GetDlgCtrlID(w) == s->id && IsWindowVisible(w) && testkit::ClassName(w) == s->className) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

// A visible control of the wizard with the id and class: ids repeat between pages.
inline HWND Visible(HWND wizard, int id, const char* className)
{
    VisibleSearch search {id, className, nullptr};
    EnumChildWindows(wizard, MatchVisible, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

inline LRESULT Ask(HWND window, UINT message, WPARAM w = 0, LPARAM l = 0)
{
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, message, w, l, SMTO_ABORTIFHUNG, 10000, &result))
        return -1;
    return LRESULT(result);
}

struct ComboEntry {
    std::string text;
    int code; // the entry's item data
    bool operator==(const ComboEntry&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ComboEntry& e)
{
    return out << e.text << "=" << e.code;
}

// Every entry of a drop-down list, shown one after another as the selection, which is then put
// back. Only while the wizard is enabled: it is disabled while it fills a list.
inline std::vector<ComboEntry> ComboEntries(HWND combo)
{
    std::vector<ComboEntry> entries;
    if (!combo)
        return entries;
    const LRESULT selected = Ask(combo, CB_GETCURSEL);
    const LRESULT count = Ask(combo, CB_GETCOUNT);
    for (LRESULT i = 0; i < count; ++i) {
        Ask(combo, CB_SETCURSEL, WPARAM(i));
        entries.push_back({testkit::WindowText(combo), int(Ask(combo, CB_GETITEMDATA, WPARAM(i)))});
    }
    Ask(combo, CB_SETCURSEL, WPARAM(selected));
    return entries;
}

// Waits until the recorder page has listed its recorders and its speeds and the wizard is idle.
// Only a posted click that reaches an idle wizard counts: while a call to Burnwell waits, the
// wizard drops every message that is not input. A selected speed is set last, after the page's
// calls, so it is seen only once they are done; the frame is asked whether it is enabled only
// after the lists have answered, since the wizard answers sent messages while it waits on a call.
inline bool RecorderPageReady(HWND wizard)
{
    return testkit::WaitFor(
        [&] {
            HWND speeds = Visible(wizard, IDC_SPEED_LIST, "ComboBox");
            HWND recorders = Visible(wizard, IDC_RECORDER_LIST, "ComboBox");
            return speeds && recorders && Ask(speeds, CB_GETCURSEL) >= 0 && Ask(recorders, CB_GETCURSEL) >= 0
                && IsWindowEnabled(wizard);
        },
        testkit::Millis(60000));
}

// The item data of the selected entry, or -1 with none.
inline int SelectedCode(HWND combo)
{
    const LRESULT selected = Ask(combo, CB_GETCURSEL);
    return selected < 0 ? -1 : int(Ask(combo, CB_GETITEMDATA, WPARAM(selected)));
}

// Picks entry `index` as a user would: the selection changes and the page hears of it. The
// notice is sent, not posted, so that this returns once the page has handled it (for handlers
// that show no box): a list read while the handler still waits on Burnwell would see the old
// entries, and putting their selection back would undo the page's own.
inline bool ChooseEntry(HWND combo, int index)
{
    if (!combo || Ask(combo, CB_SETCURSEL, WPARAM(index)) != index)
        return false;
    return Ask(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(combo))
        != -1;
}

// Presses a button and returns once its handler has run (for handlers that show no box).
inline bool PressNow(HWND button)
{
    return button && Ask(button, BM_CLICK) != -1;
}

inline bool IsChecked(HWND button)
{
    return button && Ask(button, BM_GETCHECK) == BST_CHECKED;
}

inline std::string ShotsFolder()
{
    const std::string shots = testkit::TestFolder() + "\\gemelon-dialogs";
    CreateDirectoryA(shots.c_str(), nullptr);
    return shots;
}

// Lines of the drive stand-in's request log ("M: 84 00000000 lock 1 pid 42").
class RequestLog {
public:
    explicit RequestLog(std::string path)
        : m_path(std::move(path))
    {
    }
    std::vector<std::string> All() const { return Lines(m_path); }
    // Lines of request `r` (two hex digits) on drive M: that process `pid` sent.
    int Count(const char* r, DWORD pid) const
    {
        int n = 0;
        for (const std::string& line : All())
            n += IsRequest(line, r) && IsFrom(line, pid);
        return n;
    }
    static bool IsRequest(const std::string& line, const char* r)
    {
        return line.rfind(std::string("M: ") + r + " ", 0) == 0;
    }
    static bool IsFrom(const std::string& line, DWORD pid)
    {
        const std::string tail = " pid " + std::to_string(pid);
        return line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
    }

private:
    std::string m_path;
};

// Burnwell ends at its last release. A wizard ended by a failed test never releases it, and the
// server would outlive the run: one still there after a while is ended, and that is a failure.
inline void EndLeftoverServers()
{
    if (!testkit::EndLeftoverServers("burnwell.exe", "BurnwellServerWindow", testkit::Millis(15000)))
        ADD_FAILURE() << "Burnwell was still running at the end of the test";
}

// Burnwell registered, its settings file in the Windows folder with the recorders given and a
// call log, and the wizard's title database in the test's folder; all undone at the end.
class BurnwellSetup {
public:
    BurnwellSetup()
    {
        testkit::Process reg("burnwell.exe /RegServer");
        EXPECT_TRUE(reg.Started());
        EXPECT_TRUE(reg.WaitForExit().has_value());
        m_log = m_dir.File("calls.log");
        m_out = m_dir.File("out");
        Recorders("[Recorder1]\r\nName=Alpha Writer\r\nSpeeds=1,2,4,8\r\nDefaultSpeed=4\r\nScsiAddress=1,3,0\r\n");
        HKEY key = nullptr;
        DWORD disposition = 0;
        RegCreateKeyExA(
            HKEY_CURRENT_USER, gemelon::kDatabaseKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition);
        const std::string database = m_dir.File("caudiodb.cdb");
        RegSetValueExA(
            key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(database.c_str()), DWORD(database.size() + 1));
        RegCloseKey(key);
    }
    ~BurnwellSetup()
    {
        EndLeftoverServers();
        DeleteFileA((WindowsFolder() + "\\burnwell.ini").c_str());
        gemelon::DeleteKeyTree(HKEY_CURRENT_USER, gemelon::kDatabaseKey);
    }
    BurnwellSetup(const BurnwellSetup&) = delete;
    BurnwellSetup& operator=(const BurnwellSetup&) = delete;

    // Rewrites the settings: the main section with `extra` lines, then the recorder sections.
    void Recorders(const std::string& sections, const std::string& extra = "")
    {
        std::ofstream ini(WindowsFolder() + "\\burnwell.ini", std::ios::binary | std::ios::trunc);
        ini << "[Burnwell]\r\nLog=" << m_log << "\r\nQuiet=1\r\nDefaultRecorder=1\r\nOutput=" << m_out << "\r\n"
            << extra << sections;
    }
    const std::string& Log() const { return m_log; }
    const std::string& Out() const { return m_out; }
    const testkit::TempDir& Dir() const { return m_dir; }

private:
    testkit::TempDir m_dir;
    std::string m_log, m_out;
};

} // namespace wizard
