// The Open and Save As dialogs used as a person would: the panel's values for a selected file,
// Preview through the real wave device, Stop, Cancel during a preview, and the default extension.
#include "WaveFileDialog.h"
#include "DialogDriver.h"
#include "WaveFixtures.h"
#include "res/AudaxIds.h"

#include <gtest/gtest.h>
#include <testkit/ScratchKey.h>
#include <testkit/TempDir.h>
#include <testkit/WindowDriver.h>

namespace {

using prefs_test::WaitForText;

// Carries the wanted class name into the enumeration callback through its LPARAM and the match
// back out. It lives on the caller's stack for one search.
struct ClassSearch {
    const char* name;
    HWND found;
};

// FALSE ends the enumeration, so the first match is the one kept; TRUE moves on to the next
// window.
BOOL CALLBACK MatchClass(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<ClassSearch*>(data);
    if (testkit::ClassName(window) == search->name) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// EnumChildWindows also visits the children of children, so a view nested deep in the dialog is
// found. The result is null when no window has the class.
HWND FindByClass(HWND parent, const char* className)
{
    ClassSearch search {className, nullptr};
    EnumChildWindows(parent, &MatchClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Selects the item that begins with `stem` in the Explorer-style dialog's file view.
bool SelectInView(HWND dialog, const std::string& stem)
{
    HWND view = nullptr;
    int index = -1;
    // View and item are looked up together on each poll, because the dialog may create the view or
    // fill it some time after its own window appears.
    testkit::WaitFor([&] {
        view = FindByClass(dialog, "SysListView32");
        if (!view)
            return false;
        LVFINDINFOA find {};
        // LVFI_PARTIAL matches the beginning of an item's text, so "song" finds song.wav whether
        // or not the system hides file extensions.
        find.flags = LVFI_PARTIAL | LVFI_STRING;
        find.psz = stem.c_str();
        index = int(SendMessageA(view, LVM_FINDITEMA, WPARAM(-1), reinterpret_cast<LPARAM>(&find)));
        return index >= 0;
    });
    if (index < 0)
        return false;
    LVITEMA clear {};
    // A mask with a zero state clears those bits, and index -1 applies this to every item. Without
    // it a file selected earlier could stay selected beside the new one.
    clear.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(view, LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&clear));
    LVITEMA item {};
    item.state = item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(view, LVM_SETITEMSTATE, WPARAM(index), reinterpret_cast<LPARAM>(&item));
    return true;
}

// A folder of sound files with the settings and transport for playing them. Each test declares it
// before its dialog, so it is destroyed after the dialog that was given its members.
struct Fixture {
    testkit::TempDir dir;
    testkit::ScratchKey key;
    CAppSettings settings {key.Path().c_str()};
    CTransport transport;
    Fixture()
    {
        // One block of 32768 bytes holds all 8000 bytes of short.wav, while the 441000 bytes of
        // song.wav need 14 blocks. The buffer counts checked below, 1 and 2, depend on this.
        settings.m_nBlockSize = 32768;
        settings.m_nNumberOfBlocks = 4;
        // 2.5 s of CD audio, 0.5 s of 8 kHz mono, and a file that only looks like one.
        dir.Write("song.wav", fixtures::Pcm(2, 44100, 16, fixtures::Noise(441000, 1)));
        dir.Write("short.wav", fixtures::Pcm(1, 8000, 16, fixtures::Noise(8000, 2)));
        // This file has a format and a data chunk, unlike notes.wav, which is plain text. Preview
        // must be disabled for both.
        dir.Write("zero.wav", fixtures::Riff({{"fmt ", fixtures::Format(1, 2, 44100, 16, 0)}, {"data", "abcd"}}));
        dir.Write("notes.wav", "not a sound at all");
    }
};

// Takes one Open dialog through its steps in order: the panel's texts, files that cannot play, a
// short preview to its end, a long one stopped, and one cut off by Cancel. Steps rely on what
// earlier ones left, such as the rate still shown from song.wav.
TEST(WaveFileDialog, PanelShowsTheSelectedFileAndPreviewPlaysIt)
{
    ASSERT_GT(waveOutGetNumDevs(), 0u) << "the tests' sound server gives a wave device";
    Fixture f;
    CWaveFileDialog dialog(
        TRUE, nullptr, "WAVE Files (*.wav)|*.wav|All Files (*.*)|*.*||", "*.wav", f.transport, f.settings);
    dialog.m_ofn.lpstrInitialDir = f.dir.Path().c_str();
    INT_PTR result = 0;
    prefs_test::DriveModal(
        "Open", [&] { result = dialog.DoModal(); },
        [&](HWND box) {
            const HWND preview = testkit::FindControl(box, IDC_FD_PREVIEW);
            ASSERT_NE(preview, nullptr);
            // The texts and the Preview button sit in a window of their own inside the dialog, so
            // they are looked up through panel, while Cancel is clicked through box.
            const HWND panel = GetParent(preview);
            EXPECT_EQ(testkit::ControlText(panel, IDC_FD_RATE), "Sampling Rate: ");
            ASSERT_TRUE(SelectInView(box, "song"));
            EXPECT_TRUE(WaitForText(panel, IDC_FD_RATE, "Sampling Rate: 44,100 Hz"));
            EXPECT_EQ(testkit::ControlText(panel, IDC_FD_SIZE), "Sampling Size: 16 Bits");
            EXPECT_EQ(testkit::ControlText(panel, IDC_FD_CHANNELS), "Channels: Stereo");
            EXPECT_EQ(testkit::ControlText(panel, IDC_FD_DATA), "Audio Data: 441,000 bytes");
            // Two channels of two bytes at 44100 Hz make 176400 bytes a second, so 441000 bytes
            // last 2.5 seconds.
            EXPECT_EQ(testkit::ControlText(panel, IDC_FD_DURATION), "Duration: 2.50 sec");
            // The date depends on when the file was written, so the check asks only for more than
            // six characters after the label.
            EXPECT_GT(testkit::ControlText(panel, IDC_FD_DATE).size(), std::string("Date & Time: ").size() + 6);
            EXPECT_TRUE(IsWindowEnabled(preview));
            prefs_test::Shoot(box, "audax_prefs_open");

            // Files that are no sound to play keep the panel and disable Preview.
            for (const char* stem : {"notes", "zero"}) {
                ASSERT_TRUE(SelectInView(box, stem));
                EXPECT_TRUE(testkit::WaitFor([&] { return !IsWindowEnabled(preview); }, testkit::Millis(5000))) << stem;
                EXPECT_EQ(testkit::ControlText(panel, IDC_FD_RATE), "Sampling Rate: 44,100 Hz");
            }

            // The short file plays to its end with one buffer and comes back to idle by itself.
            ASSERT_TRUE(SelectInView(box, "short"));
            EXPECT_TRUE(WaitForText(panel, IDC_FD_DURATION, "Duration: .50 sec"));
            EXPECT_EQ(testkit::ControlText(panel, IDC_FD_RATE), "Sampling Rate: 8,000 Hz");
            EXPECT_EQ(testkit::ControlText(panel, IDC_FD_CHANNELS), "Channels: Mono");
            // Taken before the click, so that the span covers the whole playback. The lower limit
            // of 400 ms leaves room under the 500 ms of sound for the coarse steps of the tick
            // counter.
            const DWORD started = GetTickCount();
            testkit::ClickButton(panel, IDC_FD_PREVIEW);
            EXPECT_TRUE(WaitForText(panel, IDC_FD_PREVIEW, "Stop"));
            EXPECT_TRUE(testkit::WaitFor([&] { return f.transport.GetBuffersOut() > 0; }));
            EXPECT_EQ(f.transport.GetBuffersOut(), 1u) << "a file of one block plays with one buffer";
            EXPECT_TRUE(testkit::WaitFor([&] { return dialog.GetPreview().IsIdle(); }));
            // The device plays in real time: half a second of sound takes about that long.
            EXPECT_GE(GetTickCount() - started, 400u);
            EXPECT_EQ(testkit::ControlText(panel, IDC_FD_PREVIEW), "Preview");

            // The long one plays through the device; Stop winds it down.
            ASSERT_TRUE(SelectInView(box, "song"));
            EXPECT_TRUE(WaitForText(panel, IDC_FD_RATE, "Sampling Rate: 44,100 Hz"));
            testkit::ClickButton(panel, IDC_FD_PREVIEW);
            EXPECT_TRUE(WaitForText(panel, IDC_FD_PREVIEW, "Stop"));
            // A position that has moved on shows that the device is taking sound, which the
            // button's text alone would not.
            EXPECT_TRUE(testkit::WaitFor([&] { return f.transport.GetPlayPosition() > 4410; }));
            EXPECT_EQ(f.transport.GetBuffersOut(), 2u);
            // A file that cannot play, selected while one plays, leaves Stop usable.
            ASSERT_TRUE(SelectInView(box, "notes"));
            // The button is expected to stay as it is, so the pause gives the dialog time to react
            // to the new selection before the check.
            Sleep(300);
            EXPECT_TRUE(IsWindowEnabled(preview));
            testkit::ClickButton(panel, IDC_FD_PREVIEW);
            EXPECT_TRUE(WaitForText(panel, IDC_FD_PREVIEW, "Preview"));
            EXPECT_TRUE(testkit::WaitFor([&] { return dialog.GetPreview().IsIdle(); }));
            // With the playback over, the button follows the selection again, and notes.wav is
            // still selected.
            EXPECT_FALSE(IsWindowEnabled(preview));

            // Cancel in the middle of a preview: the dialog waits for the device.
            ASSERT_TRUE(SelectInView(box, "song"));
            // A click on a disabled button does nothing, so the test waits until the selection of
            // song.wav has enabled it.
            EXPECT_TRUE(testkit::WaitFor([&] { return IsWindowEnabled(preview) != FALSE; }));
            testkit::ClickButton(panel, IDC_FD_PREVIEW);
            EXPECT_TRUE(testkit::WaitFor([&] { return f.transport.GetPlayPosition() > 4410; }));
            testkit::ClickButton(box, IDCANCEL);
        });
    EXPECT_EQ(result, IDCANCEL);
    // Read without a wait: by the time DoModal returns, the preview must already have wound down.
    EXPECT_EQ(f.transport.GetState(), TransportState::Idle);
    EXPECT_TRUE(dialog.GetPreview().IsIdle());
    // The device is free for the next playback.
    const HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    {
        // The inner block ends the life of this object before DestroyWindow, so the window
        // outlives the preview attached to it.
        CWavePreview again(f.transport, f.settings);
        again.Attach(window, nullptr, false);
        again.OnPreview((f.dir.Path() + "\\song.wav").c_str());
        EXPECT_TRUE(again.IsPlaying());
        // No message loop runs on this thread here, and the idle state is checked right after, so
        // WindDown has to finish the playback before it returns.
        again.WindDown();
        EXPECT_TRUE(again.IsIdle());
    }
    DestroyWindow(window);
    EXPECT_EQ(f.transport.GetState(), TransportState::Idle);
    // The files are not held: they can be written again.
    const HANDLE file
        = CreateFileA((f.dir.Path() + "\\notes.wav").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // The file was opened with share mode 0, which fails while another handle to it is open.
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
}

TEST(WaveFileDialog, SaveAsHidesPreviewAndAddsTheBareExtension)
{
    Fixture f;
    CWaveFileDialog dialog(
        FALSE, nullptr, "WAVE Files (*.wav)|*.wav|All Files (*.*)|*.*||", "*.wav", f.transport, f.settings);
    dialog.m_ofn.lpstrInitialDir = f.dir.Path().c_str();
    // Filter indexes start at 1, so this is All Files, whose pattern names no extension. The .wav
    // must come from the "*.wav" default without its wildcard: "take" becomes take.wav.
    dialog.m_ofn.nFilterIndex = 2;
    INT_PTR result = 0;
    prefs_test::DriveModal(
        "Save As", [&] { result = dialog.DoModal(); },
        [&](HWND box) {
            const HWND preview = testkit::FindControl(box, IDC_FD_PREVIEW);
            ASSERT_NE(preview, nullptr);
            EXPECT_FALSE(IsWindowVisible(preview));
            const HWND panel = GetParent(preview);
            // The panel still follows the selection.
            ASSERT_TRUE(SelectInView(box, "short"));
            EXPECT_TRUE(WaitForText(panel, IDC_FD_RATE, "Sampling Rate: 8,000 Hz"));
            prefs_test::Shoot(box, "audax_prefs_save_as");
            HWND name = testkit::FindControl(box, 1148);
            if (!name)
                name = testkit::FindControl(box, 1152);
            // The name typed last is the one taken, not the file selected before.
            SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("take"));
            SendMessageA(
                box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
            // take.wav does not exist, so no question is expected. One that does appear is
            // answered No and the dialog cancelled, so that the test fails without waiting for a
            // person.
            if (auto seen = testkit::WaitForMessageBox(GetCurrentProcessId(), testkit::Millis(1000))) {
                ADD_FAILURE() << "asked: " << seen->text;
                testkit::AnswerMessageBox(*seen, IDNO);
                testkit::ClickButton(box, IDCANCEL);
            }
        });
    EXPECT_EQ(result, IDOK);
    EXPECT_STRCASEEQ(dialog.GetPathName(), (f.dir.Path() + "\\take.wav").c_str());
}

// The controls here sit directly in the dialog, so box takes the place of panel. The size text
// also differs, with a small "bits" and a space at the end.
TEST(WaveFileDialog, OldStyleDialogShowsItsOwnTexts)
{
    ASSERT_GT(waveOutGetNumDevs(), 0u);
    Fixture f;
    CWaveFileDialogNT dialog(
        TRUE, nullptr, "WAVE Files (*.wav)|*.wav|All Files (*.*)|*.*||", "*.wav", f.transport, f.settings);
    dialog.m_ofn.lpstrInitialDir = f.dir.Path().c_str();
    INT_PTR result = 0;
    prefs_test::DriveModal(
        "Open", [&] { result = dialog.DoModal(); },
        [&](HWND box) {
            const HWND list = GetDlgItem(box, IDC_FD_FILE_LIST);
            ASSERT_NE(list, nullptr);
            int index = -1;
            testkit::WaitFor([&] {
                // LB_FINDSTRING matches the beginning of an item, and -1 searches the list from
                // its top. It is polled until the list has been filled.
                index = int(SendMessageA(list, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("song")));
                return index >= 0;
            });
            ASSERT_GE(index, 0);
            SendMessageA(list, LB_SETCURSEL, WPARAM(index), 0);
            // LB_SETCURSEL does not notify the parent, so LBN_SELCHANGE is sent by hand to make
            // the dialog read the file.
            SendMessageA(box, WM_COMMAND, MAKEWPARAM(IDC_FD_FILE_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
            EXPECT_TRUE(WaitForText(box, IDC_FD_RATE, "Sampling Rate: 44,100 Hz"));
            EXPECT_EQ(testkit::ControlText(box, IDC_FD_SIZE), "Sampling Size: 16 bits ");
            EXPECT_EQ(testkit::ControlText(box, IDC_FD_CHANNELS), "Channels: Stereo");
            prefs_test::Shoot(box, "audax_prefs_open_old_style");
            testkit::ClickButton(box, IDC_FD_PREVIEW);
            EXPECT_TRUE(WaitForText(box, IDC_FD_PREVIEW, "Stop"));
            EXPECT_TRUE(testkit::WaitFor([&] { return f.transport.GetPlayPosition() > 4410; }));
            // OK is pressed in the middle of a preview, and must end the playback before DoModal
            // returns, just as Cancel does.
            testkit::ClickButton(box, IDOK);
        });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(f.transport.GetState(), TransportState::Idle);
    EXPECT_STRCASEEQ(dialog.GetPathName(), (f.dir.Path() + "\\song.wav").c_str());
}

} // namespace
