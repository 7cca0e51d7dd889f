// One row a measure: our time inside the process, the yardstick's time for the same job, their
// ratio and the goal. Exits 1 when a goal is missed.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "picfilt/Image.h"
#include "testkit/HostPath.h"
#include "testkit/Judge.h"
#include "testkit/ProcessMemory.h"
#include "testkit/TempDir.h"

namespace {

// Makes a test photograph with ImageMagick and ffmpeg, then runs picfilt's decoding, encoding,
// resizing, colour reduction and GIF work beside the same tools. Seconds times our side in the
// process, Yardstick times a shell command, and Row turns a pair into a ratio, prints it and
// counts a miss in g_missed, which decides the exit code. Order matters: the memory row needs a
// process that has not peaked yet, and later measures read files that earlier ones wrote.
int g_missed = 0;

// Keeps the fastest run, as other work on the machine tends to lengthen a run. The job is called
// `runs` times, so it must leave its input usable.
double Seconds(const std::function<void()>& job, int runs = 3)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        job();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (s < best)
            best = s;
    }
    return best;
}

std::string Host(const std::string& path)
{
    return testkit::Quote(testkit::HostPath(path));
}

// The best of three runs of a native command, in seconds, timed by the shell around it.
double Yardstick(const std::string& command)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        // The shell prints the elapsed time in microseconds, which the division by 1e6 below turns
        // into seconds: 250000000 ns is printed as 250000 and becomes 0.25. The program's own
        // start counts too.
        auto r = testkit::RunJudge("s=$(date +%s%N); " + command
                + " >/dev/null 2>&1 || exit 3; e=$(date +%s%N); "
                  "echo $(( (e - s) / 1000 ))",
            600);
        if (r.exitCode != 0) {
            std::fprintf(stderr, "yardstick failed: %s\n%s\n", command.c_str(), r.output.c_str());
            // One failed run gives up the whole measure; Row counts the 0 as a miss.
            return 0;
        }
        double s = std::atof(r.output.c_str()) / 1e6;
        if (s < best)
            best = s;
    }
    return best;
}

void Row(const char* measure, double ours, double yardstick, double goal, const char* unit = "s")
{
    // A yardstick of 0 gives 1e9, far above the goals used here. Otherwise 0.6 s against 1.0 s is
    // 0.60 and meets a goal of 0.7; a ratio equal to the goal meets it too.
    double ratio = yardstick > 0 ? ours / yardstick : 1e9;
    bool met = ratio <= goal;
    if (!met)
        ++g_missed;
    std::printf("%-40s %12.3f%-2s %12.3f%-2s %8.2f %9s%.2f%s\n", measure, ours, unit, yardstick, unit, ratio,
        "<= ", goal, met ? "" : "  MISSED");
}

} // namespace

int main()
{
    testkit::TempDir dir;
    const std::string png = dir.File("photo.png"), bmp = dir.File("photo.bmp"), jpg420 = dir.File("photo420.jpg");
    // A photograph-like picture: fractal plasma, softened, at 3072 x 2048.
    if (testkit::RunJudge("convert -seed 7 -size 3072x2048 plasma:fractal -blur 0x1.5 " + Host(png) + " && convert "
                + Host(png) + " bmp3:" + Host(bmp) + " && ffmpeg -v error -y -i " + Host(png) + " -pix_fmt yuvj420p "
                + Host(jpg420),
            600)
            .exitCode
        != 0) {
        std::fprintf(stderr, "could not make the photograph\n");
        return 1;
    }

    // Memory first, while the process has not yet peaked: what a decode needs beyond the image.
    {
        // A peak never falls, so an earlier, higher one would hide what the decode takes.
        std::size_t before = testkit::PeakMemory(testkit::PeakOf::Committed);
        Image decoded(jpg420.c_str(), 0);
        std::size_t peak = testkit::PeakMemory(testkit::PeakOf::Committed);
        double image = double(decoded.height) * decoded.stride;
        double extra = double(peak - before) - image;
        // This comes to 212992 bytes, printed as 208 KB; the goal of 1.0 means staying within it.
        double budget = 3072.0 * 16 * 3 + 65536;
        Row("JPEG decode memory beyond the image", extra / 1024, budget / 1024, 1.0, "KB");
    }

    Image photo(bmp.c_str(), 0);
    // A failed load leaves the width at 0, so this test catches it.
    if (photo.width != 3072) {
        std::fprintf(stderr, "could not load the photograph\n");
        return 1;
    }
    const std::string ours444 = dir.File("ours444.jpg");
    double encode = Seconds([&] { photo.Write_JPEG(ours444.c_str(), nullptr, 50, 1); });
    double ffEncode = Yardstick("ffmpeg -v error -y -threads 1 -cpuflags 0 -i " + Host(bmp)
        + " -pix_fmt yuvj444p -q:v 4 " + Host(dir.File("ff444.jpg")));
    Row("JPEG 4:4:4 encode vs ffmpeg", encode, ffEncode, 0.7);
    double decode = Seconds([&] { Image image(ours444.c_str(), 0); });
    double ffDecode = Yardstick(
        "ffmpeg -v error -y -threads 1 -cpuflags 0 -i " + Host(ours444) + " " + Host(dir.File("ffout.bmp")));
    Row("JPEG 4:4:4 decode vs ffmpeg", decode, ffDecode, 0.7);

    const char* im = "convert -limit thread 1 ";
    // The new size forces a conversion. A request that changed nothing would move photo's buffer
    // into the new image and leave photo empty for the next run.
    double resize = Seconds([&] { Image quarter(photo, 0, 24, 1536, 1024); });
    Row("resize to a quarter vs ImageMagick", resize, Yardstick(im + Host(bmp) + " -resize 1536x1024! null:"), 1.0);
    // Timed once and outside Seconds, because the reduced picture must outlive the measure: the
    // BMP and GIF writes below use it.
    auto start = std::chrono::steady_clock::now();
    Image reduced(photo, IMG_PALETTE, 8, 0, 0);
    double reduce = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Image* indexed = &reduced;
    Row("reduce to 256 colours vs ImageMagick", reduce, Yardstick(im + Host(bmp) + " -colors 256 null:"), 1.0);
    const std::string bmp8 = dir.File("photo8.bmp"), gif = dir.File("photo.gif");
    indexed->Write_BMP(bmp8.c_str(), nullptr);
    double gifWrite = Seconds([&] { indexed->Write_GIF(gif.c_str(), nullptr); });
    Row("GIF write vs ImageMagick", gifWrite, Yardstick(im + Host(bmp8) + " " + Host(dir.File("im.gif"))), 1.0);
    double gifRead = Seconds([&] { Image image(gif.c_str(), 0); });
    Row("GIF read vs ImageMagick", gifRead, Yardstick(im + Host(gif) + " null:"), 1.0);
    return g_missed ? 1 : 0;
}
