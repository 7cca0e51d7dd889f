// The editor program from outside: it opens a sound into a window with its bars and panes, draws the
// waveform, selects with the mouse, and saves under a new name a file whose samples sox reads back
// unchanged; its registration switches leave the registry as they should.
#include "ProgramDriver.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace editor_test;

class Editor : public EditorFixture { };

bool AnswerSaveAs(DWORD processId, const std::string& path)
{
    return AnswerFileDialog(processId, "Save As", path);
}

TEST_F(Editor, OpensDrawsSelectsAndSavesAsAFileSoxReadsBack)
{
    testkit::TempDir dir;
    const std::string song = dir.File("song.wav");
    Judge("sox -n -r 44100 -c 2 -b 16 " + testkit::Quote(testkit::HostPath(song)) + " synth 1 square 441 vol 0.5");
    testkit::Process editor("\"" + EditorPath() + "\" " + song);
    ASSERT_TRUE(editor.Started());
    const HWND main = testkit::FindTopWindow(editor.Id(), "Sonara");
    ASSERT_NE(main, nullptr);
    HWND child = nullptr;
    ASSERT_TRUE(testkit::WaitFor([&] { return (child = testkit::FindControlByText(main, "song.wav")) != nullptr; }));
    const HWND view = testkit::FindControl(child, kViewId);
    const HWND childStatus = testkit::FindControl(child, kStatusBarId);
    const HWND overview = testkit::FindControlByText(child, "overview");
    ASSERT_TRUE(view && childStatus && overview);

    // Inside the document window: the pane bar on top, the status bar at the bottom, the view between.
    RECT client = {};
    GetClientRect(child, &client);
    const RECT status = ChildRect(child, childStatus), wave = ChildRect(child, view);
    const RECT paneBar = ChildRect(child, GetParent(overview));
    EXPECT_EQ(status.bottom, client.bottom);
    EXPECT_EQ(paneBar.top, 0);
    EXPECT_EQ(wave.top, paneBar.bottom);
    EXPECT_EQ(wave.bottom, status.top);

    // The main frame's panes show the sound's format.
    const HWND mainStatus = GetDlgItem(main, kStatusBarId);
    ASSERT_NE(mainStatus, nullptr);
    auto paneText = [&](int index) { return PaneText(mainStatus, index); };
    EXPECT_TRUE(testkit::WaitFor([&] { return paneText(1) == "44100 Hz"; })) << paneText(1);
    EXPECT_EQ(paneText(3), "STEREO");

    // A drag selects; the document window's Size pane says how much.
    RECT viewClient = {};
    GetClientRect(view, &viewClient);
    ASSERT_TRUE(testkit::Drag(view, {40, viewClient.bottom / 2}, {240, viewClient.bottom / 2}));
    auto childPane = [&](int index) { return PaneText(childStatus, index); };
    EXPECT_TRUE(testkit::WaitFor([&] { return childPane(1).find("Size") == 0 && childPane(1) != "Size   0.00s"; }))
        << childPane(1);
    RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    testkit::Screenshot(testkit::TestFolder() + "\\audax_editor.png");

    // Save As under a new name: the same samples, a RIFF size of the file's length - 8, and the
    // window takes the new name.
    const std::string copy = dir.File("copy.wav");
    ASSERT_TRUE(testkit::PostCommand(main, kSaveAs));
    ASSERT_TRUE(AnswerSaveAs(editor.Id(), copy));
    ASSERT_TRUE(testkit::WaitFor([&] { return testkit::FindControlByText(main, "copy.wav") != nullptr; }));
    Judge(
        "cmp " + testkit::Quote(testkit::HostPath(RawOf(song))) + " " + testkit::Quote(testkit::HostPath(RawOf(copy))));
    const std::string bytes = testkit::ReadFile(copy);
    ASSERT_GE(bytes.size(), 12u);
    uint32_t riff = 0;
    memcpy(&riff, bytes.data() + 4, 4);
    EXPECT_EQ(riff, bytes.size() - 8);

    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(editor.WaitForExit().has_value());
}

TEST_F(Editor, AnEffectOverTheWholeSoundThenSaveWritesItIntoTheFile)
{
    testkit::TempDir dir;
    const std::string song = dir.File("song.wav");
    Judge("sox -n -r 22050 -c 2 -b 16 " + testkit::Quote(testkit::HostPath(song)) + " synth 2 sine 300 vol 0.5");
    const std::vector<int16_t> before = Samples16(RawOf(song));
    Session editor(song, "song.wav");
    ASSERT_TRUE(editor.view);
    // Select all, then Invert with the page's values as they stand.
    PostMessageA(editor.view, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10));
    ASSERT_TRUE(testkit::PostCommand(editor.main, 32796));
    const HWND sheet = testkit::FindTopWindow(editor.process.Id(), "Inversion settings");
    ASSERT_NE(sheet, nullptr);
    PostMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(sheet, IDOK)));
    ASSERT_TRUE(testkit::WaitFor([&] { return !IsWindow(sheet); }));
    // Save is offered once the run has ended and changed the sound.
    const HWND standardBar = GetDlgItem(editor.main, 61226);
    ASSERT_NE(standardBar, nullptr);
    ASSERT_TRUE(testkit::WaitFor([&] { return SendMessageA(standardBar, TB_ISBUTTONENABLED, 57603, 0) != 0; }));
    // Save asks first, with Cancel as its default; OK writes the file. A command that arrives while
    // the display is still being rebuilt is refused, as the user's would be: ask again.
    std::optional<testkit::MessageBoxSeen> question;
    for (int attempt = 0; attempt < 5 && !question; ++attempt) {
        ASSERT_TRUE(testkit::PostCommand(editor.main, 57603));
        question = testkit::WaitForMessageBox(editor.process.Id(), testkit::Millis(2000));
    }
    ASSERT_TRUE(question.has_value());
    EXPECT_NE(question->text.find("Save changes to "), std::string::npos) << question->text;
    ASSERT_TRUE(testkit::AnswerMessageBox(*question, IDOK));
    // The file is written block by block: wait for the whole inverted sound, not its first block.
    std::vector<int16_t> inverted(before.size());
    for (size_t i = 0; i < before.size(); ++i)
        inverted[i] = int16_t(~before[i]);
    std::vector<int16_t> after;
    testkit::WaitFor([&] {
        after = Samples16(RawOf(song));
        return after == inverted;
    });
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); i += 997)
        EXPECT_EQ(after[i], int16_t(~before[i])) << i;
    // Saved: closing asks nothing.
    CloseEditor(editor.main, editor.process);
}

TEST_F(Editor, SaveAsOntoAFullDiskSaysSoAndStaysOnTheOldFile)
{
    testkit::TempDir dir;
    const std::string song = dir.File("song.wav");
    Judge("sox -n -r 44100 -c 2 -b 16 " + testkit::Quote(testkit::HostPath(song)) + " synth 2 square 441 vol 0.5");
    const std::string small = dir.File("small");
    const SmallDisk disk(small, "64k");
    ASSERT_TRUE(disk.Mounted()) << "a full disk needs a tmpfs mount: " << disk.Output();
    const std::string original = testkit::ReadFile(song);
    {
        Session editor(song, "song.wav");
        ASSERT_TRUE(editor.view);
        ASSERT_TRUE(testkit::PostCommand(editor.main, kSaveAs));
        ASSERT_TRUE(AnswerSaveAs(editor.process.Id(), small + "\\copy.wav"));
        const auto box = testkit::WaitForMessageBox(editor.process.Id());
        ASSERT_TRUE(box.has_value()) << "a failed save is shown";
        EXPECT_NE(box->text.find("disk space"), std::string::npos) << box->text;
        ASSERT_TRUE(testkit::AnswerMessageBox(*box, IDOK));
        EXPECT_NE(testkit::FindControlByText(editor.main, "song.wav"), nullptr) << "the document stays on its file";
        EXPECT_FALSE(testkit::FileExists(small + "\\copy.wav"));
        CloseEditor(editor.main, editor.process);
    }
    EXPECT_EQ(testkit::ReadFile(song), original);
}

TEST_F(Editor, UntitledSoundsAreNumberedAndWhatACrashLeavesGoesAtTheNextStart)
{
    testkit::TempDir dir;
    SetString(std::string(kSettingsKey) + "\\Directories", "WorkingDirectory", dir.Path() + "\\");
    // A file of the first name is taken: New goes on to the next free number.
    dir.Write("Untitled Wave 1.wav", "not ours");
    {
        testkit::Process editor("\"" + EditorPath() + "\"");
        const HWND main = testkit::FindTopWindow(editor.Id(), "Sonara");
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(testkit::PostCommand(main, 57600));
        ASSERT_TRUE(
            testkit::WaitFor([&] { return testkit::FindControlByText(main, "Untitled Wave 2.wav") != nullptr; }));
        ASSERT_TRUE(testkit::PostCommand(main, 57600));
        ASSERT_TRUE(
            testkit::WaitFor([&] { return testkit::FindControlByText(main, "Untitled Wave 3.wav") != nullptr; }));
        EXPECT_TRUE(testkit::FileExists(dir.File("Untitled Wave 2.wav")));
        EXPECT_TRUE(testkit::FileExists(dir.File("Untitled Wave 3.wav")));
        EXPECT_TRUE(testkit::FileExists(dir.File("Untitled Wave 3.WRK")));
        // Closing a never-saved sound deletes its file and working copy.
        ASSERT_TRUE(testkit::PostCommand(main, 57602));
        EXPECT_TRUE(testkit::WaitFor([&] { return !testkit::FileExists(dir.File("Untitled Wave 3.wav")); }));
        EXPECT_FALSE(testkit::FileExists(dir.File("Untitled Wave 3.WRK")));
        // The program ends without its closing steps.
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, editor.Id());
        ASSERT_NE(process, nullptr);
        TerminateProcess(process, 9);
        WaitForSingleObject(process, 10000);
        CloseHandle(process);
    }
    EXPECT_TRUE(testkit::FileExists(dir.File("Untitled Wave 2.wav")));
    {
        testkit::Process editor("\"" + EditorPath() + "\"");
        const HWND main = testkit::FindTopWindow(editor.Id(), "Sonara");
        ASSERT_NE(main, nullptr);
        EXPECT_TRUE(testkit::WaitFor([&] {
            return !testkit::FileExists(dir.File("Untitled Wave 2.wav"))
                && !testkit::FileExists(dir.File("Untitled Wave 2.WRK"));
        })) << "the next start removes what the ended run listed";
        EXPECT_EQ(testkit::ReadFile(dir.File("Untitled Wave 1.wav")), "not ours");
        CloseEditor(main, editor);
    }
}

TEST_F(Editor, FilesOfEveryShapeOpenAndSaveAsTheirOwnSamples)
{
    struct Case {
        const char* name;
        const char* soxFormat;
        const char* synth;
        bool wholeFileEqual; // a format the editor keeps read-only is copied as it stands
    };
    const Case cases[] = {
        {"mono8odd", "-r 8000 -c 1 -b 8", "synth 1001s sine 300", false},
        {"stereo16", "-r 22050 -c 2 -b 16", "synth 0.7 sine 500", false},
        {"blocks", "-r 8000 -c 2 -b 16", "synth 16384s sine 700", false}, // exactly 2 blocks
        {"deep24", "-r 8000 -c 2 -b 24", "synth 0.3 sine 200", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TempDir dir;
        const std::string song = dir.File(std::string(c.name) + ".wav");
        Judge("sox -n " + std::string(c.soxFormat) + " " + testkit::Quote(testkit::HostPath(song)) + " " + c.synth);
        const std::string original = testkit::ReadFile(song);
        Session editor(song, std::string(c.name) + ".wav");
        ASSERT_TRUE(editor.view);
        const std::string copy = dir.File("copy.wav");
        ASSERT_TRUE(editor.SaveAs(copy, "copy.wav"));
        if (c.wholeFileEqual)
            EXPECT_EQ(testkit::ReadFile(copy), original);
        else
            Judge("cmp " + testkit::Quote(testkit::HostPath(RawOf(song))) + " "
                + testkit::Quote(testkit::HostPath(RawOf(copy))));
        const std::string bytes = testkit::ReadFile(copy);
        uint32_t riff = 0;
        memcpy(&riff, bytes.data() + 4, 4);
        EXPECT_EQ(riff, bytes.size() - 8);
        EXPECT_EQ(testkit::ReadFile(song), original);
        CloseEditor(editor.main, editor.process);
    }
}

TEST_F(Editor, BrokenHeadersNeitherHangNorChangeTheFile)
{
    testkit::TempDir dir;
    const std::string good = dir.File("good.wav");
    Judge("sox -n -r 8000 -c 1 -b 16 " + testkit::Quote(testkit::HostPath(good)) + " synth 0.2 sine 300");
    const std::string base = testkit::ReadFile(good);
    // Byte offset in the canonical 44-byte header, and the value put there.
    const struct {
        const char* name;
        size_t offset;
        uint32_t value;
        unsigned width;
    } cases[] = {{"zeroalign", 32, 0, 2}, {"hugedata", 40, 0xFFFFFFFFu, 4}, {"zerorate", 24, 0, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = base;
        memcpy(&bytes[c.offset], &c.value, c.width);
        const std::string file = dir.Write(std::string(c.name) + ".wav", bytes);
        testkit::Process editor("\"" + EditorPath() + "\" " + file);
        // Either it opens (the length clamped to the file) or it says it could not, before its main
        // window shows; it never hangs.
        // The message, when there is one, can come late on a busy machine: wait for whichever shows.
        std::optional<testkit::MessageBoxSeen> box;
        ASSERT_TRUE(testkit::WaitFor([&] {
            box = testkit::WaitForMessageBox(editor.Id(), testkit::Millis(0));
            return box || testkit::FindTopWindow(editor.Id(), "Sonara", nullptr, testkit::Millis(0));
        }));
        if (box)
            testkit::AnswerMessageBox(*box, IDOK);
        const HWND main = testkit::FindTopWindow(editor.Id(), "Sonara");
        ASSERT_NE(main, nullptr);
        DWORD_PTR answer = 0;
        EXPECT_TRUE(SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer));
        CloseEditor(main, editor);
        EXPECT_EQ(testkit::ReadFile(file), bytes);
    }
}

TEST_F(Editor, RegistrationSwitches)
{
    DeleteTree(HKEY_CURRENT_USER, kSettingsKey);
    {
        testkit::Process reg("\"" + EditorPath() + "\" /REGSERVER");
        ASSERT_TRUE(reg.Started());
        ASSERT_TRUE(reg.WaitForExit().has_value());
    }
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kSettingsKey)) << "/REGSERVER writes nothing, not even the settings";

    // Another program's ".wav" survives a start and "/UNREGSERVER".
    HKEY wav = nullptr;
    RegCreateKeyExA(HKEY_CLASSES_ROOT, ".wav", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &wav, nullptr);
    char previous[128] = {};
    LONG size = sizeof previous;
    RegQueryValueA(HKEY_CLASSES_ROOT, ".wav", previous, &size);
    RegSetValueA(HKEY_CLASSES_ROOT, ".wav", REG_SZ, "OtherPlayer.Sound", 0);
    {
        testkit::Process editor("\"" + EditorPath() + "\"");
        ASSERT_TRUE(editor.Started());
        const HWND main = testkit::FindTopWindow(editor.Id(), "Sonara");
        ASSERT_NE(main, nullptr);
        PostMessageA(main, WM_CLOSE, 0, 0);
        ASSERT_TRUE(editor.WaitForExit().has_value());
    }
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, std::string(kSettingsKey) + "\\Performance")) << "a normal run saves";
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, "audax.Document"));
    {
        testkit::Process unreg("\"" + EditorPath() + "\" /UNREGSERVER");
        ASSERT_TRUE(unreg.Started());
        ASSERT_TRUE(unreg.WaitForExit().has_value());
    }
    char now[128] = {};
    size = sizeof now;
    RegQueryValueA(HKEY_CLASSES_ROOT, ".wav", now, &size);
    EXPECT_STREQ(now, "OtherPlayer.Sound");
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "audax.Document"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kSettingsKey));
    RegSetValueA(HKEY_CLASSES_ROOT, ".wav", REG_SZ, previous, 0);
    RegCloseKey(wav);
}

} // namespace
