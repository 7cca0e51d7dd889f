// Saving as a user meets it: Yes at the close prompt of an untitled sound writes the named file, and
// a Save in place that fills the disk says so and keeps every change for a Save As elsewhere. The
// preference pages and the default-application prompt inside the program, read back from the
// registry.
#include "ProgramDriver.h"

#include <commctrl.h>

namespace {

using namespace editor_test;

// Drives the real editor through its windows and judges the result from outside it, by the samples
// of the files it wrote and the values left in the registry. Each test prepares registry settings
// or files first, because the program is started on them, then sends commands and waits for the
// window or button that shows the outcome. The editor is closed before the registry is read back.
// The tests share no variables, but the registry outlives a program run, so the file type test
// puts back what it found.
class Documents : public EditorFixture { };

std::string Performance()
{
    return std::string(kSettingsKey) + "\\Performance";
}

TEST_F(Documents, YesAtTheClosePromptOfAnUntitledSoundWritesTheNamedFile)
{
    // Must be set before the editor opens the sound. At 16 frames a column, columns 100 to 725 are
    // frames 1600 to 11600, last included, hence the 10001 frames of 4 bytes compared at the end.
    SetDword(Performance(), "MaxZoomOnOpen", 16);
    testkit::TempDir dir;
    SetString(std::string(kSettingsKey) + "\\Directories", "WorkingDirectory", dir.Path() + "\\");
    const std::string song = dir.File("song.wav");
    MakeSound(song, "-r 22050 -c 2 -b 16", "synth 50000s sine 300:3000 vol 0.6");
    const std::string before = SamplesOf(song);
    Session editor(song, "song.wav");
    ASSERT_TRUE(editor.view);
    ASSERT_EQ(editor.Zoom(), 16u);
    ASSERT_TRUE(editor.Select(100, 725));
    ASSERT_TRUE(editor.Run(kCopy));
    ASSERT_TRUE(editor.Run(kNew));
    ASSERT_TRUE(editor.Find("Untitled Wave 1.wav"));
    ASSERT_TRUE(editor.Run(kPaste));
    // An untitled sound has no file yet, so closing takes two answers in order: Yes in the message
    // box, then a name in the Save As dialog.
    ASSERT_TRUE(editor.Command(kClose));
    const auto question = testkit::WaitForMessageBox(editor.process.Id());
    ASSERT_TRUE(question.has_value());
    EXPECT_NE(question->text.find("Untitled Wave 1.wav"), std::string::npos) << question->text;
    ASSERT_TRUE(testkit::AnswerMessageBox(*question, IDYES));
    const std::string named = dir.File("named.wav");
    ASSERT_TRUE(AnswerFileDialog(editor.process.Id(), "Save As", named));
    ASSERT_TRUE(testkit::WaitFor([&] {
        return testkit::FindControlByText(editor.main, "Untitled Wave 1.wav") == nullptr;
    })) << "the window closes once the sound is saved";
    EXPECT_TRUE(SamplesOf(named) == before.substr(1600 * 4, 10001 * 4)) << "the named file holds the sound";
    CloseEditor(editor.main, editor.process);
}

TEST_F(Documents, AFailedSaveInPlaceIsShownAndKeepsEveryChange)
{
    testkit::TempDir dir;
    const std::string small = dir.File("small");
    // One second is 44100 * 4 = 176400 bytes of samples and fits in 262144; doubled it is 352800
    // and cannot. The disk is declared after the folder it lies in, so it is destroyed first.
    const SmallDisk disk(small, "256k");
    ASSERT_TRUE(disk.Mounted()) << "a full disk needs a tmpfs mount: " << disk.Output();
    // One second fits the small disk; twice that does not.
    const std::string made = dir.File("made.wav");
    MakeSound(made, "-r 44100 -c 2 -b 16", "synth 1 sine 440 vol 0.5");
    const std::string before = SamplesOf(made);
    const std::string song = small + "\\song.wav";
    ASSERT_TRUE(CopyFileA(made.c_str(), song.c_str(), FALSE));
    {
        Session editor(song, "song.wav");
        ASSERT_TRUE(editor.view);
        ASSERT_TRUE(editor.SelectAll());
        ASSERT_TRUE(editor.Run(kCopy));
        ASSERT_TRUE(editor.Run(kCursorToEnd));
        ASSERT_TRUE(editor.Run(kPaste));
        // True here cannot mean that the file was written, since the message box expected next
        // reports the failure.
        ASSERT_TRUE(editor.Save());
        const auto box = testkit::WaitForMessageBox(editor.process.Id());
        ASSERT_TRUE(box.has_value()) << "a failed save is shown";
        EXPECT_NE(box->text.find("disk"), std::string::npos) << box->text;
        ASSERT_TRUE(testkit::AnswerMessageBox(*box, IDOK));
        EXPECT_TRUE(WaitForButton(editor.main, kSave, true)) << "the sound is still unsaved";
        // Every change is still there for a Save As elsewhere.
        const std::string rescued = dir.File("rescued.wav");
        ASSERT_TRUE(editor.SaveAs(rescued, "rescued.wav"));
        const std::string got = SamplesOf(rescued);
        EXPECT_EQ(got.size(), 2 * before.size());
        EXPECT_TRUE(got == before + before);
        CloseEditor(editor.main, editor.process);
    }
}

TEST_F(Documents, PreferencesChangedOnTwoPagesPersist)
{
    Session editor("", "");
    ASSERT_NE(editor.main, nullptr);
    ASSERT_TRUE(editor.Command(kPreferences));
    const HWND sheet = testkit::FindTopWindow(editor.process.Id(), "Preferences");
    ASSERT_NE(sheet, nullptr);
    // Resource Usage: one more cache block.
    const HWND count = testkit::FindControl(sheet, 1161);
    const HWND spin = testkit::FindControl(sheet, 1129);
    ASSERT_TRUE(count && spin);
    const std::string shown = testkit::WindowText(count);
    RECT r = {};
    GetClientRect(spin, &r);
    // A quarter of the way down is the upper arrow of the spin control, which raises the count,
    // here from 16 to 17.
    testkit::Click(spin, {r.right / 2, r.bottom / 4});
    EXPECT_TRUE(testkit::WaitFor([&] { return testkit::WindowText(count) == "17"; })) << shown;
    testkit::Screenshot(testkit::TestFolder() + "\\audax_preferences.png");
    // Display: no level meter.
    ASSERT_TRUE(ShowSheetTab(sheet, 2));
    HWND meter = nullptr;
    // A property sheet creates a page when it is first shown, so the check box may not exist right
    // after the tab changes.
    ASSERT_TRUE(
        testkit::WaitFor([&] { return (meter = testkit::FindControl(sheet, 1195)) && IsWindowVisible(meter); }));
    // The click goes through the check box's direct parent, the page, not the sheet.
    testkit::ClickButton(GetParent(meter), 1195);
    testkit::WaitFor([&] { return SendMessageA(meter, BM_GETCHECK, 0, 0) == BST_UNCHECKED; });
    testkit::Screenshot(testkit::TestFolder() + "\\audax_preferences_display.png");
    PostMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(sheet, IDOK)));
    ASSERT_TRUE(testkit::WaitFor([&] { return !IsWindow(sheet); }));
    // OK hides the level meter at once.
    const HWND bar = testkit::FindControl(editor.main, kMeterId);
    ASSERT_NE(bar, nullptr);
    // The bar is hidden, not destroyed, so its handle stays good for polling.
    EXPECT_TRUE(testkit::WaitFor([&] { return !IsWindowVisible(bar); }));
    CloseEditor(editor.main, editor.process);
    EXPECT_EQ(ReadNumber(Performance(), "NumberOfBlocks"), 17);
    EXPECT_EQ(ReadNumber(std::string(kSettingsKey) + "\\Display", "ShowLevelMeter"), 0);
}

TEST_F(Documents, TheStartUpPromptTakesTheFileTypeAndFallsSilent)
{
    char previous[128] = {};
    LONG size = sizeof previous;
    // If the type has no owner, the buffer stays empty and an empty string is written back at the
    // end.
    RegQueryValueA(HKEY_CLASSES_ROOT, ".wav", previous, &size);
    RegSetValueA(HKEY_CLASSES_ROOT, ".wav", REG_SZ, "OtherPlayer.Sound", 0);
    // The choice to stay silent is kept in this section; left in place, it could suppress the
    // prompt that the first start must show.
    DeleteTree(HKEY_CURRENT_USER, (std::string(kSettingsKey) + "\\Settings").c_str());
    {
        // The prompt shows over the main window, whose title it shares in part.
        testkit::Process editor("\"" + EditorPath() + "\"");
        const HWND prompt = testkit::FindTopWindow(editor.Id(), "Registering Veltrix Sonara");
        ASSERT_NE(prompt, nullptr) << "another program owns .wav";
        testkit::ClickButton(prompt, 1205);
        const HWND box = GetDlgItem(prompt, 1205);
        testkit::WaitFor([&] { return SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED; });
        EXPECT_EQ(SendMessageA(GetDlgItem(prompt, 1206), BM_GETCHECK, 0, 0), BST_CHECKED) << "Yes is preselected";
        testkit::ClickButton(prompt, IDOK);
        ASSERT_TRUE(testkit::WaitFor([&] { return !IsWindow(prompt); }));
        // Searching for "Sonara" would also match the prompt's own title, so the main window is
        // looked up only once the prompt has gone.
        CloseEditor(testkit::FindTopWindow(editor.Id(), "Sonara"), editor);
    }
    char now[128] = {};
    // The first query overwrote the size with the length it returned, so it is set to the full
    // buffer again.
    size = sizeof now;
    RegQueryValueA(HKEY_CLASSES_ROOT, ".wav", now, &size);
    EXPECT_STREQ(now, "audax.Document");
    // With another owner back in place, a missing prompt can only come from the saved choice, not
    // from the editor owning the type.
    RegSetValueA(HKEY_CLASSES_ROOT, ".wav", REG_SZ, "OtherPlayer.Sound", 0);
    {
        // Silenced: no prompt, whoever owns .wav.
        Session editor("", "");
        ASSERT_NE(editor.main, nullptr);
        // Proving absence means waiting out the full 1.5 seconds.
        EXPECT_EQ(
            testkit::FindTopWindow(editor.process.Id(), "Registering Veltrix Sonara", nullptr, testkit::Millis(1500)),
            nullptr);
        CloseEditor(editor.main, editor.process);
    }
    RegSetValueA(HKEY_CLASSES_ROOT, ".wav", REG_SZ, previous, 0);
}

} // namespace
