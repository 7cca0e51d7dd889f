// Disc layouts from cue sheets and ISO images: where tracks and sessions lie, what sectors read,
// and how faulty sheets and short images are refused.
#include "DiscLayout.h"

#include "optidrv/Requests.h"
#include "testkit/HostPath.h"
#include "testkit/Judge.h"
#include "testkit/SameBytes.h"
#include "testkit/TempDir.h"

#include <gtest/gtest.h>

#include <random>

using namespace optidrv;
using testkit::SameBytes;
using testkit::TempDir;

namespace {

// n raw sectors whose bytes tell their sector number and offset apart.
std::string Sectors(uint32_t first, uint32_t n, uint32_t size = 2352)
{
    std::string s(size_t(n) * size, '\0');
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = char((first + i / size) * 7 + i % size);
    return s;
}

} // namespace

TEST(CueSheet, PlacesTracksPregapsAndSessions)
{
    TempDir dir;
    dir.Write("data.bin", Sectors(0, 300));
    dir.Write("audio.bin", Sectors(300, 450 + 600));
    dir.Write("extra.bin", Sectors(2000, 400, 2048));
    std::string cue = dir.Write("disc.cue",
        "REM SESSION 01\r\n"
        "FILE \"data.bin\" BINARY\r\n"
        "  TRACK 01 MODE1/2352\r\n"
        "    INDEX 01 00:00:00\r\n"
        "FILE \"audio.bin\" BINARY\r\n"
        "  TRACK 02 AUDIO\r\n"
        "    PREGAP 00:02:00\r\n"
        "    INDEX 01 00:00:00\r\n"
        "  TRACK 03 AUDIO\r\n"
        "    INDEX 00 00:06:00\r\n"
        "    INDEX 01 00:08:00\r\n"
        "REM SESSION 02\r\n"
        "FILE \"extra.bin\" BINARY\r\n"
        "  TRACK 04 MODE1/2048\r\n"
        "    INDEX 01 00:00:00\r\n");
    DiscLayout d;
    std::string error;
    ASSERT_TRUE(DiscLayout::FromCueSheet(cue, &d, &error)) << error;
    ASSERT_EQ(d.Tracks().size(), 4u);
    struct Expect {
        uint32_t pregapStart, start, end;
        int session;
    } expect[] = {{150, 150, 450, 1}, {450, 600, 1050, 1}, {1050, 1200, 1650, 1}, {12900, 13050, 13450, 2}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(d.Tracks()[i].pregapStart, expect[i].pregapStart);
        EXPECT_EQ(d.Tracks()[i].start, expect[i].start);
        EXPECT_EQ(d.Tracks()[i].end, expect[i].end);
        EXPECT_EQ(d.Tracks()[i].session, expect[i].session);
    }
    ASSERT_EQ(d.Sessions().size(), 2u);
    EXPECT_EQ(d.Sessions()[0].lastTrack, 3);
    EXPECT_EQ(d.Sessions()[0].leadOut, 1650u);
    EXPECT_EQ(d.LeadOut(), 13450u);

    std::vector<uint8_t> buf(2352 * 4);
    // Raw reads give the stored sectors; the PREGAP reads silence, the session gap zeros.
    ASSERT_EQ(d.Read(1050, 2, true, buf.data()), DiscLayout::ReadResult::Ok);
    EXPECT_TRUE(SameBytes(std::string(buf.begin(), buf.begin() + 2352 * 2), Sectors(300 + 450, 2)));
    ASSERT_EQ(d.Read(449, 2, true, buf.data()), DiscLayout::ReadResult::Ok);
    EXPECT_TRUE(SameBytes(std::string(buf.begin(), buf.begin() + 2352), Sectors(299, 1)));
    EXPECT_EQ(std::string(buf.begin() + 2352, buf.begin() + 4704), std::string(2352, '\0'));
    ASSERT_EQ(d.Read(5000, 1, true, buf.data()), DiscLayout::ReadResult::Ok);
    EXPECT_EQ(std::string(buf.begin(), buf.begin() + 2352), std::string(2352, '\0'));
    // A cooked read of the raw Mode 1 track gives the 2048 bytes after the header.
    ASSERT_EQ(d.Read(151, 1, false, buf.data()), DiscLayout::ReadResult::Ok);
    EXPECT_TRUE(SameBytes(std::string(buf.begin(), buf.begin() + 2048), Sectors(1, 1).substr(16, 2048)));
    // The 2048-byte track gets sync and header made up for raw reads.
    ASSERT_EQ(d.Read(13200, 1, true, buf.data()), DiscLayout::ReadResult::Ok);
    const uint8_t header[16] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0x02, 0x56, 0x00, 1};
    EXPECT_TRUE(SameBytes(std::string(buf.begin(), buf.begin() + 16), std::string(header, header + 16)));
    EXPECT_TRUE(SameBytes(std::string(buf.begin() + 16, buf.begin() + 2064), Sectors(2150, 1, 2048)));
    EXPECT_EQ(d.Read(600, 1, false, buf.data()), DiscLayout::ReadResult::NotData);
    EXPECT_EQ(d.Read(13599, 2, true, buf.data()), DiscLayout::ReadResult::OutOfRange);
}

TEST(CueSheet, RefusesFaultySheetsAndShortImages)
{
    TempDir dir;
    dir.Write("a.bin", Sectors(0, 100));
    dir.Write("odd.bin", Sectors(0, 100) + "xyz");
    struct Case {
        const char* sheet;
        const char* message;
    } cases[] = {
        {"TRACK 01 AUDIO\n", "line 1: TRACK before any FILE"},
        {"FILE \"a.bin\" BINARY\nINDEX 01 00:00:00\n", "line 2: INDEX before any TRACK"},
        {"FILE \"a.bin\" WAVE\n", "only BINARY"},
        {"FILE \"none.bin\" BINARY\n", "line 1: cannot open"},
        {"FILE \"a.bin\" BINARY\nTRACK 01 MODE3/2352\n", "unknown track mode"},
        {"FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:75\n", "line 3: INDEX needs"},
        {"FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\n", "track 1 has no INDEX 01"},
        {"FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 03 AUDIO\n", "does not follow"},
        {"FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:02:00\n",
            "the image is short"},
        {"FILE \"odd.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", "ends inside a sector"},
        {"FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nBOGUS\n", "line 4: unknown command BOGUS"},
        {"", "names no track"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet);
        DiscLayout d;
        std::string error;
        EXPECT_FALSE(DiscLayout::FromCueSheet(dir.Write("bad.cue", c.sheet), &d, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(error.rfind("bad.cue", 0), 0u) << error;
    }
}

TEST(IsoImage, IsOneMode1TrackThatReadsTheImage)
{
    TempDir dir;
    dir.Write("tree/README.TXT", "hello");
    std::string iso = dir.File("disc.iso");
    auto made = testkit::RunJudge("xorriso -as mkisofs -quiet -V TESTDISC -o " + testkit::Quote(testkit::HostPath(iso))
        + " " + testkit::Quote(testkit::HostPath(dir.File("tree"))));
    ASSERT_EQ(made.exitCode, 0) << made.output;
    std::string bytes = testkit::ReadFile(iso);

    DiscLayout d;
    std::string error;
    ASSERT_TRUE(DiscLayout::FromImage(iso, &d, &error)) << error;
    ASSERT_EQ(d.Tracks().size(), 1u);
    EXPECT_EQ(d.Tracks()[0].start, 150u);
    EXPECT_EQ(d.LeadOut(), 150 + bytes.size() / 2048);
    std::vector<uint8_t> buf(2352);
    ASSERT_EQ(d.Read(150 + 16, 1, false, buf.data()), DiscLayout::ReadResult::Ok);
    EXPECT_TRUE(SameBytes(std::string(buf.begin(), buf.begin() + 2048), bytes.substr(16 * 2048, 2048)));
    EXPECT_EQ(std::string(buf.begin() + 1, buf.begin() + 6), "CD001");

    DiscLayout shortOne;
    EXPECT_FALSE(DiscLayout::FromImage(dir.Write("short.iso", bytes.substr(0, 5000)), &shortOne, &error));
    EXPECT_NE(error.find("short"), std::string::npos) << error;
}

// Every cut of a sheet with two sessions and gaps, and seeded changes in the characters that carry its
// meaning, give a layout whose tracks read from their files or a message that names the sheet.
TEST(CueSheet, EveryCutAndSeededChangeGivesAReadableLayoutOrAMessage)
{
    TempDir dir;
    dir.Write("data.bin", Sectors(0, 40));
    dir.Write("audio.bin", Sectors(40, 200));
    const std::string sheet = "REM SESSION 01\nFILE \"data.bin\" BINARY\n TRACK 01 MODE1/2352\n  INDEX 01 00:00:00\n"
                              "FILE \"audio.bin\" BINARY\n TRACK 02 AUDIO\n  PREGAP 00:00:10\n  INDEX 01 00:00:00\n"
                              " TRACK 03 AUDIO\n  INDEX 00 00:01:00\n  INDEX 01 00:01:20\n  POSTGAP 00:00:05\n"
                              "REM SESSION 02\nFILE \"data.bin\" BINARY\n TRACK 04 MODE1/2352\n  INDEX 01 00:00:00\n";
    int laidOut = 0, refused = 0;
    std::vector<uint8_t> sector(2352);
    auto readOnce = [&](const std::string& text, const std::string& what) {
        DiscLayout d;
        std::string error;
        if (!DiscLayout::FromCueSheet(dir.Write("fuzz.cue", text), &d, &error)) {
            ++refused;
            ASSERT_EQ(error.rfind("fuzz.cue", 0), 0u) << what << ": " << error;
            return;
        }
        ++laidOut;
        ASSERT_FALSE(d.Tracks().empty()) << what;
        for (const LayoutTrack& t : d.Tracks()) {
            ASSERT_LE(t.pregapStart, t.start) << what;
            ASSERT_LT(t.start, t.end) << what;
            EXPECT_EQ(d.Read(t.start, 1, true, sector.data()), DiscLayout::ReadResult::Ok) << what;
            EXPECT_EQ(d.Read(t.end - 1, 1, true, sector.data()), DiscLayout::ReadResult::Ok) << what;
        }
    };
    for (size_t cut = 0; cut <= sheet.size(); ++cut)
        readOnce(sheet.substr(0, cut), "cut at " + std::to_string(cut));
    const std::string alphabet = "0123456789:\" \n/ABFILNORTX";
    std::mt19937 random(1229);
    std::uniform_int_distribution<size_t> where(0, sheet.size() - 1), pick(0, alphabet.size() - 1);
    for (int round = 0; round < 500; ++round) {
        std::string text = sheet;
        for (int i = 0; i <= round % 3; ++i)
            text[where(random)] = alphabet[pick(random)];
        readOnce(text, "seeded round " + std::to_string(round) + ":\n" + text);
    }
    EXPECT_GT(laidOut, 0);
    EXPECT_GT(refused, 0);
}
