// The whole road through the real programs: gemelon.exe drives Burnwell's server, which writes
// each disc it records into the recorder's output folder. A disc in drive M: and an image file
// made by cifmake are copied with Next, Next, Finish, and come out byte for byte.
#include "DiscFixture.h"
#include "ProgramDriver.h"
#include "logic/Registration.h"
#include "res/Ids.h"
#include "testkit/HostPath.h"
#include "testkit/Judge.h"
#include "testkit/TempDir.h"
#include "testkit/WindowDriver.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using testkit::HostPath;
using testkit::Quote;
using testkit::RunJudge;

using wizard::FindLine;
using wizard::Lines;
using wizard::Visible;
using wizard::WindowsFolder;

// Takes the wizard through whole copies, from a disc in a drive, from an image file and from the
// drive's context menu, and compares each recorded file with its source. The fixture sets up the
// recording server with a call log and an output folder. Each test starts the wizard, waits for
// its source page, clicks Next and leaves the remaining pages to NextNextFinish. Only after the
// wizard has ended are the copied file and the logs read, since other processes write them.
class Road : public ::testing::Test {
protected:
    // Runs once the members below are built. It drops the cached speed of M:, so that no test
    // depends on a measurement made before it.
    void SetUp() override
    {
        gemelon::DeleteKeyTree(HKEY_LOCAL_MACHINE, (std::string(gemelon::kPerformanceKey) + "\\M:").c_str());
    }

    // Next on the recorder page once Burnwell has listed its recorders, Next, then Finish; the
    // program ends after the recording.
    void NextNextFinish(testkit::Process& program, HWND wizard)
    {
        // Two minutes cover the recording as well as the closing of the wizard.
        NextNextFinish(wizard, [&] { return program.WaitForExit(testkit::Millis(120000)).has_value(); });
    }
    // The end of the program is asked through a function because a wizard started from the context
    // menu has no Process object. A failed ASSERT leaves only this function, so the calling test
    // goes on with its own checks and tidying up.
    void NextNextFinish(HWND wizard, const std::function<bool()>& programEnds)
    {
        ASSERT_TRUE(wizard::RecorderPageReady(wizard));
        const std::string shots = testkit::TestFolder() + "\\gemelon-dialogs";
        CreateDirectoryA(shots.c_str(), nullptr);
        EXPECT_TRUE(testkit::Screenshot(shots + "\\road-recorder-page.png"));
        EXPECT_TRUE(testkit::ClickButton(wizard, IDC_WIZ_NEXT));
        // The field for the copies shows that the last page is up; Finish is clicked only then.
        ASSERT_TRUE(testkit::WaitFor([&] { return Visible(wizard, IDC_COPIES, "Edit") != nullptr; }));
        EXPECT_TRUE(testkit::ClickButton(wizard, IDC_WIZ_FINISH));
        EXPECT_TRUE(programEnds());
    }

    // Has to stay ahead of the three references, which are bound to its parts: members are
    // initialised in the order of their declaration.
    wizard::BurnwellSetup m_burnwell;
    const testkit::TempDir& m_dir = m_burnwell.Dir();
    const std::string& m_log = m_burnwell.Log();
    const std::string& m_out = m_burnwell.Out();
};

TEST_F(Road, ADiscInADriveIsCopiedByteForByte)
{
    cdtest::DiscFixture disc;
    const std::string cue = disc.MakeDisc({{"MODE1/2352", 600}, {"AUDIO", 400}, {"AUDIO", 450, 150}}, "mixed");
    disc.Insert(cue);
    testkit::Process program("gemelon.exe M:\\");
    ASSERT_TRUE(program.Started());
    HWND wizard = testkit::FindTopWindow(program.Id(), "Veltrix Twinmaker");
    ASSERT_NE(wizard, nullptr);
    // The line stays empty until the wizard has examined the disc, which may take long, hence the
    // minute.
    ASSERT_TRUE(testkit::WaitFor(
        [&] { return !testkit::ControlText(wizard, IDC_MEDIA_LINE).empty(); }, testkit::Millis(60000)));
    // The name comes back twice: in the recorded file, "MIXED DISC 001.bin", and in the CopyDisc
    // call in the log.
    ASSERT_TRUE(testkit::SetControlText(wizard, IDC_DISC_NAME, "MIXED DISC"));
    EXPECT_TRUE(testkit::ClickButton(wizard, IDC_WIZ_NEXT));
    NextNextFinish(program, wizard);

    const std::string copy = m_out + "\\MIXED DISC 001.bin";
    // cmp ends with 0 only for files that are equal in every byte and in length; its output says
    // where they differ.
    const auto same = RunJudge("cmp " + Quote(HostPath(disc.Dir().File("mixed.bin"))) + " " + Quote(HostPath(copy)));
    EXPECT_EQ(same.exitCode, 0) << same.output;
    const auto log = Lines(m_log);
    const int speed = FindLine(log, "RecordOptions.SpeedCode := ");
    const int prepare = FindLine(log, "Document.PrepareRecording()", speed);
    const int direct = FindLine(log, "RecordOptions.DirectCopy := TRUE", prepare);
    const int copied = FindLine(log, "Document.CopyDisc(\"M\", \"MIXED DISC\", object, object)", direct);
    EXPECT_TRUE(speed >= 0 && prepare > speed && direct > prepare && copied > direct)
        << speed << " " << prepare << " " << direct << " " << copied;

    // The drive's own log: the wizard locks the door, Burnwell reads the whole disc, the wizard
    // unlocks it, and sends nothing else to the drive in between (no poll while Burnwell reads).
    using wizard::RequestLog;
    // The log is read only now, when the wizard has ended and its requests are complete.
    const auto requests = RequestLog(disc.Dir().File("requests.log")).All();
    const DWORD pid = program.Id();
    int locked = -1;
    // There is no break, so the last lock counts; any earlier one is passed over.
    for (int i = 0; i < int(requests.size()); ++i) {
        if (RequestLog::IsFrom(requests[i], pid) && RequestLog::IsRequest(requests[i], "84")
            && requests[i].find(" lock 1 ") != std::string::npos)
            locked = i;
    }
    ASSERT_GE(locked, 0) << "the door is locked for a direct copy";
    int unlocked = -1;
    // Takes the wizard's first request after the lock, whatever it is. With the lock at 40 and the
    // unlock at 91 this gives 91, but a poll at 60 would give 60 and fail the check for an unlock.
    for (int i = locked + 1; i < int(requests.size()) && unlocked < 0; ++i) {
        if (RequestLog::IsFrom(requests[i], pid))
            unlocked = i;
    }
    ASSERT_GT(unlocked, locked);
    EXPECT_TRUE(
        RequestLog::IsRequest(requests[unlocked], "84") && requests[unlocked].find(" lock 0 ") != std::string::npos)
        << "the wizard's next request is the unlock: " << requests[unlocked];
    int copyReads = 0, outside = 0;
    for (int i = 0; i < int(requests.size()); ++i) {
        // A read from any process but the wizard is put down to the server. The conditional yields
        // one of the two counters itself, and that one is incremented.
        if (!RequestLog::IsFrom(requests[i], pid) && RequestLog::IsRequest(requests[i], "87"))
            ++(i > locked && i < unlocked ? copyReads : outside);
    }
    EXPECT_GT(copyReads, 0) << "Burnwell read the disc while the door was locked";
    EXPECT_EQ(outside, 0) << "and at no other time";
}

TEST_F(Road, AnImageFileIsRecordedByteForByte)
{
    cdtest::DiscFixture disc;
    const std::string cue = disc.MakeDisc({{"MODE1/2352", 600}, {"AUDIO", 400}}, "mixed");
    const std::string image = m_dir.File("mixed disc.cif");
    testkit::Process make("cifmake.exe \"" + cue + "\" \"" + image + "\"");
    // Compared as an optional, so a run that has not ended within the minute, which has no value,
    // fails just like an exit code other than 0.
    ASSERT_EQ(make.WaitForExit(testkit::Millis(60000)), std::optional<DWORD>(0));
    testkit::Process program("gemelon.exe \"" + image + "\"");
    ASSERT_TRUE(program.Started());
    HWND wizard = testkit::FindTopWindow(program.Id(), "Veltrix Twinmaker");
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(testkit::WaitFor([&] { return testkit::ControlText(wizard, IDC_IMAGE_PATH) == image; }));
    EXPECT_TRUE(testkit::ClickButton(wizard, IDC_WIZ_NEXT));
    // No name is typed in this test: the copy is named after the image file, "mixed disc 001.bin".
    NextNextFinish(program, wizard);

    const auto same = RunJudge(
        "cmp " + Quote(HostPath(disc.Dir().File("mixed.bin"))) + " " + Quote(HostPath(m_out + "\\mixed disc 001.bin")));
    EXPECT_EQ(same.exitCode, 0) << same.output;
    const auto log = Lines(m_log);
    EXPECT_GE(FindLine(log, "Document.RecordImage("), 0);
    // FindLine gives -1 for a text that is nowhere in the log.
    EXPECT_LT(FindLine(log, "RecordOptions.DirectCopy"), 0) << "an image is never copied directly";
}

// Runs a program and waits for its exit code.
DWORD RunAndWait(const std::string& commandLine)
{
    testkit::Process process(commandLine);
    // A program that does not end in time gives 0xFFFFFFFF, so it cannot be mistaken for the 0 of
    // success.
    return process.WaitForExit().value_or(0xFFFFFFFF);
}

std::string SystemFolder()
{
    char folder[MAX_PATH] = {};
    // The folder comes without a closing backslash, so the callers add their own.
    GetSystemDirectoryA(folder, MAX_PATH);
    return folder;
}

// The wizard and the drive's context menu, registered as their installers do, and removed again.
class Installed {
public:
    // Keeps the exit codes for the test to check, because a fatal assertion cannot be used in a
    // constructor.
    Installed()
    {
        const std::string dll = "\"" + testkit::BinFolder() + "\\shellverb.dll\"";
        wizard = RunAndWait("gemelon.exe /regserver");
        // /s keeps regsvr32 from showing its result in a box, which nobody would answer here.
        handler = RunAndWait("\"" + SystemFolder() + "\\regsvr32.exe\" /s " + dll);
        drives
            = RunAndWait("\"" + WindowsFolder() + "\\regedit.exe\" /s \"" + testkit::BinFolder() + "\\shellverb.reg\"");
    }
    ~Installed()
    {
        // Undone in the reverse order of the installation: the drive's menu entry, the handler,
        // then the wizard.
        RegDeleteKeyA(HKEY_CLASSES_ROOT, "Drive\\shellex\\ContextMenuHandlers\\CDContextMenu");
        RunAndWait("\"" + SystemFolder() + "\\regsvr32.exe\" /u /s \"" + testkit::BinFolder() + "\\shellverb.dll\"");
        RunAndWait("gemelon.exe /unregserver");
    }
    // Exit codes of the three installation steps, each 0 on success.
    DWORD wizard, handler, drives;
};

// The handler that the shell would load for a drive's menu, initialised with the shell's own data
// object for `root`, as the shell initialises it.
IContextMenu* DriveMenu(const wchar_t* root)
{
    char text[64] = {};
    LONG size = sizeof text;
    // The key's default value is the handler's class id as text, 38 characters with its braces, so
    // 64 leave room for the closing null.
    if (RegQueryValueA(HKEY_CLASSES_ROOT, "Drive\\shellex\\ContextMenuHandlers\\CDContextMenu", text, &size)
        != ERROR_SUCCESS)
        return nullptr;
    wchar_t wide[64] = {};
    // The length -1 converts up to and including the closing null.
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 64);
    CLSID clsid;
    if (FAILED(CLSIDFromString(wide, &clsid)))
        return nullptr;
    // The drive as an item of the computer's folder, as the shell shows it there. (Parsed from the
    // desktop instead, Wine's data object names the computer folder, not the drive.)
    IShellFolder* desktop = nullptr;
    IShellFolder* computer = nullptr;
    LPITEMIDLIST computerItem = nullptr, drive = nullptr;
    IDataObject* data = nullptr;
    if (SUCCEEDED(SHGetDesktopFolder(&desktop))) {
        if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computerItem))
            && SUCCEEDED(
                desktop->BindToObject(computerItem, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&computer)))) {
            // The item is relative to the computer's folder, so the data object has to be asked of
            // that same folder.
            if (SUCCEEDED(
                    computer->ParseDisplayName(nullptr, nullptr, const_cast<wchar_t*>(root), nullptr, &drive, nullptr)))
                computer->GetUIObjectOf(nullptr, 1, const_cast<LPCITEMIDLIST*>(&drive), IID_IDataObject, nullptr,
                    reinterpret_cast<void**>(&data));
            computer->Release();
        }
        desktop->Release();
    }
    // Both lists belong to this function, and a null is accepted, so a failure at any step above
    // can come through here.
    CoTaskMemFree(drive);
    CoTaskMemFree(computerItem);
    IContextMenu* menu = nullptr;
    IShellExtInit* init = nullptr;
    if (data
        && SUCCEEDED(
            CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IContextMenu, reinterpret_cast<void**>(&menu)))
        && SUCCEEDED(menu->QueryInterface(IID_IShellExtInit, reinterpret_cast<void**>(&init)))) {
        // The handler learns its drive here and must do so before its menu is asked for. If it
        // refuses, the caller gets null.
        if (FAILED(init->Initialize(nullptr, data, nullptr))) {
            menu->Release();
            menu = nullptr;
        }
        init->Release();
    }
    if (data)
        data->Release();
    // The reference passes to the caller, who must release it.
    return menu;
}

// From the drive's context menu to a copy in the recorder's folder: the menu starts the wizard that
// the wizard's installer named, with the drive's root, and the wizard copies the disc.
TEST_F(Road, TheDrivesContextMenuStartsTheWizardThatCopiesTheDisc)
{
    cdtest::DiscFixture disc;
    const std::string cue = disc.MakeDisc({{"MODE1/2352", 500}, {"AUDIO", 400}}, "menu");
    disc.Insert(cue);
    Installed installed;
    ASSERT_EQ(installed.wizard, 0u);
    ASSERT_EQ(installed.handler, 0u);
    ASSERT_EQ(installed.drives, 0u);
    // COM must be started on this thread before DriveMenu creates the handler. S_OK, unlike
    // S_FALSE, means that it was not running here yet.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    IContextMenu* menu = DriveMenu(L"M:\\");
    ASSERT_NE(menu, nullptr);
    HMENU popup = CreatePopupMenu();
    // Offers the ids 100 to 110. The result is the highest offset used plus one: the item has id
    // 101, offset 1, so 2 is expected.
    const HRESULT added = menu->QueryContextMenu(popup, 0, 100, 110, 0);
    char text[64] = {};
    GetMenuStringA(popup, 101, text, sizeof text, MF_BYCOMMAND);
    DestroyMenu(popup);
    EXPECT_EQ(added, 2);
    EXPECT_STREQ(text, "&Create Duplicate CD");
    CMINVOKECOMMANDINFO invoke {};
    invoke.cbSize = sizeof invoke;
    // The command is given by its offset, not its menu id: 101 - 100 = 1. The popup is therefore
    // no longer needed.
    invoke.lpVerb = MAKEINTRESOURCEA(1);
    invoke.nShow = SW_SHOWNORMAL;
    EXPECT_EQ(menu->InvokeCommand(&invoke), S_OK);
    // Released before CoUninitialize, which may unload the library that holds its code.
    menu->Release();
    CoUninitialize();

    // The menu handler started the wizard, so its process id is not known; 0 looks among all
    // processes, and the id is taken from the window found.
    HWND wizard = testkit::FindTopWindow(0, "Veltrix Twinmaker", nullptr, testkit::Millis(60000));
    ASSERT_NE(wizard, nullptr);
    DWORD id = 0;
    GetWindowThreadProcessId(wizard, &id);
    // One right is for waiting, the other for ending a wizard that is left over. The handle stays
    // valid after the program ends.
    HANDLE program = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(testkit::WaitFor(
        [&] { return !testkit::ControlText(wizard, IDC_MEDIA_LINE).empty(); }, testkit::Millis(60000)));
    ASSERT_TRUE(testkit::SetControlText(wizard, IDC_DISC_NAME, "MENU DISC"));
    EXPECT_TRUE(testkit::ClickButton(wizard, IDC_WIZ_NEXT));
    NextNextFinish(wizard, [&] { return WaitForSingleObject(program, 120000) == WAIT_OBJECT_0; });
    // A timeout of 0 only asks for the state. If NextNextFinish gave up early, the wizard still
    // runs and is ended here, so that it does not outlive the test.
    if (WaitForSingleObject(program, 0) != WAIT_OBJECT_0)
        TerminateProcess(program, 1);
    CloseHandle(program);

    const auto same = RunJudge(
        "cmp " + Quote(HostPath(disc.Dir().File("menu.bin"))) + " " + Quote(HostPath(m_out + "\\MENU DISC 001.bin")));
    EXPECT_EQ(same.exitCode, 0) << same.output;
    // Drive M: in the logged call shows that the menu handed the drive's root on to the wizard.
    EXPECT_GE(FindLine(Lines(m_log), "Document.CopyDisc(\"M\", \"MENU DISC\", object, object)"), 0);
}

} // namespace
