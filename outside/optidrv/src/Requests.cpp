#include "optidrv/Requests.h"

namespace optidrv {

int RequestOfCode(uint32_t code, bool* ntForm)
{
    if ((code & 0xFFFFFF00u) == 0xCD00u) {
        *ntForm = false;
        return int(code & 0xFF);
    }
    // Device type 0xFA78, buffered (method 0), any access, function 0xC00 | r.
    if ((code & 0xFFFFC003u) == 0xFA780000u && ((code >> 2) & 0xF00u) == 0xC00u) {
        *ntForm = true;
        return int((code >> 2) & 0xFF);
    }
    return -1;
}

uint32_t PacketSize(uint8_t request)
{
    switch (request) {
    case kDeviceStatus:
        return sizeof(DeviceStatusPacket);
    case kHeadLocation:
        return sizeof(HeadLocationPacket);
    case kQChannel:
        return sizeof(QChannelPacket);
    case kAudioStatus:
        return sizeof(AudioStatusPacket);
    case kGetChannels:
        return sizeof(GetChannelsPacket);
    case kSetChannels:
        return sizeof(SetChannelsPacket);
    case kDiscInfo:
        return sizeof(DiscInfoPacket);
    case kTrackInfo:
        return sizeof(TrackInfoPacket);
    case kPlayAudio:
        return sizeof(PlayAudioPacket);
    case kStopAudio:
    case kResumeAudio:
    case kEject:
    case kRequest86:
    case kRequest88:
        return sizeof(PlainPacket);
    case kRequest83:
        return sizeof(Request83Packet);
    case kLockDoor:
        return sizeof(LockDoorPacket);
    case kReadSectors:
        return sizeof(ReadSectorsPacket);
    case kMediaChanged:
        return sizeof(MediaChangedPacket);
    case kDriveInfo:
        return sizeof(DriveInfoPacket);
    case kLockDrive:
        return sizeof(LockDrivePacket);
    default:
        return 0;
    }
}

} // namespace optidrv
