// Save As of ten minutes of CD audio whose every block has been read (as the waveform worker
// reads them) and one edited, against cp of the same file. Goal: at most twice cp's time. Each
// side is timed three times and its best run counts.
#include "sound/AudioSequence.h"
#include "sound/TempNames.h"

#include "ProgramDriver.h"

#include "testkit/HostPath.h"
#include "testkit/Judge.h"
#include "testkit/ScratchKey.h"
#include "testkit/TempDir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t kSeconds = 600;
constexpr uint32_t kDataBytes = kSeconds * 44100 * 4;

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

int main()
{
    testkit::ScratchKey key;
    testkit::TempDir dir;
    CAppSettings settings(key.Path().c_str());
    settings.m_strWorkingDirectory = (dir.Path() + "\\").c_str();
    const std::string source = dir.File("ten minutes.wav");
    if (!editor_test::WriteLongWave(source, {44100, 2, 2}, kDataBytes)) {
        std::fprintf(stderr, "could not write the fixture\n");
        return 1;
    }

    // cp's time, measured on its own side of the fence.
    double cpSeconds = 1e9;
    for (int run = 0; run < 3; ++run) {
        testkit::JudgeResult cp = testkit::RunJudge("s=$(date +%s%N); cp " + testkit::Quote(testkit::HostPath(source))
                + " " + testkit::Quote(testkit::HostPath(dir.File("copy.wav")))
                + "; e=$(date +%s%N); echo $(( (e - s) / 1000 ))",
            600);
        cpSeconds = std::min(cpSeconds, std::stod(cp.output) / 1e6);
    }

    double ours = 1e9;
    BOOL saved = TRUE;
    for (int run = 0; run < 3; ++run) {
        CAudioSequence sequence(source.c_str(), settings.GetBlockSize(), 16, settings);
        if (!sequence.Open()
            || !sequence.OpenAuxFile(ReserveTempName(settings.GetWorkingDirectory(), source.c_str(), "WRK"), kWorkCopy,
                sequence.m_pFormat)) {
            std::printf("could not open the fixture\n");
            return 1;
        }
        CDataBlock block(0, CBlockFormat(), sequence.m_nBlockSize, nullptr);
        for (unsigned k = 0; k <= sequence.GetLastBlockIndex(); ++k) {
            block.index = k;
            sequence.ReadBlock(&block);
        }
        block.index = 3;
        sequence.ReadBlock(&block);
        std::memset(block.buffer, 0, block.length);
        sequence.WriteBlock(&block);

        CQuietProgress progress;
        const auto start = std::chrono::steady_clock::now();
        saved = saved && sequence.SaveAs(dir.File("saved as " + std::to_string(run) + ".wav").c_str(), progress);
        ours = std::min(ours, Seconds(start));
        sequence.CloseAuxFile(kWorkCopy);
        sequence.Close();
    }

    const double ratio = ours / cpSeconds;
    const bool met = saved && ratio <= 2.0;
    std::printf(
        "%-40s %13.3fs %13.3fs %8.2f %10s\n", "Save As of 10 min CD audio, vs cp", ours, cpSeconds, ratio, "<= 2.00");
    return met ? 0 : 1;
}
