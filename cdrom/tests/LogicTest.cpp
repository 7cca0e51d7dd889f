// The drive family's logic over scripted driver primitives: the TOC rules, refused arguments,
// positions, status mapping and audio conversion, where a real driver could not be made to err.
#include "cdrom/cWin32cd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace {

// The packing is minute << 16 | second << 8 | frame, so 3:00:00 is 0x030000.
struct ScriptedTrack {
    uint32_t start; // Red Book packed, as the driver reports it
    uint8_t control;
};

// A drive whose primitives answer from a script and count what was asked.
class ScriptedDrive : public extCdrom_cl {
public:
    // Ten sectors of 2352 bytes make 23,520, so the two read size fields agree with each other.
    ScriptedDrive()
    {
        m_state = kCdNoDrive;
        m_sectorsPerRead = 10;
        m_readBytes = 23520;
    }

    uint8_t firstTrack = 1;
    std::vector<ScriptedTrack> tracks;
    uint32_t leadOut = 0;
    int discInfoResult = 0;
    int failTrack = 0; // a track whose information request fails
    // The absolute position is a frame number; 150 stands for 00:02:00.
    struct Q {
        uint8_t track, index;
        int absolute;
    } q {1, 1, 150};
    // Reading a key that was never counted creates it as 0, so a test can check that a primitive
    // was not called at all.
    std::map<std::string, int> asked;
    // These are two pairs of input and volume: input 1 at 200 and input 2 at 100.
    std::vector<uint8_t> channels {1, 200, 2, 100};
    std::vector<uint8_t> setChannels;

    // The comma operator stores the answer and then returns 0 for success; several primitives
    // below use the same form.
    int DrvGetDriveCount(uint16_t* count) override { return *count = 1, 0; }
    int DrvGetDriveList(uint8_t* list) override { return list[0] = 3, 0; }
    int DrvGetScsiAddress(uint8_t*, uint8_t*, uint8_t*) override { return 0; }
    int DrvGetFeatureFlags(uint16_t*) override { return 0; }
    int DrvReadSectors(int lba, int, void* buffer, uint8_t, uint8_t) override
    {
        ++asked["read"];
        // The block is noted before the result is decided, so failed attempts appear in readAt
        // too.
        readAt.push_back(lba);
        if (readable >= 0 && lba != readable)
            return 0x8004;
        // In a raw sector the mode byte follows 12 bytes of sync and 3 of address, so callers must
        // pass a buffer of at least 16 bytes.
        static_cast<uint8_t*>(buffer)[15] = modeByte;
        return 0;
    }
    int readable = -1; // the one block that reads, -1 for all
    uint8_t modeByte = 1;
    std::vector<int> readAt;
    int DrvPlayAudio(int start, int length, uint8_t) override
    {
        ++asked["play"];
        lastPlay = {start, length};
        return 0;
    }
    int DrvStopAudio() override { return ++asked["stop"], 0; }
    int DrvResumeAudio() override { return 0; }
    int DrvGetHeadLocation(uint8_t, int* position) override { return *position = 1000, 0; }
    int DrvGetChannelInfo(uint8_t* i0, uint8_t* v0, uint8_t* i1, uint8_t* v1) override
    {
        *i0 = channels[0], *v0 = channels[1], *i1 = channels[2], *v1 = channels[3];
        return 0;
    }
    int DrvGetDeviceStatus(uint32_t* status) override { return *status = 0, 0; }
    int DrvGetMediaChanged(uint8_t* answer) override { return *answer = 1, 0; }
    int DrvGetDiscInfo(uint8_t* first, uint8_t* last, uint32_t* out) override
    {
        // A scripted failure returns before any output is written.
        if (discInfoResult)
            return discInfoResult;
        *first = firstTrack;
        *last = uint8_t(tracks.size());
        *out = leadOut;
        return 0;
    }
    int DrvGetTrackInfo(uint8_t track, uint32_t* start, uint8_t* control) override
    {
        ++asked["track"];
        // Tracks outside the script fail just like the one chosen by failTrack, so a caller that
        // asks beyond the last track notices.
        if (track == failTrack || track < 1 || track > tracks.size())
            return 0x8002;
        *start = tracks[track - 1u].start;
        *control = tracks[track - 1u].control;
        return 0;
    }
    // The absolute frame is split into minutes, seconds and frames: 13400 gives 13400 / 4500 = 2,
    // 13400 / 75 % 60 = 58 and 13400 % 75 = 50, that is 2:58:50. The time within the track is
    // reported as zero.
    int DrvGetQChannel(uint8_t* c, uint8_t* t, uint8_t* i, uint8_t* m, uint8_t* s, uint8_t* f, uint8_t* am, uint8_t* as,
        uint8_t* af) override
    {
        *c = 1, *t = q.track, *i = q.index, *m = *s = *f = 0;
        *am = uint8_t(q.absolute / 4500), *as = uint8_t(q.absolute / 75 % 60), *af = uint8_t(q.absolute % 75);
        return 0;
    }
    int DrvGetAudioStatus(uint16_t* status, int*, int*) override { return *status = 0, 0; }
    int DrvEject() override { return 0; }
    int DrvLockDoor(uint8_t) override { return 0; }
    int DrvSetChannelInfo(uint8_t i0, uint8_t v0, uint8_t i1, uint8_t v1) override
    {
        setChannels = {i0, v0, i1, v1};
        return 0;
    }
    BOOL DrvIsAudioPlaying() override { return FALSE; }

    std::pair<int, int> lastPlay {0, 0};

    // Most tests need a selected drive before ReadToc. The ASSERT needs a void function, so this
    // is a helper without a result.
    void Select() { ASSERT_EQ(SelectDrive(1), 0); }
};

// The frame is in the lowest byte, as in the driver's replies: Msf(0, 2, 0) is 0x200.
constexpr uint32_t Msf(int m, int s, int f)
{
    return uint32_t(f | s << 8 | m << 16);
}

} // namespace

TEST(Toc, OneTrackToTwentyMinutesHasTheDocumentedDiscId)
{
    ScriptedDrive d;
    d.tracks = {{Msf(0, 2, 0), 0}};
    d.leadOut = Msf(20, 0, 0);
    d.Select();
    ASSERT_EQ(d.ReadToc(), 0);
    const toc_cl& toc = *d.GetToc(0);
    // The lead-out at 20:00:00 is frame 90000 and the TOC keeps the frame before it. The track
    // starts at 150, so its length is 89999 - 150 = 89849.
    EXPECT_EQ(toc.m_leadOut, 89999);
    EXPECT_EQ(toc.GetTrack(1)->m_length, 89849);
    EXPECT_EQ(toc.m_discLength, 89849);
    EXPECT_EQ(toc.m_discId, 33563223u);
    // The title database keys discs by the id in eight hex places.
    char key[16];
    // The width in %8x pads with spaces and not zeros. The id is 0x2002257, seven digits, so the
    // key begins with a blank; padding with zeros would make a different key.
    std::snprintf(key, sizeof key, "%8x", static_cast<unsigned>(toc.m_discId));
    EXPECT_STREQ(key, " 2002257");
    EXPECT_EQ(d.m_state, kCdTocRead);
}

TEST(Toc, RaisesEarlyStartsNumbersFromOneAndKeepsTheLargerArray)
{
    ScriptedDrive d;
    d.firstTrack = 2;
    // Track 1 is reported at 00:00:00, before the two-second lead-in, and comes out at 150. Of its
    // control byte 0x41 only the data flag is kept.
    d.tracks = {{Msf(0, 0, 0), 0x41}, {Msf(1, 0, 0), 0x01}, {Msf(2, 0, 0), 0x01}};
    d.leadOut = Msf(3, 0, 0);
    d.Select();
    // The driver's first track number is not used: tracks 1 to the last are asked for.
    ASSERT_EQ(d.ReadToc(), 0);
    toc_cl& toc = *d.GetToc(0);
    EXPECT_EQ(toc.m_nTracks, 3);
    EXPECT_EQ(d.asked["track"], 3);
    EXPECT_EQ(toc.GetTrack(1)->m_start, 150);
    EXPECT_EQ(toc.GetTrack(1)->m_flags, kTrackData);
    EXPECT_EQ(toc.m_capacity, 3);
    // The address is kept so that the second read can show whether the array was allocated again.
    track_cl* array = &toc.m_tracks[0];
    d.tracks.pop_back();
    ASSERT_EQ(d.ReadToc(), 0);
    EXPECT_EQ(&toc.m_tracks[0], array) << "a disc of fewer tracks reuses the array";
    // The capacity stays at 3 with two tracks on the disc, so it must not be taken for the track
    // count.
    EXPECT_EQ(toc.m_capacity, 3);
    EXPECT_STREQ(static_cast<const char*>(toc.GetTrack(2)->m_title), "Track 2");
}

TEST(Toc, AFailedDiscInfoLeavesTheStateAndALaterFailureDropsIt)
{
    ScriptedDrive d;
    d.tracks = {{Msf(0, 2, 0), 0}, {Msf(3, 0, 0), 0}};
    d.leadOut = Msf(5, 0, 0);
    d.Select();
    ASSERT_EQ(d.ReadToc(), 0);
    d.discInfoResult = 0x8002;
    EXPECT_EQ(d.ReadToc(), 0x8002);
    // When the first request fails, the state still says that a TOC was read, but the disc id is
    // already reset. Code that wants to know whether the TOC is valid cannot go by the state
    // alone.
    EXPECT_EQ(d.m_state, kCdTocRead);
    EXPECT_EQ(d.GetToc(0)->m_discId, kNoDiscId);
    d.discInfoResult = 0;
    d.failTrack = 2;
    // A failing track request gives -1 and not the driver's own 0x8002, and here the state does
    // fall back.
    EXPECT_EQ(d.ReadToc(), -1);
    EXPECT_EQ(d.m_state, kCdNoToc);
}

TEST(Drive, RefusesTracksAndFormatsItDoesNotHave)
{
    ScriptedDrive d;
    d.tracks = {{Msf(0, 2, 0), 0}, {Msf(3, 0, 0), 0}};
    d.leadOut = Msf(5, 0, 0);
    d.Select();
    ASSERT_EQ(d.ReadToc(), 0);
    // The sevens show whether a refused call has written to its outputs.
    int value = 7, start = 7, length = 7;
    uint8_t flags = 7;
    cdSectorInfo info {};
    EXPECT_EQ(d.GetTrackEntry(3, &start, &length, &flags), -1);
    EXPECT_EQ(d.GetTrackEntry(0, &start, &length, &flags), -1);
    EXPECT_EQ(start, 7);
    EXPECT_EQ(d.GetTrackType(3, &info), -1);
    EXPECT_EQ(d.GetTrackGap(9, &value), -1);
    EXPECT_EQ(d.GetTrackPlayLength(3, &value), -1);
    EXPECT_EQ(d.PlayTracks(1, 3, 0), -1);
    EXPECT_EQ(value, 7);
    // The bad track range was refused before a play request reached the driver.
    EXPECT_EQ(d.asked["play"], 0);

    int out = 9, reads = 9, buffer = 9;
    // Formats run from 0 to 11. Unlike the track calls above, a refused format sets its three
    // outputs to 0, so a caller that ignores the result loops over no reads.
    EXPECT_EQ(d.BeginAudioRead(150, 25, &out, &reads, &buffer, 12, 0), -1);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(buffer, 0);

    // The Q channel in the lead-out names track 0xAA (110 once decoded): no such track.
    uint8_t track = 5, index = 5;
    int position = 5;
    d.q = {110, 1, 20000};
    EXPECT_EQ(d.GetPlayPosition(&track, &position, TRUE), -1);
    EXPECT_EQ(d.GetPlayPositionAndIndex(&track, &index, &position, TRUE), -1);
    EXPECT_EQ(track, 5);
}

TEST(Drive, PlaysFromTheRealStartAndCountsIndexZeroAsThePreviousTrack)
{
    ScriptedDrive d;
    // The tracks start at frames 150 and 13500, and the last frame is 22499.
    d.tracks = {{Msf(0, 2, 0), 0}, {Msf(3, 0, 0), 0}};
    d.leadOut = Msf(5, 0, 0);
    d.Select();
    ASSERT_EQ(d.ReadToc(), 0);
    const int leadOut = d.GetToc(0)->m_leadOut;
    ASSERT_EQ(d.PlayAudio(0, 0), 0); // from the head (logical 1000) to the last frame
    EXPECT_EQ(d.lastPlay.first, 1000);
    // Play requests use logical starts, hence the 150. From 1000 the length must be 22499 - 1150 =
    // 21349.
    EXPECT_EQ(d.lastPlay.first + 150 + d.lastPlay.second, leadOut);
    ASSERT_EQ(d.PlayTracks(1, 2, 0), 0);
    EXPECT_EQ(d.lastPlay.first + 150 + d.lastPlay.second, leadOut);

    // The head is in track 2's index 0, 100 frames before the track's start at 13500.
    d.q = {2, 0, 13400};
    uint8_t track = 0, index = 9;
    int position = 0;
    ASSERT_EQ(d.GetPlayPosition(&track, &position, TRUE), 0);
    EXPECT_EQ(track, 1);
    // This call counts the pregap as the end of track 1, so the position is 13250 from that
    // track's start. The call with an index names track 2 instead and gives -100, the distance
    // still to go.
    EXPECT_EQ(position, 13400 - 150);
    ASSERT_EQ(d.GetPlayPositionAndIndex(&track, &index, &position, TRUE), 0);
    EXPECT_EQ(track, 2);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(position, 13400 - 13500);

    // Stop is sent twice; switching channel 1 off keeps the other pair.
    d.asked["stop"] = 0;
    EXPECT_EQ(d.StopAudio(), 0);
    EXPECT_EQ(d.asked["stop"], 2);
    ASSERT_EQ(d.SetChannelOn(1, FALSE), 0);
    EXPECT_EQ(d.setChannels, (std::vector<uint8_t> {1, 0, 2, 100}));
}

TEST(Drive, LooksForTheLongGapInThreePhases)
{
    // One data track from 00:02:00 to 10:00:00: logical start 0, length 44,849.
    struct Case {
        int readable; // block that reads
        uint8_t mode;
        BOOL result;
        int flag;
        // The number of reads shows how far the search went, as it ends at the first block that
        // can be read. A Mode 1 sector read at the first try means no long gap, while the same
        // sector after two failures means there is one.
        size_t reads;
    } cases[] = {
        {44849, 1, FALSE, 0, 1}, // the first try reads a Mode 1 sector
        {44849, 0xE2, TRUE, 0, 1}, // a header with any of the bits 0xE0
        {44847, 1, TRUE, 0, 3}, // read after two failed tries
        {44849 - 225, 1, FALSE, 1, 5}, // the second phase sets the long-gap flag
        {1, 1, TRUE, 0, 12}, // no block tried reads: all three phases fail
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readable);
        // Each case has its own drive, so the flag and the list of reads start afresh.
        ScriptedDrive d;
        d.tracks = {{Msf(0, 2, 0), kTrackData}};
        d.leadOut = Msf(10, 0, 0);
        d.Select();
        ASSERT_EQ(d.ReadToc(), 0);
        d.readable = c.readable;
        d.modeByte = c.mode;
        EXPECT_EQ(d.DetectLongGap(), c.result);
        EXPECT_EQ(d.m_longGapFlag, c.flag);
        EXPECT_EQ(d.readAt.size(), c.reads);
    }
}

TEST(DriverStatus, MapsToDosDeviceErrors)
{
    // Several entries share the low half 0x0305 and differ only above it, yet map to different
    // results, so the upper half must not be masked off. An upper half over a zero low half, as in
    // 0x00010000, is no error.
    const std::pair<uint32_t, int> cases[] = {
        {0, 0},
        {0x00060305, 0x800F},
        {0x00090305, 0x8002},
        {0x000F0305, 0x8002},
        {0x00030305, 0x8004},
        {41, 0x8002},
        {0x0400, 0x8002},
        {0x00010000, 0},
        {14, 0x8008},
        {39, 0x800D},
        {25, 0x800C},
        {36, 0x800C},
        {22, 0x800F},
        {0x00050305, 0x800C},
    };
    for (const auto& [status, result] : cases)
        EXPECT_EQ(MapDriverStatus(status), result) << std::hex << status;
}

TEST(AudioConvert, TruncatesMonoMeansTowardZeroAndKeepsEveryNthFrame)
{
    std::vector<uint8_t> sector(2352);
    // A frame is four bytes, the left sample first. Copying with memcpy avoids treating the byte
    // buffer as an array of int16_t.
    auto put = [&](int frame, int16_t left, int16_t right) {
        std::memcpy(&sector[size_t(frame) * 4], &left, 2);
        std::memcpy(&sector[size_t(frame) * 4 + 2], &right, 2);
    };
    put(0, -2, 1);
    put(1, 32767, -32768);
    put(2, 1000, -3000);
    std::vector<uint8_t> mono = sector;
    // The conversion works in place, so it is given a copy and the source sector remains for the
    // second format.
    ConvertAudio(mono.data(), 1, 2, 0);
    int16_t out[3];
    std::memcpy(out, mono.data(), sizeof out);
    // The mean of -2 and 1 is -0.5, which becomes 0; a right shift of the sum would give -1. The
    // extreme pair 32767 and -32768 also sums to -1 and gives 0.
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], -1000);
    std::vector<uint8_t> low = sector;
    ConvertAudio(low.data(), 1, 7, 1); // 22,050 Hz, 8-bit mono, left
    // Format 7 keeps every second frame, so the outputs come from frames 0 and 2: -2 >> 8 is -1,
    // giving 127, and 1000 >> 8 is 3, giving 131.
    EXPECT_EQ(low[0], uint8_t((-2 >> 8) + 128));
    EXPECT_EQ(low[1], uint8_t((1000 >> 8) + 128));
    // Format 11 keeps a quarter of the frames and one byte of each frame's four: 2352 / 16 = 147.
    EXPECT_EQ(AudioBytesPerSector(11), 147);
    EXPECT_EQ(AudioBytesPerSector(12), 0);
}

TEST(ReadBuffer, RefusesLessThanOneSector)
{
    cWin95cd drive;
    // The refused size leaves the default of ten sectors in force.
    EXPECT_EQ(drive.SetReadBufferSize(2000), -1);
    EXPECT_EQ(drive.GetReadBufferSize(), 23520);
    // 9508 bytes hold four whole sectors; the odd 100 bytes do not count.
    ASSERT_EQ(drive.SetReadBufferSize(2352 * 4 + 100), 0);
    EXPECT_EQ(drive.m_sectorsPerRead, 4);
    drive.ResetReadBufferSize();
    EXPECT_EQ(drive.m_sectorsPerRead, 10);
}
