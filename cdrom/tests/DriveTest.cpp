// The driver back end in its Windows 95 and NT forms against the stand-in driver serving real
// images, judged by cd-info, bchunk and sox.
#include "DiscFixture.h"

#include "testkit/HostPath.h"
#include "testkit/Judge.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <regex>
#include <sstream>

using namespace cdtest;
using testkit::HostPath;
using testkit::Quote;
using testkit::RunJudge;

namespace {

// The lsn counts from the first frame after the two-second lead-in, so it is 150 less than the
// absolute frame number that the TOC classes keep.
struct CdInfoTrack {
    int number;
    int lsn;
    bool data;
};

// cd-info's track list of a cue sheet, the lead-out as track 170.
std::vector<CdInfoTrack> CdInfo(const std::string& cue)
{
    // The options switch off everything but the track list. A failed run is recorded, yet whatever
    // could be parsed is still returned, and the callers' size checks then stop the test.
    auto r = RunJudge("cd-info --no-header --no-device-info --no-cddb --no-analyze --no-disc-mode --cue-file "
        + Quote(HostPath(cue)));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::vector<CdInfoTrack> tracks;
    // Group 1 is the track number, group 2 the lsn and group 3 the first word of the type. A line
    // "2: 00:06:00  000300 data" gives number 2, lsn 300 and data true. Lines of any other shape
    // are passed over. Any word but "audio" counts as data, the lead-out's too, so callers use
    // only the lsn of that last entry.
    std::regex line(R"(^\s*(\d+): \d\d:\d\d:\d\d\s+(\d+) (\w+))");
    std::istringstream in(r.output);
    std::string text;
    while (std::getline(in, text)) {
        std::smatch m;
        if (std::regex_search(text, m, line))
            tracks.push_back({std::stoi(m[1]), std::stoi(m[2]), m[3] != "audio"});
    }
    return tracks;
}

// The parameter is the driver form, 0 or 1, that DiscFixture::Make takes, so each test body runs
// once per form.
class Drive : public testing::TestWithParam<int> {
protected:
    void SetUp() override { m_drive = DiscFixture::Make(GetParam()); }
    // Selects drive M: with the fixture's disc and reads its TOC.
    void Open()
    {
        // The order matters: the drive number is a place in this object's own list, selection
        // takes that number, and the TOC is read from the selected drive. ASSERT macros return
        // from the function at the first failure, which is why Open returns void.
        ASSERT_TRUE(m_drive->IsAvailable());
        const int n = DiscFixture::DriveNumber(*m_drive);
        ASSERT_GT(n, 0);
        ASSERT_EQ(m_drive->SelectDrive(uint16_t(n)), 0);
        ASSERT_TRUE(m_drive->IsDriverDrive());
        ASSERT_EQ(m_drive->ReadToc(), 0);
    }
    // Extracts frames [start, start + count) in a format; the bytes and the number of reads.
    std::string Extract(int start, int count, int format, int channel, int* reads)
    {
        int outputBytes = 0, readCount = 0, bufferBytes = 0;
        // BeginAudioRead plans the whole extraction and hands back the total output size, the
        // number of ReadAudioBlock calls to make and the buffer each of them needs.
        EXPECT_EQ(m_drive->BeginAudioRead(start, count, &outputBytes, &readCount, &bufferBytes, format, channel), 0);
        std::string out;
        // The buffer takes raw sectors even when the format yields less. For 8-bit mono, ten
        // sectors need 23,520 bytes although only 5,880 come back, so it must be sized by
        // bufferBytes and not by the expected output.
        std::vector<uint8_t> buffer(static_cast<size_t>(bufferBytes));
        *reads = 0;
        for (int i = 0; i < readCount; ++i) {
            int bytes = 0;
            EXPECT_EQ(m_drive->ReadAudioBlock(&bytes, buffer.data()), 0);
            // Only the count reported for this block is kept, since the last block may be shorter
            // and the rest of the buffer is no output.
            out.append(reinterpret_cast<char*>(buffer.data()), size_t(bytes));
            ++*reads;
        }
        EXPECT_EQ(int(out.size()), outputBytes);
        return out;
    }

    // The fixture is declared before the drive object, so it exists when SetUp makes the drive and
    // is destroyed only after the drive has gone.
    DiscFixture m_disc;
    std::unique_ptr<cWin32cd> m_drive;
};

} // namespace

TEST_P(Drive, TocAgreesWithCdInfoOnAudioMixedAndManyTrackDiscs)
{
    // A CD has at most 99 tracks, so this disc fills the TOC. Each track lasts one second.
    std::vector<TrackSpec> many;
    for (int i = 0; i < 99; ++i)
        many.push_back({"AUDIO", 75});
    // Starts are where INDEX 01 lies, after any stored pregap. On the first disc the tracks start
    // at lsn 0, 300 + 150 = 450 and 450 + 225 + 75 = 750, and the lead-out is at 1150.
    const std::vector<std::vector<TrackSpec>> discs = {
        {{"AUDIO", 300}, {"AUDIO", 225, 150}, {"AUDIO", 400, 75}},
        {{"MODE1/2352", 500}, {"AUDIO", 300, 150}, {"AUDIO", 310}},
        {{"MODE1/2352", 320}},
        many,
    };
    for (size_t d = 0; d < discs.size(); ++d) {
        SCOPED_TRACE("disc " + std::to_string(d));
        const std::string cue = m_disc.MakeDisc(discs[d], "d" + std::to_string(d) + "_");
        m_disc.Insert(cue);
        // One drive object serves all four discs. Releasing it drops the selected drive and the
        // previous disc's TOC, so Open selects and reads anew. On the first round there is nothing
        // to release, which is allowed.
        m_drive->ReleaseDrive();
        Open();
        const std::vector<CdInfoTrack> expected = CdInfo(cue);
        toc_cl& toc = *m_drive->GetToc(0);
        // The judge's list has one entry more than the TOC has tracks, because it ends with the
        // lead-out. The check also keeps the indexing below in range.
        ASSERT_EQ(expected.size(), size_t(toc.m_nTracks) + 1);
        for (int n = 1; n <= toc.m_nTracks; ++n) {
            // GetTrack counts from 1 and the expected list from 0, hence the n - 1 below.
            const track_cl& t = *toc.GetTrack(n);
            EXPECT_EQ(t.m_start - 150, expected[size_t(n - 1)].lsn) << "track " << n;
            EXPECT_EQ(t.m_flags != 0, expected[size_t(n - 1)].data) << "track " << n;
            cdSectorInfo info {};
            ASSERT_EQ(m_drive->GetTrackType(uint8_t(n), &info), 0);
            EXPECT_EQ(info.type, expected[size_t(n - 1)].data ? kTypeMode1 : kTypeAudio);
            EXPECT_EQ(info.size, expected[size_t(n - 1)].data ? 2048u : 2352u);
        }
        // m_leadOut holds the last frame before the lead-out, not the lead-out itself. On the
        // first disc that is 1150 + 150 - 1 = 1299, and adding 1 and taking off 150 gives
        // cd-info's 1150.
        EXPECT_EQ(toc.m_leadOut + 1 - 150, expected.back().lsn);
        // The id stored while reading must equal one computed again from the finished TOC.
        EXPECT_EQ(toc.m_discId, toc.GetDiscId());
    }
}

TEST_P(Drive, ReadsAVideoCdAsMode2TracksOfBothForms)
{
    const std::string dir = Quote(HostPath(m_disc.Dir().Path()));
    auto made
        = RunJudge("cd " + dir + " && ffmpeg -loglevel error -f lavfi -i testsrc=duration=2:size=352x240:rate=29.97"
                + " -f lavfi -i sine=duration=2 -target ntsc-vcd clip.mpg && "
                + "vcdimager -t vcd2 -c vcd.cue -b vcd.bin clip.mpg",
            120);
    // Without the image files nothing below has a meaning, so a failing tool ends the test here
    // with its output.
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const std::string cue = m_disc.Dir().File("vcd.cue");
    m_disc.Insert(cue);
    Open();
    const std::vector<CdInfoTrack> expected = CdInfo(cue);
    const toc_cl& toc = *m_drive->GetToc(0);
    ASSERT_EQ(expected.size(), size_t(toc.m_nTracks) + 1);
    for (int n = 1; n <= toc.m_nTracks; ++n) {
        EXPECT_EQ(toc.GetTrack(n)->m_start - 150, expected[size_t(n - 1)].lsn) << "track " << n;
        // Both tracks carry the data flag and nothing else. The TOC does not tell the two forms
        // apart; that takes GetTrackType.
        EXPECT_EQ(toc.GetTrack(n)->m_flags, kTrackData) << "track " << n;
    }
    EXPECT_EQ(toc.m_leadOut + 1 - 150, expected.back().lsn);
    // The file-system track is Mode 2 form 1, the MPEG track form 2.
    cdSectorInfo info {};
    ASSERT_EQ(m_drive->GetTrackType(1, &info), 0);
    EXPECT_EQ(info.type, kTypeMode2);
    EXPECT_EQ(info.form, 0);
    // The type alone does not give the sector size: form 1 reports 2056 bytes and form 2 reports
    // 2332, so a caller has to size its buffers from info.size.
    EXPECT_EQ(info.size, 2056u);
    ASSERT_EQ(m_drive->GetTrackType(2, &info), 0);
    EXPECT_EQ(info.type, kTypeMode2);
    EXPECT_EQ(info.form, kForm2);
    EXPECT_EQ(info.size, 2332u);
    // Two data tracks of one type are 150 frames apart.
    int gap = 0;
    ASSERT_EQ(m_drive->GetTrackGap(1, &gap), 0);
    EXPECT_EQ(gap, 150);
}

TEST_P(Drive, ProbesMode2FormsOnceAndMeasuresPregapsByPlaying)
{
    // The logical starts are 0, 450, 750 and 1125. The TOC knows only starts, so track 3 is 1125 -
    // 750 = 375 frames long there, although 75 of those are track 4's index 0.
    m_disc.Insert(m_disc.MakeDisc({{"MODE2/2352", 300}, {"AUDIO", 300, 150}, {"AUDIO", 300}, {"AUDIO", 300, 75}}));
    Open();
    cdSectorInfo info {};
    ASSERT_EQ(m_drive->GetTrackType(1, &info), 0);
    EXPECT_EQ(info.type, kTypeMode2);
    EXPECT_EQ(info.form, kForm2);
    EXPECT_EQ(info.size, 2332u);
    // The count is taken after the first answer, so the number of reads that the probe itself
    // needs does not matter; only a further read would fail the check.
    const int reads = m_disc.Requests("87");
    ASSERT_EQ(m_drive->GetTrackType(1, &info), 0);
    EXPECT_EQ(info.size, 2332u);
    EXPECT_EQ(m_disc.Requests("87"), reads) << "a cached type reads nothing";

    int gap = 0;
    ASSERT_EQ(m_drive->GetTrackGap(1, &gap), 0);
    EXPECT_EQ(gap, 150);
    // Track 2 is followed by no pregap, track 3 by one second of index 0.
    int length = 0;
    ASSERT_EQ(m_drive->GetTrackPlayLength(2, &length), 0);
    EXPECT_EQ(length, m_drive->GetToc(0)->GetTrack(2)->m_length);
    ASSERT_EQ(m_drive->GetTrackPlayLength(3, &length), 0);
    // The play length ends where the next track's index 0 begins: 375 - 75 = 300 frames. The gap
    // of 75 checked further down is the same subtraction turned round.
    EXPECT_EQ(length, m_drive->GetToc(0)->GetTrack(3)->m_length - 75);
    // As with the sector type, only requests after the first measurement count.
    const int plays = m_disc.Requests("0E");
    ASSERT_EQ(m_drive->GetTrackPlayLength(3, &length), 0);
    EXPECT_EQ(m_disc.Requests("0E"), plays) << "a cached play length plays nothing";
    // An audio track's gap is what its play length leaves of it.
    ASSERT_EQ(m_drive->GetTrackGap(2, &gap), 0);
    EXPECT_EQ(gap, 0);
    ASSERT_EQ(m_drive->GetTrackGap(3, &gap), 0);
    EXPECT_EQ(gap, 75);
}

TEST_P(Drive, ExtractsWhatBchunkAndSoxMake)
{
    // By the TOC track 1 is 230 + 150 = 380 frames long. Extracting it by that length would run on
    // into track 2's pregap, so the measured play length is used instead.
    const std::string cue = m_disc.MakeDisc({{"AUDIO", 230}, {"AUDIO", 140, 150}});
    m_disc.Insert(cue);
    Open();
    auto split = RunJudge("cd " + Quote(HostPath(m_disc.Dir().Path())) + " && bchunk disc.bin disc.cue bchunk_");
    ASSERT_EQ(split.exitCode, 0) << split.output;
    // Track 2's pregap of 2 s is measured as 150 frames.
    int length = 0;
    ASSERT_EQ(m_drive->GetTrackPlayLength(1, &length), 0);
    EXPECT_EQ(length, 230);
    const int start = m_drive->GetToc(0)->GetTrack(1)->m_start;
    // The TOC and play length requests are cleared from the log, so that the count below covers
    // the extraction alone.
    m_disc.ClearLog();
    int reads = 0;
    const std::string cd = Extract(start, length, 0, 0, &reads);
    // 230 frames at ten sectors a read make 23 reads.
    EXPECT_EQ(reads, 23);
    EXPECT_EQ(m_disc.Requests("87"), 23) << "one request a block";
    // The strings are compared inside EXPECT_TRUE so that a mismatch prints the message and not
    // two dumps of 540,960 bytes.
    EXPECT_TRUE(cd == testkit::ReadFile(m_disc.Dir().File("bchunk_01.cdr"))) << "format 0 differs from bchunk";
    // Sox starts from the bytes just extracted, so a difference further down can come only from
    // the conversion and not from the reading.
    const std::string source = m_disc.Dir().Write("track1.raw", cd);

    // Every other format against sox from the same samples, within one step of its resolution.
    struct Case {
        // In each group of four formats the order is 16-bit stereo, 8-bit stereo, 16-bit mono,
        // 8-bit mono; the groups run at 44,100, 22,050 and 11,025 Hz. For the mono formats channel
        // 0 is the mean of both sides, 1 the left and 2 the right.
        int format, channel;
        const char* sox;
    } cases[] = {
        {1, 0, "-e unsigned -b 8 -c 2 $OUT"},
        {2, 0, "-e signed -b 16 -c 1 $OUT remix 1v0.5,2v0.5"},
        {2, 1, "-e signed -b 16 -c 1 $OUT remix 1"},
        {3, 2, "-e unsigned -b 8 -c 1 $OUT remix 2"},
        {4, 0, "-e signed -b 16 -c 2 -r 22050 $OUT downsample 2"},
        {5, 0, "-e unsigned -b 8 -c 2 -r 22050 $OUT downsample 2"},
        {6, 2, "-e signed -b 16 -c 1 -r 22050 $OUT remix 2 downsample 2"},
        {7, 0, "-e unsigned -b 8 -c 1 -r 22050 $OUT remix 1v0.5,2v0.5 downsample 2"},
        {8, 0, "-e signed -b 16 -c 2 -r 11025 $OUT downsample 4"},
        {9, 0, "-e unsigned -b 8 -c 2 -r 11025 $OUT downsample 4"},
        {10, 1, "-e signed -b 16 -c 1 -r 11025 $OUT remix 1 downsample 4"},
        {11, 0, "-e unsigned -b 8 -c 1 -r 11025 $OUT remix 1v0.5,2v0.5 downsample 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("format " + std::to_string(c.format) + " channel " + std::to_string(c.channel));
        const std::string ours = Extract(start, length, c.format, c.channel, &reads);
        const std::string out = m_disc.Dir().File("sox" + std::to_string(c.format) + ".raw");
        std::string args = c.sox;
        // Sox reads options before a file name as that file's format and words after it as
        // effects, so the output name has to go in the middle of the arguments.
        args.replace(args.find("$OUT"), 4, "-t raw " + Quote(HostPath(out)));
        // The -D option turns dithering off; its noise would otherwise make the samples differ
        // from ours.
        auto made = RunJudge("sox -D -t raw -r 44100 -e signed -b 16 -c 2 " + Quote(HostPath(source)) + " " + args);
        ASSERT_EQ(made.exitCode, 0) << made.output;
        const std::string theirs = testkit::ReadFile(out);
        // The loop reads both strings at the same index, so unequal sizes must end the test first.
        ASSERT_EQ(ours.size(), theirs.size());
        // The even formats are the 16-bit ones, whose samples take two bytes each.
        const bool wide = c.format % 4 == 0 || c.format % 4 == 2;
        int worst = 0;
        for (size_t i = 0; i < ours.size(); i += wide ? 2 : 1) {
            // Samples are little-endian. The cast to int16_t brings the sign back: the bytes FE FF
            // make 0xFFFE, which becomes -2. 8-bit samples are unsigned and need no such step.
            const int a = wide ? int16_t(uint8_t(ours[i]) | uint8_t(ours[i + 1]) << 8) : uint8_t(ours[i]);
            const int b = wide ? int16_t(uint8_t(theirs[i]) | uint8_t(theirs[i + 1]) << 8) : uint8_t(theirs[i]);
            worst = std::max(worst, std::abs(a - b));
        }
        // Our conversion truncates, so a converter that rounds can arrive at the neighbouring
        // value; more than one step would be a real difference.
        EXPECT_LE(worst, 1);
    }

    // 25 frames of 8-bit mono: 14,700 bytes in reads of 10, 10 and 5 sectors.
    int outputBytes = 0, readCount = 0, bufferBytes = 0;
    // Format 3 makes 2352 / 4 = 588 bytes of a sector, so 25 sectors give 14,700 bytes, while the
    // buffer is still sized for ten raw sectors.
    ASSERT_EQ(m_drive->BeginAudioRead(start, 25, &outputBytes, &readCount, &bufferBytes, 3, 0), 0);
    EXPECT_EQ(outputBytes, 14700);
    EXPECT_EQ(readCount, 3);
    EXPECT_EQ(bufferBytes, 23520);
    std::vector<uint8_t> buffer(23520);
    for (int expect : {5880, 5880, 2940}) {
        int bytes = 0;
        ASSERT_EQ(m_drive->ReadAudioBlock(&bytes, buffer.data()), 0);
        EXPECT_EQ(bytes, expect);
    }
}

TEST_P(Drive, ReportsAnEmptyTrayBadSectorsAChangedDiscAndShortReplies)
{
    m_disc.Insert(m_disc.MakeDisc({{"MODE1/2352", 400}, {"AUDIO", 300}}));
    Open();
    EXPECT_EQ(m_drive->m_state, kCdTocRead);
    uint16_t status = 0;
    int audio = -1;
    ASSERT_EQ(m_drive->GetMediaStatus(&status, &audio), 0);
    EXPECT_EQ(status, kMediaPresent);
    EXPECT_EQ(audio, kAudioStopped);

    std::vector<uint8_t> buffer(10 * 2352, 0xEE);
    m_disc.Setting("BadSectors", "100-104");
    // The read covers blocks 95 to 104 and the bad ones start at 100. One bad block fails the
    // whole request. The same call succeeds once the setting is cleared, so the setting alone
    // caused the error.
    EXPECT_EQ(m_drive->ReadDataSectors(95, 10, buffer.data()), 0x8004);
    m_disc.Setting("BadSectors", "");
    EXPECT_EQ(m_drive->ReadDataSectors(95, 10, buffer.data()), 0);

    m_disc.Setting("Tray", "Open");
    // An open tray is an answer and not an error: the call returns 0 and reports no media. It also
    // drops the TOC state, so a stale track list does not pass for a current one.
    ASSERT_EQ(m_drive->GetMediaStatus(&status, &audio), 0);
    EXPECT_EQ(status, kMediaNone);
    EXPECT_EQ(m_drive->m_state, kCdNoToc);
    EXPECT_EQ(m_drive->ReadToc(), 0x8002);

    // The disc command, another process, puts a disc in while this one holds the drive.
    char exe[MAX_PATH];
    // The function returns the length of the path it wrote. Arguments are evaluated before the
    // string is constructed, so the constructor copies a buffer that is already filled.
    std::string folder(exe, GetModuleFileNameA(nullptr, exe, sizeof exe));
    folder = folder.substr(0, folder.find_last_of('\\'));
    const std::string command = folder + "\\..\\bin\\optidisc.exe";
    // The name differs from the default "disc", so the files of the image already in the drive are
    // not overwritten. Three tracks against the earlier two tell the discs apart.
    const std::string other = m_disc.MakeDisc({{"AUDIO", 300}, {"AUDIO", 300}, {"AUDIO", 300}}, "other");
    auto loaded = RunJudge(
        "wine " + Quote(HostPath(command)) + " M: " + Quote(other) + " " + Quote(HostPath(m_disc.Dir().File("files"))),
        120);
    ASSERT_EQ(loaded.exitCode, 0) << loaded.output;
    EXPECT_NE(loaded.output.find("3 tracks"), std::string::npos) << loaded.output;
    // The next status and TOC describe the new disc.
    ASSERT_EQ(m_drive->GetMediaStatus(&status, &audio), 0);
    EXPECT_EQ(status, kMediaPresent);
    ASSERT_EQ(m_drive->ReadToc(), 0);
    EXPECT_EQ(m_drive->GetToc(0)->m_nTracks, 3);

    // A reply one byte short is a failure, whatever status it carries; nothing is handed out.
    m_disc.Setting("ShortReply", "1");
    // The nines are marks: a failed request must leave the caller's variables as they were.
    uint8_t adapter = 9, target = 9, lun = 9;
    EXPECT_EQ(m_drive->GetScsiAddress(&adapter, &target, &lun), 0x800C);
    EXPECT_EQ(adapter, 9);
    EXPECT_NE(m_drive->ReadToc(), 0);
    m_disc.Setting("ShortReply", "");
    m_disc.Setting("ScsiAddress", "0,5,1");
    ASSERT_EQ(m_drive->GetScsiAddress(&adapter, &target, &lun), 0);
    EXPECT_EQ(target, 5);
    EXPECT_EQ(lun, 1);
}

TEST_P(Drive, PlaysReportsIndexZeroAndLocksOnlyAgainstEject)
{
    // Track 2 starts at 150 + 600 + 150 = 900 and its index 0 covers frames 750 to 899, so playing
    // begins at frame 800.
    m_disc.Insert(m_disc.MakeDisc({{"AUDIO", 600}, {"AUDIO", 600, 150}}));
    Open();
    const toc_cl& toc = *m_drive->GetToc(0);
    const int pregap = toc.GetTrack(2)->m_start - 100; // inside track 2's index 0
    ASSERT_EQ(m_drive->PlayAudio(pregap, 500), 0);
    uint8_t track = 0, index = 9;
    int position = 0;
    ASSERT_EQ(m_drive->GetPlayPositionAndIndex(&track, &index, &position, FALSE), 0);
    EXPECT_EQ(track, 2);
    EXPECT_EQ(index, 0);
    // The position is checked only from below, since playback may move on between the two calls.
    EXPECT_GE(position, pregap);
    // Here index 0 belongs to the track before it, and TRUE asks for a position relative to that
    // track's start: at least 800 - 150 = 650.
    ASSERT_EQ(m_drive->GetPlayPosition(&track, &position, TRUE), 0);
    EXPECT_EQ(track, 1);
    EXPECT_GE(position, pregap - toc.GetTrack(1)->m_start);
    uint16_t status = 0;
    int audio = 0;
    m_drive->GetMediaStatus(&status, &audio);
    EXPECT_EQ(audio, kAudioPlaying);
    ASSERT_EQ(m_drive->PauseAudio(), 0);
    m_drive->GetMediaStatus(&status, &audio);
    EXPECT_EQ(audio, kAudioPaused);
    ASSERT_EQ(m_drive->ResumeAudio(), 0);
    ASSERT_EQ(m_drive->StopAudio(), 0);
    m_drive->GetMediaStatus(&status, &audio);
    EXPECT_EQ(audio, kAudioStopped);
    // Playing tracks that the disc does not have is refused.
    EXPECT_EQ(m_drive->PlayTracks(3, 0, 0), -1);

    // The lock holds the tray but not the data: a read still works while eject is refused. Eject
    // succeeds only after the unlock, so the order of these calls is the test.
    ASSERT_EQ(m_drive->LockDrive(TRUE), 0);
    std::vector<uint8_t> sector(2352);
    EXPECT_EQ(m_drive->ReadRawSectors(0, 1, sector.data()), 0);
    EXPECT_NE(m_drive->EjectDisc(), 0);
    ASSERT_EQ(m_drive->LockDrive(FALSE), 0);
    EXPECT_EQ(m_drive->EjectDisc(), 0);
    m_drive->GetMediaStatus(&status, &audio);
    EXPECT_EQ(status, kMediaNone);
}

TEST_P(Drive, ReadsSessionsOfACdExtraDisc)
{
    m_disc.Insert(m_disc.MakeDisc({{"AUDIO", 300}, {"AUDIO", 300}, {"MODE1/2352", 400, 0, 2}}));
    // Open is not used here because it reads the TOC through ReadToc; this test has
    // ReadMultiSessionToc build it.
    const int n = DiscFixture::DriveNumber(*m_drive);
    ASSERT_EQ(m_drive->SelectDrive(uint16_t(n)), 0);
    EXPECT_EQ(m_drive->CanReadMultiSession(), 1);
    cdSessionInfo first {};
    ASSERT_EQ(m_drive->GetSessionInfo(1, &first), 0);
    EXPECT_EQ(first.firstSession, 1);
    EXPECT_EQ(first.lastSession, 2);
    EXPECT_EQ(first.lastTrack, 2u);
    // Session 1 holds two tracks of 300 frames, so its lead-out is at absolute frame 750.
    EXPECT_EQ(first.leadOut, 150u + 600);
    cdSessionInfo none {};
    EXPECT_EQ(m_drive->GetSessionInfo(3, &none), -1);
    ASSERT_EQ(m_drive->ReadMultiSessionToc(), 0);
    const toc_cl& toc = *m_drive->GetToc(0);
    ASSERT_EQ(toc.m_nTracks, 3);
    // The second session's track starts 11,400 frames after the first session's lead-out, at
    // 12,150.
    EXPECT_EQ(toc.GetTrack(3)->m_start, 750 + 11400);
    EXPECT_EQ(toc.GetTrack(3)->m_length, 400 - 150);
    // Between the sessions the disc reads as zeros.
    std::vector<uint8_t> sector(2352, 0xEE);
    // Absolute frame 850 lies 100 frames past the first session's lead-out; less 150 it is logical
    // sector 700. The buffer was filled with 0xEE, so the zeros must come from the read.
    ASSERT_EQ(m_drive->ReadRawSectors(750 + 100 - 150, 1, sector.data()), 0);
    EXPECT_EQ(std::count(sector.begin(), sector.end(), 0), 2352);
}

TEST_P(Drive, ListsSelectsAndReleasesDrives)
{
    m_disc.Insert(m_disc.MakeDisc({{"AUDIO", 300}}));
    const int count = m_drive->GetDriveCount();
    ASSERT_GE(count, 1);
    // Number 0 is answered as the first drive. Numbers past the end give letter 0, and selecting
    // one fails and leaves no drive selected.
    EXPECT_EQ(m_drive->GetDriveLetter(0), m_drive->GetDriveLetter(1));
    EXPECT_EQ(m_drive->GetDriveLetter(uint16_t(count + 1)), 0);
    EXPECT_EQ(m_drive->SelectDrive(uint16_t(count + 1)), -1);
    EXPECT_EQ(m_drive->m_state, kCdNoDrive);
    EXPECT_FALSE(m_drive->IsDriverDrive());
    Open();
    EXPECT_EQ(m_drive->CanReadAudio(), 1);
    EXPECT_EQ(m_drive->CanReadMode2(), 1);
    uint16_t caps = 0;
    ASSERT_EQ(m_drive->GetCapabilities(&caps), 0);
    EXPECT_EQ(caps, kCapEject | kCapReadRaw | kCapPlayAudio | kCapChannelControl);
    EXPECT_EQ(m_drive->ReleaseDrive(), 0);
    EXPECT_EQ(m_drive->m_state, kCdNoDrive);
    EXPECT_EQ(m_drive->GetToc(0), nullptr);
    // Releasing when no drive is selected is not an error, so callers need not keep track of it.
    EXPECT_EQ(m_drive->ReleaseDrive(), 0);
}

// The lambda replaces the numeric suffix of each test's name with the name of its form.
INSTANTIATE_TEST_SUITE_P(Forms, Drive, testing::Values(0, 1),
    [](const testing::TestParamInfo<int>& info) { return info.param == 0 ? "Win95" : "NT"; });

TEST(NtDevices, ServeTheLettersTheyClaimAndKeepChannelPairsApart)
{
    DiscFixture disc;
    disc.Insert(disc.MakeDisc({{"AUDIO", 300}}));
    disc.Setting("ScsiAddress", "1,2,0"); // drive M: belongs to the second device
    cWinNTcd drive;
    EXPECT_EQ(drive.m_deviceCount, 2) << "OPTIDEV2 is missing, and nothing after it is tried";
    // The first object is still alive here. The refusal shows in IsAvailable and not as an
    // exception from the constructor.
    cWinNTcd second;
    EXPECT_FALSE(second.IsAvailable()) << "one NT drive object at a time";
    const int n = DiscFixture::DriveNumber(drive);
    ASSERT_EQ(drive.SelectDrive(uint16_t(n)), 0);
    EXPECT_TRUE(drive.IsDriverDrive());
    ASSERT_EQ(drive.ReadToc(), 0);
    uint8_t adapter = 0, target = 0, lun = 9;
    ASSERT_EQ(drive.GetScsiAddress(&adapter, &target, &lun), 0);
    EXPECT_EQ(adapter, 1);
    EXPECT_EQ(target, 2);
    EXPECT_EQ(lun, 0);

    // Channel 1 off leaves channel 2 as it was, whatever order each request keeps its pairs in.
    ASSERT_EQ(drive.SetChannelVolume(0, 255), 0);
    ASSERT_EQ(drive.SetChannelOn(1, FALSE), 0);
    uint8_t input0 = 0, volume0 = 0, input1 = 0, volume1 = 0;
    ASSERT_EQ(drive.DrvGetChannelInfo(&input0, &volume0, &input1, &volume1), 0);
    EXPECT_EQ(volume0, 0);
    EXPECT_EQ(volume1, 255);
    EXPECT_EQ(input0, 0);
    EXPECT_EQ(input1, 1);
    drive.SetChannelOn(0, TRUE);
    drive.ReleaseDrive();
}
