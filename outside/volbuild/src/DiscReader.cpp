/*
 * Reads volume descriptors, path tables and directories back from a disc, one 2048-byte sector at
 * a time through a SectorSource. The three readers share no state, and each returns false on a
 * failed read or malformed data. Path tables and directories are located by block number, which is
 * turned into a byte position and then into a sector, so blocks smaller than a sector work too.
 */
#include "volbuild/DiscReader.h"

#include "volbuild/ImageFile.h"
#include "volbuild/VolumeDescriptor.h"

namespace volbuild {
namespace {

constexpr uint32_t kMaxDescriptorSectors = 64;

// Byte position of a block on the disc, in 64 bits so that no block number wraps it.
uint64_t BlockOffset(uint32_t lbn, uint32_t bs)
{
    return uint64_t(lbn) * bs;
}

} // namespace

bool VdFromCD::Find(
    SectorSource& disc, uint32_t sessionStart, const std::function<bool(const uint8_t*)>& accept, uint8_t* out)
{
    uint8_t sector[kSectorBytes];
    // The descriptor set begins at sector 16 of the session; the scan covers sectors 16 to 79, so
    // a set without a terminator still ends.
    for (uint32_t s = 16; s < 16 + kMaxDescriptorSectors; ++s) {
        if (!disc.ReadSector(sessionStart + s, sector))
            return false;
        if (std::memcmp(sector + 1, "CD001", 5) != 0)
            return false;
        if (sector[0] == kTerminatorType)
            return false;
        if (accept(sector)) {
            std::memcpy(out, sector, kSectorBytes);
            return true;
        }
    }
    return false;
}

bool PathTableFromCD::Read(
    SectorSource& disc, uint32_t lbn, uint32_t bs, uint32_t size, bool typeM, std::vector<CDPtRecord>& out)
{
    out.clear();
    if (!IsCdBlockSize(bs) || size < CDPtRecord::GetPtRecordSize(1))
        return false;
    const uint64_t start = BlockOffset(lbn, bs);
    uint8_t sector[kSectorBytes];
    // No sector number equals this start value, so the first byte asked for forces a load.
    uint64_t loaded = ~uint64_t(0); // the sector in `sector`
    // Records may cross sectors: gather each one's bytes into a record buffer first.
    auto readBytes = [&](uint64_t at, uint8_t* dst, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            const uint64_t pos = start + at + i;
            if (pos / kSectorBytes != loaded) {
                loaded = pos / kSectorBytes;
                if (loaded > 0xFFFFFFFFu || !disc.ReadSector(uint32_t(loaded), sector))
                    return false;
            }
            dst[i] = sector[pos % kSectorBytes];
        }
        return true;
    };
    uint64_t at = 0;
    while (at < size) {
        // Room for the longest record: 255 identifier bytes, 8 before them and 1 of padding make
        // 264.
        uint8_t record[8 + 256];
        if (size - at < 8 || !readBytes(at, record, 8) || record[0] == 0)
            return false;
        const size_t length = CDPtRecord::GetPtRecordSize(record[0]);
        if (length > size - at || !readBytes(at + 8, record + 8, length - 8))
            return false;
        CDPtRecord r;
        if (!r.Read(record, length, typeM))
            return false;
        const size_t number = out.size() + 1; // directory numbers count from 1
        // Only the root may be its own parent; every other record must name an earlier one, so
        // walking up the parents always ends at the root. On failure, out keeps the records
        // accepted so far.
        const bool parentOk = number == 1 ? r.parent == 1 : (r.parent >= 1 && r.parent < number);
        if (!parentOk || number > kMaxDirectories)
            return false;
        out.push_back(std::move(r));
        at += length;
    }
    return true;
}

bool DirFileFromCD::Read(SectorSource& disc, uint32_t lbn, uint32_t bs, uint32_t length,
    const std::function<bool(const CDDirRecord&)>& visit)
{
    if (!IsCdBlockSize(bs))
        return false;
    const uint64_t start = BlockOffset(lbn, bs);
    if (start % kSectorBytes)
        return false; // a directory begins on a sector (ECMA-119 6.8.1)
    // A length of 0 gives no sectors: nothing is visited and the result is true.
    const uint64_t sectors = GetNumBlocksIn(length, kSectorBytes);
    uint8_t sector[kSectorBytes];
    for (uint64_t s = 0; s < sectors; ++s) {
        const uint64_t number = start / kSectorBytes + s;
        if (number > 0xFFFFFFFFu || !disc.ReadSector(uint32_t(number), sector))
            return false;
        size_t at = 0;
        // Records do not cross sectors, so a zero length byte means the rest of this sector is
        // fill and reading goes on with the next one.
        while (at < kSectorBytes && sector[at] != 0) {
            CDDirRecord r;
            if (!r.Read(sector + at, kSectorBytes - at) || !visit(r))
                return false;
            at += sector[at];
        }
    }
    return true;
}

} // namespace volbuild
