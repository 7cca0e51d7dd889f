// Copy and paste through the editor program: ten seconds and ten minutes of CD audio, the whole sound
// copied and pasted into a new sound. Goals: the paste reads each block once (the bytes the program
// reads while pasting ten minutes, against the bytes pasted: at most 1.10, which leaves room for the
// display it then draws), and pasting ten minutes takes at most 10 MB more memory at its peak than
// pasting ten seconds.
//
// The bytes read are the kernel's count for the program's process, found by the unique folder of
// its file on its command line; the waveform worker is off, so only the paste and the display read.
#include "ProgramDriver.h"

#include <testkit/ProcessMemory.h>

#include <cstdio>
#include <string>

using namespace editor_test;

namespace {

constexpr uint32_t kBytesPerSecond = 44100 * 4;

bool Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR answer = 0;
    return SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 600000, &answer) != 0;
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
    const std::string title = "pasted " + std::to_string(seconds) + ".wav";
    const std::string song = dir.File(title);
    if (!WriteLongWave(song, {44100, 2, 2}, uint64_t(seconds) * kBytesPerSecond))
        return run;
    SetString(std::string(kSettingsKey) + "\\Directories", "WorkingDirectory", dir.Path() + "\\");
    Session editor(song, title);
    if (!editor.Ready())
        return run;
    Send(editor.view, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10));
    Send(editor.main, WM_COMMAND, kCopy, 0);
    Send(editor.main, WM_COMMAND, kNew, 0);
    const long long before = BytesRead(dir.Path());
    Send(editor.main, WM_COMMAND, kPaste, 0);
    const long long after = BytesRead(dir.Path());
    if (before >= 0 && after >= before)
        run.bytesRead = after - before;
    else
        std::printf(
            "bytes read by the editor before and after the paste of %u s: %lld, %lld\n", seconds, before, after);
    run.peakMB = double(testkit::PeakMemory(testkit::PeakOf::WorkingSet, editor.process.Id())) / (1 << 20);
    // Nothing is saved: the editor asks about the new sound, and No ends it.
    run.ok = editor.Close() && run.bytesRead >= 0;
    return run;
}

} // namespace

int main()
{
    Configure(131072, TRUE, FALSE);

    const Run shortRun = PasteRun(10);
    const Run longRun = PasteRun(600);
    ClearSettings();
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
