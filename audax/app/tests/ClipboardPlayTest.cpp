// Play Clipboard through the editor program, heard through the private sound server: the copied
// range without its last frame, whatever is selected or copied while it plays; a second start while
// it plays is refused, and closing the document it plays from stops it. A recording leaves nothing
// to undo.
#include "Hearing.h"
#include "ProgramDriver.h"
#include "WaveFixtures.h"

namespace {

using namespace editor_test;

constexpr unsigned kBlock = 32768;

class PlayClipboard : public EditorFixture { };

// Frames [first, end) of a WAVE file as sox's trim gives them.
std::string Trimmed(const std::string& wave, size_t first, size_t end)
{
    const std::string raw = wave + ".trim.raw";
    Judge("sox " + testkit::Quote(testkit::HostPath(wave)) + " -t raw " + testkit::Quote(testkit::HostPath(raw))
        + " trim " + std::to_string(first) + "s =" + std::to_string(end) + "s");
    return testkit::ReadFile(raw);
}

// Play is not offered while anything plays or records.
bool TransportBusy(const Session& editor)
{
    DWORD_PTR enabled = 0;
    const HWND bar = testkit::FindControl(editor.main, 61224);
    return bar && SendMessageTimeoutA(bar, TB_ISBUTTONENABLED, 32772, 0, SMTO_ABORTIFHUNG, 2000, &enabled) && !enabled;
}

TEST_F(PlayClipboard, PlaysTheCopiedRangeWhateverIsCopiedWhileItPlays)
{
    testkit::TempDir dir;
    constexpr unsigned kFrames = 4 * kBlock / kFrame + 2000; // five blocks, the last one short
    const std::string song
        = dir.Write("song.wav", fixtures::Pcm(2, 44100, 16, fixtures::Noise(size_t(kFrames) * kFrame, 3)));
    Session editor(song, "song.wav");
    ASSERT_TRUE(editor.view);
    const unsigned zoom = editor.Zoom();
    ASSERT_GT(zoom, 0u);
    NotifyWindow window;
    Ear ear(window, 80, 44100 * kFrame / 10);
    ASSERT_TRUE(ear.IsOpen());
    ASSERT_TRUE(ear.WaitUntilHearing());
    // Over two blocks, starting inside the first.
    ASSERT_TRUE(editor.Select(100, 300));
    ASSERT_TRUE(editor.Run(kCopy));
    ASSERT_TRUE(editor.Command(kPlayClipboard));
    ASSERT_TRUE(NotifyWindow::PumpUntil([&] { return TransportBusy(editor); }, 5000));
    // Another copy while it plays does not move what plays.
    ASSERT_TRUE(editor.Select(10, 20));
    ASSERT_TRUE(editor.Run(kCopy));
    ASSERT_TRUE(NotifyWindow::PumpUntil([&] { return !TransportBusy(editor); }, 15000));
    const std::string heard = ear.Heard();
    EXPECT_TRUE(HeardInOrder(heard, Trimmed(song, size_t(zoom) * 100, size_t(zoom) * 300)));
    CloseEditor(editor.main, editor.process);
}

TEST_F(PlayClipboard, ASecondStartIsRefusedAndClosingTheSourceStopsIt)
{
    testkit::TempDir dir;
    SetString(std::string(kSettingsKey) + "\\Directories", "WorkingDirectory", dir.Path() + "\\");
    // Long enough to be playing still when the window closes.
    const std::string song = dir.Write("long.wav", fixtures::Pcm(2, 44100, 16, fixtures::Noise(40 * kBlock, 4)));
    Session editor(song, "long.wav");
    ASSERT_TRUE(editor.view);
    const HWND source = editor.child;
    ASSERT_TRUE(editor.SelectAll());
    ASSERT_TRUE(editor.Run(kCopy));
    ASSERT_TRUE(editor.Run(kNew));
    ASSERT_TRUE(editor.Find("Untitled Wave 1.wav"));
    ASSERT_TRUE(editor.Command(kPlayClipboard));
    ASSERT_TRUE(testkit::WaitFor([&] { return TransportBusy(editor); }, testkit::Millis(5000)));
    ASSERT_TRUE(editor.Command(kPlayClipboard));
    const auto box = testkit::WaitForMessageBox(editor.process.Id());
    ASSERT_TRUE(box.has_value());
    EXPECT_NE(box->text.find("Wave device is already in use."), std::string::npos) << box->text;
    ASSERT_TRUE(testkit::AnswerMessageBox(*box, IDOK));
    ASSERT_TRUE(TransportBusy(editor));
    PostMessageA(source, WM_CLOSE, 0, 0);
    ASSERT_TRUE(testkit::WaitFor([&] { return !IsWindow(source); }));
    EXPECT_TRUE(testkit::WaitFor([&] { return !TransportBusy(editor); }, testkit::Millis(5000)))
        << "the playback of a closed sound stops";
    DWORD_PTR answer = 0;
    EXPECT_TRUE(SendMessageTimeoutA(editor.main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer));
    EXPECT_TRUE(WaitForButton(editor.main, kPlayClipboard, false)) << "the copied range went with its view";
    CloseEditor(editor.main, editor.process);
}

TEST_F(PlayClipboard, ARecordingLeavesNothingToUndo)
{
    testkit::TempDir dir;
    const std::string song = dir.Write("take.wav", fixtures::Pcm(2, 44100, 16, fixtures::Noise(8 * kBlock, 6)));
    Session editor(song, "take.wav");
    ASSERT_TRUE(editor.view);
    ASSERT_TRUE(editor.SelectAll());
    ASSERT_TRUE(editor.RunEffect(kInvert, "Inversion settings"));
    ASSERT_TRUE(WaitForButton(editor.main, kUndo, true));
    ASSERT_TRUE(editor.Command(32773)); // Record
    ASSERT_TRUE(testkit::WaitFor([&] { return !ButtonEnabled(editor.main, kUndo); }, testkit::Millis(5000)))
        << "nothing to undo while it records";
    testkit::WaitFor([] { return false; }, testkit::Millis(1500));
    ASSERT_TRUE(editor.Command(102)); // Stop
    ASSERT_TRUE(testkit::WaitFor([&] { return !TransportBusy(editor); }, testkit::Millis(10000)));
    EXPECT_FALSE(WaitForButton(editor.main, kUndo, true, testkit::Millis(1500))) << "a recording cannot be undone";
    CloseEditorDiscarding(editor);
}

} // namespace
