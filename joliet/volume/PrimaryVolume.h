#pragma once
// The small ISO 9660 primary volume every session carries beside its Joliet volume, for systems
// that do not read Joliet: one root directory holding README.TXT, whose text says so (the host
// hands both over from its strings). It takes
// session sectors 16 (descriptor), 19 and 20 (path tables), 21 (root) and 22 (README data).

#include "volbuild/ImageFile.h"

#include <ctime>
#include <string>

namespace joliet {

constexpr int kResultOk = 0;
constexpr int kResultTempWriteFailed = 12;

struct PrimaryVolumeSettings {
    uint32_t blockSize = 2048; // 512, 1024 or 2048
    bool xa = false; // Mode 2 XA: 2056-byte sectors in the image
    uint32_t startLBN = 0; // the session's first sector on the disc
    uint32_t volumeSpaceSize = 0; // in logical blocks, as the supplementary volume gives it
    std::string volumeLabel, volumeSetId, publisherId, preparerId, applicationId;
    std::string readmeName; // the root's one file, without its version
    std::string readmeText; // its data; what passes one sector is cut
    time_t now = 0; // the time of writing, which every date of this volume carries
};

// Session-relative sector positions and their logical block numbers.
struct PrimaryVolumeBlocks {
    uint32_t typeL, typeM, root, readme;
};
PrimaryVolumeBlocks PrimaryBlocks(const PrimaryVolumeSettings& s);

// Writes the primary volume into image; 0, or 12 when a seek, write or writer failed.
int WritePrimaryVolume(volbuild::ImageFile& image, const PrimaryVolumeSettings& settings);

} // namespace joliet
