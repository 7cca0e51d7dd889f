// Copy, Paste and Mix Paste through the editor program, judged against a plain splice of the bytes
// sox decodes and against sox's own mix: within one sound and between two, overlapping, past the end
// and into a new sound; a paste that fills the disk; and a sound that never gets shorter.
#include "ProgramDriver.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace editor_test;

class Clipboard : public EditorFixture { };

// What Paste Over makes of `destination`: frames first .. last of `source`, last included, from the
// cursor on; the sound grows when they reach past its end.
std::string Spliced(
    std::string destination, const std::string& source, size_t first, size_t last, size_t cursor, size_t frameBytes)
{
    const std::string moved = source.substr(first * frameBytes, (last - first + 1) * frameBytes);
    const size_t at = cursor * frameBytes;
    if (destination.size() < at + moved.size())
        destination.resize(at + moved.size());
    destination.replace(at, moved.size(), moved);
    return destination;
}

// Frames are samples a frame: the document window shows each column's first frame.
size_t FrameOfColumn(unsigned zoom, int x)
{
    return size_t(zoom) * size_t(x);
}

std::string Performance()
{
    return std::string(kSettingsKey) + "\\Performance";
}

TEST_F(Clipboard, PasteNearTheStartOfALongSoundKeepsItsTail)
{
    // A million frames: the view shows only the first blocks, so the working copy holds only those
    // when the paste commits it.
    const struct {
        const char* name;
        DWORD workCopy, background;
    } cases[] = {{"working copy, worker", 1, 1}, {"working copy, no worker", 1, 0}, {"straight into the file", 0, 1},
        {"into the file, no worker", 0, 0}};
    testkit::TempDir dir;
    const std::string original = dir.File("original.wav");
    MakeSound(original, "-r 44100 -c 2 -b 16", "synth 1000000s sine 300:900 vol 0.6");
    const std::string before = SamplesOf(original);
    ASSERT_EQ(before.size(), 4000000u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetDword(Performance(), "EnableWorkCopy", c.workCopy);
        SetDword(Performance(), "BackgroundProcessing", c.background);
        const std::string song
            = dir.File(std::string("song ") + (c.workCopy ? "w" : "n") + (c.background ? "b" : "") + ".wav");
        CopyFileA(original.c_str(), song.c_str(), FALSE);
        const std::string fileBefore = testkit::ReadFile(song);
        const std::string title = song.substr(song.find_last_of('\\') + 1);
        Session editor(song, title);
        ASSERT_TRUE(editor.view);
        const unsigned zoom = editor.Zoom();
        ASSERT_EQ(zoom, 512u) << "the largest zoom a view opens with";
        ASSERT_TRUE(editor.Select(20, 60));
        ASSERT_TRUE(editor.Run(kCopy));
        ASSERT_TRUE(editor.ClickAt(5));
        ASSERT_TRUE(editor.Run(kPaste));
        ASSERT_TRUE(WaitForButton(editor.main, kSave, true));
        if (c.workCopy) {
            EXPECT_EQ(testkit::ReadFile(song), fileBefore) << "the user's file waits for Save";
        }
        ASSERT_TRUE(editor.Save());
        const std::string expected
            = Spliced(before, before, FrameOfColumn(zoom, 20), FrameOfColumn(zoom, 60), FrameOfColumn(zoom, 5), 4);
        std::string after;
        testkit::WaitFor([&] { return (after = SamplesOf(song)) == expected; });
        EXPECT_EQ(after.size(), expected.size()) << "the tail stays";
        EXPECT_TRUE(after == expected);
        CloseEditor(editor.main, editor.process);
    }
}

TEST_F(Clipboard, PasteOverlappingPastTheEndAndIntoANewSound)
{
    // At 16 frames a column a drag from column 100 to 725 copies frames 1600 .. 11600: 10,001 frames
    // that start inside a block.
    SetDword(Performance(), "MaxZoomOnOpen", 16);
    testkit::TempDir dir;
    // New sounds take the default format, 22050 Hz 16-bit stereo, in this folder.
    SetString(std::string(kSettingsKey) + "\\Directories", "WorkingDirectory", dir.Path() + "\\");
    const std::string song = dir.File("song.wav");
    MakeSound(song, "-r 22050 -c 2 -b 16", "synth 100000s sine 440:2000 vol 0.7");
    const std::string before = SamplesOf(song);
    const size_t first = 1600, last = 11600;
    {
        SCOPED_TRACE("the cursor inside the range");
        Session editor(song, "song.wav");
        ASSERT_TRUE(editor.view);
        ASSERT_EQ(editor.Zoom(), 16u);
        ASSERT_TRUE(editor.Select(100, 725));
        ASSERT_TRUE(editor.Run(kCopy));
        ASSERT_TRUE(editor.ClickAt(400));
        ASSERT_TRUE(editor.Run(kPaste));
        const std::string overlapped = dir.File("overlapped.wav");
        ASSERT_TRUE(editor.SaveAs(overlapped, "overlapped.wav"));
        EXPECT_TRUE(SamplesOf(overlapped) == Spliced(before, before, first, last, 6400, 4))
            << "the range as it was before the paste";

        // The copied frames are read when the paste runs: from the sound as it is now.
        SCOPED_TRACE("past the end");
        ASSERT_TRUE(editor.Run(kCursorToEnd));
        ASSERT_TRUE(editor.Run(kPaste));
        const std::string longer = dir.File("longer.wav");
        ASSERT_TRUE(editor.SaveAs(longer, "longer.wav"));
        const std::string now = SamplesOf(overlapped);
        const std::string grown = SamplesOf(longer);
        EXPECT_EQ(grown.size(), now.size() + (last - first + 1) * 4);
        EXPECT_TRUE(grown == Spliced(now, now, first, last, now.size() / 4, 4));

        SCOPED_TRACE("into a new sound");
        ASSERT_TRUE(editor.Run(kNew));
        ASSERT_TRUE(editor.Find("Untitled Wave 1.wav"));
        ASSERT_TRUE(editor.Run(kPaste));
        const std::string fresh = dir.File("fresh.wav");
        ASSERT_TRUE(editor.SaveAs(fresh, "fresh.wav"));
        const std::string pasted = SamplesOf(fresh);
        EXPECT_EQ(pasted.size(), (last - first + 1) * 4) << "10,001 frames, not padded to a block's end";
        EXPECT_TRUE(pasted == now.substr(first * 4, (last - first + 1) * 4));
        RedrawWindow(editor.main, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        testkit::Screenshot(testkit::TestFolder() + "\\audax_pasted.png");
        CloseEditor(editor.main, editor.process);
    }
    EXPECT_EQ(SamplesOf(song), before) << "the source file is left as it was";
}

TEST_F(Clipboard, ACopiedRangeThatAnUndoLeftPastTheEndIsCutToTheSound)
{
    testkit::TempDir dir;
    const std::string song = dir.File("song.wav");
    MakeSound(song, "-r 22050 -c 2 -b 16", "synth 20000s sine 300:5000 vol 0.6");
    const std::string before = SamplesOf(song);
    Session editor(song, "song.wav");
    ASSERT_TRUE(editor.view);
    // Twice as long, then a range across the old end is copied, and Undo takes the sound back.
    const unsigned shortZoom = editor.Zoom();
    ASSERT_TRUE(editor.SelectAll());
    ASSERT_TRUE(editor.Run(kCopy));
    ASSERT_TRUE(editor.Run(kCursorToEnd));
    ASSERT_TRUE(editor.Run(kPaste));
    // The view fits the longer sound: its zoom pane shows that at the next idle update.
    unsigned zoom = 0;
    ASSERT_TRUE(testkit::WaitFor([&] { return (zoom = editor.Zoom()) != shortZoom; })) << shortZoom;
    const size_t first = FrameOfColumn(zoom, 294), last = FrameOfColumn(zoom, 490);
    ASSERT_TRUE(first < 20000 && last >= 20000) << zoom;
    ASSERT_TRUE(editor.Select(294, 490));
    ASSERT_TRUE(editor.Run(kCopy));
    ASSERT_TRUE(editor.Run(kUndo));
    ASSERT_TRUE(editor.ClickAt(0));
    ASSERT_TRUE(editor.Run(kPaste)) << "the paste ends";
    const std::string pasted = dir.File("pasted.wav");
    ASSERT_TRUE(editor.SaveAs(pasted, "pasted.wav"));
    EXPECT_TRUE(SamplesOf(pasted) == Spliced(before, before, first, 19999, 0, 4))
        << "the range as far as the sound goes";
    CloseEditor(editor.main, editor.process);
}

TEST_F(Clipboard, MixPasteEqualsSoxMixClippingIncluded)
{
    const struct {
        const char* name;
        const char* format;
        size_t frameBytes;
    } cases[] = {{"16-bit stereo", "-r 22050 -c 2 -b 16", 4}, {"8-bit mono", "-r 8000 -c 1 -b 8", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TempDir dir;
        // The copied sound is the longer one: the mix reaches past the end of the other.
        const std::string a = dir.File("a.wav"), b = dir.File("b.wav");
        MakeSound(a, c.format, "synth 30000s sine 300 vol 0.8");
        MakeSound(b, c.format, "synth 20000s square 170 vol 0.7");
        const std::string mixed = dir.File("sox mix.wav");
        Judge("sox -D -m -v 1 " + testkit::Quote(testkit::HostPath(a)) + " -v 1 " + testkit::Quote(testkit::HostPath(b))
            + " " + c.format + " " + testkit::Quote(testkit::HostPath(mixed)));
        Session editor(a, "a.wav");
        ASSERT_TRUE(editor.view);
        ASSERT_TRUE(editor.SelectAll());
        ASSERT_TRUE(editor.Run(kCopy));
        ASSERT_TRUE(editor.Open(b, "b.wav"));
        ASSERT_TRUE(editor.ClickAt(0));
        ASSERT_TRUE(editor.Run(kMixPaste));
        const std::string ours = dir.File("ours.wav");
        ASSERT_TRUE(editor.SaveAs(ours, "ours.wav"));
        const std::string expected = SamplesOf(mixed), got = SamplesOf(ours);
        EXPECT_EQ(got.size(), expected.size());
        size_t differ = 0;
        for (size_t i = 0; i < std::min(got.size(), expected.size()); ++i)
            differ += got[i] != expected[i];
        EXPECT_EQ(differ, 0u) << "bytes unlike sox's mix";
        CloseEditor(editor.main, editor.process);
    }
}

TEST_F(Clipboard, ARecordOfAnotherInstanceOrOfAClosedViewNamesNothing)
{
    testkit::TempDir dir;
    SetString(std::string(kSettingsKey) + "\\Directories", "WorkingDirectory", dir.Path() + "\\");
    const std::string a = dir.File("a.wav"), b = dir.File("b.wav");
    MakeSound(a, "-r 22050 -c 2 -b 16", "synth 20000s sine 300 vol 0.5");
    MakeSound(b, "-r 22050 -c 2 -b 16", "synth 20000s sine 600 vol 0.5");
    const std::string bBefore = testkit::ReadFile(b);
    Session second(b, "b.wav");
    ASSERT_TRUE(second.view);
    ASSERT_TRUE(second.SelectAll());
    ASSERT_TRUE(second.Run(kCopy));
    // Another instance copies: its record names a view of that process, which this one must not
    // follow, even where a view of its own lies at the same address.
    Session first(a, "a.wav");
    ASSERT_TRUE(first.view);
    ASSERT_TRUE(first.SelectAll());
    ASSERT_TRUE(first.Run(kCopy));
    ASSERT_TRUE(second.Command(kPaste));
    const auto box = testkit::WaitForMessageBox(second.process.Id());
    ASSERT_TRUE(box.has_value());
    EXPECT_NE(box->text.find("Incorrect clipboard format"), std::string::npos) << box->text;
    ASSERT_TRUE(testkit::AnswerMessageBox(*box, IDOK));
    EXPECT_FALSE(WaitForButton(second.main, kSave, true, testkit::Millis(1500))) << "nothing was pasted";
    // Closing a view whose record was replaced leaves the other instance's record alone.
    const HWND bWindow = second.child;
    ASSERT_TRUE(second.Run(kNew));
    PostMessageA(bWindow, WM_CLOSE, 0, 0);
    ASSERT_TRUE(testkit::WaitFor([&] { return !IsWindow(bWindow); }));
    ASSERT_TRUE(first.Run(kCursorToEnd));
    ASSERT_TRUE(first.Run(kPaste));
    EXPECT_TRUE(WaitForButton(first.main, kSave, true)) << "the record survived";
    // A view's own record goes with the view: once its window closes nothing can be pasted.
    const HWND aWindow = first.child;
    ASSERT_TRUE(first.Run(kNew));
    ASSERT_TRUE(first.Find("Untitled Wave 2.wav")) << "the other instance took the first number";
    ASSERT_TRUE(WaitForButton(first.main, kPaste, true));
    PostMessageA(aWindow, WM_CLOSE, 0, 0);
    while (const auto question = testkit::WaitForMessageBox(first.process.Id(), testkit::Millis(1500)))
        testkit::AnswerMessageBox(*question, IDNO);
    ASSERT_TRUE(testkit::WaitFor([&] { return !IsWindow(aWindow); }));
    EXPECT_TRUE(WaitForButton(first.main, kPaste, false));
    EXPECT_TRUE(WaitForButton(first.main, kMixPaste, false));
    EXPECT_TRUE(WaitForButton(first.main, kPlayClipboard, false));
    CloseEditor(first.main, first.process);
    CloseEditor(second.main, second.process);
    EXPECT_EQ(testkit::ReadFile(b), bBefore);
}

TEST_F(Clipboard, APasteThatFillsTheDiskSaysSoAndLeavesTheSavedSound)
{
    testkit::TempDir dir;
    const std::string song = dir.File("song.wav");
    MakeSound(song, "-r 44100 -c 2 -b 16", "synth 1 sine 440 vol 0.5");
    const std::string original = testkit::ReadFile(song);
    const std::string small = dir.File("small");
    const SmallDisk disk(small, "64k");
    ASSERT_TRUE(disk.Mounted()) << "a full disk needs a tmpfs mount: " << disk.Output();
    // The working copy lives on the small disk.
    SetString(std::string(kSettingsKey) + "\\Directories", "WorkingDirectory", small + "\\");
    {
        Session editor(song, "song.wav");
        ASSERT_TRUE(editor.view);
        ASSERT_TRUE(editor.SelectAll());
        ASSERT_TRUE(editor.Run(kCopy));
        ASSERT_TRUE(editor.Run(kCursorToEnd));
        ASSERT_TRUE(editor.Command(kPaste));
        const auto box = testkit::WaitForMessageBox(editor.process.Id());
        ASSERT_TRUE(box.has_value()) << "a failed paste is shown";
        EXPECT_NE(box->text.find("disk space"), std::string::npos) << box->text;
        ASSERT_TRUE(testkit::AnswerMessageBox(*box, IDOK));
        // The sound is back to its saved file, which is left as it was: nothing to save.
        EXPECT_FALSE(WaitForButton(editor.main, kSave, true, testkit::Millis(1500)))
            << "a failed paste never counts as a change";
        CloseEditor(editor.main, editor.process);
    }
    EXPECT_EQ(testkit::ReadFile(song), original);
}

} // namespace
