#pragma once
// Writes one path table (ECMA-119 6.9) into an image, record after record. Records follow each
// other without regard to sector boundaries (6.9.1); in Mode 2 XA a subheader sits between the
// sectors, inside a record if one crosses. Every record is written through at once.

#include "volbuild/ImageFile.h"
#include "volbuild/PtRecord.h"

namespace volbuild {

class CDPtFileOnDisk {
public:
    // The table starts at sessionOffset (a multiple of 2048) and is planned as plannedBytes long.
    CDPtFileOnDisk(ImageFile& image, uint64_t sessionOffset, bool xa, bool typeM, uint32_t plannedBytes);

    // Adds a record; one that would pass the planned size is an error and writes nothing.
    CDPtFileOnDisk& operator<<(const CDPtRecord& record);

    bool Good() const { return !m_failed; }
    uint32_t BytesWritten() const { return m_written; }
    // Every planned byte was written.
    bool IsComplete() const { return !m_failed && m_written == m_planned; }

private:
    ImageFile& m_image;
    uint64_t m_start;
    bool m_xa, m_typeM;
    uint32_t m_planned;
    uint32_t m_written = 0;
    bool m_failed = false;
};

} // namespace volbuild
