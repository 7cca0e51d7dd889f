// The driver primitives as request packets, and the drive lists.
#include "cdrom/cWin32cd.h"

#include "DriverState.h"
#include "optidrv/Requests.h"

#include <windows.h>

#include <cstring>

using namespace optidrv;
using cdrom::Driver;

IMPLEMENT_DYNAMIC(cWin32cd, extCdrom_cl)

namespace {

constexpr uint16_t kDefaultReadBytes = 23520;
constexpr int kRawSector = 2352;
// A failed request whose status maps to success is still a failure: a general failure.
constexpr int kGeneralFailure = 0x800C;

} // namespace

cdrom::DriverState& cdrom::Driver()
{
    static DriverState state;
    return state;
}

cWin32cd::cWin32cd()
{
    m_state = kCdNoDrive;
    ResetReadBufferSize();
}

int cWin32cd::Send(uint8_t r, void* packet, uint32_t size)
{
    const DWORD code = m_codeSet ? NtCode(r) : Win95Code(r);
    DWORD returned = 0;
    const BOOL ok = ControlDevice(Driver().handle, code, packet, size, packet, size, &returned);
    uint32_t status;
    std::memcpy(&status, packet, sizeof status);
    if (CheckDriverResult(ok, status) && returned == size)
        return 0;
    // A short reply, a status whose low half is 0, or a failed call on drive number 0 would map
    // to 0 and pass for success although nothing came back.
    const int mapped = MapDriverStatus(status);
    return mapped != 0 ? mapped : kGeneralFailure;
}

int cWin32cd::QueryDriveInfo(uint32_t drive, void* info360)
{
    DriveInfoPacket p {drive, uint32_t(uintptr_t(info360)), sizeof(DriveInfo), 0};
    return Send(kDriveInfo, p);
}

uint32_t cWin32cd::DriveNumberOfLetter(uint16_t letterIndex) const
{
    if (m_codeSet == 0)
        return letterIndex;
    return letterIndex < 26 ? Driver().letters[letterIndex].ordinal : 0xFF;
}

BOOL cWin32cd::QueryDriverDrive(uint16_t letterIndex)
{
    const uint32_t drive = DriveNumberOfLetter(letterIndex);
    if (drive == 0xFF)
        return FALSE;
    DriveInfo info {};
    return QueryDriveInfo(drive, &info) == 0;
}

void cWin32cd::BuildList(bool served)
{
    cdrom::DriverState& d = Driver();
    uint16_t& count = served ? d.driverCount : d.otherCount;
    uint8_t* list = served ? d.driverList : d.otherList;
    // A list that found no letter is looked for again at every use; a found one is kept.
    if (count != 0)
        return;
    for (uint16_t i = 0; i < 26; ++i) {
        char root[4];
        cdrom::RootOf(i, root);
        if (GetDriveTypeA(root) == DRIVE_CDROM && bool(QueryDriverDrive(i)) == served)
            list[count++] = uint8_t(i);
    }
}

int cWin32cd::GetDriverDriveList(uint8_t* list26)
{
    BuildList(true);
    if (list26)
        std::memcpy(list26, Driver().driverList, 26);
    return 0;
}

int cWin32cd::GetDriverDriveCount(uint16_t* count)
{
    BuildList(true);
    *count = Driver().driverCount;
    return 0;
}

int cWin32cd::GetOtherDriveList(uint8_t* list26)
{
    BuildList(false);
    if (list26)
        std::memcpy(list26, Driver().otherList, 26);
    return 0;
}

int cWin32cd::GetOtherDriveCount(uint16_t* count)
{
    BuildList(false);
    *count = Driver().otherCount;
    return 0;
}

int cWin32cd::DrvGetDriveCount(uint16_t* count)
{
    return GetDriverDriveCount(count);
}

int cWin32cd::DrvGetDriveList(uint8_t* list26)
{
    return GetDriverDriveList(list26);
}

int cWin32cd::FinishSelect(int selected, uint16_t n)
{
    m_isDriverDrive = 0;
    if (selected != 0)
        return selected; // nothing was chosen, so there is no list entry to ask about
    m_letterIndex = m_drive;
    if (m_codeSet == 1) {
        const cdrom::LetterDevice& letter = Driver().letters[m_letterIndex % 26];
        Driver().handle = letter.device;
        m_drive = letter.ordinal;
    }
    if (Driver().handle) {
        uint8_t list[26] = {};
        GetDriverDriveList(list);
        m_isDriverDrive = QueryDriverDrive(list[(n == 0 ? 1 : n) - 1]);
    }
    return 0;
}

BOOL cWin32cd::IsDriverDrive()
{
    return m_isDriverDrive;
}

int cWin32cd::DrvGetFeatureFlags(uint16_t* flags)
{
    DriveInfo info {};
    if (const int r = QueryDriveInfo(m_drive, &info))
        return r;
    *flags = info.features;
    return 0;
}

int cWin32cd::CanReadAudio()
{
    uint16_t flags = 0;
    return m_isDriverDrive && DrvGetFeatureFlags(&flags) == 0 ? (flags & kFeatureReadsAudio) != 0 : 0;
}

int cWin32cd::CanReadMode2()
{
    uint16_t flags = 0;
    return m_isDriverDrive && DrvGetFeatureFlags(&flags) == 0 ? (flags & kFeatureReadsMode2) != 0 : 0;
}

int cWin32cd::CanReadMultiSession()
{
    uint16_t flags = 0;
    return m_isDriverDrive && DrvGetFeatureFlags(&flags) == 0 ? (flags & kFeatureReportsSessions) != 0 : 0;
}

int cWin32cd::DrvGetScsiAddress(uint8_t* adapter, uint8_t* target, uint8_t* lun)
{
    DriveInfo info {};
    if (const int r = QueryDriveInfo(m_drive, &info))
        return r;
    *adapter = info.adapter;
    *target = info.target;
    *lun = info.lun;
    return 0;
}

int cWin32cd::GetChangeFlags(int* flags)
{
    DriveInfo info {};
    if (const int r = QueryDriveInfo(m_drive, &info))
        return r;
    *flags = info.changeFlags;
    return 0;
}

int cWin32cd::GetInfoWord110(int* value)
{
    DriveInfo info {};
    if (const int r = QueryDriveInfo(m_drive, &info))
        return r;
    *value = info.word110;
    return 0;
}

int cWin32cd::GetInfoDword112(int* value)
{
    DriveInfo info {};
    if (const int r = QueryDriveInfo(m_drive, &info))
        return r;
    *value = int(info.word120 != 0 ? info.dword116 : info.dword112);
    return 0;
}

int cWin32cd::DrvGetUnitStatus()
{
    DriveInfo info {};
    if (const int r = QueryDriveInfo(m_drive, &info))
        return r;
    return MapDriverStatus(info.unitStatus);
}

int cWin32cd::GetUnitStatus()
{
    return DrvGetUnitStatus();
}

int cWin32cd::GetCapabilities(uint16_t* caps)
{
    *caps = kCapEject;
    uint32_t status = 0;
    if (const int r = DrvGetDeviceStatus(&status))
        return r;
    if (status & kStatusRawReading)
        *caps |= kCapReadRaw;
    if (status & kStatusWriting)
        *caps |= kCapWrite;
    if (status & kStatusAudioPlay)
        *caps |= kCapPlayAudio;
    if (status & kStatusChannelControl)
        *caps |= kCapChannelControl;
    return 0;
}

int cWin32cd::GetMediaStatus(uint16_t* status, int* audio)
{
    *status = 0;
    *audio = kAudioUnknown;
    int flags = 0;
    if (GetChangeFlags(&flags) != 0)
        flags = 0;
    if (flags & kChangeAskBeforeStatus) {
        uint8_t answer = 0;
        if (const int r = DrvGetMediaChanged(&answer))
            return r;
    }
    return extCdrom_cl::GetMediaStatus(status, audio);
}

int cWin32cd::Reserved30()
{
    return 1;
}

int cWin32cd::SetReadBufferSize(uint16_t bytes)
{
    if (bytes < kRawSector)
        return -1; // less than one sector a read
    m_readBytes = bytes;
    m_sectorsPerRead = uint16_t(bytes / kRawSector);
    return 0;
}

void cWin32cd::ResetReadBufferSize()
{
    m_readBytes = kDefaultReadBytes;
    m_sectorsPerRead = kDefaultReadBytes / kRawSector;
}

int cWin32cd::DrvReadSectors(int lba, int count, void* buffer, uint8_t addressMode, uint8_t raw)
{
    ReadSectorsPacket p {m_drive, addressMode, uint32_t(lba), uint32_t(uintptr_t(buffer)), uint16_t(count),
        uint16_t(raw ? kRawSector : 2048), uint16_t(raw ? 1 : 0), 0};
    return Send(kReadSectors, p);
}

int cWin32cd::DrvPlayAudio(int start, int length, uint8_t addressMode)
{
    if (addressMode == 1)
        start = ::RedBookToFrames(uint32_t(start));
    else if (addressMode != 0)
        return -1;
    PlayAudioPacket p {m_drive, 0, uint32_t(start), 0, uint32_t(start + length), 0};
    return Send(kPlayAudio, p);
}

int cWin32cd::DrvStopAudio()
{
    PlainPacket p {m_drive};
    return Send(kStopAudio, p);
}

int cWin32cd::DrvResumeAudio()
{
    PlainPacket p {m_drive};
    return Send(kResumeAudio, p);
}

int cWin32cd::DrvGetHeadLocation(uint8_t addressMode, int* position)
{
    HeadLocationPacket p {m_drive, addressMode, 0};
    if (const int r = Send(kHeadLocation, p))
        return r;
    *position = int(p.position);
    return 0;
}

int cWin32cd::DrvGetChannelInfo(uint8_t* input0, uint8_t* volume0, uint8_t* input1, uint8_t* volume1)
{
    GetChannelsPacket p {m_drive, 0, 0, 0, 0, 0};
    if (const int r = Send(kGetChannels, p))
        return r;
    *input0 = p.input0;
    *volume0 = p.volume0;
    *input1 = p.input1;
    *volume1 = p.volume1;
    return 0;
}

int cWin32cd::DrvSetChannelInfo(uint8_t input0, uint8_t volume0, uint8_t input1, uint8_t volume1)
{
    SetChannelsPacket p {m_drive, input1, volume1, input0, volume0, 0};
    return Send(kSetChannels, p);
}

int cWin32cd::DrvGetDeviceStatus(uint32_t* status)
{
    DeviceStatusPacket p {m_drive, 0};
    if (const int r = Send(kDeviceStatus, p))
        return r;
    *status = p.deviceStatus;
    return 0;
}

int cWin32cd::DrvGetMediaChanged(uint8_t* answer)
{
    MediaChangedPacket p {m_drive, 0};
    if (const int r = Send(kMediaChanged, p))
        return r;
    *answer = uint8_t(p.answer);
    if (p.answer != 1)
        RefreshVolume();
    return 0;
}

void cWin32cd::RefreshVolume()
{
    if (m_letterIndex >= 26)
        return;
    char root[4];
    cdrom::RootOf(m_letterIndex, root);
    DWORD serial = 0;
    GetVolumeInformationA(root, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0);
}

int cWin32cd::DrvGetDiscInfo(uint8_t* first, uint8_t* last, uint32_t* leadOut)
{
    DiscInfoPacket p {};
    p.drive = m_drive;
    p.selectorFlags = kDiscInfoSelector;
    if (const int r = Send(kDiscInfo, p))
        return r;
    *first = uint8_t(p.firstTrack);
    *last = uint8_t(p.lastTrack);
    *leadOut = p.leadOut;
    return 0;
}

int cWin32cd::DrvGetSessionInfo(uint8_t session, cdSessionInfo* info, uint32_t* flags)
{
    DiscInfoPacket p {};
    p.drive = m_drive;
    p.sessionAsked = session;
    p.selectorFlags = kSessionInfoSelector;
    if (const int r = Send(kDiscInfo, p))
        return r;
    info->session = p.sessionReported;
    info->firstSession = p.firstSession;
    info->lastSession = p.lastSession;
    info->firstTrack = p.firstTrack;
    info->lastTrack = p.lastTrack;
    info->leadOut = p.leadOut;
    info->firstTrackStart = p.firstTrackStart;
    info->word18 = p.reserved18;
    info->flags = p.selectorFlags;
    *flags = p.selectorFlags;
    return 0;
}

int cWin32cd::DrvGetTrackInfo(uint8_t track, uint32_t* start, uint8_t* control)
{
    TrackInfoPacket p {m_drive, track, 0, 0, {}};
    if (const int r = Send(kTrackInfo, p))
        return r;
    *start = p.start;
    *control = p.control;
    return 0;
}

int cWin32cd::DrvGetQChannel(uint8_t* control, uint8_t* track, uint8_t* index, uint8_t* min, uint8_t* sec,
    uint8_t* frame, uint8_t* absMin, uint8_t* absSec, uint8_t* absFrame)
{
    QChannelPacket p {};
    p.drive = m_drive;
    if (const int r = Send(kQChannel, p))
        return r;
    auto binary = [](uint8_t bcd) { return uint8_t((bcd >> 4) * 10 + (bcd & 0x0F)); };
    *control = p.controlAdr;
    *track = binary(p.track);
    *index = binary(p.index);
    *min = p.minute;
    *sec = p.second;
    *frame = p.frame;
    *absMin = p.absMinute;
    *absSec = p.absSecond;
    *absFrame = p.absFrame;
    return 0;
}

int cWin32cd::DrvGetAudioStatus(uint16_t* status, int* start, int* end)
{
    AudioStatusPacket p {};
    p.drive = m_drive;
    if (const int r = Send(kAudioStatus, p))
        return r;
    *status = p.audioStatus;
    *start = p.startMode == 1 ? int(p.start) : int(FramesToMciMsf(int(p.start)));
    *end = p.endMode == 1 ? int(p.end) : int(FramesToMciMsf(int(p.end)));
    return 0;
}

BOOL cWin32cd::DrvIsAudioPlaying()
{
    uint16_t status = 0;
    int start = 0, end = 0;
    DrvGetAudioStatus(&status, &start, &end);
    return (status & optidrv::kAudioPlaying) != 0;
}

int cWin32cd::DrvEject()
{
    PlainPacket p {m_drive};
    return Send(kEject, p);
}

int cWin32cd::DrvLockDoor(uint8_t lock)
{
    LockDoorPacket p {m_drive, lock};
    return Send(kLockDoor, p);
}

int cWin32cd::LockDrive(BOOL lock)
{
    LockDrivePacket p {m_drive, uint16_t(lock ? 1 : 0), 0};
    return Send(kLockDrive, p);
}

int cWin32cd::DrvRequest83(int a, int b, int c)
{
    Request83Packet p {};
    p.drive = m_drive;
    p.third = uint32_t(c);
    p.first = uint32_t(a);
    p.second = uint32_t(b);
    return Send(kRequest83, p);
}

int cWin32cd::DrvRequest86()
{
    PlainPacket p {m_drive};
    return Send(kRequest86, p);
}

BOOL cWin32cd::DrvRequest88(uint16_t drive)
{
    // The driver reads the index and writes no status back: the call's own flag is the answer.
    PlainPacket p {drive};
    DWORD returned = 0;
    const DWORD code = m_codeSet ? NtCode(kRequest88) : Win95Code(kRequest88);
    return ControlDevice(Driver().handle, code, &p, sizeof p, &p, sizeof p, &returned);
}
