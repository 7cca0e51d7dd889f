/*
 * Serves the small pictures of an overview file, which lie at a fixed stride after a header. Open
 * reads that header once and keeps it, so that Turns can look up a picture's orientation without
 * going back to the file. Select, SetResolution and SetFormat only record choices; Load acts on
 * them, decoding the selected pack, halving it for the small resolution and writing it upright.
 */
#include "OverviewFile.h"

#include "ByteReader.h"
#include "DibWriter.h"
#include "PackDecoder.h"
#include "PhotoCdFormat.h"

#include <algorithm>

namespace pcd {

using namespace overview_file;

// The last of 65,535 pictures still starts at a 32-bit offset.
static_assert(kFirstPack + 65534ull * kPackStride <= 0xFFFFFFFFu);

// Selection 0 stands for a file that declares no pictures; Select then refuses every number, and
// GetRect and Load fail.
OverviewFile::OverviewFile(std::unique_ptr<ByteSource> file, std::vector<std::uint8_t> header, int count)
    : m_file(std::move(file))
    , m_header(std::move(header))
    , m_count(count)
    , m_selected(count > 0 ? 1 : 0)
{
}

PCDSTATUS OverviewFile::Open(std::unique_ptr<ByteSource> file, std::unique_ptr<OverviewFile>& out)
{
    // A file shorter than the full header is accepted here, as long as the signature and count are
    // there.
    const std::size_t headerBytes = static_cast<std::size_t>(std::min<std::uint64_t>(file->Size(), kFirstPack));
    bool ok = false;
    std::vector<std::uint8_t> header = ReadBlock(*file, 0, headerBytes, ok);
    if (!ok)
        return PCD_ERR_READ;
    ByteReader reader(header.data(), header.size());
    const bool signed_ = reader.Matches(0, kSignature);
    const int count = reader.U16BE(kCountOffset);
    // A file too short for either field also ends here, as a format error and not a read error.
    if (!signed_ || reader.Failed())
        return PCD_ERR_FORMAT;
    out.reset(new OverviewFile(std::move(file), std::move(header), count));
    return PCD_OK;
}

PCDSTATUS OverviewFile::Select(int number)
{
    if (number < 1 || number > m_count)
        return PCD_ERR_ARGUMENT;
    m_selected = number;
    return PCD_OK;
}

PCDSTATUS OverviewFile::SetResolution(int resolution)
{
    if (resolution != PCD_OVERVIEW_SMALL && resolution != PCD_OVERVIEW_LARGE)
        return PCD_ERR_ARGUMENT;
    m_resolution = resolution;
    return PCD_OK;
}

PCDSTATUS OverviewFile::SetFormat(int format)
{
    if (!IsKnownFormat(format))
        return PCD_ERR_ARGUMENT;
    m_format = format;
    return PCD_OK;
}

// A picture whose orientation byte would lie past the header stands as stored.
int OverviewFile::Turns(int number) const
{
    // Pictures count from 1, so picture 1 has the first orientation byte.
    const std::size_t at = kOrientationOffset + static_cast<std::size_t>(number) - 1;
    return at < m_header.size() ? m_header[at] & 3 : 0;
}

PCDSTATUS OverviewFile::GetRect(PCDRECT& rect) const
{
    if (m_selected == 0)
        return PCD_ERR_ARGUMENT;
    // One shift halves both sides, 192 x 128 to 96 x 64, which must match what Halved makes in
    // Load.
    const int shift = m_resolution == PCD_OVERVIEW_LARGE ? 0 : 1;
    const int w = kPackWidth >> shift;
    const int h = kPackHeight >> shift;
    const bool sideways = Turns(m_selected) % 2 != 0;
    rect = {0, 0, static_cast<std::int16_t>(sideways ? h : w), static_cast<std::int16_t>(sideways ? w : h)};
    return PCD_OK;
}

PCDSTATUS OverviewFile::Load(DibAllocator& allocator)
{
    PCDRECT rect;
    if (PCDSTATUS status = GetRect(rect))
        return status;
    // Worked out in 64 bits; the count comes from a 16-bit field, so the assertion above covers
    // the narrowing below.
    const std::uint64_t offset = kFirstPack + std::uint64_t {kPackStride} * static_cast<std::uint64_t>(m_selected - 1);
    Raster raster;
    // Decoding comes before allocation, so a picture missing from a short file fails without
    // taking DIB memory.
    if (PCDSTATUS status = DecodePack(
            *m_file, PackGeometry {static_cast<std::uint32_t>(offset), kPackWidth, kPackHeight}, raster, nullptr))
        return status;
    if (m_resolution == PCD_OVERVIEW_SMALL)
        raster = Halved(raster);
    const Oriented picture {raster, Turns(m_selected)};
    const DibPlan plan = PlanDib(rect.right, rect.bottom, m_format);
    std::uint8_t* out = allocator.Allocate(plan.total);
    if (!out)
        return PCD_ERR_MEMORY;
    return WriteDib(plan, picture, rect, out) == plan.total ? PCD_OK : PCD_ERR_INTERNAL;
}

} // namespace pcd
