// The waveform as the view paints it, from outside: at 2048 frames a column the columns come from
// the background worker's levels once it has built them, and the view then shows exactly what it
// showed when it read every column from the sound, reading nothing.
#include "ProgramDriver.h"

#include <commctrl.h>

#include <map>
#include <string>

namespace {

using namespace editor_test;

class View : public EditorFixture { };

// Pixels darker than the grid: the waveform's (the cursor and play lines lie outside these views).
int WaveColumns(const Pixels& p)
{
    int columns = 0;
    for (int x = 0; x < p.width; ++x)
        for (int y = 0; y < p.height; ++y)
            if ((p.At(x, y) & 0xFF) < 0x40 && ((p.At(x, y) >> 8) & 0xFF) < 0x40) {
                ++columns;
                break;
            }
    return columns;
}

// The view's pixels at each scroll position, in the order given, at zoom 2048. The zoom comes from
// 1024 first, which reads the sound from its start: the blocks a pass at 2048 might read from the
// sound are then no longer in the program's cache. `reads` counts the file reads of the pass.
std::map<int, Pixels> PixelsAt(Session& editor, const std::vector<int>& positions, FolderReads& files, long long& reads)
{
    std::map<int, Pixels> shown;
    reads = -1;
    if (!editor.SetZoom(1024))
        return {};
    const long long before = files.Count();
    if (!editor.SetZoom(2048))
        return {};
    for (int position : positions) {
        if (!editor.Scroll(SB_THUMBPOSITION, position))
            return {};
        shown[position] = ClientPixels(editor.view);
    }
    const long long after = files.Count();
    if (before >= 0 && after >= before)
        reads = after - before;
    return shown;
}

TEST_F(View, AtZoom2048TheWorkersLevelsPaintWhatTheSoundPaintsAndReadNothing)
{
    // Long enough that the whole sound fits the screen only beyond 2048 frames a column, and no
    // multiple of 2048, so that the last column covers less than its zoom.
    const int width = GetSystemMetrics(SM_CXFULLSCREEN);
    const uint32_t frames = 2048u * uint32_t(width) * 3 / 2 + 777;
    const std::vector<int> positions {31000, 10000, 0};
    for (const SampleFormat format : {SampleFormat {22050, 1, 1}, SampleFormat {44100, 2, 2}}) {
        SCOPED_TRACE(
            std::to_string(format.bytesPerSample * 8) + " bits, " + std::to_string(format.channels) + " channels");
        testkit::TempDir dir;
        const std::string song = dir.File("long.wav");
        const uint64_t bytes = uint64_t(frames) * format.FrameSize();
        ASSERT_TRUE(WriteLongWave(song, format, bytes));
        auto settle = [&](BOOL background) {
            Configure(32768, TRUE, background);
            SetDword(std::string(kSettingsKey) + "\\Performance", "MaxZoomOnOpen", 2048);
            SetString(std::string(kSettingsKey) + "\\Directories", "WorkingDirectory", dir.Path() + "\\");
            // Two cache blocks: a column read from the sound is a read of the file.
            SetDword(std::string(kSettingsKey) + "\\Performance", "NumberOfBlocks", 2);
        };

        // Every column read from the sound: no worker.
        settle(FALSE);
        std::map<int, Pixels> direct;
        {
            Session editor(song, "long.wav");
            ASSERT_TRUE(editor.Ready());
            ASSERT_EQ(editor.Zoom(), 2048u);
            FolderReads files(dir.Path());
            ASSERT_TRUE(files.Watching());
            long long reads = -1;
            direct = PixelsAt(editor, positions, files, reads);
            ASSERT_EQ(direct.size(), positions.size());
            EXPECT_GT(reads, 0) << "the columns are read from the sound";
            ASSERT_TRUE(editor.Close());
        }
        EXPECT_GT(WaveColumns(direct[0]), direct[0].width * 9 / 10) << "the view shows a waveform";
        EXPECT_GT(WaveColumns(direct[31000]), 0);
        EXPECT_LT(WaveColumns(direct[31000]), direct[31000].width / 2) << "the sound ends inside the view";

        // With the worker: once it has built its levels, a pass over the same positions reads no
        // block and paints the same pixels; until it is done, a pass still reads some columns from
        // the sound.
        settle(TRUE);
        Session editor(song, "long.wav");
        ASSERT_TRUE(editor.Ready());
        ASSERT_EQ(editor.Zoom(), 2048u);
        FolderReads files(dir.Path());
        ASSERT_TRUE(files.Watching());
        std::map<int, Pixels> stored;
        long long reads = -1;
        const bool readNothing = testkit::WaitFor(
            [&] {
                stored = PixelsAt(editor, positions, files, reads);
                return stored.size() == positions.size() && reads == 0;
            },
            testkit::Millis(60000));
        ASSERT_TRUE(readNothing) << "the last pass read the sound " << reads << " times";
        for (int position : positions) {
            ASSERT_EQ(stored[position].width, direct[position].width);
            ASSERT_EQ(stored[position].height, direct[position].height);
            EXPECT_TRUE(stored[position] == direct[position]) << "other pixels at scroll position " << position;
        }
        EXPECT_TRUE(editor.Close());
    }
}

} // namespace

namespace {

TEST_F(View, ASquareWaveLiesAtItsTwoLevelsAndNowhereElse)
{
    // Mono, 16 bits, +-16384: the display byte is the high byte, +-64, drawn at
    // h/2 - trunc(+-64 x h / 270) in the wave's colour at one frame a column.
    testkit::TempDir dir;
    std::vector<uint8_t> data;
    for (int frame = 0; frame < 44100; ++frame) {
        const int16_t sample = (frame / 50) % 2 ? -16384 : 16384;
        data.push_back(uint8_t(sample & 0xFF));
        data.push_back(uint8_t((sample >> 8) & 0xFF));
    }
    const std::string song = dir.Write("square.wav", WaveFile({44100, 2, 1}, data));
    SetDword(std::string(kSettingsKey) + "\\Performance", "MaxZoomOnOpen", 1);
    Session editor(song, "square.wav");
    ASSERT_TRUE(editor.Ready());
    ASSERT_EQ(editor.Zoom(), 1u);
    const Pixels p = ClientPixels(editor.view);
    ASSERT_GT(p.width, 200);
    const uint32_t ink = GetSysColor(COLOR_WINDOWTEXT);
    const uint32_t wave = ((ink & 0xFF) << 16) | (ink & 0xFF00) | ((ink >> 16) & 0xFF);
    const int h = p.height;
    const int high = h / 2 - int(64.0 * h / 270), low = h / 2 - int(-64.0 * h / 270);
    std::vector<int> perRow(size_t(h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 1; x < p.width; ++x)
            perRow[size_t(y)] += p.At(x, y) == wave;
    // Half the columns at each level, less the rising and falling edges.
    EXPECT_GT(perRow[size_t(high)], p.width * 2 / 5) << "row " << high;
    EXPECT_GT(perRow[size_t(low)], p.width * 2 / 5) << "row " << low;
    for (int y = 0; y < h; ++y) {
        if (y < high || y > low) {
            EXPECT_EQ(perRow[size_t(y)], 0) << "the wave's colour outside its levels, row " << y;
        } else if (y != high && y != low) {
            EXPECT_LT(perRow[size_t(y)], p.width / 20) << "only the edges cross row " << y;
        }
    }
}

} // namespace
