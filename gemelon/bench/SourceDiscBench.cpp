// What reading a source disc costs: table-of-contents reads over many media polls, and the speed
// test of a long track against the drive's throttle, measured once and then taken from the cache.
// One row a measure: ours, the yardstick, the ratio, the goal; exit 1 on a missed goal.
#include "logic/CDPlayer.h"
#include "logic/SourceDisc.h"
#include "optidrv/Tray.h"
#include "testkit/HostPath.h"
#include "testkit/TempDir.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr char kLetter = 'M';
// At 300 blocks a second, reading the whole track would take about 133 seconds, so the speed test
// has to get by with a part of it.
constexpr int kTrackFrames = 40000;
constexpr int kThrottle = 4; // 4X: 300 blocks a second
int g_missed = 0;

void Row(const char* measure, double ours, double yardstick, double goal)
{
    // The goal is an upper limit on the ratio, or on our own value where the yardstick is 0. The
    // row of the next evaluation has a goal of 0.0, so a single read misses it.
    const double ratio = yardstick > 0 ? ours / yardstick : ours;
    const bool met = ratio <= goal;
    g_missed += !met;
    std::printf(
        "%-40s %14.1f %14.1f %8.2f %9s%.2f%s\n", measure, ours, yardstick, ratio, "<=", goal, met ? "" : "  MISSED");
}

// Takes the place of the window. Show prints the message number and answers IDOK, so no message
// box stops the run.
class Quiet : public SourceDiscView {
public:
    int Show(UINT id, LPCSTR, UINT) override
    {
        std::printf("message %u\n", id);
        return IDOK;
    }
    void SetSpeedLine(const CString&) override { }
    void SetMediaLine(const CString&) override { }
    void BeginSpeedTest() override { }
    void SetSpeedTestRange(int) override { }
    void SetSpeedTestPosition(int) override { }
    void EndSpeedTest() override { }
};

int CountRequests(const std::string& log, const char* request)
{
    std::ifstream in(log);
    std::string line;
    int n = 0;
    // A log line counts if it starts with the drive, the request and a blank, such as "M: 87 ";
    // the blank keeps longer request names out. If the log does not exist, the count is 0.
    const std::string want = std::string(1, kLetter) + ": " + request + " ";
    while (std::getline(in, line))
        n += line.rfind(want, 0) == 0;
    return n;
}

} // namespace

int main()
{
    testkit::TempDir dir;
    std::string error;
    dir.Write("files/.keep", "");
    if (!optidrv::DefineCdromLetter(kLetter, testkit::HostPath(dir.File("files")), &error)) {
        std::printf("cannot make drive %c: %s\n", kLetter, error.c_str());
        return 1;
    }
    const std::string bin = dir.Write("long.bin", "");
    // The track is a file of zeros, 40,000 * 2352 = 94,080,000 bytes.
    std::filesystem::resize_file(testkit::HostPath(bin), uint64_t(kTrackFrames) * 2352);
    const std::string cue
        = dir.Write("long.cue", "FILE \"long.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    const std::string log = dir.File("requests.log");
    optidrv::SetStandInSetting("Log", log);
    optidrv::SetDriveSetting(kLetter, "Image", cue);
    optidrv::SetDriveSetting(kLetter, "Tray", "");
    optidrv::SetDriveSetting(kLetter, "Speed", std::to_string(kThrottle));
    // Drops a speed cached earlier, so that the first evaluation really measures.
    SourceDisc::ForgetSpeeds(kLetter);

    Quiet view;
    {
        CDPlayer player(view);
        player.Open(dir.File("caudiodb.cdb").c_str());
        player.SelectDriveByLetter(kLetter);
        // Opening and selecting the drive are left out of the count. The log is deleted again
        // before each later measure for the same reason.
        DeleteFileA(log.c_str());
        for (int i = 0; i < 100; ++i)
            player.PollMedia(TRUE);
        Row("TOC reads in 100 polls of one disc", CountRequests(log, "0B"), 1, 1.0);

        SourceDisc source(player, view);
        DeleteFileA(log.c_str());
        const int speed = source.EvaluateSpeed();
        Row("reads of the speed test (40,000 frames)", CountRequests(log, "87"), 700, 1.0);
        // 4 * 75 = 300 blocks a second; the row is met from 270 to 330.
        const double throttle = kThrottle * 75;
        Row("measured speed off the throttle", std::fabs(speed - throttle), throttle, 0.10);
        DeleteFileA(log.c_str());
        source.EvaluateSpeed();
        Row("reads of the next evaluation", CountRequests(log, "87"), 700, 0.0);
    }
    // The player and the source are gone by now, so the drive's settings and its cached speed can
    // be cleared for the next run.
    SourceDisc::ForgetSpeeds(kLetter);
    optidrv::SetStandInSetting("Log", "");
    optidrv::SetDriveSetting(kLetter, "Image", "");
    optidrv::SetDriveSetting(kLetter, "Speed", "");
    return g_missed ? 1 : 0;
}
