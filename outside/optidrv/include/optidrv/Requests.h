#pragma once
// The optical-drive driver's request packets, as the CD-ROM drive classes send them and the driver
// answers them. One fixed-size packet per request travels in and out in the same buffer. Every
// packet starts with a u32 that carries the drive number in and the driver status out (0 means
// success). Little-endian; the static_asserts pin every offset that either side reads.
#include <cstddef>
#include <cstdint>

namespace optidrv {

// Request numbers.
enum Request : uint8_t {
    kDeviceStatus = 0x02,
    kHeadLocation = 0x04,
    kQChannel = 0x07,
    kAudioStatus = 0x08,
    kGetChannels = 0x09,
    kSetChannels = 0x0A,
    kDiscInfo = 0x0B,
    kTrackInfo = 0x0C,
    kPlayAudio = 0x0E,
    kStopAudio = 0x0F,
    kResumeAudio = 0x10,
    kRequest83 = 0x83,
    kLockDoor = 0x84,
    kEject = 0x85,
    kRequest86 = 0x86,
    kReadSectors = 0x87,
    kRequest88 = 0x88,
    kMediaChanged = 0x8A,
    kDriveInfo = 0x8D,
    kLockDrive = 0x8E,
};

// Device-control codes: the Windows 95 driver takes 0xCD00 | r; the NT devices take the code of
// device type 0xFA78, function 0xC00 | r, buffered transfer, any access.
constexpr uint32_t Win95Code(uint8_t r)
{
    return 0xCD00u | r;
}
constexpr uint32_t NtCode(uint8_t r)
{
    return 0xFA780000u | ((0xC00u | r) << 2);
}

// The request number of a code in either form, or -1; *ntForm tells which form it was.
int RequestOfCode(uint32_t code, bool* ntForm);
// The packet size of a request number, 0 for an unknown one.
uint32_t PacketSize(uint8_t request);

// Device status bits (request 0x02).
constexpr uint32_t kStatusRawReading = 1u << 2;
constexpr uint32_t kStatusWriting = 1u << 3;
constexpr uint32_t kStatusAudioPlay = 1u << 4;
constexpr uint32_t kStatusChannelControl = 1u << 8;
constexpr uint32_t kStatusNoDisc = 1u << 11;

// Feature flags of the drive information.
constexpr uint16_t kFeatureReadsMode2 = 1u << 8;
constexpr uint16_t kFeatureReadsAudio = 1u << 9;
constexpr uint16_t kFeatureReportsSessions = 1u << 12;
// Change flags of the drive information: ask for a media change before every media status.
constexpr uint16_t kChangeAskBeforeStatus = 1u << 1;

// Audio status word (request 0x08).
constexpr uint16_t kAudioPaused = 1u << 0;
constexpr uint16_t kAudioPlaying = 1u << 1;

// Session record flags (request 0x0B, selector 4).
constexpr uint32_t kDiscInfoSelector = 0;
constexpr uint32_t kSessionInfoSelector = 4;
constexpr uint32_t kSessionValid = 1u << 1;

// Control-and-ADR byte of track information and the Q channel: bit 6 marks a data track.
constexpr uint8_t kControlData = 0x40;

// Driver status values: SCSI check conditions (0x305) with the sense key in bits 16-23.
constexpr uint32_t kCheckCondition = 0x305;
constexpr uint32_t SenseStatus(uint8_t senseKey)
{
    return kCheckCondition | uint32_t(senseKey) << 16;
}
constexpr uint32_t kStatusNotReady = SenseStatus(2);
constexpr uint32_t kStatusMediumError = SenseStatus(3);
constexpr uint32_t kStatusIllegalRequest = SenseStatus(5);
// The unit status word of the drive information for a drive without a disc (not ready).
constexpr uint16_t kUnitNotReady = 2;

#pragma pack(push, 1)

struct DeviceStatusPacket {
    uint32_t drive;
    uint32_t deviceStatus;
};
static_assert(sizeof(DeviceStatusPacket) == 8);

struct HeadLocationPacket {
    uint32_t drive;
    uint32_t addressMode;
    uint32_t position; // logical frame
};
static_assert(sizeof(HeadLocationPacket) == 12);

struct QChannelPacket {
    uint32_t drive;
    uint8_t controlAdr;
    uint8_t track; // BCD; 0xAA in the lead-out
    uint8_t index; // BCD
    uint8_t minute, second, frame; // within the track
    uint8_t zero;
    uint8_t absMinute, absSecond, absFrame; // on the disc
    uint8_t reserved[14];
};
static_assert(sizeof(QChannelPacket) == 28 && offsetof(QChannelPacket, absMinute) == 0x0B);

struct AudioStatusPacket {
    uint32_t drive;
    uint16_t audioStatus;
    uint16_t reserved;
    uint32_t startMode;
    uint32_t start;
    uint32_t endMode;
    uint32_t end;
};
static_assert(sizeof(AudioStatusPacket) == 24 && offsetof(AudioStatusPacket, end) == 0x14);

// Request 0x09 answers the first channel's pair first.
struct GetChannelsPacket {
    uint32_t drive;
    uint8_t input0, volume0, input1, volume1;
    uint32_t reserved;
};
static_assert(sizeof(GetChannelsPacket) == 12);

// Request 0x0A takes the second channel's pair first.
struct SetChannelsPacket {
    uint32_t drive;
    uint8_t input1, volume1, input0, volume0;
    uint32_t reserved;
};
static_assert(sizeof(SetChannelsPacket) == 12);

// Request 0x0B: disc information (selector 0) or one session's record (selector 4).
struct DiscInfoPacket {
    uint32_t drive;
    uint32_t firstTrack; // a byte for selector 0
    uint32_t lastTrack; // a byte for selector 0
    uint32_t leadOut; // Red Book packed
    uint8_t firstSession;
    uint8_t lastSession;
    uint8_t sessionAsked; // in
    uint8_t sessionReported; // out
    uint32_t firstTrackStart; // frames
    uint32_t reserved18;
    uint32_t selectorFlags; // selector in, flags out
};
static_assert(sizeof(DiscInfoPacket) == 32 && offsetof(DiscInfoPacket, sessionAsked) == 0x12
    && offsetof(DiscInfoPacket, selectorFlags) == 0x1C);

struct TrackInfoPacket {
    uint32_t drive;
    uint32_t track;
    uint32_t start; // Red Book packed
    uint8_t control;
    uint8_t reserved[3];
};
static_assert(sizeof(TrackInfoPacket) == 16);

struct PlayAudioPacket {
    uint32_t drive;
    uint32_t startMode;
    uint32_t start; // logical frame
    uint32_t endMode;
    uint32_t end; // logical frame after the last one played
    uint32_t reserved;
};
static_assert(sizeof(PlayAudioPacket) == 24);

struct PlainPacket {
    uint32_t drive;
};
static_assert(sizeof(PlainPacket) == 4);

struct Request83Packet {
    uint32_t drive;
    uint8_t reserved[16];
    uint32_t third;
    uint32_t first;
    uint32_t second;
};
static_assert(sizeof(Request83Packet) == 32 && offsetof(Request83Packet, third) == 0x14);

struct LockDoorPacket {
    uint32_t drive;
    uint32_t lock;
};
static_assert(sizeof(LockDoorPacket) == 8);

struct ReadSectorsPacket {
    uint32_t drive;
    uint32_t addressMode;
    uint32_t lba;
    uint32_t buffer; // the caller's address, written through by the driver
    uint16_t count;
    uint16_t bytesPerSector; // 2048, or 2352 when raw
    uint16_t raw;
    uint16_t reserved;
};
static_assert(sizeof(ReadSectorsPacket) == 24 && offsetof(ReadSectorsPacket, raw) == 0x14);

struct MediaChangedPacket {
    uint32_t drive;
    uint32_t answer; // 1 = medium not changed
};
static_assert(sizeof(MediaChangedPacket) == 8);

struct DriveInfoPacket {
    uint32_t drive;
    uint32_t buffer; // address of a DriveInfo, written through by the driver
    uint16_t size; // 360
    uint16_t reserved;
};
static_assert(sizeof(DriveInfoPacket) == 12);

struct LockDrivePacket {
    uint32_t drive;
    uint16_t lock;
    uint16_t reserved;
};
static_assert(sizeof(LockDrivePacket) == 8);

// The 360-byte drive information of request 0x8D. Only the named fields carry meaning.
struct DriveInfo {
    uint8_t reserved0[12];
    uint16_t unitStatus; // a driver status value
    uint8_t reserved14[50];
    uint8_t target;
    uint8_t lun;
    uint8_t reserved66[28];
    uint16_t features;
    uint8_t reserved96[8];
    uint16_t changeFlags;
    uint8_t reserved106[3];
    uint8_t adapter;
    uint16_t word110;
    uint32_t dword112;
    uint32_t dword116;
    uint16_t word120;
    uint8_t reserved122[238];
};
static_assert(sizeof(DriveInfo) == 360 && offsetof(DriveInfo, unitStatus) == 12 && offsetof(DriveInfo, target) == 64
    && offsetof(DriveInfo, features) == 94 && offsetof(DriveInfo, changeFlags) == 104
    && offsetof(DriveInfo, adapter) == 109 && offsetof(DriveInfo, word120) == 120);

#pragma pack(pop)

// Red Book packed positions (frame | second << 8 | minute << 16) and BCD bytes.
constexpr uint32_t FramesToRedBook(uint32_t frames)
{
    return (frames % 75) | (frames / 75 % 60) << 8 | (frames / 4500) << 16;
}
constexpr uint32_t RedBookToFrames(uint32_t packed)
{
    return (packed & 0xFF) + ((packed >> 8) & 0xFF) * 75 + ((packed >> 16) & 0xFF) * 4500;
}
constexpr uint8_t ToBcd(unsigned value)
{
    return uint8_t((value / 10 % 10) << 4 | value % 10);
}

} // namespace optidrv
