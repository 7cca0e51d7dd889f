// Undo through the editor program: after an effect on a late selection, one stopped or scrolled in
// its run, a paste at a block-aligned end, a sound of odd length and a Save As, the saved file holds
// exactly the samples it had before; after a format conversion there is nothing to undo.
#include "ProgramDriver.h"

namespace {

using namespace editor_test;

class Undo : public EditorFixture { };

// What is done to the sound before the undo; the switch in the test carries each one out. A value
// without a branch there would change nothing, and the wait for the Undo button would then fail.
enum class Action { LateEffect, StoppedEffect, ScrolledEffect, PasteAtEnd, WholeEffect, EffectThenSaveAs };

// Clicks OK on the effect sheet once it shows; true when it closed.
bool ConfirmSheet(Session& editor, const std::string& title)
{
    const HWND sheet = testkit::FindTopWindow(editor.process.Id(), title);
    if (!sheet)
        return false;
    // Posted, not sent: SendMessage would return only after the sheet's handler had, and a caller
    // may want to act while the effect is still running.
    PostMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(sheet, IDOK)));
    return testkit::WaitFor([&] { return !IsWindow(sheet); });
}

TEST_F(Undo, BringsBackTheExactSamples)
{
    SetDword(std::string(kSettingsKey) + "\\Performance", "MaxZoomOnOpen", 16);
    const struct {
        const char* name;
        const char* format;
        const char* synth;
        Action action;
    } cases[] = {
        {"an effect on a late selection", "-r 22050 -c 2 -b 16", "synth 100000s sine 300 vol 0.5", Action::LateEffect},
        {"an effect stopped in its run", "-r 22050 -c 2 -b 16", "synth 600000s sine 500 vol 0.5",
            Action::StoppedEffect},
        {"an effect scrolled in its run", "-r 22050 -c 2 -b 16", "synth 600000s sine 700 vol 0.5",
            Action::ScrolledEffect},
        // Four blocks exactly: the paste saves no block of the sound.
        {"a paste at a block-aligned end", "-r 22050 -c 2 -b 16", "synth 32768s sine 900 vol 0.5", Action::PasteAtEnd},
        {"a sound of odd length", "-r 8000 -c 1 -b 8", "synth 10001s sine 200 vol 0.5", Action::WholeEffect},
        {"an effect, then Save As", "-r 22050 -c 2 -b 16", "synth 50000s sine 250 vol 0.5", Action::EffectThenSaveAs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the editor, so that when a failed ASSERT leaves the test early the
        // session is destroyed first and its folder after it.
        testkit::TempDir dir;
        const std::string song = dir.File("song.wav");
        MakeSound(song, c.format, c.synth);
        const std::string before = SamplesOf(song);
        Session editor(song, "song.wav");
        ASSERT_TRUE(editor.view);
        switch (c.action) {
        case Action::LateEffect:
            ASSERT_TRUE(editor.Select(600, 700));
            ASSERT_TRUE(editor.RunEffect(kInvert, "Inversion settings"));
            ASSERT_TRUE(WaitForButton(editor.main, kUndo, true));
            RedrawWindow(editor.main, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            testkit::Screenshot(testkit::TestFolder() + "\\audax_inverted.png");
            break;
        case Action::StoppedEffect:
        case Action::ScrolledEffect:
            ASSERT_TRUE(editor.SelectAll());
            ASSERT_TRUE(editor.Command(kInvert));
            ASSERT_TRUE(ConfirmSheet(editor, "Inversion settings"));
            // Into the run, which pumps messages between its blocks.
            for (int i = 0; i < 6; ++i) {
                // Six posts 20 ms apart spread over about 120 ms, so the test need not hit one
                // exact moment of the run.
                if (c.action == Action::StoppedEffect)
                    testkit::PostCommand(editor.main, kStopProcessing);
                else
                    PostMessageA(editor.view, WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0), 0);
                Sleep(20);
            }
            break;
        case Action::PasteAtEnd:
            ASSERT_TRUE(editor.SelectAll());
            ASSERT_TRUE(editor.Run(kCopy));
            // The sound is 32768 frames of 4 bytes: 131072 bytes, or blocks 0 to 3 of 32768 bytes.
            // The paste at its end fills blocks 4 to 7, so the undo has to shorten the sound
            // rather than put old blocks back.
            ASSERT_TRUE(editor.Run(kCursorToEnd));
            ASSERT_TRUE(editor.Run(kPaste));
            break;
        case Action::WholeEffect:
        case Action::EffectThenSaveAs:
            ASSERT_TRUE(editor.SelectAll());
            ASSERT_TRUE(editor.RunEffect(kInvert, "Inversion settings"));
            break;
        }
        ASSERT_TRUE(WaitForButton(editor.main, kUndo, true));
        std::string target = dir.File("undone.wav");
        if (c.action == Action::EffectThenSaveAs) {
            target = dir.File("copy.wav");
            ASSERT_TRUE(editor.SaveAs(target, "copy.wav"));
            // Without a difference here, the final comparison would also pass for an effect that
            // did nothing.
            EXPECT_NE(SamplesOf(target), before) << "the copy holds the change";
        }
        ASSERT_TRUE(editor.Run(kUndo));
        ASSERT_TRUE(WaitForButton(editor.main, kUndo, false)) << "one level of undo";
        if (c.action == Action::LateEffect) {
            RedrawWindow(editor.main, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            testkit::Screenshot(testkit::TestFolder() + "\\audax_undone.png");
        }
        // After Save As the open document is copy.wav, so a plain Save must write the undone
        // samples over the changed ones in that same file.
        if (c.action == Action::EffectThenSaveAs) {
            ASSERT_TRUE(editor.Save());
        } else {
            ASSERT_TRUE(editor.SaveAs(target, "undone.wav"));
        }
        std::string after;
        // Polled because the file may still be being written; the result is dropped since the
        // checks below judge the last samples read.
        testkit::WaitFor([&] { return (after = SamplesOf(target)) == before; });
        EXPECT_EQ(after.size(), before.size());
        // Not EXPECT_EQ, which would print both long sample strings on a failure; the sizes above
        // are short enough to show.
        EXPECT_TRUE(after == before);
        CloseEditor(editor.main, editor.process);
    }
}

TEST_F(Undo, IsGoneAfterAFormatConversion)
{
    testkit::TempDir dir;
    const std::string song = dir.File("song.wav");
    MakeSound(song, "-r 22050 -c 2 -b 16", "synth 40000s sine 300 vol 0.5");
    Session editor(song, "song.wav");
    ASSERT_TRUE(editor.view);
    ASSERT_TRUE(editor.SelectAll());
    ASSERT_TRUE(editor.RunEffect(kInvert, "Inversion settings"));
    // Undo must be on offer first, or its absence at the end would prove nothing about the
    // conversion.
    ASSERT_TRUE(WaitForButton(editor.main, kUndo, true));
    // Stereo to mono on the conversion page.
    ASSERT_TRUE(editor.Command(kFormatConversion));
    const HWND sheet = testkit::FindTopWindow(editor.process.Id(), "Audio Format Conversion");
    ASSERT_NE(sheet, nullptr);
    const HWND mono = testkit::FindControl(sheet, 1114);
    ASSERT_NE(mono, nullptr);
    testkit::ClickButton(GetParent(mono), 1114);
    // OK may follow only once the button is checked, else the sheet could close with the old
    // format; a miss shows up in the MONO check below.
    testkit::WaitFor([&] { return SendMessageA(mono, BM_GETCHECK, 0, 0) == BST_CHECKED; });
    PostMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(sheet, IDOK)));
    ASSERT_TRUE(testkit::WaitFor([&] { return !IsWindow(sheet); }));
    const HWND status = GetDlgItem(editor.main, kStatusBarId);
    // The Undo button is looked at after the pane reads MONO, because the closing of the sheet
    // alone does not show that the conversion has ended.
    ASSERT_TRUE(testkit::WaitFor([&] { return PaneText(status, 3) == "MONO"; })) << PaneText(status, 3);
    EXPECT_TRUE(WaitForButton(editor.main, kUndo, false)) << "a conversion cannot be undone";
    EXPECT_TRUE(ButtonEnabled(editor.main, kSave));
    // The converted sound is still unsaved, hence the close that discards it.
    CloseEditorDiscarding(editor);
}

} // namespace
