// How fast whole discs come off the drive: extraction in CD format against reading the image file
// itself, the number of requests it takes, and what cached probes and repeated TOC reads cost.
// One row a measure: ours, the yardstick, the ratio, the goal; exit 1 on a missed goal.
#include "cdrom/cWin32cd.h"
#include "optidrv/Tray.h"
#include "testkit/HostPath.h"
#include "testkit/TempDir.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr char kLetter = 'M';
constexpr int kSectors = 5 * 60 * 75; // five minutes
int g_missed = 0;

double Now()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Row(const char* measure, double ours, double yardstick, double goal, bool lowerIsBetter = true)
{
    const double ratio = yardstick > 0 ? ours / yardstick : ours;
    const bool met = lowerIsBetter ? ratio <= goal : ratio >= goal;
    g_missed += !met;
    std::printf("%-40s %14.1f %14.1f %8.2f %9s%.1f%s\n", measure, ours, yardstick, ratio,
        lowerIsBetter ? "<=" : ">=", goal, met ? "" : "  MISSED");
}

// Reads the image file the way a copy program would: 23,520 bytes a call.
double ReadImage(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    std::vector<char> buffer(23520);
    const double start = Now();
    DWORD got = 0;
    while (ReadFile(file, buffer.data(), DWORD(buffer.size()), &got, nullptr) && got > 0) { }
    const double elapsed = Now() - start;
    CloseHandle(file);
    return elapsed;
}

double Extract(cWin32cd& drive, int* blocks)
{
    int outputBytes = 0, readCount = 0, bufferBytes = 0;
    const int start = drive.GetToc(0)->GetTrack(1)->m_start;
    const double begin = Now();
    drive.BeginAudioRead(start, kSectors, &outputBytes, &readCount, &bufferBytes, 0, 0);
    std::vector<uint8_t> buffer(static_cast<size_t>(bufferBytes)); // the one buffer, converted in place
    *blocks = 0;
    for (int i = 0; i < readCount; ++i) {
        int bytes = 0;
        if (drive.ReadAudioBlock(&bytes, buffer.data()) != 0)
            break;
        ++*blocks;
    }
    return Now() - begin;
}

int CountReads(const std::string& log)
{
    std::ifstream in(log);
    std::string line;
    int n = 0;
    while (std::getline(in, line))
        n += line.rfind("M: 87 ", 0) == 0;
    return n;
}

} // namespace

int main()
{
    testkit::TempDir dir;
    std::string bin(size_t(kSectors) * 2352, '\0');
    for (size_t i = 0; i < bin.size(); ++i)
        bin[i] = char(i * 2654435761u >> 13);
    const std::string image = dir.Write("disc.bin", bin);
    const std::string cue = dir.Write("disc.cue",
        "FILE \"disc.bin\" BINARY\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n"
        " TRACK 02 AUDIO\n  INDEX 01 02:00:00\n");
    dir.Write("files/.keep", "");
    std::string error;
    if (!optidrv::DefineCdromLetter(kLetter, testkit::HostPath(dir.File("files")), &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    for (const char* key : {"BadSectors", "Speed", "ShortReply", "Tray"})
        optidrv::SetDriveSetting(kLetter, key, "");
    optidrv::SetDriveSetting(kLetter, "Image", cue);
    optidrv::SetStandInSetting("Log", "");

    cWin95cd drive;
    int n = 0;
    for (int i = 1; i <= drive.GetDriveCount(); ++i)
        n = drive.GetDriveLetter(uint16_t(i)) == kLetter ? i : n;
    if (n == 0 || drive.SelectDrive(uint16_t(n)) != 0 || drive.ReadToc() != 0) {
        std::fprintf(stderr, "drive %c: could not be read\n", kLetter);
        return 1;
    }

    ReadImage(image); // both start from a warm cache
    int blocks = 0;
    Extract(drive, &blocks);
    double file = 1e30, ours = 1e30;
    for (int round = 0; round < 3; ++round) {
        file = std::min(file, ReadImage(image));
        ours = std::min(ours, Extract(drive, &blocks));
    }
    Row("whole-disc extraction, ms (vs image read)", ours, file, 2.0);

    const std::string log = dir.File("requests.log");
    optidrv::SetStandInSetting("Log", log);
    Extract(drive, &blocks);
    const int expected = (kSectors + 9) / 10;
    Row("read requests for a disc (vs ceil(n/10))", CountReads(log), expected, 1.0);

    cdSectorInfo info {};
    int length = 0;
    drive.GetTrackType(1, &info);
    drive.GetTrackPlayLength(1, &length);
    DeleteFileA(log.c_str());
    const double begin = Now();
    drive.GetTrackType(1, &info);
    drive.GetTrackPlayLength(1, &length);
    const double cached = Now() - begin;
    std::ifstream in(log);
    std::string line;
    int requests = 0;
    while (std::getline(in, line))
        ++requests;
    Row("requests of a 2nd type and play length", requests, 1, 0.0);
    std::printf("%-40s %14.3f\n", "  (their time, ms)", cached);

    const track_cl* array = &drive.GetToc(0)->m_tracks[0];
    for (int i = 0; i < 100; ++i)
        drive.ReadToc();
    Row("track arrays made by 100 more ReadToc", &drive.GetToc(0)->m_tracks[0] != array, 1, 0.0);

    // A drive set to 8-speed delivers 600 sectors a second, however fast the image reads.
    optidrv::SetDriveSetting(kLetter, "Speed", "8");
    std::vector<uint8_t> sectors(10 * 2352);
    drive.ReadRawSectors(0, 10, sectors.data());
    const double throttled = Now();
    for (int lba = 10; lba < 310; lba += 10)
        drive.ReadRawSectors(lba, 10, sectors.data());
    const double rate = 300 / ((Now() - throttled) / 1000);
    optidrv::SetDriveSetting(kLetter, "Speed", "");
    Row("8-speed reads, sectors/s (vs 600)", rate, 600, 0.9, false);
    Row("8-speed reads, sectors/s (vs 600, upper)", rate, 600, 1.1);

    optidrv::SetStandInSetting("Log", "");
    optidrv::SetDriveSetting(kLetter, "Image", "");
    drive.ReleaseDrive();
    return g_missed ? 1 : 0;
}
