/*
 * Parses directory and path table records from raw bytes, checking the lengths before it reads the
 * variable part. A rejected record returns false and leaves the object as it was.
 */
#include "volbuild/DirRecord.h"
#include "volbuild/PtRecord.h"

namespace volbuild {

bool CDDirRecord::Read(const uint8_t* p, size_t avail)
{
    if (avail < 34 || p[0] < 34 || p[0] > avail)
        return false;
    const size_t length = p[0];
    const size_t idBytes = p[32];
    if (idBytes == 0 || 33 + idBytes > length)
        return false;
    extentLBN = GetLe32(p + 2);
    dataLength = GetLe32(p + 10);
    time = CDFileTime::Read(p + 18);
    flags.bits = p[25];
    volumeSequence = GetLe16(p + 28);
    fileId.assign(reinterpret_cast<const char*>(p + 33), idBytes);
    // The XA extension follows the identifier and the pad byte that an even length brings, with
    // its 'X' 6 bytes in: a 4-byte name puts that at 33 + 4 + 1 + 6 = 44.
    xa = length >= GetDirRecordSize(idBytes, true) && p[33 + idBytes + (idBytes % 2 == 0) + 6] == 'X';
    return true;
}

bool CDPtRecord::Read(const uint8_t* p, size_t avail, bool bigEndian)
{
    if (avail < 8 || p[0] == 0 || GetPtRecordSize(p[0]) > avail)
        return false;
    extentLBN = bigEndian ? GetBe32(p + 2) : GetLe32(p + 2);
    parent = bigEndian ? GetBe16(p + 6) : GetLe16(p + 6);
    dirId.assign(reinterpret_cast<const char*>(p + 8), p[0]);
    return true;
}

} // namespace volbuild
