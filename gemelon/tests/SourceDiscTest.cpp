// The source-disc checks against real images in drive M: through the drive stand-in: refusals in
// their order, the speed test's reads and cache, and switching readers.
#include "DiscView.h"
#include "optidrv/Tray.h"
#include "res/Ids.h"
#include "testkit/HostPath.h"
#include "testkit/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using cdtest::DiscFixture;
using cdtest::TrackSpec;

namespace {

// A cue sheet of one audio track of `frames` zero frames whose BIN is sparse, for discs too large
// to write out.
std::string SparseDisc(const DiscFixture& disc, int frames)
{
    // The frame count goes into the name, so the discs of 333,002 and 333,001 frames get files of
    // their own.
    const std::string name = "big" + std::to_string(frames);
    const std::string bin = disc.Dir().Write(name + ".bin", "");
    // Growing the empty file sets its size without writing the data: 333,002 frames come to
    // 783,220,704 bytes. The cast widens the product before the multiplication, so it is not held
    // to the range of int.
    std::filesystem::resize_file(testkit::HostPath(bin), uint64_t(frames) * 2352);
    return disc.Dir().Write(
        name + ".cue", "FILE \"" + name + ".bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
}

// Logical block addresses of the speed test's reads (10 sectors each) in the log, in order.
std::vector<long> ReadAddresses(const DiscFixture& disc)
{
    std::vector<long> lbas;
    std::ifstream in(disc.Dir().File("requests.log"));
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find(" lba ");
        // Requests to other drives, other commands and reads of another length are passed over.
        // The space after "count 10" keeps a count of 100 out, and the 5 skipped below is the
        // length of " lba ".
        if (line.rfind("M: 87 ", 0) == 0 && at != std::string::npos && line.find(" count 10 ") != std::string::npos)
            lbas.push_back(std::stol(line.substr(at + 5)));
    }
    return lbas;
}

// The speed cache is reached through static functions by drive letter and outlasts a SourceDisc,
// so it is emptied before and after each test. Otherwise a speed stored by one test would spare
// the next one its measurement.
struct DiscTest : ::testing::Test {
    void SetUp() override { SourceDisc::ForgetSpeeds(cdtest::kLetter); }
    void TearDown() override { SourceDisc::ForgetSpeeds(cdtest::kLetter); }
    // Inserts, polls and evaluates; the refusal of Next with `name`.
    UINT Refusal(const std::string& image, const std::function<void()>& before, const std::string& name)
    {
        disc.Insert(image);
        // Runs after the disc is in and before the player opens, so a tray opened or a speed
        // stored here is in force for the first poll.
        before();
        auto player = OpenPlayer(disc, view.messages);
        SourceDisc source(*player, view);
        // Stays 0 when the poll finds no disc, and CheckForNext must then still come up with the
        // refusal.
        int evaluated = 0;
        if (player->PollMedia(FALSE))
            evaluated = source.EvaluateSpeed();
        // Kept in a member because the player and its track list are gone once this returns.
        total = 0;
        for (int i = 0; i < player->GetTrackList().GetSize(); ++i)
            total += player->GetTrackList().GetTrackLength(i);
        return source.CheckForNext(evaluated, name.c_str());
    }
    DiscFixture disc;
    RecordingView view;
    int total = 0; // the track lengths of the last disc refused or passed
};

TEST_F(DiscTest, DiscsThatCannotBeCopiedAreRefusedInOrder)
{
    // Speeds cached for M: keep the large discs from being measured.
    struct Row {
        const char* what;
        // A function, so that a disc is made when its row comes up and not while the table is
        // built.
        std::function<std::string()> image;
        std::function<void()> before;
        const char* name;
        // The messages in the order they appear, those of the evaluation before that of Next. The
        // last is also the value CheckForNext must return; an empty list stands for a pass and 0.
        std::vector<UINT> shown;
    };
    // A disc with two faults shows which check comes first: the one of 333,001 frames has no name
    // either, and is refused for its size.
    const std::vector<Row> rows = {
        {"no disc",
            [&] {
                return disc.MakeDisc({{"AUDIO", 400}}, "row1");
            },
            [&] { disc.Setting("Tray", "Open"); }, "x", {IDS_NO_DISC}},
        {"a read that fails ten times",
            [&] {
                // No speed is stored for this row, so the disc is really read. The test goes in
                // steps of 10 blocks from 0, and its read at 100 meets the bad sectors. The
                // message comes twice, once from the evaluation and once from Next.
                return disc.MakeDisc({{"AUDIO", 1000}}, "row2");
            },
            [&] { disc.Setting("BadSectors", "100-104"); }, "x", {IDS_TRACK_UNREADABLE, IDS_TRACK_UNREADABLE}},
        // The lead-out frame is no track's: these discs hold one frame more than their tracks.
        {"tracks of 333,001 frames", [&] { return SparseDisc(disc, 333002); },
            [] { SourceDisc::StoreSpeed(cdtest::kLetter, kTypeAudio, 600); }, "", {IDS_TOO_LARGE}},
        {"tracks of 333,000 frames", [&] { return SparseDisc(disc, 333001); },
            [] { SourceDisc::StoreSpeed(cdtest::kLetter, kTypeAudio, 600); }, "x", {}},
        {"CD EXTRA",
            [&] {
                return disc.MakeDisc({{"AUDIO", 400}, {"MODE1/2352", 400, 0, 2}}, "row3");
            },
            [] {
                // Both kinds on the disc need a cached speed; with the audio one alone the data
                // track would still be measured.
                SourceDisc::StoreSpeed(cdtest::kLetter, kTypeAudio, 600);
                SourceDisc::StoreSpeed(cdtest::kLetter, kTypeMode1, 600);
            },
            "x", {IDS_CD_EXTRA}},
        {"a track of 299 frames",
            [&] {
                // 299 is the longest length refused, and the next row's 300 the shortest that
                // passes. At 75 frames a second the limit is 4 seconds.
                return disc.MakeDisc({{"AUDIO", 299}, {"AUDIO", 400}}, "row4");
            },
            [] { SourceDisc::StoreSpeed(cdtest::kLetter, kTypeAudio, 600); }, "x", {IDS_SHORT_TRACK}},
        {"a track of 300 frames, no name",
            [&] {
                return disc.MakeDisc({{"AUDIO", 300}, {"AUDIO", 400}}, "row5");
            },
            [] { SourceDisc::StoreSpeed(cdtest::kLetter, kTypeAudio, 600); }, "", {IDS_NEED_DISC_NAME}},
        {"a cached unreadable kind",
            [&] {
                // The disc itself is good: the stored kUnreadable alone brings the refusal, with
                // the same two messages as a read that fails.
                return disc.MakeDisc({{"AUDIO", 400}}, "row6");
            },
            [] { SourceDisc::StoreSpeed(cdtest::kLetter, kTypeAudio, kUnreadable); }, "x",
            {IDS_TRACK_UNREADABLE, IDS_TRACK_UNREADABLE}},
    };
    for (const Row& row : rows) {
        // What the row before left behind goes first, since the row's own settings are made later,
        // inside Refusal.
        SourceDisc::ForgetSpeeds(cdtest::kLetter);
        disc.Setting("BadSectors", "");
        view = RecordingView();
        const UINT refusal = Refusal(row.image(), row.before, row.name);
        EXPECT_EQ(view.messages.Ids(), row.shown) << row.what;
        EXPECT_EQ(refusal, row.shown.empty() ? 0u : row.shown.back()) << row.what;
        // The rows are picked by their text, so a change of wording there must be followed here.
        // The sum shows that the discs lie on either side of the limit: 333,002 frames in the file
        // give 333,001 in tracks.
        if (std::string(row.what).find("333,00") != std::string::npos) {
            EXPECT_EQ(total, std::string(row.what).find("333,001") != std::string::npos ? 333001 : 333000);
        }
        // Closes the tray the first row opened; the discs of later rows could not be read
        // otherwise.
        disc.Setting("Tray", "");
    }
}

TEST_F(DiscTest, ATrackWhoseTypeCannotBeToldStopsTheEvaluation)
{
    disc.Insert(disc.MakeDisc({{"MODE1/2352", 400}}));
    auto player = OpenPlayer(disc, view.messages);
    // The disc is polled while the drive still answers in full, so the track list is there and it
    // is the look at the track's type that fails.
    ASSERT_TRUE(player->PollMedia(FALSE));
    SourceDisc source(*player, view);
    disc.Setting("ShortReply", "1");
    EXPECT_EQ(source.EvaluateSpeed(), 0);
    disc.Setting("ShortReply", "");
    EXPECT_EQ(view.messages.Ids(), std::vector<UINT> {IDS_TRACK_TYPE_UNKNOWN});
    EXPECT_EQ(view.speedLine, "Disc cannot be read.");
    // An evaluation of 0 is also what a missing disc gives, but here a disc is present, so the
    // refusal is IDS_TRACK_UNREADABLE and not IDS_NO_DISC.
    EXPECT_EQ(source.CheckForNext(0, "x"), UINT(IDS_TRACK_UNREADABLE));
}

TEST_F(DiscTest, TheSpeedTestReadsFromTheTrackStartAndCachesOnlyFullTests)
{
    // Far longer than the 7,000 blocks a full test reads, so the end of the track does not shorten
    // it.
    disc.Insert(disc.MakeDisc({{"AUDIO", 40000}}));
    auto player = OpenPlayer(disc, view.messages);
    ASSERT_TRUE(player->PollMedia(FALSE));
    SourceDisc source(*player, view);
    // Drops the requests made by opening and polling, which leaves the evaluation's own to be
    // counted.
    disc.ClearLog();
    const int speed = source.EvaluateSpeed();
    EXPECT_GT(speed, 0);
    std::vector<long> lbas = ReadAddresses(disc);
    ASSERT_EQ(lbas.size(), 700u) << "one warm-up read and 699 timed reads";
    EXPECT_EQ(lbas.front(), 0) << "the track's first block";
    // 700 reads of 10 blocks, one after the other from 0, start their last at 699 * 10 = 6990.
    EXPECT_EQ(lbas.back(), 6990);
    // The progress range counts the timed reads and leaves out the warm-up.
    EXPECT_EQ(view.range, 699);
    EXPECT_EQ(view.ended, 1);
    // Whatever the test locked it has released again.
    EXPECT_EQ(player->GetLockCount(), 0);
    EXPECT_EQ(SourceDisc::GetCachedSpeed(cdtest::kLetter, kTypeAudio), DWORD(speed));
    std::ostringstream line;
    // Whole-number division: 320 blocks per second would read as 4X.
    line << "Maximum Read Speed: " << speed / 75 << "X  (" << speed << " blocks per second)";
    EXPECT_EQ(view.speedLine, line.str());
    EXPECT_EQ(view.mediaLine, "Required Blank Media:  63 minute or 74 minute CD");

    // Cached: the next evaluation reads nothing.
    disc.ClearLog();
    EXPECT_EQ(source.EvaluateSpeed(), speed);
    EXPECT_TRUE(ReadAddresses(disc).empty());

    // A short Mode 1 track is measured over what it holds and not cached; its test keeps 230
    // blocks from the next track's start (the length counts the pregap).
    disc.Insert(disc.MakeDisc({{"MODE1/2352", 5000}, {"AUDIO", 400, 150}}, "short"));
    // With the audio kind cached, the reads in the log are those of the Mode 1 track alone.
    SourceDisc::StoreSpeed(cdtest::kLetter, kTypeAudio, 600);
    ASSERT_TRUE(player->PollMedia(FALSE));
    disc.ClearLog();
    EXPECT_GT(source.EvaluateSpeed(), 0);
    lbas = ReadAddresses(disc);
    const int length = player->GetTrackList().GetTrackLength(0);
    EXPECT_EQ(length, 5150);
    // 5000 frames and the pregap of 150 make 5150; less 230 that leaves 4920 blocks, or 492 reads,
    // the last at 4910.
    ASSERT_EQ(lbas.size(), 492u);
    EXPECT_EQ(lbas.front(), 0);
    EXPECT_EQ(lbas.back() + 10, length - 230);
    // 0 means nothing is stored, so a later Mode 1 disc is measured afresh.
    EXPECT_EQ(SourceDisc::GetCachedSpeed(cdtest::kLetter, kTypeMode1), 0u);
}

TEST_F(DiscTest, AnUnreadableDiscClearsTheLinesOfTheDiscBefore)
{
    SourceDisc::StoreSpeed(cdtest::kLetter, kTypeAudio, 600);
    disc.Insert(disc.MakeDisc({{"AUDIO", 400}}));
    auto player = OpenPlayer(disc, view.messages);
    ASSERT_TRUE(player->PollMedia(FALSE));
    SourceDisc source(*player, view);
    EXPECT_EQ(source.EvaluateSpeed(), 600);
    EXPECT_FALSE(view.mediaLine.empty());
    // Replaces the stored 600, so the same disc now evaluates to 60 without a new poll. That is
    // under the 75 blocks per second of 1X, and the media line filled by the first evaluation has
    // to be emptied.
    SourceDisc::StoreSpeed(cdtest::kLetter, kTypeAudio, 60);
    EXPECT_EQ(source.EvaluateSpeed(), 60);
    EXPECT_EQ(view.speedLine, "Maximum Read Speed:  below 1X  (60 blocks per second)");
    EXPECT_EQ(view.mediaLine, "");
}

TEST_F(DiscTest, SwitchingReadersDropsTheOldDiscAtOnce)
{
    ASSERT_TRUE(kOtherReaderDefined) << "drive N: could not be made a CD-ROM drive";
    // Three tracks here against the one on drive N: let the size of the list tell whose disc it
    // holds.
    disc.Insert(disc.MakeDisc({{"AUDIO", 400}, {"AUDIO", 400}, {"AUDIO", 400}}));
    auto player = OpenPlayer(disc, view.messages);
    ASSERT_TRUE(player->PollMedia(TRUE));
    ASSERT_EQ(player->GetTrackList().GetSize(), 3);

    optidrv::SetDriveSetting('N', "ShortReply", "1");
    // The switch reports failure, yet N: is now the current reader: the poll below reads its disc
    // without another selection. The tracks of M: must not linger meanwhile.
    EXPECT_FALSE(player->SelectDriveByLetter('N'));
    EXPECT_EQ(player->GetTrackList().GetSize(), 0);
    optidrv::SetDriveSetting('N', "ShortReply", "");
    EXPECT_TRUE(player->PollMedia(TRUE));
    ASSERT_EQ(player->GetTrackList().GetSize(), 1);
    EXPECT_EQ(player->GetTrackList().GetTrackStart(0), 150);
    // The letter is taken in either case, and the selection itself reads the disc, with no poll in
    // between.
    EXPECT_TRUE(player->SelectDriveByLetter('m'));
    EXPECT_EQ(player->GetTrackList().GetSize(), 3);
    EXPECT_TRUE(player->SelectDriveByLetter('M')) << "the current reader: nothing to do";

    // PollMedia(TRUE) reads a disc once; a removed disc empties the list.
    disc.ClearLog();
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(player->PollMedia(TRUE));
    EXPECT_EQ(disc.Requests("0B"), 0) << "no table of contents read again";
    disc.Setting("Tray", "Open");
    EXPECT_FALSE(player->PollMedia(TRUE));
    EXPECT_EQ(player->GetTrackList().GetSize(), 0);
    disc.Setting("Tray", "");
}

TEST_F(DiscTest, LocksAreCounted)
{
    disc.Insert(disc.MakeDisc({{"AUDIO", 400}}));
    auto player = OpenPlayer(disc, view.messages);
    disc.ClearLog();
    player->Lock(0);
    EXPECT_EQ(player->GetLockCount(), 0);
    EXPECT_EQ(disc.Requests("8E"), 0) << "no unlock without a lock";
    player->Lock(1);
    player->Lock(1);
    player->Lock(0);
    EXPECT_EQ(player->GetLockCount(), 1);
    // One request for each of the three calls since the first check, including the release that
    // only takes the count from 2 to 1.
    EXPECT_EQ(disc.Requests("8E"), 3);
    player->Lock(0);
    EXPECT_EQ(player->GetLockCount(), 0);
}

} // namespace
