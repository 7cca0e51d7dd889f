// The waveform view on a long sound, through the editor program. Goals:
// - the first painted waveform of a 74-minute CD-format file comes within 10 s of the start and
//   within twice the time of a 10-second one;
// - once the background worker has built its levels, the program's peak memory for 74 minutes is
//   within 10 MB of that for 10 seconds;
// - once the worker is done, a repaint, a thumb drag, and the zooms from 2048 up to the one that
//   fits the whole sound read no block of the sound.
//
// Time runs from the program's start until the view's pixels on the screen show the waveform. The
// reads are the kernel's reports of reads of the files in the sound's folder (the sound and its
// working copy); the worker is done when its reading has filled the working copy and a scroll at
// zoom 2048 reads nothing.
#include "ProgramDriver.h"

#include <testkit/ProcessMemory.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>

using namespace editor_test;

namespace {

constexpr SampleFormat kCd {44100, 2, 2};
constexpr long long kBlock = 131072;

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Dark pixels in most columns: the waveform is on the screen.
bool ShowsWave(HWND view)
{
    const Pixels p = ClientPixels(view);
    int columns = 0;
    for (int x = 0; x < p.width; ++x)
        for (int y = 0; y < p.height; ++y)
            if ((p.At(x, y) & 0xFF) < 0x40) {
                ++columns;
                break;
            }
    return p.width > 0 && columns > p.width / 2;
}

struct Measured {
    bool ok = false;
    double firstPaint = -1; // seconds
    double peakMB = 0; // once the worker is done
    long long repaint = -1, thumbDrag = -1, zooms = -1; // file reads once the worker is done
    unsigned fitZoom = 0;
};

// The reads of the sound's files while `action` runs; -1 when it failed.
long long ReadDuring(FolderReads& files, const std::function<bool()>& action)
{
    const long long before = files.Count();
    const bool done = action();
    const long long after = files.Count();
    return done && before >= 0 && after >= before ? after - before : -1;
}

Measured Failed(Measured m, const std::string& title, const char* what)
{
    std::printf("%s: %s\n", title.c_str(), what);
    m.ok = false;
    return m;
}

Measured Open(const std::string& title, unsigned seconds)
{
    Measured m;
    testkit::TempDir dir;
    const std::string song = dir.File(title);
    const uint64_t bytes = uint64_t(seconds) * kCd.rate * kCd.FrameSize();
    if (!WriteLongWave(song, kCd, bytes))
        return Failed(m, title, "the sound could not be written");
    Configure(uint32_t(kBlock), TRUE, TRUE);
    SetString(std::string(kSettingsKey) + "\\Directories", "WorkingDirectory", dir.Path() + "\\");

    // The best of three starts; the last one goes on to the rest.
    std::optional<Session> editor;
    for (int run = 0; run < 3; ++run) {
        if (editor)
            editor->Close();
        editor.reset();
        const auto start = std::chrono::steady_clock::now();
        editor.emplace(song, title);
        if (!editor->Ready())
            return Failed(m, title, "the editor did not open the sound");
        while (!ShowsWave(editor->view)) {
            if (Since(start) > 120)
                return Failed(m, title, "no waveform was painted");
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const double seconds = Since(start);
        m.firstPaint = run == 0 ? seconds : std::min(m.firstPaint, seconds);
    }
    // A sound that fits the screen at less than 2048 frames a column gets no levels: its worker
    // reads nothing, and the view holds all there is.
    if (editor->MaxZoom() < 2048) {
        m.peakMB = double(testkit::PeakMemory(testkit::PeakOf::WorkingSet, editor->process.Id())) / (1 << 20);
        m.ok = editor->Close();
        return m;
    }

    // The worker is done: it has read every block (which fills the working copy) and built the
    // levels, so a scroll at zoom 2048 reads nothing.
    const std::string workCopy = dir.Path() + "\\" + title.substr(0, title.rfind('.')) + ".WRK";
    auto size = [&] {
        WIN32_FILE_ATTRIBUTE_DATA data {};
        return GetFileAttributesExA(workCopy.c_str(), GetFileExInfoStandard, &data)
            ? (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow
            : 0;
    };
    if (!testkit::WaitFor([&] { return size() >= bytes; }, testkit::Millis(600000)))
        return Failed(m, title, "the worker did not fill the working copy");
    FolderReads files(dir.Path());
    if (!files.Watching())
        return Failed(m, title, "the reads of its files cannot be watched");
    const unsigned openZoom = editor->Zoom();
    if (!editor->SetZoom(2048))
        return Failed(m, title, "no zoom 2048");
    if (!testkit::WaitFor(
            [&] {
                const long long read = ReadDuring(files,
                    [&] { return editor->Scroll(SB_THUMBPOSITION, 16000) && editor->Scroll(SB_THUMBPOSITION, 0); });
                return read == 0;
            },
            testkit::Millis(120000)))
        return Failed(m, title, "a scroll at zoom 2048 still read the sound");
    m.peakMB = double(testkit::PeakMemory(testkit::PeakOf::WorkingSet, editor->process.Id())) / (1 << 20);

    // Repaints at the zoom the sound opened with.
    if (!editor->SetZoom(openZoom))
        return Failed(m, title, "the opening zoom could not be set again");
    m.repaint = ReadDuring(files, [&] {
        bool painted = true;
        for (int i = 0; painted && i < 5; ++i)
            painted = RedrawWindow(editor->view, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        return painted;
    });
    // A drag of the thumb across the scroll bar at zoom 2048, and its release.
    if (!editor->SetZoom(2048))
        return Failed(m, title, "no zoom 2048 for the drag");
    m.thumbDrag = ReadDuring(files, [&] {
        bool dragged = true;
        for (int p = 0; dragged && p <= 31744; p += 31744 / 16)
            dragged = editor->Scroll(SB_THUMBTRACK, p);
        return dragged && editor->Scroll(SB_THUMBPOSITION, 31744 / 3) && editor->Scroll(SB_ENDSCROLL);
    });
    // Every zoom from 2048 up to the one that fits the whole sound, and back.
    m.fitZoom = editor->MaxZoom();
    m.zooms = ReadDuring(files, [&] {
        bool zoomed = true;
        for (unsigned z = 4096; zoomed && z <= m.fitZoom; z *= 2)
            zoomed = editor->SetZoom(z);
        return zoomed && editor->SetZoom(2048);
    });
    m.ok = editor->Close();
    return m;
}

void Row(const char* name, double ours, double yardstick, double ratio, const char* goal)
{
    std::printf("%-40s %14.2f %14.2f %8.2f %10s\n", name, ours, yardstick, ratio, goal);
}

} // namespace

int main()
{
    const Measured brief = Open("ten seconds.wav", 10);
    const Measured longest = Open("seventy-four minutes.wav", 74 * 60);
    ClearSettings();
    if (!brief.ok || !longest.ok) {
        std::printf("the editor could not be driven through the view (first paints %.2f s, %.2f s)\n", brief.firstPaint,
            longest.firstPaint);
        return 1;
    }
    bool met = true;
    const double paintRatio = longest.firstPaint / brief.firstPaint;
    met = met && longest.firstPaint <= 10 && paintRatio <= 2;
    Row("first waveform 74 min vs 10 s, s", longest.firstPaint, brief.firstPaint, paintRatio, "<= 2, 10 s");
    const double extraMB = longest.peakMB - brief.peakMB;
    met = met && extraMB <= 10;
    Row("peak memory 74 min vs 10 s, MB", longest.peakMB, brief.peakMB, extraMB, "<= 10 MB");
    const std::string zooms = "reads zooming 2048 to " + std::to_string(longest.fitZoom) + " and back";
    const std::pair<std::string, long long> reads[] = {
        {"reads by 5 repaints at zoom 512", longest.repaint},
        {"reads by a thumb drag at zoom 2048", longest.thumbDrag},
        {zooms, longest.zooms},
    };
    for (const auto& [name, count] : reads) {
        met = met && count == 0;
        Row(name.c_str(), double(count), 0, double(count), "0");
    }
    return met ? 0 : 1;
}
