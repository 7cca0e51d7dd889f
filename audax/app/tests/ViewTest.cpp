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
