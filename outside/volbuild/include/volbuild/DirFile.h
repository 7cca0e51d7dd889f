#pragma once
// Writes directories (ECMA-119 6.8.1) into an image: each directory starts on a sector boundary
// and fills the sectors planned for it, no record crosses a sector (6.8.1.1), and a sector's unused
// tail is zero. In Mode 2 XA every sector gets its subheader, the extent's last one marked as such.

#include "volbuild/DirRecord.h"
#include "volbuild/ImageFile.h"

#include <vector>

namespace volbuild {

class CDDirFileOnDisk {
public:
    // Directories are written from sessionOffset on (a multiple of 2048), one after another.
    CDDirFileOnDisk(ImageFile& image, uint64_t sessionOffset, bool xa);

    // Closes the directory being written and starts the next one, planned as `bytes` long.
    bool StartNewDirFile(uint32_t bytes);
    // Adds a record to the current directory; a record beyond the planned size is an error.
    CDDirFileOnDisk& operator<<(const CDDirRecord& record);
    // Writes out the current directory up to its planned size.
    bool Flush();

    bool Good() const { return !m_failed; }
    // Session offset at which the next directory starts.
    uint64_t NextOffset() const { return m_extentStart + uint64_t(m_plannedSectors) * kUserBytes; }

private:
    bool WriteSector();

    ImageFile& m_image;
    bool m_xa;
    bool m_failed = false;
    bool m_open = false;
    uint64_t m_extentStart;
    uint32_t m_plannedSectors = 0;
    uint32_t m_sector = 0; // index within the extent of the sector in m_buf
    size_t m_used = 0; // bytes of m_buf taken by records
    std::vector<uint8_t> m_buf;
};

} // namespace volbuild
