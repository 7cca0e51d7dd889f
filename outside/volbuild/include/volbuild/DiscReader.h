#pragma once
// Reads a recorded session's structures back, trusting nothing on the disc: every length, number
// and position is checked before it is used, and a damaged structure is reported, never followed.

#include "volbuild/DirRecord.h"
#include "volbuild/ImageFile.h"
#include "volbuild/PtRecord.h"

#include <functional>
#include <vector>

namespace volbuild {

// 2048-byte sectors by absolute logical block number of 2048 bytes.
class SectorSource {
public:
    virtual ~SectorSource() = default;
    virtual bool ReadSector(uint32_t lbn, uint8_t* out) = 0;
};

// The sectors of a plain 2048-byte-a-sector image file, the disc's sector 0 at its start.
class ImageSectorSource : public SectorSource {
public:
    explicit ImageSectorSource(ImageFile& image)
        : m_image(image)
    {
    }
    bool ReadSector(uint32_t lbn, uint8_t* out) override
    {
        return m_image.ReadAt(uint64_t(lbn) * kUserBytes, out, kUserBytes);
    }

private:
    ImageFile& m_image;
};

// The volume descriptor set of a session (ECMA-119 6.7.1), from its sector 16 to the terminator.
class VdFromCD {
public:
    // Scans the set for the first descriptor that `accept` takes and copies it into `out` (2048
    // bytes). False when none is taken, the set has no terminator within its first 64 sectors, or a
    // sector cannot be read.
    static bool Find(
        SectorSource& disc, uint32_t sessionStart, const std::function<bool(const uint8_t*)>& accept, uint8_t* out);
};

// Whether a block size is one ECMA-119 6.2.2 allows for a CD: 512, 1024 or 2048.
constexpr bool IsCdBlockSize(uint32_t bs)
{
    return bs == 512 || bs == 1024 || bs == 2048;
}

class PathTableFromCD {
public:
    static constexpr size_t kMaxDirectories = 65535; // parent numbers are 16 bits

    // Reads a path table of `size` bytes at block `lbn` (blocks of bs bytes). Every record must lie
    // inside the table, the first be the root (parent 1) and every later one name a parent below
    // its own number. False on anything else.
    static bool Read(
        SectorSource& disc, uint32_t lbn, uint32_t bs, uint32_t size, bool typeM, std::vector<CDPtRecord>& out);
};

class DirFileFromCD {
public:
    // Visits the records of the directory at block `lbn` whose data length is `length`: all of its
    // sectors, the last one too when the length is not a multiple of 2048. A record must fit its
    // sector; a zero length byte ends a sector's records (ECMA-119 6.8.1.1). False on a damaged
    // record, an unreadable sector, or when visit returns false.
    static bool Read(SectorSource& disc, uint32_t lbn, uint32_t bs, uint32_t length,
        const std::function<bool(const CDDirRecord&)>& visit);
};

} // namespace volbuild
