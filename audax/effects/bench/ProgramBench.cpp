// The effect commands in the editor program on ten minutes of CD audio, as a user runs them: the
// time from OK to the end of the run (Save offered again), the working copy and the undo file
// written, against real time (goal: at least 20 times faster) and against sox's like effect from
// file to file (goal: at most twice sox's time); and the program's peak memory after the command
// on ten minutes against one minute (goal: within 10 MB).
// The waveform's background worker is off, so that only the command itself is timed.
#include "ProgramDriver.h"

#include "SoxTiming.h"

#include "testkit/HostPath.h"
#include "testkit/Judge.h"
#include "testkit/ProcessMemory.h"
#include "testkit/TempDir.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using namespace editor_test;

namespace {

struct Case {
    const char* name;
    int command;
    std::vector<int32_t> values; // the preset the page is given
    const char* soxEffect;
};

const char* const kTenBands = "equalizer 31 1q 6 equalizer 62 1q 6 equalizer 125 1q 6 equalizer 250 1q 6 "
                              "equalizer 500 1q 6 equalizer 1000 1q 6 equalizer 2000 1q 6 equalizer 4000 1q 6 "
                              "equalizer 8000 1q 6 equalizer 16000 1q 6";

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Measured {
    double seconds = -1;
    size_t peakBytes = 0;
};

// Opens the file in the editor, chooses the preset and times the command from OK until Save is
// offered again; then reads the program's peak working set.
Measured RunInEditor(const std::string& file, const std::string& title, const Case& c)
{
    Measured m;
    Session editor(file, title);
    if (!editor.Ready())
        return m;
    HWND sheet = editor.OpenSheet(c.command);
    if (!sheet || !Session::ChooseProof(sheet, PageOf(c.command).presetBox))
        return m;
    const auto start = std::chrono::steady_clock::now();
    PostMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(sheet, IDOK)));
    while (!editor.SaveOffered()) {
        if (Since(start) > 600)
            return m;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    m.seconds = Since(start);
    m.peakBytes = testkit::PeakMemory(testkit::PeakOf::WorkingSet, editor.process.Id());
    return m;
}

bool MakeSound(const std::string& path, int seconds)
{
    const auto made = testkit::RunJudge("sox -D -n -r 44100 -c 2 -b 16 " + testkit::Quote(testkit::HostPath(path))
            + " synth " + std::to_string(seconds) + " sine 440 sine 97 remix 1,2 1,2 vol 0.4",
        600);
    if (made.exitCode != 0)
        std::printf("could not make the fixture: %s\n", made.output.c_str());
    return made.exitCode == 0;
}

} // namespace

int main()
{
    testkit::TempDir dir;
    const std::string ten = dir.File("ten minutes.wav"), one = dir.File("one minute.wav");
    if (!MakeSound(ten, 600) || !MakeSound(one, 60))
        return 1;
    const std::string soxOut = testkit::HostPath(dir.File("sox out.wav"));
    const Case cases[] = {
        {"amplify", kAmplify, {50, 50, 50}, "vol 0.5"},
        {"fade", kFade, {0, 100, 0, 0}, "fade t 600"},
        {"echo", kEcho, {100, 80, 1000, 60}, "echo 1 0.8 1000 0.6"},
        {"equalizer", kEq, std::vector<int32_t>(10, 6), kTenBands},
        {"invert", kInvert, {1, 1, 1, 0}, nullptr},
        {"dc offset", kDcOffset, {0, 100, -100}, nullptr},
        {"flange", kFlange, {100, 50, 5, 75, 2, 6}, nullptr},
        {"pitch +7", kPitch, {0, 100, 7}, nullptr},
        {"pop removal W 25", kPop, {25, 2}, nullptr},
    };
    Presets presets;
    bool met = true;
    for (const Case& c : cases) {
        Configure(131072, TRUE, FALSE);
        SetString(std::string(kSettingsKey) + "\\Directories", "WorkingDirectory", dir.Path() + "\\");
        if (!presets.Write(PageOf(c.command).presetFile, c.values)) {
            std::printf("could not write the preset of %s\n", c.name);
            return 1;
        }
        const Measured long10 = RunInEditor(ten, "ten minutes.wav", c);
        const Measured short1 = RunInEditor(one, "one minute.wav", c);
        if (long10.seconds < 0 || short1.seconds < 0) {
            std::printf("%s did not run in the editor\n", c.name);
            met = false;
            continue;
        }
        const double realTime = 600 / long10.seconds;
        met = met && realTime >= 20;
        std::printf("%-40s %13.3fs %13.3fs %8.1f %10s\n", (std::string(c.name) + ", editor x real time").c_str(),
            long10.seconds, 600.0, realTime, ">= 20");
        if (c.soxEffect) {
            const double sox = SoxSeconds(testkit::HostPath(ten), soxOut, c.soxEffect);
            const double ratio = sox > 0 ? long10.seconds / sox : 1e9;
            met = met && ratio <= 2;
            std::printf("%-40s %13.3fs %13.3fs %8.2f %10s\n", (std::string(c.name) + ", editor command vs sox").c_str(),
                long10.seconds, sox, ratio, "<= 2.00");
        }
        const double growth = (double(long10.peakBytes) - double(short1.peakBytes)) / 1048576.0;
        met = met && long10.peakBytes > 0 && growth <= 10;
        std::printf("%-40s %12.1fMB %12.1fMB %7.1fMB %10s\n",
            (std::string(c.name) + ", editor peak 10 min vs 1 min").c_str(), long10.peakBytes / 1048576.0,
            short1.peakBytes / 1048576.0, growth, "<= 10 MB");
    }
    return met ? 0 : 1;
}
