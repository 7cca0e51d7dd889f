// How long the library takes to give a 768 x 512 picture as a 24-bit DIB against ffmpeg decoding the
// same file to 24-bit pixels on one thread, per picture inside a long run of many: loads of an open
// image (the goal: decoding against decoding), and each load with its own opening and closing of the
// file, per picture and against a whole ffmpeg run, start-up included (both for the record).
#include "pcdlib32/pcdlib32.h"

#include "testkit/HostPath.h"
#include "testkit/Judge.h"
#include "testkit/TempDir.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

double Seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Milliseconds a picture, counted as ffmpeg's figure is: the mean over a long run of loads, the
// best of three runs. (A median of single loads would leave out the pauses that ffmpeg's mean
// takes in.)
template<class Load> double MeanMs(Load&& load)
{
    constexpr int kLoads = 300;
    double best = -1;
    for (int round = 0; round < 3; ++round) {
        const double start = Seconds();
        for (int i = 0; i < kLoads; ++i)
            if (!load())
                return -1;
        const double each = (Seconds() - start) * 1000 / kLoads;
        if (best < 0 || each < best)
            best = each;
    }
    return best;
}

// Decoding: one open image loaded again and again, as a viewer loads one image at several sizes.
// Each load reads the picture's pack from the file and decodes it into a new DIB, which is freed.
double DecodeMs(const std::string& path)
{
    HPCDIMAGE image = nullptr;
    std::uint8_t info[PCD_IMAGE_INFO_SIZE];
    if (PcdOpenImage(path.c_str(), &image) || PcdReadImageInfo(image, info))
        return -1;
    const double ms = MeanMs([&] {
        PCDRECT rect;
        HGLOBAL dib = nullptr;
        if (PcdSetResolution(image, 3) || PcdGetImageRect(image, &rect) || PcdLoadImage(image, &rect, &dib))
            return false;
        PcdFreeDib(dib);
        return true;
    });
    PcdCloseImage(image);
    return ms;
}

// The whole use of a file: opening it, checking it is a Photo CD image, loading, freeing, closing.
double OpenToCloseMs(const std::string& path)
{
    return MeanMs([&] {
        HPCDIMAGE image = nullptr;
        std::uint8_t info[PCD_IMAGE_INFO_SIZE];
        PCDRECT rect;
        HGLOBAL dib = nullptr;
        if (PcdOpenImage(path.c_str(), &image) || PcdReadImageInfo(image, info) || PcdSetResolution(image, 3)
            || PcdGetImageRect(image, &rect) || PcdLoadImage(image, &rect, &dib))
            return false;
        PcdFreeDib(dib);
        PcdCloseImage(image);
        return true;
    });
}

std::string FfmpegCommand(const std::string& hostPath, const std::string& input, const std::string& output)
{
    return "ffmpeg -hide_banner -nostdin -threads 1 " + input + " -i " + testkit::Quote(hostPath) + " -threads 1 "
        + output + " -f rawvideo -pix_fmt bgr24 -y /dev/null";
}

// ffmpeg decoding the file as a program does it, start to end: the median of a few runs, timed by
// the shell so that starting the judge is not counted.
double FfmpegRunMs(const std::string& hostPath)
{
    const testkit::JudgeResult run = testkit::RunJudge("for i in 1 2 3 4 5 6 7; do s=$(date +%s%N); "
            + FfmpegCommand(hostPath, "-loglevel error", "")
            + " || exit 1; e=$(date +%s%N); "
              "echo $(( (e - s) / 1000 )); done | sort -n | sed -n 4p",
        120);
    return run.exitCode == 0 ? std::atof(run.output.c_str()) / 1000 : -1;
}

// ffmpeg's own count of seconds for `frames` decodes of the file (-benchmark).
double FfmpegSeconds(const std::string& hostPath, int frames)
{
    const testkit::JudgeResult run = testkit::RunJudge(
        FfmpegCommand(hostPath, "-benchmark -loop 1", "-frames:v " + std::to_string(frames)) + " 2>&1", 120);
    const std::size_t at = run.output.find("rtime=");
    return run.exitCode == 0 && at != std::string::npos ? std::atof(run.output.c_str() + at + 6) : -1;
}

// ffmpeg per picture inside one long run, start-up and output left out: the difference between
// many decodes and one, the best of three.
double FfmpegEachMs(const std::string& hostPath)
{
    const int frames = 401;
    double best = -1;
    for (int round = 0; round < 3; ++round) {
        const double one = FfmpegSeconds(hostPath, 1);
        const double many = FfmpegSeconds(hostPath, frames);
        if (one < 0 || many < 0)
            return -1;
        const double each = (many - one) / (frames - 1) * 1000;
        if (best < 0 || each < best)
            best = each;
    }
    return best;
}

void Row(const char* measure, double ours, double theirs, const char* goal)
{
    const double ratio = ours > 0 && theirs > 0 ? ours / theirs : -1;
    std::printf("%-40s %12.3fms %12.3fms %8.2f %10s\n", measure, ours, theirs, ratio, goal);
}

} // namespace

int main()
{
    testkit::TempDir dir;
    const std::string path = dir.File("picture.pcd");
    const testkit::JudgeResult made
        = testkit::RunJudge("convert logo: -resize '768x512!' +repage " + testkit::Quote(testkit::HostPath(path)));
    if (made.exitCode != 0) {
        std::printf("cannot make the picture: %s\n", made.output.c_str());
        return 1;
    }
    const double decode = DecodeMs(path);
    const double whole = OpenToCloseMs(path);
    const double run = FfmpegRunMs(testkit::HostPath(path));
    const double each = FfmpegEachMs(testkit::HostPath(path));
    // ffmpeg opens the file for each picture too, but natively; under Wine opening and closing a
    // file alone costs 0.1 to 0.2 ms, which the second row shows.
    Row("pcdlib32: 768x512 to a DIB, vs ffmpeg per picture", decode, each, "<= 0.50");
    Row("pcdlib32: the same, opening and closing the file", whole, each, "none");
    Row("pcdlib32: vs a whole ffmpeg run", whole, run, "none");
    return decode > 0 && each > 0 && decode / each <= 0.5 ? 0 : 1;
}
