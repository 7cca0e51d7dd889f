// The real gemelon.exe used as a user would, against the real Burnwell server and the drive
// stand-in: the refusals of the source-disc page, the speed list as reader, recorder, copy method
// and source change, a server error on Finish, a failing reader, the file dialog of the image
// page and a drive dropped on the wizard.
#include "DiscFixture.h"
#include "DiscView.h"
#include "ProgramDriver.h"
#include "logic/CAudioDatabase.h"
#include "optidrv/Tray.h"
#include "testkit/HostPath.h"
#include "testkit/Judge.h"

#include <shlobj.h>

#include <cstring>
#include <filesystem>
#include <functional>

using cdtest::DiscFixture;
using wizard::Ask;
using wizard::ComboEntries;
using wizard::ComboEntry;
using wizard::StringText;
using wizard::Visible;

namespace {

const std::string kShots = wizard::ShotsFolder();

// Stores the disc in the title tables of `folder` with a play list of `order` (track numbers).
void StorePlayList(const std::string& folder, uint32_t discId, const std::string& order)
{
    Tables tables;
    char sig[16];
    std::snprintf(sig, sizeof sig, "%8lX", static_cast<unsigned long>(discId));
    XB_TABLE* discs = xbOpenTable(tables.context, (folder + "\\CDAUDIOD.DBF").c_str());
    ASSERT_NE(discs, nullptr);
    xbStartAppend(discs, 0);
    xbBlankRecord(discs);
    xbAssignText(xbFieldByName(discs, "DISK_SIG"), sig);
    xbAssignLong(xbFieldByName(discs, "TRACKS"), long(order.size()));
    xbAssignText(xbFieldByName(discs, "ARTIST"), "Backwards");
    xbAssignText(xbFieldByName(discs, "DISK"), "Extra");
    ASSERT_EQ(xbAppend(discs), 0);
    xbEndWrite(discs);
    XB_TABLE* lists = xbOpenTable(tables.context, (folder + "\\CDAUDIOP.DBF").c_str());
    ASSERT_NE(lists, nullptr);
    xbStartAppend(lists, 0);
    xbBlankRecord(lists);
    xbAssignText(xbFieldByName(lists, "PROG_SIG"), sig);
    xbAssignLong(xbFieldByName(lists, "INDEX"), 0);
    xbAssignText(xbFieldByName(lists, "PLAYLIST"), order.c_str());
    xbAssignText(xbFieldByName(lists, "EXCLUDE"), "\xFF");
    ASSERT_EQ(xbAppend(lists), 0);
    xbEndWrite(lists);
}

BOOL CALLBACK MatchEdit(HWND w, LPARAM p)
{
    if (testkit::ClassName(w) != "Edit" || !IsWindowVisible(w))
        return TRUE;
    *reinterpret_cast<HWND*>(p) = w;
    return FALSE;
}

HWND FirstVisibleEdit(HWND dialog)
{
    HWND found = nullptr;
    EnumChildWindows(dialog, MatchEdit, reinterpret_cast<LPARAM>(&found));
    return found;
}

// A drop of one file as the shell hands it to a window of another process: a DROPFILES block in
// that process's memory, named by the message.
bool DropFile(DWORD pid, HWND window, const std::string& name)
{
    std::string block(sizeof(DROPFILES), '\0');
    reinterpret_cast<DROPFILES*>(block.data())->pFiles = sizeof(DROPFILES);
    block += name;
    block.append(2, '\0');
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, pid);
    if (!process)
        return false;
    void* there = VirtualAllocEx(process, nullptr, block.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    const bool written = there && WriteProcessMemory(process, there, block.data(), block.size(), nullptr);
    CloseHandle(process);
    return written && PostMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(there), 0);
}

struct WizardTest : ::testing::Test {
    void SetUp() override
    {
        SourceDisc::ForgetSpeeds(cdtest::kLetter);
        SourceDisc::ForgetSpeeds('N');
    }
    void TearDown() override
    {
        SourceDisc::ForgetSpeeds(cdtest::kLetter);
        SourceDisc::ForgetSpeeds('N');
        optidrv::SetDriveSetting('N', "ShortReply", "");
    }
    static void CacheSpeeds(DWORD speed)
    {
        for (int type : {kTypeMode1, kTypeMode2, kTypeAudio})
            SourceDisc::StoreSpeed(cdtest::kLetter, type, speed);
    }
    // Answers each box the wizard shows while it starts; then the visible wizard.
    HWND StartWizard(testkit::Process& program, std::vector<std::string>* boxes = nullptr)
    {
        HWND wizard = nullptr;
        const bool up = testkit::WaitFor(
            [&] {
                if (auto box = testkit::WaitForMessageBox(program.Id(), testkit::Millis(0))) {
                    if (boxes)
                        boxes->push_back(box->text);
                    testkit::AnswerMessageBox(*box, IDOK);
                    return false;
                }
                // A message box has the same title: the wizard is the window with the frame's buttons.
                wizard = testkit::FindTopWindow(program.Id(), "Veltrix Twinmaker", nullptr, testkit::Millis(0));
                return wizard && testkit::FindControl(wizard, IDC_WIZ_NEXT) && IsWindowEnabled(wizard);
            },
            testkit::Millis(60000));
        EXPECT_TRUE(up) << "the wizard never showed";
        return up ? wizard : nullptr;
    }
    // The speed list once it reads `want`, or what it read last.
    static std::vector<ComboEntry> SpeedsBecome(HWND wizard, const std::vector<ComboEntry>& want)
    {
        std::vector<ComboEntry> seen;
        testkit::WaitFor([&] {
            if (!IsWindowEnabled(wizard))
                return false;
            seen = ComboEntries(Visible(wizard, IDC_SPEED_LIST, "ComboBox"));
            return seen == want && IsWindowEnabled(wizard);
        });
        return seen;
    }

    DiscFixture disc;
    wizard::BurnwellSetup burnwell;
    wizard::RequestLog requests {disc.Dir().File("requests.log")};
};

const ComboEntry k1X {"1X", 1}, k2X {"2X", 2}, k4X {"4X", 4}, k6X {"6X", 8};

// Every refusal of Next on the source-disc page, each disc evaluated once: the boxes of the
// evaluation, none more while the media timer runs on, then the refusal.
TEST_F(WizardTest, TheSourceDiscPageRefusesWhatCannotBeCopied)
{
    auto sparse = [&](int frames) {
        const std::string name = "big" + std::to_string(frames);
        const std::string bin = disc.Dir().Write(name + ".bin", "");
        std::filesystem::resize_file(testkit::HostPath(bin), uint64_t(frames) * 2352);
        return disc.Dir().Write(
            name + ".cue", "FILE \"" + name + ".bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    };
    // A disc of two sessions whose stored play list puts its data track first.
    auto reversedExtra = [&] {
        const std::string cue = disc.MakeDisc({{"AUDIO", 400}, {"MODE1/2352", 400, 0, 2}}, "extra");
        disc.Insert(cue);
        // The wizard's own title database, read here as the wizard will read it.
        RecordingView view;
        auto open = [&] {
            auto player = std::make_unique<CDPlayer>(view.messages);
            EXPECT_TRUE(player->Open(burnwell.Dir().File("caudiodb.cdb").c_str()));
            player->SelectDriveByLetter(cdtest::kLetter);
            EXPECT_TRUE(player->PollMedia(FALSE));
            return player;
        };
        auto player = open();
        const uint32_t id = player->GetTrackList().GetToc()->m_discId;
        player.reset();
        StorePlayList(burnwell.Dir().Path(), id, "\x02\x01");
        player = open();
        EXPECT_EQ(player->GetTrackList().GetEntry(0)->GetTrack(), 2) << "the play list puts the data track first";
        return cue;
    };
    struct Row {
        const char* what;
        std::function<std::string()> image;
        std::function<void()> before;
        bool emptyName;
        std::vector<UINT> atEvaluation;
        UINT onNext;
    };
    const std::vector<Row> rows = {
        {"no disc",
            [&] {
                return disc.MakeDisc({{"AUDIO", 400}}, "none");
            },
            [&] { disc.Setting("Tray", "Open"); }, false, {}, IDS_NO_DISC},
        {"a track whose type cannot be told",
            [&] {
                return disc.MakeDisc({{"MODE1/2352", 400}}, "untyped");
            },
            [&] { disc.Setting("BadSectors", "0"); }, false, {IDS_TRACK_TYPE_UNKNOWN}, IDS_TRACK_UNREADABLE},
        {"a read that fails ten times",
            [&] {
                return disc.MakeDisc({{"AUDIO", 1000}}, "bad");
            },
            [&] { disc.Setting("BadSectors", "100-104"); }, false, {IDS_TRACK_UNREADABLE}, IDS_TRACK_UNREADABLE},
        // The lead-out frame is no track's: these discs hold one frame more than their tracks.
        {"tracks of 333,001 frames, no name", [&] { return sparse(333002); }, [] { CacheSpeeds(600); }, true, {},
            IDS_TOO_LARGE},
        {"tracks of 333,000 frames, no name", [&] { return sparse(333001); }, [] { CacheSpeeds(600); }, true, {},
            IDS_NEED_DISC_NAME},
        {"CD EXTRA",
            [&] {
                return disc.MakeDisc({{"AUDIO", 400}, {"MODE1/2352", 400, 0, 2}}, "extra");
            },
            [] { CacheSpeeds(600); }, false, {}, IDS_CD_EXTRA},
        {"CD EXTRA with its data track listed first", reversedExtra, [] { CacheSpeeds(600); }, false, {}, IDS_CD_EXTRA},
        {"a track of 299 frames before the last",
            [&] {
                return disc.MakeDisc({{"AUDIO", 299}, {"AUDIO", 400}}, "s299");
            },
            [] { CacheSpeeds(600); }, false, {}, IDS_SHORT_TRACK},
        {"a track of 300 frames, no name",
            [&] {
                return disc.MakeDisc({{"AUDIO", 300}, {"AUDIO", 400}}, "s300");
            },
            [] { CacheSpeeds(600); }, true, {}, IDS_NEED_DISC_NAME},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SourceDisc::ForgetSpeeds(cdtest::kLetter);
        disc.Setting("BadSectors", "");
        disc.Setting("Tray", "");
        disc.Insert(row.image());
        row.before();
        disc.ClearLog();

        testkit::Process program("gemelon.exe M:\\");
        ASSERT_TRUE(program.Started());
        std::vector<std::string> boxes;
        HWND wizard = StartWizard(program, &boxes);
        ASSERT_NE(wizard, nullptr);
        std::vector<std::string> expected;
        for (UINT id : row.atEvaluation)
            expected.push_back(StringText(id));
        EXPECT_EQ(boxes, expected);
        if (row.what == std::string("a read that fails ten times")) {
            int attempts = 0;
            for (const std::string& line : requests.All())
                attempts += line.find(" lba 100 count 10 ") != std::string::npos;
            EXPECT_EQ(attempts, 10) << "ten attempts at the failing read";
        }
        if (row.emptyName) {
            ASSERT_TRUE(testkit::SetControlText(wizard, IDC_DISC_NAME, ""));
        }
        // The media timer polls on; the disc is not evaluated again and the name stays.
        const int polls = requests.Count("02", program.Id());
        EXPECT_TRUE(testkit::WaitFor([&] { return requests.Count("02", program.Id()) >= polls + 3; }));
        EXPECT_FALSE(testkit::WaitForMessageBox(program.Id(), testkit::Millis(0)).has_value()) << "a second evaluation";
        if (row.emptyName) {
            EXPECT_EQ(testkit::ControlText(wizard, IDC_DISC_NAME), "");
        }

        EXPECT_TRUE(testkit::ClickButton(wizard, IDC_WIZ_NEXT));
        const auto box = testkit::WaitForMessageBox(program.Id());
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->text, StringText(row.onNext));
        if (row.onNext == IDS_CD_EXTRA) {
            EXPECT_TRUE(testkit::Screenshot(kShots + "\\wizard-refusal.png"));
        }
        EXPECT_TRUE(testkit::AnswerMessageBox(*box, IDOK));
        EXPECT_TRUE(testkit::WaitFor([&] { return Visible(wizard, IDC_READER_LIST, "ComboBox") != nullptr; }))
            << "the wizard stays on the disc page";
        EXPECT_TRUE(testkit::ClickButton(wizard, IDCANCEL));
        EXPECT_TRUE(program.WaitForExit().has_value());
    }
}

// A reader measured at 320 blocks a second keeps up with 4X only; through the hard disk every
// speed the recorder has is offered, a recorder at the reader's own address copies only through
// the hard disk, and the list follows a change from an image file to a disc.
TEST_F(WizardTest, TheSpeedListFollowsReaderRecorderMethodAndSource)
{
    burnwell.Recorders("[Recorder1]\r\nName=Alpha Writer\r\nSpeeds=1,2,4,8\r\nDefaultSpeed=8\r\nScsiAddress=1,3,0\r\n"
                       "[Recorder2]\r\nName=Beta Writer\r\nSpeeds=8\r\nDefaultSpeed=8\r\nScsiAddress=2,0,0\r\n"
                       "[Recorder3]\r\nName=Gamma Writer\r\nSpeeds=1,2,4,8\r\nDefaultSpeed=2\r\nScsiAddress=0,5,0\r\n");
    const std::string cue = disc.MakeDisc({{"AUDIO", 600}}, "tones");
    disc.Insert(cue);
    disc.Setting("ScsiAddress", "0,5,0");
    SourceDisc::StoreSpeed(cdtest::kLetter, kTypeAudio, 320);
    const std::string image = burnwell.Dir().File("tones.cif");
    testkit::Process make("cifmake.exe \"" + cue + "\" \"" + image + "\"");
    ASSERT_EQ(make.WaitForExit(testkit::Millis(60000)), std::optional<DWORD>(0));

    testkit::Process program("gemelon.exe \"" + image + "\"");
    ASSERT_TRUE(program.Started());
    HWND wizard = StartWizard(program);
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(testkit::WaitFor([&] { return testkit::ControlText(wizard, IDC_IMAGE_PATH) == image; }));
    auto button = [&](int id) { return Visible(wizard, id, "Button"); };
    auto recorders = [&] { return Visible(wizard, IDC_RECORDER_LIST, "ComboBox"); };

    // An image file: every speed, no copy method to choose.
    EXPECT_TRUE(testkit::ClickButton(wizard, IDC_WIZ_NEXT));
    ASSERT_TRUE(wizard::RecorderPageReady(wizard));
    EXPECT_EQ(ComboEntries(recorders()),
        (std::vector<ComboEntry> {{"Alpha Writer", 0}, {"Beta Writer", 0}, {"Gamma Writer", 0}}));
    EXPECT_EQ(SpeedsBecome(wizard, {k1X, k2X, k4X, k6X}), (std::vector<ComboEntry> {k1X, k2X, k4X, k6X}));
    EXPECT_EQ(wizard::SelectedCode(Visible(wizard, IDC_SPEED_LIST, "ComboBox")), 8) << "the recorder's default";
    EXPECT_EQ(button(IDC_DIRECT_COPY), nullptr);
    EXPECT_TRUE(testkit::Screenshot(kShots + "\\wizard-speeds-image.png"));

    // Back to the source page, a CD instead: the same page now offers what the reader keeps up with.
    EXPECT_TRUE(testkit::ClickButton(wizard, IDC_WIZ_BACK));
    ASSERT_TRUE(testkit::WaitFor([&] { return button(IDC_SELECT_IMAGE) != nullptr; }));
    EXPECT_TRUE(testkit::ClickButton(wizard, IDC_WIZ_BACK));
    ASSERT_TRUE(testkit::WaitFor([&] { return button(IDC_CD_RADIO) != nullptr; }));
    EXPECT_TRUE(wizard::PressNow(button(IDC_CD_RADIO)));
    EXPECT_TRUE(wizard::IsChecked(button(IDC_CD_RADIO)));
    EXPECT_FALSE(wizard::IsChecked(button(IDC_IMAGE_RADIO)));
    EXPECT_TRUE(testkit::ClickButton(wizard, IDC_WIZ_NEXT));
    ASSERT_TRUE(testkit::WaitFor([&] {
        return testkit::ControlText(wizard, IDC_READ_SPEED) == "Maximum Read Speed: 4X  (320 blocks per second)";
    })) << testkit::ControlText(wizard, IDC_READ_SPEED)
        << (wizard::IsChecked(button(IDC_CD_RADIO)) ? " CD" : " image")
        << (button(IDC_CD_RADIO) ? " on the source page" : "")
        << (testkit::Screenshot(kShots + "\\wizard-speeds-failed.png") ? "" : "");
    EXPECT_TRUE(testkit::ClickButton(wizard, IDC_WIZ_NEXT));
    ASSERT_TRUE(testkit::WaitFor([&] { return button(IDC_DIRECT_COPY) != nullptr; }));
    ASSERT_TRUE(wizard::RecorderPageReady(wizard));
    EXPECT_EQ(SpeedsBecome(wizard, {k1X, k2X, k4X}), (std::vector<ComboEntry> {k1X, k2X, k4X}));
    EXPECT_EQ(wizard::SelectedCode(Visible(wizard, IDC_SPEED_LIST, "ComboBox")), 4) << "the fastest listed";
    EXPECT_TRUE(wizard::IsChecked(button(IDC_DIRECT_COPY)));
    EXPECT_TRUE(IsWindowEnabled(button(IDC_DIRECT_COPY)));
    EXPECT_TRUE(testkit::Screenshot(kShots + "\\wizard-speeds-direct.png"));

    // Through the hard disk the reader does not limit the list; back to direct it does again.
    EXPECT_TRUE(wizard::PressNow(button(IDC_HARD_DISK_COPY)));
    EXPECT_EQ(SpeedsBecome(wizard, {k1X, k2X, k4X, k6X}), (std::vector<ComboEntry> {k1X, k2X, k4X, k6X}));
    EXPECT_TRUE(wizard::PressNow(button(IDC_DIRECT_COPY)));
    EXPECT_EQ(SpeedsBecome(wizard, {k1X, k2X, k4X}), (std::vector<ComboEntry> {k1X, k2X, k4X}));

    // A recorder with only 6X: nothing is offered for a direct copy, and Next keeps the page.
    EXPECT_TRUE(wizard::ChooseEntry(recorders(), 1));
    EXPECT_EQ(SpeedsBecome(wizard, {}), std::vector<ComboEntry> {});
    EXPECT_TRUE(wizard::PressNow(testkit::FindControl(wizard, IDC_WIZ_NEXT)));
    EXPECT_NE(Visible(wizard, IDC_SPEED_LIST, "ComboBox"), nullptr) << "no speed: the page stays";
    EXPECT_EQ(Visible(wizard, IDC_COPIES, "Edit"), nullptr);
    EXPECT_FALSE(testkit::WaitForMessageBox(program.Id(), testkit::Millis(0)).has_value()) << "and says nothing";
    EXPECT_TRUE(testkit::Screenshot(kShots + "\\wizard-speeds-none.png"));
    EXPECT_TRUE(wizard::PressNow(button(IDC_HARD_DISK_COPY)));
    EXPECT_EQ(SpeedsBecome(wizard, {k6X}), std::vector<ComboEntry> {k6X});
    EXPECT_TRUE(testkit::ClickButton(wizard, IDC_WIZ_NEXT));
    ASSERT_TRUE(testkit::WaitFor([&] { return Visible(wizard, IDC_COPIES, "Edit") != nullptr; }));
    EXPECT_TRUE(testkit::ClickButton(wizard, IDC_WIZ_BACK));
    ASSERT_TRUE(wizard::RecorderPageReady(wizard));
    EXPECT_EQ(SpeedsBecome(wizard, {k6X}), std::vector<ComboEntry> {k6X}) << "the page shows again as it was left";

    // The recorder at the reader's own address: no direct copy, and the list is not limited.
    EXPECT_TRUE(wizard::PressNow(button(IDC_DIRECT_COPY)));
    EXPECT_EQ(SpeedsBecome(wizard, {}), std::vector<ComboEntry> {});
    EXPECT_TRUE(wizard::ChooseEntry(recorders(), 2));
    EXPECT_EQ(SpeedsBecome(wizard, {k1X, k2X, k4X, k6X}), (std::vector<ComboEntry> {k1X, k2X, k4X, k6X}));
    EXPECT_FALSE(IsWindowEnabled(button(IDC_DIRECT_COPY)));
    EXPECT_FALSE(wizard::IsChecked(button(IDC_DIRECT_COPY)));
    EXPECT_TRUE(wizard::IsChecked(button(IDC_HARD_DISK_COPY)));
    EXPECT_EQ(wizard::SelectedCode(Visible(wizard, IDC_SPEED_LIST, "ComboBox")), 2) << "the recorder's default";
    EXPECT_TRUE(testkit::Screenshot(kShots + "\\wizard-speeds-same-device.png"));
    EXPECT_TRUE(testkit::ClickButton(wizard, IDCANCEL));
    EXPECT_TRUE(program.WaitForExit().has_value());
}

// Burnwell refusing the copy: its text is shown, the door is open again, the wizard works on
// (its media timer too), and a second Finish records the disc.
TEST_F(WizardTest, AServerErrorOnFinishLeavesTheWizardToTryAgain)
{
    const std::string recorder
        = "[Recorder1]\r\nName=Alpha Writer\r\nSpeeds=1,2,4,8\r\nDefaultSpeed=4\r\nScsiAddress=1,3,0\r\n";
    burnwell.Recorders(recorder, "Fail=CopyDisc\r\nFailText=The recorder's tray is open\r\n");
    const std::string cue = disc.MakeDisc({{"MODE1/2352", 300}, {"AUDIO", 400}}, "second");
    disc.Insert(cue);
    CacheSpeeds(600);

    testkit::Process program("gemelon.exe M:\\");
    ASSERT_TRUE(program.Started());
    HWND wizard = StartWizard(program);
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(testkit::WaitFor([&] { return !testkit::ControlText(wizard, IDC_MEDIA_LINE).empty(); }));
    ASSERT_TRUE(testkit::SetControlText(wizard, IDC_DISC_NAME, "SECOND TRY"));
    auto toFinish = [&] {
        EXPECT_TRUE(testkit::ClickButton(wizard, IDC_WIZ_NEXT));
        ASSERT_TRUE(wizard::RecorderPageReady(wizard));
        const std::vector<ComboEntry> all {k1X, k2X, k4X, k6X};
        EXPECT_EQ(SpeedsBecome(wizard, all), all) << "the recorder's speeds, before Next is pressed";
        EXPECT_TRUE(testkit::ClickButton(wizard, IDC_WIZ_NEXT));
        ASSERT_TRUE(testkit::WaitFor([&] { return Visible(wizard, IDC_COPIES, "Edit") != nullptr; }));
        EXPECT_TRUE(testkit::ClickButton(wizard, IDC_WIZ_FINISH));
    };
    toFinish();
    const auto box = testkit::WaitForMessageBox(program.Id(), testkit::Millis(60000));
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, StringText(IDS_DISPATCH_ERROR, "The recorder's tray is open"));
    EXPECT_TRUE(testkit::Screenshot(kShots + "\\wizard-finish-error.png"));
    EXPECT_TRUE(testkit::AnswerMessageBox(*box, IDOK));

    // The door was locked for the copy and is unlocked; the wizard is enabled on its page.
    const auto lines = requests.All();
    int lastLock = -1;
    for (int i = 0; i < int(lines.size()); ++i) {
        if (wizard::RequestLog::IsFrom(lines[i], program.Id()) && wizard::RequestLog::IsRequest(lines[i], "84"))
            lastLock = i;
    }
    ASSERT_GE(lastLock, 0);
    EXPECT_NE(lines[size_t(lastLock)].find(" lock 0 "), std::string::npos) << lines[size_t(lastLock)];
    EXPECT_TRUE(IsWindowEnabled(wizard));
    EXPECT_NE(Visible(wizard, IDC_COPIES, "Edit"), nullptr);

    // Back on the disc page the media timer polls again.
    EXPECT_TRUE(testkit::ClickButton(wizard, IDC_WIZ_BACK));
    ASSERT_TRUE(wizard::RecorderPageReady(wizard));
    EXPECT_TRUE(testkit::ClickButton(wizard, IDC_WIZ_BACK));
    ASSERT_TRUE(testkit::WaitFor([&] { return Visible(wizard, IDC_READER_LIST, "ComboBox") != nullptr; }));
    const int polls = requests.Count("02", program.Id());
    EXPECT_TRUE(testkit::WaitFor([&] { return requests.Count("02", program.Id()) >= polls + 2; }))
        << "the media timer runs again";

    burnwell.Recorders(recorder);
    toFinish();
    ASSERT_TRUE(program.WaitForExit(testkit::Millis(120000)).has_value());
    const auto same = testkit::RunJudge("cmp " + testkit::Quote(testkit::HostPath(disc.Dir().File("second.bin"))) + " "
        + testkit::Quote(testkit::HostPath(burnwell.Out() + "\\SECOND TRY 001.bin")));
    EXPECT_EQ(same.exitCode, 0) << same.output;
    const auto calls = wizard::Lines(burnwell.Log());
    const int failed = wizard::FindLine(calls, "error in Document.CopyDisc: The recorder's tray is open");
    EXPECT_GE(failed, 0);
    EXPECT_GT(wizard::FindLine(calls, "Document.CopyDisc(\"M\", \"SECOND TRY\"", failed + 1), failed);
}

// A reader whose status cannot be read is chosen: the page shows no disc and the wizard goes on;
// once the reader answers, its disc shows, and the first reader's disc comes back with it.
TEST_F(WizardTest, AReaderWithAStatusErrorIsSurvived)
{
    ASSERT_TRUE(kOtherReaderDefined) << "drive N: could not be made a CD-ROM drive";
    disc.Insert(disc.MakeDisc({{"AUDIO", 400}, {"AUDIO", 400}}, "two"));
    CacheSpeeds(600);
    SourceDisc::StoreSpeed('N', kTypeMode1, 600);

    testkit::Process program("gemelon.exe M:\\");
    ASSERT_TRUE(program.Started());
    HWND wizard = StartWizard(program);
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(testkit::WaitFor([&] { return !testkit::ControlText(wizard, IDC_MEDIA_LINE).empty(); }));
    HWND readers = Visible(wizard, IDC_READER_LIST, "ComboBox");
    const auto entries = ComboEntries(readers);
    int m = -1, n = -1;
    for (int i = 0; i < int(entries.size()); ++i) {
        m = entries[size_t(i)].text == "CD-ROM Drive M:" ? i : m;
        n = entries[size_t(i)].text == "CD-ROM Drive N:" ? i : n;
    }
    ASSERT_TRUE(m >= 0 && n >= 0) << entries.size() << " readers";

    optidrv::SetDriveSetting('N', "ShortReply", "1");
    EXPECT_TRUE(wizard::ChooseEntry(readers, n));
    EXPECT_TRUE(testkit::WaitFor([&] {
        return testkit::ControlText(wizard, IDC_MEDIA_LINE).empty()
            && testkit::ControlText(wizard, IDC_DISC_NAME).empty();
    }));
    EXPECT_FALSE(IsWindowEnabled(Visible(wizard, IDC_PROPERTIES, "Button")));
    optidrv::SetDriveSetting('N', "ShortReply", "");
    EXPECT_TRUE(testkit::WaitFor([&] { return !testkit::ControlText(wizard, IDC_MEDIA_LINE).empty(); }))
        << "the timer reads the reader's disc once it answers";
    EXPECT_TRUE(wizard::ChooseEntry(readers, m));
    EXPECT_TRUE(testkit::WaitFor([&] {
        return testkit::WindowText(readers) == "CD-ROM Drive M:"
            && testkit::ControlText(wizard, IDC_DISC_NAME) == "<Untitled> Source disc for duplication";
    }));
    EXPECT_FALSE(program.WaitForExit(testkit::Millis(0)).has_value()) << "still running";
    EXPECT_TRUE(testkit::ClickButton(wizard, IDCANCEL));
    EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(0));
}

// "Select..." on the image page: the file typed into the dialog is checked and becomes the source.
TEST_F(WizardTest, TheFileDialogPicksTheImageToRecord)
{
    const std::string cue = disc.MakeDisc({{"AUDIO", 300}}, "chosen");
    const std::string image = burnwell.Dir().File("chosen.cif");
    testkit::Process make("cifmake.exe \"" + cue + "\" \"" + image + "\"");
    ASSERT_EQ(make.WaitForExit(testkit::Millis(60000)), std::optional<DWORD>(0));

    testkit::Process program("gemelon.exe");
    ASSERT_TRUE(program.Started());
    HWND wizard = StartWizard(program);
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(testkit::ClickButton(wizard, IDC_WIZ_NEXT));
    ASSERT_TRUE(testkit::WaitFor([&] { return Visible(wizard, IDC_IMAGE_RADIO, "Button") != nullptr; }));
    EXPECT_TRUE(testkit::ClickButton(wizard, IDC_WIZ_NEXT));
    ASSERT_TRUE(testkit::WaitFor([&] { return Visible(wizard, IDC_SELECT_IMAGE, "Button") != nullptr; }));
    EXPECT_TRUE(wizard::PressNow(testkit::FindControl(wizard, IDC_WIZ_NEXT)));
    EXPECT_NE(Visible(wizard, IDC_SELECT_IMAGE, "Button"), nullptr) << "no file chosen: the page stays";

    EXPECT_TRUE(testkit::ClickButton(wizard, IDC_SELECT_IMAGE));
    HWND dialog = testkit::FindTopWindow(program.Id(), "Open", "#32770");
    ASSERT_NE(dialog, nullptr) << "the file dialog";
    // The name field is the dialog's one edit (its other boxes are lists).
    // Typed once the dialog has drawn itself, and read back.
    auto type = [&](const std::string& text) {
        HWND name = nullptr;
        return testkit::WaitFor([&] {
            name = FirstVisibleEdit(dialog);
            if (!name || !IsWindowVisible(GetDlgItem(dialog, IDOK)))
                return false;
            if (testkit::WindowText(name) != text)
                Ask(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
            return testkit::WindowText(name) == text;
        });
    };
    ASSERT_TRUE(type(image));
    ASSERT_EQ(Ask(dialog, WM_NULL), 0) << "the dialog answers";
    EXPECT_TRUE(testkit::Screenshot(kShots + "\\wizard-select-image.png"));
    // The dialog's own Open button (its file list inside has the same id).
    EXPECT_TRUE(PostMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0));
    if (!testkit::WaitFor([&] { return !IsWindow(dialog); })) {
        const auto box = testkit::WaitForMessageBox(program.Id(), testkit::Millis(0));
        testkit::Screenshot(kShots + "\\wizard-select-refused.png");
        FAIL() << "the dialog does not take the name: " << (box ? box->text : "no message");
    }
    EXPECT_TRUE(testkit::WaitFor([&] { return testkit::ControlText(wizard, IDC_IMAGE_PATH) == image; }))
        << testkit::ControlText(wizard, IDC_IMAGE_PATH);
    EXPECT_TRUE(testkit::Screenshot(kShots + "\\wizard-image-chosen.png"));
    // The buttons are pressed by their commands: a click that reaches the wizard while it takes
    // the activation back from the dialog is lost, as the focus moves from the button meanwhile.
    auto press = [&](int id) {
        return PostMessageA(
            wizard, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(testkit::FindControl(wizard, id)));
    };
    EXPECT_TRUE(press(IDC_WIZ_NEXT));
    ASSERT_TRUE(wizard::RecorderPageReady(wizard)) << "a chosen image leads on to the recorder page";
    EXPECT_TRUE(press(IDC_WIZ_NEXT));
    ASSERT_TRUE(testkit::WaitFor([&] { return Visible(wizard, IDC_COPIES, "Edit") != nullptr; }));
    EXPECT_TRUE(press(IDC_WIZ_FINISH));
    EXPECT_TRUE(testkit::WaitFor([&] { return !IsWindow(wizard); }, testkit::Millis(60000))) << "the wizard closes";
    EXPECT_TRUE(program.WaitForExit().has_value()) << "and ends";
    const auto same = testkit::RunJudge("cmp " + testkit::Quote(testkit::HostPath(disc.Dir().File("chosen.bin"))) + " "
        + testkit::Quote(testkit::HostPath(burnwell.Out() + "\\chosen 001.bin")));
    EXPECT_EQ(same.exitCode, 0) << same.output;
}

// A drive dropped on the wizard is opened, and the reader list names it.
TEST_F(WizardTest, ADroppedDriveBecomesTheReaderTheListNames)
{
    ASSERT_TRUE(kOtherReaderDefined) << "drive N: could not be made a CD-ROM drive";
    disc.Insert(disc.MakeDisc({{"AUDIO", 400}}, "dropped"));
    CacheSpeeds(600);
    SourceDisc::StoreSpeed('N', kTypeMode1, 600);
    testkit::Process program("gemelon.exe N:\\");
    ASSERT_TRUE(program.Started());
    HWND wizard = StartWizard(program);
    ASSERT_NE(wizard, nullptr);
    HWND readers = nullptr;
    ASSERT_TRUE(testkit::WaitFor([&] {
        readers = Visible(wizard, IDC_READER_LIST, "ComboBox");
        return readers && testkit::WindowText(readers) == "CD-ROM Drive N:";
    }));

    ASSERT_TRUE(DropFile(program.Id(), wizard, "M:\\"));
    EXPECT_TRUE(testkit::WaitFor([&] {
        return testkit::WindowText(readers) == "CD-ROM Drive M:"
            && testkit::ControlText(wizard, IDC_DISC_NAME) == "<Untitled> Source disc for duplication";
    })) << testkit::WindowText(readers);
    EXPECT_TRUE(testkit::Screenshot(kShots + "\\wizard-dropped-drive.png"));
    EXPECT_TRUE(testkit::ClickButton(wizard, IDCANCEL));
    EXPECT_TRUE(program.WaitForExit().has_value());
}

} // namespace
