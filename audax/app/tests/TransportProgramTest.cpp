// The editor's transport from outside: what the program plays is heard through the private sound
// server and judged against sox's trim of the file; what it records is played by the test and found
// in the saved file, with the longer sound's tail kept; closing while it records keeps the take.
#include "Hearing.h"
#include "TransportHarness.h"

#include "ProgramDriver.h"
#include "WaveFixtures.h"

#include <commctrl.h>
#include <shlwapi.h>

#include <gtest/gtest.h>
#include <testkit/HostPath.h>
#include <testkit/Judge.h>
#include <testkit/TempDir.h>
#include <testkit/WindowDriver.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace fixtures;
using namespace editor_test;

namespace {

constexpr unsigned kBlock = 32768;
constexpr DWORD kServerStartMs = 1500;

class Transport : public EditorFixture { };

// Frames [first, end) of a WAVE file as sox's trim gives them.
std::string TrimmedBySox(const std::string& wave, unsigned first, unsigned end)
{
    const std::string raw = wave + "." + std::to_string(first) + ".raw";
    const testkit::JudgeResult result = testkit::RunJudge("sox " + testkit::Quote(testkit::HostPath(wave)) + " -t raw "
        + testkit::Quote(testkit::HostPath(raw)) + " trim " + std::to_string(first) + "s =" + std::to_string(end)
        + "s");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return testkit::ReadFile(raw);
}

} // namespace

TEST_F(Transport, TheProgramPlaysTheSelectionOrFromTheCursorAsSoxTrimsIt)
{
    testkit::TempDir dir;
    constexpr unsigned kFrames = 4 * kBlock / kFrame + 2000; // five blocks, the last one short
    const std::string song = dir.Write("song.wav", Pcm(2, 44100, 16, Noise(size_t(kFrames) * kFrame, 7)));
    Session editor(song, "song.wav");
    ASSERT_TRUE(editor.Ready());
    ASSERT_TRUE(NotifyWindow::PumpUntil([&] { return editor.Zoom() != 0; }, 5000));
    const unsigned z = editor.Zoom();
    RECT client {};
    GetClientRect(editor.view, &client);
    const int y = client.bottom / 2;

    struct Case {
        const char* name;
        int fromX, toX; // a drag; a click when equal
        bool pauseTwice, clickWhilePlaying;
    };
    const int lastX = int((kFrames - 1) / z);
    for (const Case& c :
        {Case {"inside one block", 10, 60, false, false}, Case {"over two blocks", 100, 250, false, false},
            Case {"from the cursor over five blocks to the end, paused twice", 40, 40, true, true},
            Case {"a selection up to the last column", 200, lastX, false, false}}) {
        ASSERT_LT(c.toX, client.right) << "the sound must fit the view";
        NotifyWindow window;
        Ear ear(window, 80, 44100 * kFrame / 10);
        ASSERT_TRUE(ear.IsOpen());
        ASSERT_TRUE(ear.WaitUntilHearing());
        if (c.fromX == c.toX) {
            ASSERT_TRUE(testkit::Click(editor.view, {c.fromX, y}));
        } else {
            ASSERT_TRUE(testkit::Drag(editor.view, {c.fromX, y}, {c.toX, y}));
        }
        const unsigned first = unsigned(c.fromX) * z;
        const unsigned end = c.fromX == c.toX ? kFrames : unsigned(c.toX) * z;
        // Posted after the mouse, so it plays what the mouse chose. A short play may end before the
        // toolbar ever shows it: the ear hearing it counts as begun too.
        ASSERT_TRUE(testkit::PostCommand(editor.main, kPlay));
        auto heardSound = [&] {
            for (const WAVEHDR* header : window.m_returned)
                for (DWORD i = 0; i < header->dwBytesRecorded; ++i)
                    if (header->lpData[i])
                        return true;
            return false;
        };
        ASSERT_TRUE(NotifyWindow::PumpUntil([&] { return !editor.Enabled(kPlay) || heardSound(); }, 5000)) << c.name;
        if (c.pauseTwice) {
            // Paused once it is heard, so that the pause falls within the sound even on a loaded
            // machine; the picture is taken while paused, for the same reason.
            ASSERT_TRUE(NotifyWindow::PumpUntil(heardSound, 5000)) << c.name;
            ASSERT_TRUE(testkit::PostCommand(editor.main, kPause));
            ASSERT_TRUE(NotifyWindow::PumpUntil([&] { return !editor.Enabled(kStop); }, 5000))
                << "Stop is not offered while paused";
            testkit::Screenshot(testkit::TestFolder() + "\\audax_paused.png"); // play line and meter
            EXPECT_NE(testkit::FindControl(editor.main, kMeterId), nullptr);
            NotifyWindow::PumpUntil([] { return false; }, 300);
            ASSERT_TRUE(testkit::PostCommand(editor.main, kPause));
            ASSERT_TRUE(NotifyWindow::PumpUntil([&] { return editor.Enabled(kStop); }, 5000));
        }
        if (c.clickWhilePlaying) { // a new cursor does not move what plays
            ASSERT_TRUE(testkit::Click(editor.view, {5, y}));
        }
        ASSERT_TRUE(editor.WaitUntilIdle()) << c.name;
        const std::string heard = ear.Heard();
        EXPECT_TRUE(HeardInOrder(heard, TrimmedBySox(song, first, end))) << c.name;
    }
    editor.Close();
    EXPECT_TRUE(editor.process.WaitForExit(testkit::Millis(5000)).has_value());
}

TEST_F(Transport, ARecordingReplacesTheStartKeepsTheLongerTailAndSurvivesAClose)
{
    testkit::TempDir dir;
    const std::string older = Noise(40 * kBlock + 8, 5);
    const std::string song = dir.Write("long.wav", Pcm(2, 44100, 16, older));
    const std::string tune = Noise(44100 * kFrame / 2, 21); // half a second to hear
    // The server may drop the end of a stream closed right after its last buffer came back: the
    // tune is followed by silence in the same buffer, so that only silence can be lost.
    const std::string played = tune + std::string(44100 * kFrame / 4, '\0');
    NotifyWindow window;
    CWaveOutDevice player(unsigned(played.size()), window.Handle());
    CDataBlock block(0, CBlockFormat(44100, 2, 2), unsigned(played.size()), played.data());
    TransportChain chain {nullptr, &block, 0, 1, 0, 0, block.length};
    auto playTune = [&] {
        WAVEFORMATEX format = CdFormat();
        ASSERT_TRUE(player.Open(&format));
        ASSERT_TRUE(player.AddBuffer(&block, &chain));
        ASSERT_TRUE(NotifyWindow::PumpUntil([&] { return !window.m_returned.empty(); }, 5000));
        player.ReleaseBuffer(window.m_returned.front());
        window.m_returned.clear();
        player.Close();
        NotifyWindow::PumpUntil([] { return false; }, 300); // the silence after it, heard too
    };

    {
        Session editor(song, "long.wav");
        ASSERT_TRUE(editor.Ready());
        ASSERT_TRUE(testkit::PostCommand(editor.main, kRecord));
        ASSERT_TRUE(NotifyWindow::PumpUntil([&] { return !editor.Enabled(kRecord); }, 5000));
        EXPECT_FALSE(editor.Enabled(kPause)) << "a recording cannot pause";
        // The sound server delivers the recorder's first buffer late; what plays before is lost.
        NotifyWindow::PumpUntil([] { return false; }, kServerStartMs);
        playTune();
        ASSERT_TRUE(testkit::PostCommand(editor.main, kStop));
        ASSERT_TRUE(editor.WaitUntilIdle());
        RedrawWindow(editor.main, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        testkit::Screenshot(testkit::TestFolder() + "\\audax_recorded.png");
        // Save asks first; OK writes the file.
        std::optional<testkit::MessageBoxSeen> question;
        for (int attempt = 0; attempt < 5 && !question; ++attempt) {
            ASSERT_TRUE(testkit::PostCommand(editor.main, kSave));
            question = testkit::WaitForMessageBox(editor.process.Id(), testkit::Millis(2000));
        }
        ASSERT_TRUE(question.has_value());
        ASSERT_TRUE(testkit::AnswerMessageBox(*question, IDOK));
        std::string saved;
        testkit::WaitFor([&] {
            saved = testkit::ReadFile(song);
            return saved.size() == older.size() + 44 && saved.compare(44, kBlock, older, 0, kBlock) != 0;
        });
        editor.Close();
        EXPECT_TRUE(editor.process.WaitForExit(testkit::Millis(5000)).has_value());
    }
    const std::string recorded = TrimmedBySox(song, 0, unsigned(older.size() / kFrame));
    ASSERT_EQ(recorded.size(), older.size() / kFrame * kFrame) << "a short recording never shortens the sound";
    size_t recordedEnd = recorded.size();
    while (recordedEnd > 0 && recorded[recordedEnd - 1] == older[recordedEnd - 1])
        --recordedEnd;
    recordedEnd = (recordedEnd + kFrame - 1) / kFrame * kFrame;
    EXPECT_LT(recordedEnd, recorded.size() - 10 * kBlock) << "the older tail was not kept";
    EXPECT_TRUE(HeardInOrder(recorded.substr(0, recordedEnd), tune)) << "the recording holds what was played";

    // Closing the window while it records ends the take and asks to keep it; Yes saves it.
    {
        Session editor(song, "long.wav");
        ASSERT_TRUE(editor.Ready());
        ASSERT_TRUE(testkit::PostCommand(editor.main, kRecord));
        ASSERT_TRUE(NotifyWindow::PumpUntil([&] { return !editor.Enabled(kRecord); }, 5000));
        // Longer than the first take, so that it covers all of it.
        NotifyWindow::PumpUntil([] { return false; }, kServerStartMs + 3000);
        PostMessageA(editor.main, WM_CLOSE, 0, 0);
        const auto box = testkit::WaitForMessageBox(editor.process.Id(), testkit::Millis(10000));
        ASSERT_TRUE(box.has_value()) << "the take is offered for saving";
        EXPECT_NE(box->text.find("long.wav"), std::string::npos) << box->text;
        ASSERT_TRUE(testkit::AnswerMessageBox(*box, IDYES));
        EXPECT_TRUE(editor.process.WaitForExit(testkit::Millis(15000)).has_value()) << "Close while recording returns";
    }
    const std::string after = testkit::ReadFile(song);
    EXPECT_EQ(after.size(), older.size() + 44);
    // The second take heard only silence: the tune of the first is gone from the saved file.
    auto loud = [](const std::string& bytes) {
        return std::count_if(bytes.begin(), bytes.end(), [](char b) { return b != 0; });
    };
    EXPECT_GT(loud(recorded.substr(0, recordedEnd)), 0);
    EXPECT_EQ(loud(after.substr(44, recordedEnd)), 0) << "the second take was saved";
}

TEST_F(Transport, ARecordingOntoAFullDiskSaysSoAndLeavesTheFileAsItWas)
{
    testkit::TempDir dir;
    const std::string small = dir.File("small");
    CreateDirectoryA(small.c_str(), nullptr);
    const testkit::JudgeResult mounted
        = testkit::RunJudge("mount -t tmpfs -o size=96k tmpfs " + testkit::Quote(testkit::HostPath(small)));
    ASSERT_EQ(mounted.exitCode, 0) << "a full disk needs a tmpfs mount: " << mounted.output;
    // The working copy lies on the small disk: it holds the sound, and fills the disk with the third
    // block recorded.
    const std::string folder = small + "\\";
    SetString(std::string(kSettingsKey) + "\\Directories", "WorkingDirectory", folder);
    const std::string song = dir.Write("take.wav", Pcm(2, 44100, 16, Noise(2 * kBlock, 9)));
    const std::string before = testkit::ReadFile(song);
    {
        Session editor(song, "take.wav");
        ASSERT_TRUE(editor.Ready());
        ASSERT_TRUE(testkit::PostCommand(editor.main, kRecord));
        const auto box = testkit::WaitForMessageBox(editor.process.Id(), testkit::Millis(15000));
        ASSERT_TRUE(box.has_value()) << "a failed recording is shown";
        EXPECT_NE(box->text.find("disk space"), std::string::npos) << box->text;
        ASSERT_TRUE(testkit::AnswerMessageBox(*box, IDOK));
        EXPECT_TRUE(editor.WaitUntilIdle()) << "the recording ended";
        // Nothing is left to save: closing asks nothing, and the program ends.
        PostMessageA(editor.main, WM_CLOSE, 0, 0);
        const bool ended = editor.process.WaitForExit(testkit::Millis(5000)).has_value();
        EXPECT_TRUE(ended) << "closing asked to save a recording that failed";
        if (!ended)
            editor.Close();
    }
    EXPECT_EQ(testkit::ReadFile(song), before) << "the user's file is untouched";
    testkit::RunJudge("umount " + testkit::Quote(testkit::HostPath(small)));
}
