/*
 * Reads the fixed opening block of a disc's information file, checks its signature and turns its
 * big-endian numbers into the machine's order.
 */
#include "DiscInfo.h"

#include "ByteReader.h"
#include "PhotoCdFormat.h"

namespace pcd {

using namespace disc_file;

PCDSTATUS ReadDiscInfo(ByteSource& file, PCDDISCINFO& info)
{
    bool ok = false;
    const auto bytes = ReadBlock(file, 0, kMinimumSize, ok);
    if (!ok)
        return PCD_ERR_READ;
    ByteReader reader(bytes.data(), bytes.size());
    if (!reader.Matches(0, kSignature))
        return PCD_ERR_FORMAT;
    // Filled aside, so that info stays untouched on failure; the braces zero the unused fields.
    PCDDISCINFO block {};
    reader.Copy(0, block.signature, sizeof block.signature);
    reader.Copy(kVersionOffset, block.version, sizeof block.version);
    reader.Copy(kSerialOffset, block.serial, sizeof block.serial);
    block.created = reader.U32BE(kCreatedOffset);
    block.imageCount = reader.U16BE(kCountOffset);
    if (reader.Failed())
        return PCD_ERR_READ;
    info = block;
    return PCD_OK;
}

} // namespace pcd
