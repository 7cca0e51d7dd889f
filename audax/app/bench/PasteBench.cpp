// Copy and paste through the editor program: ten seconds and ten minutes of CD audio, the whole sound
// copied and pasted into a new sound. Goals: the paste reads each block once (the bytes the program
// reads while pasting ten minutes, against the bytes pasted: at most 1.10, which leaves room for the
// display it then draws), and pasting ten minutes takes at most 10 MB more memory at its peak than
// pasting ten seconds.
//
// The bytes read are the kernel's count for the program's process, found by the unique folder of
// its file on its command line; the waveform worker is off, so only the paste and the display read.
#include "testkit/Judge.h"
#include "testkit/TempDir.h"
#include "testkit/WindowDriver.h"

#include <psapi.h>
#include <shlwapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kSettingsKey = "Software\\Veltrix\\Sonara";
constexpr int kViewId = 59648;
constexpr int kCopy = 57634, kPaste = 57637, kNew = 57600;
constexpr uint32_t kBytesPerSecond = 44100 * 4;

void SetValue(const std::string& path, const char* name, DWORD type, const void* data, DWORD size)
{
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}

void WriteFixture(const std::string& path, uint32_t dataBytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    uint8_t header[44] = {'R', 'I', 'F', 'F'};
    auto put32 = [&](int at, uint32_t v) { std::memcpy(header + at, &v, 4); };
    put32(4, 36 + dataBytes);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    put32(16, 16);
    PCMWAVEFORMAT format {{1, 2, 44100, kBytesPerSecond, 4}, 16};
    std::memcpy(header + 20, &format, 16);
    std::memcpy(header + 36, "data", 4);
    put32(40, dataBytes);
    DWORD written = 0;
    WriteFile(file, header, sizeof header, &written, nullptr);
    std::vector<uint8_t> piece(1 << 20);
    for (size_t i = 0; i < piece.size(); ++i)
        piece[i] = uint8_t(i * 7 + (i >> 9));
    for (uint32_t left = dataBytes; left;) {
        const DWORD n = std::min<uint32_t>(left, uint32_t(piece.size()));
        WriteFile(file, piece.data(), n, &written, nullptr);
        left -= n;
    }
    CloseHandle(file);
}

bool Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR answer = 0;
    return SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 600000, &answer) != 0;
}

// The bytes the kernel counts as read by the process whose command line holds `token`; -1 when it
// cannot be found.
long long BytesRead(const std::string& token)
{
    // The shell that looks holds the token on its own command line too: it is the one naming cmdline.
    // Processes that end meanwhile are passed over quietly.
    const testkit::JudgeResult found
        = testkit::RunJudge("for p in /proc/[0-9]*; do c=$( { tr '\\0' ' ' <$p/cmdline; } 2>/dev/null); case \"$c\" in "
                            "*cmdline*) ;; *"
            + testkit::Quote(token) + "*) grep '^rchar' $p/io 2>/dev/null;; esac; done; true");
    const size_t at = found.output.find("rchar:");
    if (found.exitCode != 0 || at == std::string::npos)
        return -1;
    return std::atoll(found.output.c_str() + at + 6);
}

struct Run {
    bool ok = false;
    long long bytesRead = -1;
    double peakMB = 0;
};

// Opens a sound of `seconds`, copies it whole and pastes it into a new sound.
Run PasteRun(uint32_t seconds)
{
    Run run;
    testkit::TempDir dir;
    const std::string song = dir.File("pasted " + std::to_string(seconds) + ".wav");
    WriteFixture(song, seconds * kBytesPerSecond);
    const std::string folder = dir.Path() + "\\";
    SetValue(std::string(kSettingsKey) + "\\Directories", "WorkingDirectory", REG_SZ, folder.c_str(),
        DWORD(folder.size() + 1));
    testkit::Process editor("\"" + testkit::BinFolder() + "\\audax.exe\" " + song);
    const HWND main = testkit::FindTopWindow(editor.Id(), "Sonara");
    HWND child = nullptr;
    if (!main || !testkit::WaitFor([&] {
            return (child = testkit::FindControlByText(main, "pasted " + std::to_string(seconds) + ".wav")) != nullptr;
        }))
        return run;
    const HWND view = testkit::FindControl(child, kViewId);
    Send(view, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10));
    Send(main, WM_COMMAND, kCopy, 0);
    Send(main, WM_COMMAND, kNew, 0);
    const long long before = BytesRead(dir.Path());
    Send(main, WM_COMMAND, kPaste, 0);
    const long long after = BytesRead(dir.Path());
    if (before >= 0 && after >= before)
        run.bytesRead = after - before;
    else
        std::printf(
            "bytes read by the editor before and after the paste of %u s: %lld, %lld\n", seconds, before, after);
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, editor.Id());
    PROCESS_MEMORY_COUNTERS counters {};
    if (process && GetProcessMemoryInfo(process, &counters, sizeof counters))
        run.peakMB = double(counters.PeakWorkingSetSize) / (1 << 20);
    if (process)
        CloseHandle(process);
    // Nothing is saved: the editor asks about the new sound, and No ends it.
    PostMessageA(main, WM_CLOSE, 0, 0);
    for (int i = 0; i < 4; ++i)
        if (const auto box = testkit::WaitForMessageBox(editor.Id(), testkit::Millis(3000)))
            testkit::AnswerMessageBox(*box, IDNO);
    run.ok = editor.WaitForExit(testkit::Millis(20000)).has_value() && run.bytesRead >= 0;
    return run;
}

} // namespace

int main()
{
    SHDeleteKeyA(HKEY_CURRENT_USER, kSettingsKey);
    const DWORD off = 0;
    SetValue(std::string(kSettingsKey) + "\\Performance", "BackgroundProcessing", REG_DWORD, &off, sizeof off);
    SetValue(std::string(kSettingsKey) + "\\Settings", "Default Dialog", REG_SZ, "", 1);

    const Run shortRun = PasteRun(10);
    const Run longRun = PasteRun(600);
    SHDeleteKeyA(HKEY_CURRENT_USER, kSettingsKey);
    if (!shortRun.ok || !longRun.ok) {
        std::printf("the editor could not be driven through the paste (read counts %lld, %lld)\n", shortRun.bytesRead,
            longRun.bytesRead);
        return 1;
    }
    const double pasted = 600.0 * kBytesPerSecond;
    const double readRatio = double(longRun.bytesRead) / pasted;
    const double extraMB = longRun.peakMB - shortRun.peakMB;
    std::printf("%-40s %13.1fM %13.1fM %8.2f %10s\n", "bytes read pasting 10 min, vs pasted", longRun.bytesRead / 1e6,
        pasted / 1e6, readRatio, "<= 1.10");
    std::printf("%-40s %13.1fM %13.1fM %8.2f %10s\n", "peak memory pasting 10 min vs 10 s", longRun.peakMB,
        shortRun.peakMB, extraMB, "<= 10 MB");
    return readRatio <= 1.10 && extraMB <= 10.0 ? 0 : 1;
}
