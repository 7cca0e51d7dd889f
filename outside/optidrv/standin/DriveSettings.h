#pragma once
// What the stand-in serves on each CD-ROM letter, from its settings file "optidrv.ini" in the
// Windows folder, one section a letter ("[D:]"), plus a "[Stand-in]" section:
//   Image=path        a cue sheet (.cue) or an ISO image; none: the letter's own volume as a data disc
//   Tray=Open         no disc in the drive (an eject writes it; inserting an image clears it)
//   Features=0x1300   feature bits of the drive information
//   ScsiAddress=a,t,l host adapter (on NT also the device that owns the drive), target, logical unit
//   BadSectors=a-b,c  logical blocks whose reads fail with a medium error
//   Speed=n           reads take as long as on an n-speed drive (75 sectors a second each); 0: no wait
//   ShortReply=1      every answer comes back one byte short, as from a faulty driver
//   [Stand-in] Log=path   one line per request appended to the file: letter, request, status,
//                         the read or lock arguments and the process that sent it
// The file may change at any time; each request looks at it again when it has changed.
#include "DiscLayout.h"
#include "optidrv/Requests.h"

#include <string>
#include <utility>
#include <vector>

namespace optidrv {

struct DriveSettings {
    std::string image;
    bool trayOpen = false;
    uint16_t features = kFeatureReadsMode2 | kFeatureReadsAudio | kFeatureReportsSessions;
    uint8_t adapter = 0, target = 0, lun = 0;
    std::vector<std::pair<uint32_t, uint32_t>> badSectors; // inclusive ranges of logical blocks
    unsigned speed = 0;
    bool shortReply = false;

    bool IsBad(uint32_t lba, uint32_t count) const;
};

// Parses "a-b,c,..." into inclusive ranges; false on anything else.
bool ParseSectorRanges(const std::string& text, std::vector<std::pair<uint32_t, uint32_t>>* ranges);
// Parses "a,t,l".
bool ParseScsiAddress(const std::string& text, uint8_t* adapter, uint8_t* target, uint8_t* lun);

} // namespace optidrv
