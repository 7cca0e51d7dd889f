#pragma once
// The driver back end's process-wide state (see cWin32cd.h).
#include "optidrv/DeviceCalls.h"

#include <cstdint>

namespace cdrom {

struct LetterDevice {
    uint8_t ordinal = 0xFF; // position among the machine's CD-ROM letters; 0xFF: not a CD-ROM
    optidrv::Device* device = nullptr; // the NT device that claims it
};

struct DriverState {
    optidrv::Device* handle = nullptr; // where every request goes
    uint16_t instances = 0;
    uint16_t driverCount = 0;
    uint8_t driverList[26] = {};
    uint16_t otherCount = 0;
    uint8_t otherList[26] = {};
    optidrv::DevicePtr win95;
    optidrv::DevicePtr nt[7];
    LetterDevice letters[26];
};

DriverState& Driver();

// The root "X:\" of a letter index.
inline void RootOf(uint16_t letterIndex, char root[4])
{
    root[0] = char('A' + letterIndex);
    root[1] = ':';
    root[2] = '\\';
    root[3] = 0;
}

} // namespace cdrom
