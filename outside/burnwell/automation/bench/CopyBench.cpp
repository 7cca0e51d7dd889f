// What a disc copy through Burnwell's server costs: the time of CopyDisc for a whole disc against
// copying its image file with cp, and the server's peak memory for a long disc against a short
// one. One row a measure: ours, the yardstick, the ratio, the goal; exit 1 on a missed goal.
#include <burnwell/proxies/BurnwellDrivers.h>
#include <classlib/AfxOle.h>
#include <optidrv/Tray.h>
#include <testkit/HostPath.h>
#include <testkit/Judge.h>
#include <testkit/ProcessMemory.h>
#include <testkit/TempDir.h>
#include <testkit/WindowDriver.h>

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr char kLetter = 'R';
constexpr int kLongFrames = 20 * 60 * 75; // twenty minutes
constexpr int kShortFrames = 5 * 60 * 75;
int g_missed = 0;

double Now()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Row(const char* measure, double ours, double yardstick, double goal)
{
    const double ratio = yardstick > 0 ? ours / yardstick : ours;
    const bool met = ratio <= goal;
    g_missed += !met;
    std::printf(
        "%-44s %14.1f %14.1f %8.2f %9s%.1f%s\n", measure, ours, yardstick, ratio, "<=", goal, met ? "" : "  MISSED");
}

std::string WindowsFolder()
{
    char folder[MAX_PATH] = {};
    GetWindowsDirectoryA(folder, MAX_PATH);
    return folder;
}

// A data disc of one Mode 1 track in raw sectors, written by the shell so that it costs no memory here.
std::string MakeDisc(const testkit::TempDir& dir, const std::string& name, int frames)
{
    const std::string bin = dir.File(name + ".bin");
    testkit::RunJudge("head -c " + std::to_string(uint64_t(frames) * 2352) + " /dev/urandom > "
            + testkit::Quote(testkit::HostPath(bin)),
        600);
    return dir.Write(name + ".cue", "FILE \"" + name + ".bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
}

} // namespace

int main()
{
    if (!AfxOleInit())
        return 2;
    testkit::TempDir dir;
    testkit::Process reg(testkit::BinFolder() + "\\burnwell.exe /RegServer");
    reg.WaitForExit();
    {
        std::ofstream ini(WindowsFolder() + "\\burnwell.ini", std::ios::binary | std::ios::trunc);
        ini << "[Burnwell]\r\nQuiet=1\r\nOutput=" << dir.File("out") << "\r\n";
    }
    dir.Write("files/.keep", "");
    std::string error;
    if (!optidrv::DefineCdromLetter(kLetter, testkit::HostPath(dir.File("files")), &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    const std::string shortDisc = MakeDisc(dir, "short", kShortFrames);
    const std::string longDisc = MakeDisc(dir, "long", kLongFrames);

    double copyMs = 0, readMs = 0;
    size_t shortPeak = 0, longPeak = 0;
    {
        CBurnwellDocDriver doc;
        if (!doc.CreateDispatch(kBurnwellProgId))
            return 2;
        doc.SetVisible(TRUE);
        DWORD server = 0;
        GetWindowThreadProcessId(testkit::FindTopWindow(0, "Burnwell", "BurnwellServerWindow"), &server);
        doc.SetVisible(FALSE);
        CRecordSetupDriver setup(doc.GetRecordSetup());
        CRecordOptionsDriver options(setup.GetOptions());
        options.SetSimulate(FALSE);
        options.SetDirectCopy(TRUE);

        optidrv::SetDriveSetting(kLetter, "Image", shortDisc);
        optidrv::SetDriveSetting(kLetter, "Tray", "");
        doc.CopyDisc("R", "SHORT", nullptr, options.m_lpDispatch);
        shortPeak = testkit::PeakMemory(testkit::PeakOf::WorkingSet, server);

        optidrv::SetDriveSetting(kLetter, "Image", longDisc);
        const double start = Now();
        doc.CopyDisc("R", "LONG", nullptr, options.m_lpDispatch);
        copyMs = Now() - start;
        longPeak = testkit::PeakMemory(testkit::PeakOf::WorkingSet, server);
        options.SetSimulate(TRUE);
        options.SetRecordAfterSimulate(FALSE);
        const double readStart = Now();
        doc.CopyDisc("R", "LONG", nullptr, options.m_lpDispatch);
        readMs = Now() - readStart;
    }
    const auto cpStart = Now();
    testkit::RunJudge("cp " + testkit::Quote(testkit::HostPath(dir.File("long.bin"))) + " "
            + testkit::Quote(testkit::HostPath(dir.File("cp.bin"))),
        600);
    const double cpMs = Now() - cpStart;
    const auto same = testkit::RunJudge("cmp " + testkit::Quote(testkit::HostPath(dir.File("long.bin"))) + " "
        + testkit::Quote(testkit::HostPath(dir.File("out\\LONG 001.bin"))));

    Row("disc copy of 20 minutes (ms), against cp", copyMs, cpMs, 2.0);
    Row("reading the disc alone (ms), against cp", readMs, cpMs, 2.0);
    Row("server peak memory, 20 against 5 minutes (KB)", double(longPeak) / 1024, double(shortPeak) / 1024, 1.1);
    if (same.exitCode != 0) {
        std::printf("the copy differs from its source: %s\n", same.output.c_str());
        ++g_missed;
    }
    optidrv::SetDriveSetting(kLetter, "Image", "");
    optidrv::SetDriveSetting(kLetter, "Tray", "");
    DeleteFileA((WindowsFolder() + "\\burnwell.ini").c_str());
    return g_missed ? 1 : 0;
}
