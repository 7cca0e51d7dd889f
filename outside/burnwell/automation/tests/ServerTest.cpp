// Burnwell's automation server in its own process, reached through the drivers the programs use:
// registered into the test prefix, started by COM from its ProgID, and judged by the files it
// writes (cmp against the source, cd-info on the cue sheets) and the lines it logs.
#include "ServerFixture.h"

#include <burnwell/proxies/BurnwellDrivers.h>
#include <optidrv/Tray.h>
#include <testkit/HostPath.h>
#include <testkit/Judge.h>
#include <testkit/WindowDriver.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace burnwell_test;
using testkit::HostPath;
using testkit::Quote;
using testkit::RunJudge;

namespace {

// cd-info's track list (number, start, kind) of a cue sheet, the lead-out included.
std::string CdInfoTracks(const std::string& cue)
{
    // The pipe's exit code is that of grep, so a cue sheet that yields no track lines fails the
    // check below instead of giving an empty list.
    auto r = RunJudge("cd-info --no-header --no-device-info --no-cddb --no-analyze --no-disc-mode --cue-file "
        + Quote(HostPath(cue)) + " | grep -E '^ *[0-9]+: '");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
}

class ServerTest : public ServerFixture {
protected:
    // A mixed disc: a data track with a stored pregap-free pattern, then two audio tracks of sox
    // tones, the second with a stored pregap. One BIN, as CD tools write them.
    std::string MakeMixedDisc()
    {
        // The data track is 600 raw sectors of 2352 bytes, starting as zeros that the loop fills
        // in part.
        std::string bin(size_t(600) * 2352, '\0');
        for (int s = 0; s < 600; ++s) {
            uint8_t* sector = reinterpret_cast<uint8_t*>(&bin[size_t(s) * 2352]);
            // A raw data sector opens with a sync mark of a zero, ten FF bytes and a zero; both
            // zeros come from the string's filling.
            std::memset(sector + 1, 0xFF, 10);
            // Byte 15 of the header is the sector's mode, matching MODE1 in the cue sheet.
            sector[15] = 1;
            // The pattern moves by 7 from sector to sector: byte 16 is 16 in sector 0 and 23 in
            // sector 1, so a copy shifted by a sector does not compare equal.
            for (int b = 16; b < 2352; ++b)
                sector[b] = uint8_t(s * 7 + b);
        }
        const std::string audio = m_dir.File("audio.raw");
        // A sector holds 588 stereo samples of four bytes, 2352 in all, so this makes exactly 900
        // sectors, or 12 seconds, of audio.
        auto made = RunJudge("sox -r 44100 -c 2 -n -b 16 -e signed -t raw " + Quote(HostPath(audio)) + " synth "
            + std::to_string(900 * 588) + "s sine 440 sine 660 vol 0.7");
        EXPECT_EQ(made.exitCode, 0) << made.output;
        bin += testkit::ReadFile(audio);
        m_dir.Write("mixed.bin", bin);
        // At 75 sectors a second, 00:08:00 is sector 600, where the audio begins. Track 2 starts
        // at sector 750 after 150 sectors of pregap, and track 3 at 1050. The BIN ends at sector
        // 1500.
        return m_dir.Write("mixed.cue",
            "FILE \"mixed.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n"
            "    INDEX 00 00:08:00\n    INDEX 01 00:10:00\n  TRACK 03 AUDIO\n    INDEX 01 00:14:00\n");
    }
};

// Checks that the recorder list, the default and the options report what the settings file says,
// and that a change to the file reaches a server already running.
TEST_F(ServerTest, RecordersComeFromTheSettings)
{
    {
        CBurnwellDocDriver doc;
        COleException error;
        ASSERT_TRUE(doc.CreateDispatch(kBurnwellProgId, &error)) << std::hex << error.m_sc;
        CRecorderListDriver list(doc.GetRecorders());
        list.Refresh();
        ASSERT_EQ(list.Count(), 2);
        CRecorderDriver alpha(list.Item(0)), beta(list.Item(1));
        // An index just past the end gives null and raises no error.
        EXPECT_EQ(list.Item(2), nullptr);
        EXPECT_STREQ(alpha.GetName(), "Alpha Writer");
        EXPECT_STREQ(beta.GetName(), "Beta Writer");
        CRecorderDriver byDefault(list.GetDefault());
        EXPECT_STREQ(byDefault.GetName(), "Beta Writer");
        EXPECT_EQ(alpha.GetDefaultSpeed(), 2);
        EXPECT_EQ(beta.GetDefaultSpeed(), 8);
        // Code 8 is supported by the second recorder only and 3 by neither, so a shared list or an
        // answer that is always TRUE would show.
        const struct {
            short code;
            BOOL alpha, beta;
        } speeds[] = {{1, TRUE, TRUE}, {2, TRUE, TRUE}, {4, TRUE, TRUE}, {8, FALSE, TRUE}, {3, FALSE, FALSE}};
        for (const auto& s : speeds) {
            EXPECT_EQ(alpha.IsSpeedSupported(s.code), s.alpha) << s.code;
            EXPECT_EQ(beta.IsSpeedSupported(s.code), s.beta) << s.code;
        }
        // The start value -1 is not a possible result, so an output left unfilled spoils the sum;
        // the expected address 1, 3, 0 gives 130.
        short a = -1, t = -1, l = -1;
        alpha.GetScsiAddress(&a, &t, &l);
        EXPECT_EQ(a * 100 + t * 10 + l, 130);

        CRecordSetupDriver setup(doc.GetRecordSetup());
        CRecordOptionsDriver options(setup.GetOptions());
        EXPECT_FALSE(options.GetSimulateOnly());
        // A recorder added to the settings shows after Refresh; the default can be none.
        WriteSettings("SimulateOnly=1\r\nDefaultRecorder=0\r\n");
        // This options object was made before the file changed, so its default is looked up at the
        // call and not kept from its creation.
        EXPECT_TRUE(options.GetSimulateOnly());
        list.Refresh();
        // The added DefaultRecorder=0 overrides the fixture's 2 and leaves no default at all.
        EXPECT_EQ(list.GetDefault(), nullptr);
    }
    EXPECT_TRUE(ServerEnded());
}

// Copies the same disc three times under one name, with a simulated run after them, then checks
// the files, their contents and the order of the logged calls.
TEST_F(ServerTest, CopyDiscWritesEachCopyAndNeverOverwrites)
{
    const std::string source = MakeMixedDisc();
    Insert(source);
    {
        CBurnwellDocDriver doc;
        ASSERT_TRUE(doc.CreateDispatch(kBurnwellProgId));
        CRecorderListDriver list(doc.GetRecorders());
        // The first recorder is not the default, so files in m_outA show that the recorder passed
        // in was the one used.
        CRecorderDriver alpha(list.Item(0));
        CRecordSetupDriver setup(doc.GetRecordSetup());
        CRecordOptionsDriver options(setup.GetOptions());
        options.SetSimulate(FALSE);
        options.SetCopies(2);
        options.SetSpeedCode(4);
        options.SetSwitch3(TRUE);
        doc.PrepareRecording();
        // Set after PrepareRecording on purpose: the log is checked below for exactly this order.
        options.SetDirectCopy(TRUE);
        EXPECT_TRUE(doc.CopyDisc("R", "MIXED DISC", alpha.m_lpDispatch, options.m_lpDispatch));
        // Listing everything in the folder also shows that no files beyond the two pairs were left
        // there.
        ASSERT_EQ(FilesIn(m_outA, "*"),
            (std::vector<std::string> {
                "MIXED DISC 001.bin", "MIXED DISC 001.cue", "MIXED DISC 002.bin", "MIXED DISC 002.cue"}));

        // One more copy, simulated first: it takes the next number and leaves the first ones alone.
        options.SetCopies(1);
        options.SetSimulate(TRUE);
        options.SetRecordAfterSimulate(TRUE);
        // Simulating and then recording writes one disc, number 003.
        EXPECT_TRUE(doc.CopyDisc("R", "MIXED DISC", alpha.m_lpDispatch, options.m_lpDispatch));
        // Simulated only: nothing more is written.
        options.SetRecordAfterSimulate(FALSE);
        // A run that is only simulated still counts as a success.
        EXPECT_TRUE(doc.CopyDisc("R", "MIXED DISC", alpha.m_lpDispatch, options.m_lpDispatch));
        // Three cue sheets: two from the first call, one from the second, none from the third.
        EXPECT_EQ(FilesIn(m_outA, "*.cue").size(), 3u);
    }
    const std::string tracks = CdInfoTracks(source);
    // Guards the comparisons below, which would prove little if the track list had no audio in it.
    EXPECT_NE(tracks.find("audio"), std::string::npos) << tracks;
    for (const char* n : {"001", "002", "003"}) {
        const std::string base = m_outA + "\\MIXED DISC " + n;
        auto same = RunJudge("cmp " + Quote(HostPath(m_dir.File("mixed.bin"))) + " " + Quote(HostPath(base + ".bin")));
        EXPECT_EQ(same.exitCode, 0) << n << ": " << same.output;
        // The track lists are compared and not the cue sheets' text, because each sheet names its
        // own BIN.
        EXPECT_EQ(CdInfoTracks(base + ".cue"), tracks) << n;
    }

    // The calls in the order they came, each copy where it went, and the end at the last release.
    ASSERT_TRUE(ServerEnded());
    const auto log = Lines(m_log);
    // Each search starts at the line the one before found, so the lines must appear in this order.
    // A missing line gives -1, and the next search then starts from the top; that is why the check
    // below tests each index against its predecessor.
    const int copies = FindLine(log, "RecordOptions.Copies := 2");
    const int prepare = FindLine(log, "Document.PrepareRecording()", copies);
    const int direct = FindLine(log, "RecordOptions.DirectCopy := TRUE", prepare);
    const int copy = FindLine(log, "Document.CopyDisc(\"R\", \"MIXED DISC\", object, object)", direct);
    EXPECT_TRUE(copies >= 0 && prepare > copies && direct > prepare && copy > direct);
    // Found behind the call's own line, this ties the second file to the copy request and to the
    // folder of the recorder passed in.
    EXPECT_GT(FindLine(log, "wrote disc 2 of 2: " + m_outA + "\\MIXED DISC 002.cue", copy), copy);
    EXPECT_GT(FindLine(log, "simulated a copy of drive R:", copy), copy);
    EXPECT_GE(FindLine(log, "told: The simulated recording succeeded. No disc was written."), 0);
}

// Copies a disc whose data follows its audio in a second session; the session mark must survive
// along with the bytes.
TEST_F(ServerTest, CopyDiscKeepsTheSessionsOfACdExtraDisc)
{
    // Only mixed.bin is used here; its cue sheet describes the wrong order for this disc.
    MakeMixedDisc();
    // The mixed disc's data track moved behind its audio, as a second session.
    const std::string mixed = testkit::ReadFile(m_dir.File("mixed.bin"));
    // The first 600 sectors are the data, so cutting there and swapping the halves puts the 900
    // audio sectors in front.
    m_dir.Write("extra.bin", mixed.substr(size_t(600) * 2352) + mixed.substr(0, size_t(600) * 2352));
    // The data track starts at 00:12:00, sector 900, which is exactly the length of the audio now
    // before it.
    const std::string source = m_dir.Write("extra.cue",
        "FILE \"extra.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n"
        "    INDEX 01 00:04:00\nREM SESSION 02\n  TRACK 03 MODE1/2352\n    INDEX 01 00:12:00\n");
    Insert(source);
    {
        CBurnwellDocDriver doc;
        ASSERT_TRUE(doc.CreateDispatch(kBurnwellProgId));
        CRecordSetupDriver setup(doc.GetRecordSetup());
        CRecordOptionsDriver options(setup.GetOptions());
        options.SetSimulate(FALSE);
        // No recorder is passed, so the default writes the copy, which is why it is looked for in
        // m_outB.
        EXPECT_TRUE(doc.CopyDisc("R", "EXTRA", nullptr, options.m_lpDispatch));
    }
    const std::string copy = m_outB + "\\EXTRA 001.cue";
    // The session mark is looked for in the sheet itself, before the tracks are compared through
    // cd-info.
    EXPECT_NE(testkit::ReadFile(copy).find("REM SESSION 02"), std::string::npos) << testkit::ReadFile(copy);
    auto same = RunJudge(
        "cmp " + Quote(HostPath(m_dir.File("extra.bin"))) + " " + Quote(HostPath(m_outB + "\\EXTRA 001.bin")));
    EXPECT_EQ(same.exitCode, 0) << same.output;
    EXPECT_EQ(CdInfoTracks(copy), CdInfoTracks(source));
    EXPECT_TRUE(ServerEnded());
}

// Packs the mixed disc into an image file and records it twice, expecting the original BIN back
// each time, then checks two requests that must be refused.
TEST_F(ServerTest, RecordImageUnpacksTheImageFile)
{
    const std::string source = MakeMixedDisc();
    // The file name without its extension becomes the discs' name, and its blank has to survive
    // both the command line and the output path.
    const std::string image = m_dir.File("mixed disc.cif");
    testkit::Process make("cifmake.exe \"" + source + "\" \"" + image + "\"");
    // The image must be complete before the server is asked to read it, so the tool's success is
    // required here.
    ASSERT_EQ(make.WaitForExit(testkit::Millis(60000)), std::optional<DWORD>(0));
    {
        CBurnwellDocDriver doc;
        ASSERT_TRUE(doc.CreateDispatch(kBurnwellProgId));
        CRecordSetupDriver setup(doc.GetRecordSetup());
        CRecordOptionsDriver options(setup.GetOptions());
        options.SetSimulate(FALSE);
        options.SetCopies(1);
        options.SetSpeedCode(8);
        doc.PrepareRecording();
        // No recorder named: the default one (Beta Writer) records.
        EXPECT_TRUE(doc.RecordImage(image.c_str(), nullptr, options.m_lpDispatch));
        // Recording the same image again takes the number 002 and does not replace the first disc.
        EXPECT_TRUE(doc.RecordImage(image.c_str(), nullptr, options.m_lpDispatch));
        // A file that is not an image, and a speed the recorder lacks, are refused in words.
        const std::string bad = m_dir.Write("bad.cif", "RIFF\x04\0\0\0imag");
        // Refused with FALSE and not with an exception; the reason goes to the user and is looked
        // for in the log.
        EXPECT_FALSE(doc.RecordImage(bad.c_str(), nullptr, options.m_lpDispatch));
        CRecorderListDriver list(doc.GetRecorders());
        CRecorderDriver alpha(list.Item(0));
        // The speed code is still the 8 set above, and Alpha Writer supports only 1, 2 and 4.
        EXPECT_FALSE(doc.RecordImage(image.c_str(), alpha.m_lpDispatch, options.m_lpDispatch));
    }
    // Exactly two discs: the refused image left nothing behind under any name.
    ASSERT_EQ(FilesIn(m_outB, "*.cue"), (std::vector<std::string> {"mixed disc 001.cue", "mixed disc 002.cue"}));
    for (const char* n : {"001", "002"}) {
        auto same = RunJudge("cmp " + Quote(HostPath(m_dir.File("mixed.bin"))) + " "
            + Quote(HostPath(m_outB + "\\mixed disc " + n + ".bin")));
        EXPECT_EQ(same.exitCode, 0) << same.output;
    }
    // The refused call to Alpha Writer must not have started a disc in its folder either.
    EXPECT_TRUE(FilesIn(m_outA, "*").empty());
    ASSERT_TRUE(ServerEnded());
    const auto log = Lines(m_log);
    EXPECT_GE(FindLine(log, "failed: Burnwell cannot record the image file"), 0);
    EXPECT_GE(FindLine(log, "failed: Alpha Writer cannot record at speed code 8."), 0);
}

// Separates two kinds of failure. Trouble met while recording is told to the user and returned as
// FALSE, while a call that is itself rejected reaches the client as an exception with a
// description.
TEST_F(ServerTest, FailuresReachTheCallerOrTheUser)
{
    {
        CBurnwellDocDriver doc;
        ASSERT_TRUE(doc.CreateDispatch(kBurnwellProgId));
        CRecordSetupDriver setup(doc.GetRecordSetup());
        CRecordOptionsDriver options(setup.GetOptions());
        // An empty drive is Burnwell's own failure: it tells the user and answers FALSE.
        optidrv::SetDriveSetting(kLetter, "Tray", "Open");
        EXPECT_FALSE(doc.CopyDisc("R", "NONE", nullptr, options.m_lpDispatch));
        // The failed copy must not leave a reserved but empty disc file behind.
        EXPECT_TRUE(FilesIn(m_outB, "*").empty());
        // A call made to fail raises the described error, which the driver throws.
        WriteSettings("Fail=CopyDisc\r\nFailText=The recorder's tray is stuck\r\n");
        // The server picks up the new Fail line while running, since it reads the settings at each
        // call.
        try {
            doc.CopyDisc("R", "NONE", nullptr, options.m_lpDispatch);
            // Reached only if the call returns normally, which would mean that the failure was
            // lost on the way.
            ADD_FAILURE() << "no exception";
        } catch (COleDispatchException* e) {
            EXPECT_STREQ(e->m_strDescription, "The recorder's tray is stuck");
            // The exception was caught by pointer, and the MFC convention is that the catcher
            // releases it with Delete.
            e->Delete();
        }
        // Out of range or foreign arguments are refused in words as well.
        for (auto call :
            std::initializer_list<void (*)(CBurnwellDocDriver&, CRecordOptionsDriver&)> {
                [](CBurnwellDocDriver&, CRecordOptionsDriver&o) { o.SetCopies(100); },
                [](CBurnwellDocDriver&d, CRecordOptionsDriver&) { d.RecordImage("x.cif", d.m_lpDispatch, nullptr); }}) {
            // The two calls pass 100 copies, and the document where a recorder belongs. Neither is
            // CopyDisc, so the Fail line still in force does not cause these errors. Each lambda
            // ignores the argument it does not need so that both fit one function type.
            try {
                call(doc, options);
                ADD_FAILURE() << "no exception";
            } catch (COleDispatchException* e) {
                // Only the presence of a description is required, so its wording may change.
                EXPECT_FALSE(e->m_strDescription.IsEmpty());
                e->Delete();
            }
        }
    }
    // The log is read only after the server has ended, when no more lines can follow.
    ASSERT_TRUE(ServerEnded());
    const auto log = Lines(m_log);
    EXPECT_GE(FindLine(log, "failed: Drive R: holds no readable disc"), 0);
    EXPECT_GE(FindLine(log, "error in Document.CopyDisc: The recorder's tray is stuck"), 0);
}

} // namespace

namespace {

// Turns the message boxes on and answers them from the test, then compares their texts and the
// window's list with the calls made.
TEST_F(ServerTest, TellsTheUserInBoxesOverItsWindow)
{
    const std::string source = MakeMixedDisc();
    const std::string image = m_dir.File("told.cif");
    testkit::Process make("cifmake.exe \"" + source + "\" \"" + image + "\"");
    ASSERT_EQ(make.WaitForExit(testkit::Millis(60000)), std::optional<DWORD>(0));
    // Follows the fixture's Quiet=1 and overrides it; otherwise no box would appear.
    WriteSettings("Quiet=0\r\n");
    {
        CBurnwellDocDriver doc;
        ASSERT_TRUE(doc.CreateDispatch(kBurnwellProgId));
        // The window starts hidden, and the notices use it as the boxes' owner only while it is
        // visible.
        doc.SetVisible(TRUE);
        HWND window = testkit::FindTopWindow(0, "Burnwell", "BurnwellServerWindow");
        ASSERT_NE(window, nullptr);
        DWORD server = 0;
        // The process behind the window is needed so that the answerer deals with the server's
        // boxes.
        GetWindowThreadProcessId(window, &server);
        std::vector<testkit::MessageBoxSeen> seen;
        {
            // Each box holds up its call until it is dismissed, so the answerer must be at work
            // before the first one or the test would hang in ShowAbout.
            testkit::MessageBoxAnswerer answerer(IDOK, server);
            doc.ShowAbout();
            CRecordSetupDriver setup(doc.GetRecordSetup());
            CRecordOptionsDriver options(setup.GetOptions());
            options.SetSimulate(FALSE);
            EXPECT_TRUE(doc.RecordImage(image.c_str(), nullptr, options.m_lpDispatch));
            optidrv::SetDriveSetting(kLetter, "Tray", "Open");
            EXPECT_FALSE(doc.CopyDisc("R", "EMPTY", nullptr, options.m_lpDispatch));
            // Copied out here because the answerer ends with this block while the checks come
            // after it.
            seen = answerer.Seen();
        }
        // One box each for the about text, the finished recording and the empty drive, in the
        // order of the calls.
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_NE(seen[0].text.find("Burnwell 2"), std::string::npos) << seen[0].text;
        EXPECT_NE(seen[1].text.find(m_outB + "\\told 001.cue"), std::string::npos) << seen[1].text;
        EXPECT_NE(seen[2].text.find("Drive R: holds no readable disc"), std::string::npos) << seen[2].text;
        // The window lists what the user was told.
        EXPECT_EQ(SendMessageA(GetDlgItem(window, 100), LB_GETCOUNT, 0, 0), 3);
        // Taken while the window is still shown, since the next call hides it.
        testkit::Screenshot(testkit::TestFolder() + "\\burnwell-window.png");
        doc.SetVisible(FALSE);
        EXPECT_FALSE(IsWindowVisible(window));
    }
    EXPECT_TRUE(ServerEnded());
}

} // namespace
