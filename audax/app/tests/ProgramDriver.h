#pragma once
// Drives the editor program from outside as a user would, for the program's tests and benches: its
// settings in the registry, sound files written and read by their chunks, preset files beside the
// program, and the program itself, started on a file, given commands and mouse messages, its file
// dialogs, effect sheets and message boxes answered, its panes and toolbar states read. The files it
// writes are judged by sox and cmp. Every wait has a time limit.
#include "effects/Samples.h"

#include <windows.h>

#include <testkit/HostPath.h>
#include <testkit/Judge.h>
#include <testkit/TempDir.h>
#include <testkit/WindowDriver.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace editor_test {

inline constexpr const char* kSettingsKey = "Software\\Veltrix\\Sonara";
inline constexpr int kViewId = 59648;
inline constexpr int kStatusBarId = 59393;
inline constexpr int kStandardBarId = 61226;
inline constexpr int kTransportBarId = 61224;
inline constexpr int kMeterId = 61225;

// Commands, as the menus and toolbars send them.
enum Command : int {
    kNew = 57600,
    kOpen = 57601,
    kClose = 57602,
    kSave = 57603,
    kSaveAs = 57604,
    kUndo = 57643,
    kCopy = 57634,
    kPaste = 57637,
    kMixPaste = 32792,
    kPlayClipboard = 32793,
    kRewindCursor = 32798,
    kCursorToEnd = 32799,
    kPlay = 32772,
    kRecord = 32773,
    kPause = 101,
    kStop = 102,
    kPreferences = 32782,
    kStopProcessing = 59395,
    // The effects, each with its sheet.
    kEcho = 32779,
    kFlange = 32786,
    kPitch = 32787,
    kPop = 32788,
    kEq = 32789,
    kFormatConversion = 32790,
    kFade = 32791,
    kInvert = 32796,
    kDcOffset = 32797,
    kAmplify = 32800,
};

// The Preview button of an effect sheet.
inline constexpr int kPreview = 1056;

// An effect's sheet: its caption, its preset file beside the program and the preset box on its page.
struct EffectPage {
    int command;
    const char* caption;
    const char* presetFile;
    int presetBox;
};
inline const EffectPage kPages[] = {
    {kEcho, "Echo Settings", "fxecho.set", 1039},
    {kFlange, "Flange settings", "fxflange.set", 1043},
    {kPitch, "Pitch shift settings", "fxpitch.set", 1064},
    {kPop, "Pop removal settings", "fxnopop.set", 1087},
    {kEq, "Graphic EQ settings", "fxeq.set", 1087},
    {kFormatConversion, "Audio Format Conversion", "fxformat.set", 1111},
    {kFade, "Fade settings", "fxfade.set", 1125},
    {kInvert, "Inversion settings", "fxinvert.set", 1179},
    {kDcOffset, "DC Offset Settings", "fxdcoffs.set", 1185},
    {kAmplify, "Amplification Settings", "fxamplif.set", 1196},
};
const EffectPage& PageOf(int command);

std::string EditorPath();
RECT ChildRect(HWND parent, HWND child);
void DeleteTree(HKEY root, const char* path);
bool KeyExists(HKEY root, const std::string& path);
// Values under HKEY_CURRENT_USER; `path` is the whole key.
void SetValue(const std::string& path, const char* name, DWORD type, const void* data, DWORD size);
void SetDword(const std::string& path, const char* name, DWORD value);
void SetString(const std::string& path, const char* name, const std::string& value);
// A REG_DWORD (or a 2-byte REG_BINARY) value under HKEY_CURRENT_USER; -1 when missing.
long long ReadNumber(const std::string& path, const char* name);
// The editor's settings for a run, from none: no start-up prompt, the block size asked for (small
// blocks keep the fixtures small and still span several blocks), one-second previews.
void Configure(DWORD blockSize, BOOL workCopy = TRUE, BOOL background = TRUE);
// Removes every setting of the editor.
void ClearSettings();

// Runs a judge and expects it to succeed; its exit code.
int Judge(const std::string& command);
// Makes a WAVE file with sox: `format` like "-r 8000 -c 1 -b 16", `effect` like "synth 1 sine 300".
void MakeSound(const std::string& path, const std::string& format, const std::string& effect);
// The samples of a WAVE file as sox decodes them, into a raw file beside it.
std::string RawOf(const std::string& wave);
// The sample bytes of a WAVE file as sox decodes them.
std::string SamplesOf(const std::string& wave);
std::vector<int16_t> Samples16(const std::string& raw);

// A plain PCM WAVE file of `data`, with its pad byte.
std::string WaveFile(const SampleFormat& format, const std::vector<uint8_t>& data);
struct Wave {
    SampleFormat format;
    std::vector<uint8_t> data;
};
// The format and the samples of a WAVE file, read by its chunks; nothing when it has no "fmt " before
// its "data".
std::optional<Wave> ReadWave(const std::string& path);

// A long PCM WAVE file of `dataBytes` of sound that does not repeat, written piece by piece.
bool WriteLongWave(const std::string& path, const SampleFormat& format, uint64_t dataBytes);

// The bytes the kernel counts as read by the program whose command line holds `token` (a folder
// that only its file lies in); -1 when it cannot be found.
long long BytesRead(const std::string& token);
// Counts the reads of files in one folder, by whatever process, as the kernel reports them (one
// event for a run of reads of one file that no other event interrupts, so a count says whether
// and roughly how often, not how much). Reads of files elsewhere, sockets and pipes do not count.
class FolderReads {
public:
    explicit FolderReads(const std::string& folder);
    ~FolderReads();
    FolderReads(const FolderReads&) = delete;
    FolderReads& operator=(const FolderReads&) = delete;
    bool Watching() const { return !m_pid.empty(); }
    // The reads seen so far, every read made before the call included; -1 when not watching.
    long long Count();

private:
    std::string m_folder, m_log, m_pid;
    int m_marks = 0;
};

// The pixels of a window's client area as the screen shows them, rows from the top, 0x00RRGGBB.
// The window is raised above every other first, so that nothing covers it.
struct Pixels {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t At(int x, int y) const { return rgb[size_t(y) * size_t(width) + size_t(x)]; }
    bool operator==(const Pixels&) const = default;
};
Pixels ClientPixels(HWND window);

// Preset files beside the program, each with one record "Proof"; removed again at the end.
class Presets {
public:
    Presets() = default;
    ~Presets();
    Presets(const Presets&) = delete;
    Presets& operator=(const Presets&) = delete;
    bool Write(const char* file, const std::vector<int32_t>& values);

private:
    std::vector<std::string> m_written;
};

// Types a path into the file dialog of the process whose title holds `title` and presses OK.
bool AnswerFileDialog(DWORD processId, const std::string& title, const std::string& path);
// The text of a status-bar pane of another process.
std::string PaneText(HWND bar, int index);
// Clicks tab `index` of a property sheet of another process.
bool ShowSheetTab(HWND sheet, int index);
// Whether a button of the main frame's Standard or Transport toolbar is enabled now.
bool ButtonEnabled(HWND main, int command);
// Waits until the button's state is `enabled`.
bool WaitForButton(HWND main, int command, bool enabled, testkit::Millis timeout = testkit::kWindowWait);

// Closes the editor; a close that arrives while an operation still runs is refused, so it is asked
// again until the program has ended.
void CloseEditor(HWND main, testkit::Process& process);
struct Session;
// Closes the editor, answering No to every question about unsaved changes.
void CloseEditorDiscarding(Session& editor);

// The editor started on a file (or on none), with its main window and the document window of `title`.
// A program still running at the end is closed, its questions about unsaved changes answered No.
struct Session {
    explicit Session(const std::string& file, const std::string& title);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    bool Ready() const { return view != nullptr; }
    // Whether the command's toolbar button is enabled now.
    bool Enabled(int command) const { return ButtonEnabled(main, command); }
    // Play and Record are offered again: nothing plays or records any more.
    bool WaitUntilIdle(testkit::Millis timeout = testkit::Millis(15000)) const;
    // Closes the program, answering No to every question about unsaved changes; a close that
    // arrives while an operation still runs is refused, so it is asked again. TRUE once it ended.
    bool Close();
    // The document window of `title`, waited for, and its view.
    bool Find(const std::string& title);
    HWND ChildStatus() const;
    // The document window's zoom, read from its "1:Z" pane.
    unsigned Zoom() const;
    // Moves the zoom slider to `zoom` (a power of two) as a user's drag does, and waits until the
    // pane shows it.
    bool SetZoom(unsigned zoom);
    // The largest zoom the slider offers: the one at which the whole sound fits the screen.
    unsigned MaxZoom() const;
    // A horizontal scroll of the view (SB_... with the thumb position), returning once it is done.
    bool Scroll(int code, int position = 0);
    // Posts a command, as a menu click does: for commands that show a dialog.
    bool Command(int command);
    // Runs a command and returns when its handler has: for commands that show nothing on success.
    bool Run(int command);
    // The mouse messages are sent, not posted, so that a command that follows sees their effect.
    // Drags across the view from column x0 to x1, at half height.
    bool Select(int x0, int x1);
    bool ClickAt(int x);
    bool SelectAll();
    // Opens another file through the Open dialog; its document window becomes the active one.
    bool Open(const std::string& file, const std::string& title);
    // Save As under `path`, waiting for the window to take the title `newTitle` (by default the
    // file's name); the command is asked again while an operation still runs, which refuses it.
    bool SaveAs(const std::string& path, const std::string& newTitle);
    bool SaveAs(const std::string& path);
    // Save in place: answers the question with OK.
    bool Save();
    // Runs the effect `command` with its page's values as they stand.
    bool RunEffect(int command, const std::string& sheetTitle);
    // Opens the effect's sheet; a command that arrives while the display is still being built is
    // refused, as the user's would be, so it is asked again.
    HWND OpenSheet(int command);
    // Posts a command until the top window it opens, titled `title`, shows; null if it never does.
    HWND CommandForWindow(int command, const std::string& title);
    // Chooses the preset "Proof" (sorted after "(Default)") on the sheet's page.
    static bool ChooseProof(HWND sheet, int presetBox);
    // Plays the sheet's preview to its end.
    static bool Preview(HWND sheet);
    // Presses OK and waits for the sheet to go.
    static bool Ok(HWND sheet);
    // The effect with the preset "Proof", after `previews` previews, run to its end. With
    // `screenshot`, the whole screen is saved there once the preset shows, for a person to look at.
    bool RunProof(int command, int previews = 0, const std::string& screenshot = "");
    // Save is offered once a change has ended.
    bool SaveOffered() const;
    bool WaitModified(testkit::Millis timeout = testkit::kWindowWait);
    bool Mouse(UINT message, int x, WPARAM keys);
    // Fails the test with what the screen shows.
    void ReportScreen(const std::string& what);
    testkit::Process process;
    HWND main = nullptr, child = nullptr, view = nullptr;
};

// A small disk for a test: a tmpfs of `size` (like "64k") on a new folder, unmounted when the test
// leaves its scope, however it leaves.
class SmallDisk {
public:
    SmallDisk(const std::string& folder, const std::string& size);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool Mounted() const { return m_bMounted; }
    const std::string& Output() const { return m_output; }

private:
    std::string m_folder;
    bool m_bMounted = false;
    std::string m_output;
};

// Clears the editor's settings before and after each test, with small blocks.
class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace editor_test
