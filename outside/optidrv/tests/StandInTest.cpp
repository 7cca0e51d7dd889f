// The stand-in driver as a client of the request packets sees it: a served cue sheet, the Windows
// 95 and NT forms, shared state across handles, and the empty tray.
#include "optidrv/DeviceCalls.h"
#include "optidrv/Requests.h"
#include "optidrv/Tray.h"
#include "testkit/HostPath.h"
#include "testkit/SameBytes.h"
#include "testkit/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

using namespace optidrv;
using testkit::SameBytes;
using testkit::TempDir;

namespace {

// Raw audio sectors whose bytes tell their sector apart.
std::string Sectors(uint32_t first, uint32_t n)
{
    std::string s(size_t(n) * 2352, '\0');
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = char((first + i / 2352) * 13 + i % 2352);
    return s;
}

// Drive P: with a two-track audio disc: track 2 has a 2-second pregap in the file.
class StandIn : public testing::Test {
protected:
    void SetUp() override
    {
        m_bin = Sectors(0, 1000);
        m_dir.Write("disc.bin", m_bin);
        m_cue = m_dir.Write("disc.cue",
            "FILE \"disc.bin\" BINARY\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n"
            " TRACK 02 AUDIO\n  INDEX 00 00:04:00\n  INDEX 01 00:06:00\n");
        m_dir.Write("files/x", "");
        std::string error;
        ASSERT_TRUE(DefineCdromLetter('P', testkit::HostPath(m_dir.File("files")), &error)) << error;
        SetDriveSetting('P', "ScsiAddress", "");
        SetDriveSetting('P', "Image", m_cue);
        SetDriveSetting('P', "Tray", "");
    }

    template<class P> uint32_t Send(Device* d, uint8_t r, P& packet, bool nt, BOOL* ok = nullptr, DWORD* n = nullptr)
    {
        DWORD returned = 0;
        const BOOL result = ControlDevice(
            d, nt ? NtCode(r) : Win95Code(r), &packet, sizeof packet, &packet, sizeof packet, &returned);
        if (ok)
            *ok = result;
        if (n)
            *n = returned;
        EXPECT_EQ(returned, sizeof packet);
        return packet.drive;
    }

    static DevicePtr Open(const char* name)
    {
        return DevicePtr(OpenDevice(name, GENERIC_READ, 0, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE));
    }

    TempDir m_dir;
    std::string m_bin, m_cue;
    static constexpr uint32_t kP = 'P' - 'A';
};

} // namespace

TEST_F(StandIn, ServesTocAndSectorsThroughTheCallersBuffer)
{
    DevicePtr d = Open("\\\\.\\OPTIDRV");
    ASSERT_TRUE(d);
    DiscInfoPacket disc {kP};
    ASSERT_EQ(Send(d.get(), kDiscInfo, disc, false), 0u);
    EXPECT_EQ(disc.firstTrack & 0xFF, 1u);
    EXPECT_EQ(disc.lastTrack & 0xFF, 2u);
    EXPECT_EQ(disc.leadOut, FramesToRedBook(1150));
    TrackInfoPacket track {kP, 2};
    ASSERT_EQ(Send(d.get(), kTrackInfo, track, false), 0u);
    EXPECT_EQ(RedBookToFrames(track.start), 600u);
    EXPECT_EQ(track.control & kControlData, 0);

    std::vector<uint8_t> buffer(3 * 2352);
    ReadSectorsPacket read {kP, 0, 449, uint32_t(uintptr_t(buffer.data())), 3, 2352, 1};
    ASSERT_EQ(Send(d.get(), kReadSectors, read, false), 0u);
    EXPECT_TRUE(SameBytes(std::string(buffer.begin(), buffer.end()), m_bin.substr(449 * 2352, 3 * 2352)));

    // A failed Windows 95 request fails its call, yet answers the whole packet with its status.
    ReadSectorsPacket cooked {kP, 0, 0, uint32_t(uintptr_t(buffer.data())), 1, 2048, 0};
    BOOL ok = TRUE;
    EXPECT_EQ(Send(d.get(), kReadSectors, cooked, false, &ok), kStatusIllegalRequest);
    EXPECT_FALSE(ok);
    // Bad sectors fail with a medium error.
    SetDriveSetting('P', "BadSectors", "10-12");
    ReadSectorsPacket bad {kP, 0, 8, uint32_t(uintptr_t(buffer.data())), 3, 2352, 1};
    EXPECT_EQ(Send(d.get(), kReadSectors, bad, false), kStatusMediumError);
    SetDriveSetting('P', "BadSectors", "");
}

TEST_F(StandIn, AnEmptyTrayIsReportedAsAStatusAndAChangeIsSeenOnce)
{
    DevicePtr d = Open("\\\\.\\OPTIDRV");
    ASSERT_TRUE(d);
    MediaChangedPacket changed {kP};
    ASSERT_EQ(Send(d.get(), kMediaChanged, changed, false), 0u);
    EXPECT_EQ(changed.answer, 1u);

    SetDriveSetting('P', "Tray", "Open");
    DeviceStatusPacket status {kP};
    BOOL ok = FALSE;
    EXPECT_EQ(Send(d.get(), kDeviceStatus, status, false, &ok), 0u);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(status.deviceStatus & kStatusNoDisc);
    DiscInfoPacket disc {kP};
    EXPECT_EQ(Send(d.get(), kDiscInfo, disc, false), kStatusNotReady);

    SetDriveSetting('P', "Tray", "");
    changed = {kP};
    Send(d.get(), kMediaChanged, changed, false);
    EXPECT_EQ(changed.answer, 0u);
    changed = {kP};
    Send(d.get(), kMediaChanged, changed, false);
    EXPECT_EQ(changed.answer, 1u);
    status = {kP};
    Send(d.get(), kDeviceStatus, status, false);
    EXPECT_FALSE(status.deviceStatus & kStatusNoDisc);
}

TEST_F(StandIn, NtDevicesAnswerEveryDriveWithItsOwningAdapter)
{
    SetDriveSetting('P', "ScsiAddress", "1,4,0");
    DevicePtr dev0 = Open("\\\\.\\OPTIDEV0"), dev1 = Open("\\\\.\\OPTIDEV1"), dev2 = Open("\\\\.\\OPTIDEV2");
    ASSERT_TRUE(dev0);
    ASSERT_TRUE(dev1);
    EXPECT_FALSE(dev2);
    // P: is the first CD-ROM letter of the prefix unless the tests defined others before it.
    uint32_t ordinal = 0;
    for (char l = 'A'; l < 'P'; ++l) {
        char root[] = "?:\\";
        root[0] = l;
        ordinal += GetDriveTypeA(root) == DRIVE_CDROM;
    }
    for (Device* d : {dev0.get(), dev1.get()}) {
        DriveInfo info {};
        DriveInfoPacket p {ordinal, uint32_t(uintptr_t(&info)), sizeof info};
        ASSERT_EQ(Send(d, kDriveInfo, p, true), 0u);
        EXPECT_EQ(info.adapter, 1);
        EXPECT_EQ(info.target, 4);
        EXPECT_EQ(info.features, kFeatureReadsMode2 | kFeatureReadsAudio | kFeatureReportsSessions);
    }
    // An NT request carries its failure in the status alone; the other code form is refused.
    TrackInfoPacket track {ordinal, 9};
    BOOL ok = FALSE;
    EXPECT_EQ(Send(dev0.get(), kTrackInfo, track, true, &ok), kStatusIllegalRequest);
    EXPECT_TRUE(ok);
    TrackInfoPacket wrongForm {ordinal, 1};
    DWORD returned = 99;
    EXPECT_FALSE(ControlDevice(
        dev0.get(), Win95Code(kTrackInfo), &wrongForm, sizeof wrongForm, &wrongForm, sizeof wrongForm, &returned));
    EXPECT_EQ(returned, 0u);
}

TEST_F(StandIn, PlaysWithIndexZeroInPregapsPausesThenStopsAndLocksBlockOnlyEject)
{
    DevicePtr a = Open("\\\\.\\OPTIDRV"), b = Open("\\\\.\\OPTIDRV");
    ASSERT_TRUE(a && b);
    PlayAudioPacket play {kP, 0, 450 - 150, 0, 452 - 150};
    ASSERT_EQ(Send(a.get(), kPlayAudio, play, false), 0u);
    QChannelPacket q {kP};
    ASSERT_EQ(Send(b.get(), kQChannel, q, false), 0u);
    EXPECT_EQ(q.track, 0x02);
    EXPECT_EQ(q.index, 0x00);
    EXPECT_EQ(q.absMinute * 4500 + q.absSecond * 75 + q.absFrame, 450);

    PlayAudioPacket longPlay {kP, 0, 0, 0, 900};
    ASSERT_EQ(Send(a.get(), kPlayAudio, longPlay, false), 0u);
    AudioStatusPacket audio {kP};
    Send(b.get(), kAudioStatus, audio, false);
    EXPECT_EQ(audio.audioStatus, kAudioPlaying);
    PlainPacket stop {kP};
    Send(b.get(), kStopAudio, stop, false);
    audio = {kP};
    Send(a.get(), kAudioStatus, audio, false);
    EXPECT_EQ(audio.audioStatus, kAudioPaused);
    stop = {kP};
    Send(a.get(), kStopAudio, stop, false);
    audio = {kP};
    Send(a.get(), kAudioStatus, audio, false);
    EXPECT_EQ(audio.audioStatus, 0);

    LockDoorPacket lock {kP, 1};
    ASSERT_EQ(Send(a.get(), kLockDoor, lock, false), 0u);
    std::vector<uint8_t> buffer(2352);
    ReadSectorsPacket read {kP, 0, 0, uint32_t(uintptr_t(buffer.data())), 1, 2352, 1};
    EXPECT_EQ(Send(b.get(), kReadSectors, read, false), 0u);
    PlainPacket eject {kP};
    EXPECT_EQ(Send(b.get(), kEject, eject, false), kStatusIllegalRequest);
    a.reset(); // closing gives the lock back
    eject = {kP};
    EXPECT_EQ(Send(b.get(), kEject, eject, false), 0u);
    DeviceStatusPacket status {kP};
    Send(b.get(), kDeviceStatus, status, false);
    EXPECT_TRUE(status.deviceStatus & kStatusNoDisc);
}

TEST_F(StandIn, ALetterWithoutImageServesItsVolumeAsADataDisc)
{
    SetDriveSetting('P', "Image", "");
    m_dir.Write("files/photos/one.jpg", std::string(5000, 'x'));
    DevicePtr d = Open("\\\\.\\OPTIDRV");
    ASSERT_TRUE(d);
    DeviceStatusPacket status {kP};
    ASSERT_EQ(Send(d.get(), kDeviceStatus, status, false), 0u);
    EXPECT_FALSE(status.deviceStatus & kStatusNoDisc);
    DiscInfoPacket disc {kP};
    ASSERT_EQ(Send(d.get(), kDiscInfo, disc, false), 0u);
    EXPECT_EQ(disc.lastTrack & 0xFF, 1u);
    TrackInfoPacket track {kP, 1};
    ASSERT_EQ(Send(d.get(), kTrackInfo, track, false), 0u);
    EXPECT_EQ(track.control & kControlData, kControlData);
    std::vector<uint8_t> buffer(2048, 0xEE);
    ReadSectorsPacket read {kP, 0, 16, uint32_t(uintptr_t(buffer.data())), 1, 2048, 0};
    EXPECT_EQ(Send(d.get(), kReadSectors, read, false), 0u);
    SetDriveSetting('P', "Tray", "Open");
    status = {kP};
    Send(d.get(), kDeviceStatus, status, false);
    EXPECT_TRUE(status.deviceStatus & kStatusNoDisc);
}
