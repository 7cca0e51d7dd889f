/*
 * Encodes file identifiers and writes directory extents and path tables to an image.
 * CDDirFileOnDisk gathers records in a sector buffer: StartNewDirFile opens an extent, operator<<
 * adds records and Flush writes what remains. CDPtFileOnDisk writes each record straight through.
 * In both the first failure sticks and later records are dropped, so a caller can check once at
 * the end.
 */
#include "volbuild/DirFile.h"
#include "volbuild/PtFile.h"
#include "volbuild/RecordFormat.h"

#include <algorithm>

namespace volbuild {

std::string IdentifierFormat::Encode(const std::string& name) const
{
    std::string out;
    Encode(name, out);
    return out;
}

// An empty name stands for the directory itself and becomes one zero byte. Names that begin with
// byte 0 or 1 mark the self and parent entries and bypass the text encoding; 255 is the most a
// one-byte length can hold.
void IdentifierFormat::Encode(const std::string& name, std::string& out) const
{
    if (name.empty())
        out.assign(1, '\0');
    else if (name[0] == '\0' || name[0] == '\1')
        out.assign(name, 0, 255);
    else
        EncodeTextInto(name, out);
}

std::string IdentifierFormat::Decode(const std::string& bytes) const
{
    if (bytes.size() < 2)
        return std::string();
    return DecodeText(bytes);
}

std::string IdentifierFormat::DecodeText(const std::string& bytes) const
{
    const size_t nul = bytes.find('\0');
    return nul == std::string::npos ? bytes : bytes.substr(0, nul);
}

CDDirFileOnDisk::CDDirFileOnDisk(ImageFile& image, uint64_t sessionOffset, bool xa)
    : m_image(image)
    , m_xa(xa)
    , m_extentStart(sessionOffset)
    , m_buf(kUserBytes, 0)
{
    // A constructor can't return a result, so a misaligned start is recorded as a failure and
    // refuses the first record.
    if (sessionOffset % kUserBytes)
        m_failed = true;
}

bool CDDirFileOnDisk::StartNewDirFile(uint32_t bytes)
{
    if (m_open && !Flush())
        return false;
    m_extentStart = NextOffset();
    // A directory of zero bytes still takes one sector.
    m_plannedSectors = uint32_t(std::max<uint64_t>(1, GetNumBlocksIn(bytes, kUserBytes)));
    m_sector = 0;
    m_used = 0;
    std::fill(m_buf.begin(), m_buf.end(), 0);
    m_open = true;
    return !m_failed;
}

CDDirFileOnDisk& CDDirFileOnDisk::operator<<(const CDDirRecord& record)
{
    if (m_failed || !m_open) {
        m_failed = true;
        return *this;
    }
    const size_t size = record.Size();
    // A directory record may not cross a sector boundary. With 2000 bytes used, a 50-byte record
    // does not fit in the 48 left, so the sector goes out with a zero tail and the record opens
    // the next one.
    if (size > kUserBytes - m_used && !WriteSector())
        return *this;
    SpanSink out(m_buf.data() + m_used, kUserBytes - m_used);
    record.Lay(out);
    if (out.Failed() || out.Size() != size || m_sector >= m_plannedSectors) {
        m_failed = true;
        return *this;
    }
    m_used += size;
    return *this;
}

// Writes the sector in m_buf and moves to the next one of the extent.
bool CDDirFileOnDisk::WriteSector()
{
    if (m_sector >= m_plannedSectors) {
        m_failed = true;
        return false;
    }
    const uint64_t session = m_extentStart + uint64_t(m_sector) * kUserBytes;
    const uint64_t sector = session / kUserBytes;
    const bool last = m_sector + 1 == m_plannedSectors;
    if (m_xa && !WriteXaSubheader(m_image, sector, last ? submode::kLast : submode::kData))
        m_failed = true;
    if (!m_failed && !m_image.WriteAt(GetActualFileByteCount(session, m_xa), m_buf.data(), kUserBytes))
        m_failed = true;
    std::fill(m_buf.begin(), m_buf.end(), 0);
    m_used = 0;
    ++m_sector;
    return !m_failed;
}

bool CDDirFileOnDisk::Flush()
{
    if (!m_open)
        return !m_failed;
    // Writes the sector in progress, then empty ones, until the extent has the length planned for
    // it.
    while (!m_failed && m_sector < m_plannedSectors)
        WriteSector();
    m_open = false;
    return !m_failed;
}

CDPtFileOnDisk::CDPtFileOnDisk(ImageFile& image, uint64_t sessionOffset, bool xa, bool typeM, uint32_t plannedBytes)
    : m_image(image)
    , m_start(sessionOffset)
    , m_xa(xa)
    , m_typeM(typeM)
    , m_planned(plannedBytes)
{
    if (sessionOffset % kUserBytes)
        m_failed = true;
}

CDPtFileOnDisk& CDPtFileOnDisk::operator<<(const CDPtRecord& record)
{
    uint8_t bytes[8 + 256];
    // The size is measured first so that a record exceeding the rest of the plan is refused before
    // any of it is written.
    SizeSink plan;
    record.Lay(plan, m_typeM);
    SpanSink out(bytes, sizeof bytes);
    record.Lay(out, m_typeM);
    if (m_failed || out.Failed() || out.Size() != plan.Size() || plan.Size() > m_planned - m_written) {
        m_failed = true;
        return *this;
    }
    // A record has passed the size check, so m_planned is above zero and the subtraction can't
    // wrap.
    const uint32_t lastSector = uint32_t(GetNumBlocksIn(m_planned, kUserBytes)) - 1;
    size_t done = 0;
    // Path table records may cross a sector boundary, so they go out in pieces: a 12-byte record
    // at byte 2040 is split into 8 and 4, with an XA subheader written before the second piece.
    while (done < out.Size() && !m_failed) {
        const uint64_t session = m_start + m_written;
        const uint32_t index = m_written / kUserBytes;
        if (m_xa && m_written % kUserBytes == 0
            && !WriteXaSubheader(m_image, session / kUserBytes, index == lastSector ? submode::kLast : submode::kData))
            m_failed = true;
        const size_t piece = std::min<size_t>(out.Size() - done, kUserBytes - m_written % kUserBytes);
        if (!m_failed && !m_image.WriteAt(GetActualFileByteCount(session, m_xa), bytes + done, piece))
            m_failed = true;
        done += piece;
        m_written += uint32_t(piece);
    }
    return *this;
}

} // namespace volbuild
