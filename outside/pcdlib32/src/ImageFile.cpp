/*
 * Serves one image file: the header is read once, on first need, and gives the turns that stand
 * the picture upright; each load then decodes one pack and writes the wanted area as a DIB.
 * GetRect and Load both go through ReadHeader, since m_turns means nothing before it. Load has two
 * paths: a whole, unturned 24-bit picture is decoded straight into the output, and anything else
 * goes through a raster that WriteDib turns, crops or dithers.
 */
#include "ImageFile.h"

#include "ByteReader.h"
#include "DibWriter.h"
#include "PackDecoder.h"
#include "PhotoCdFormat.h"

#include <algorithm>
#include <string>

namespace pcd {
namespace {

// The pack a resolution is decoded from; resolution 4 doubles the base pack.
const PackGeometry& PackFor(int resolution)
{
    switch (resolution) {
    case PCD_RES_BASE16:
        return image_file::kBase16;
    case PCD_RES_BASE4:
        return image_file::kBase4;
    default:
        return image_file::kBase;
    }
}

int Scale(int resolution)
{
    return resolution == PCD_RES_4BASE ? 2 : 1;
}

} // namespace

PCDSTATUS ImageFile::ReadHeader()
{
    if (m_headerRead)
        return m_headerStatus;
    // Set before the work, so that a failure is remembered too: later calls get the same status
    // without touching the file again.
    m_headerRead = true;
    const std::uint64_t size = m_file->Size();
    const std::uint64_t available = size > image_file::kInfoOffset ? size - image_file::kInfoOffset : 0;
    if (available < std::char_traits<char>::length(image_file::kSignature)) {
        m_headerStatus = PCD_ERR_FORMAT; // too short to be one
        return m_headerStatus;
    }
    bool ok = false;
    const auto sector = ReadBlock(*m_file, image_file::kInfoOffset,
        static_cast<std::size_t>(std::min<std::uint64_t>(available, image_file::kInfoSectorSize)), ok);
    ByteReader reader(sector.data(), sector.size());
    if (!ok || !reader.Matches(0, image_file::kSignature)) {
        m_headerStatus = ok ? PCD_ERR_FORMAT : PCD_ERR_READ;
        return m_headerStatus;
    }
    // The signature alone is not enough: a file ending 100 bytes after it starts cannot fill
    // m_info, so the reader turns failed and the status is PCD_ERR_READ.
    reader.Copy(0, m_info, sizeof m_info);
    m_turns = reader.U8(image_file::kOrientationOffset - image_file::kInfoOffset) & 3;
    m_headerStatus = reader.Failed() ? PCD_ERR_READ : PCD_OK;
    return m_headerStatus;
}

PCDSTATUS ImageFile::ReadInfo(std::uint8_t* info)
{
    PCDSTATUS status = ReadHeader();
    if (status == PCD_OK)
        std::copy(std::begin(m_info), std::end(m_info), info);
    return status;
}

PCDSTATUS ImageFile::SetResolution(int resolution)
{
    if (resolution < PCD_RES_BASE16 || resolution > PCD_RES_4BASE)
        return PCD_ERR_ARGUMENT;
    m_resolution = resolution;
    return PCD_OK;
}

PCDSTATUS ImageFile::SetFormat(int format)
{
    if (!IsKnownFormat(format))
        return PCD_ERR_ARGUMENT;
    m_format = format;
    return PCD_OK;
}

PCDSTATUS ImageFile::GetRect(PCDRECT& rect)
{
    if (PCDSTATUS status = ReadHeader())
        return status;
    const PackGeometry& pack = PackFor(m_resolution);
    const int w = pack.width * Scale(m_resolution);
    const int h = pack.height * Scale(m_resolution);
    // An odd number of quarter turns swaps the sides: a 768 x 512 picture gives (0, 0, 512, 768).
    // The longest side, 1536, fits the 16-bit fields.
    const bool sideways = m_turns % 2 != 0;
    rect = {0, 0, static_cast<std::int16_t>(sideways ? h : w), static_cast<std::int16_t>(sideways ? w : h)};
    return PCD_OK;
}

PCDSTATUS ImageFile::Load(const PCDRECT& rect, DibAllocator& allocator)
{
    PCDRECT whole;
    if (PCDSTATUS status = GetRect(whole))
        return status;
    if (!RectInside(rect, whole.right, whole.bottom))
        return PCD_ERR_RECT;

    const PackGeometry& pack = PackFor(m_resolution);
    // Subtracting from the size, after the offset is known to lie within it, keeps the sum from
    // overflowing.
    if (pack.offset > m_file->Size() || pack.Bytes() > m_file->Size() - pack.offset)
        return PCD_ERR_READ; // before any memory is taken
    const Progress progress(m_progress, pack.height / 2 + 1);
    progress.Report(0);
    const DibPlan plan = PlanDib(rect.right - rect.left, rect.bottom - rect.top, m_format);
    // A failure after this point leaves the block allocated and perhaps partly written; releasing
    // it is up to the allocator's owner.
    std::uint8_t* out = allocator.Allocate(plan.total);
    if (!out)
        return PCD_ERR_MEMORY;

    std::size_t written = 0;
    // The rectangle is known to lie inside the picture, so having the pack's full size means that
    // it starts at (0, 0).
    const bool asStored = m_turns == 0 && Scale(m_resolution) == 1 && plan.bitCount == 24
        && rect.right - rect.left == pack.width && rect.bottom - rect.top == pack.height;
    if (asStored && plan.stride == static_cast<std::size_t>(pack.width) * 3) {
        // The whole picture as it lies in the file: decoded straight into the DIB, bottom row first.
        std::uint8_t* bits = WriteDibHeader(plan, out);
        // Starting at the last row and stepping back by one stride puts the file's top row at the
        // end of the bottom-up DIB.
        const auto step = static_cast<std::ptrdiff_t>(plan.stride);
        if (PCDSTATUS status
            = DecodePack(*m_file, pack, RowDestination {bits + (plan.height - 1) * step, -step}, &progress))
            return status;
        written = static_cast<std::size_t>(bits - out) + plan.stride * plan.height;
    } else {
        // Kept from one load to the next, as the decoder's read block is: a fresh block of a
        // picture's size comes from the system page by page.
        static thread_local Raster raster;
        if (PCDSTATUS status = DecodePack(*m_file, pack, raster, &progress))
            return status;
        // Doubling comes before cropping because rect is in the doubled picture's coordinates.
        if (Scale(m_resolution) == 2)
            written = WriteDib(plan, Oriented {Doubled(raster), m_turns}, rect, out);
        else
            written = WriteDib(plan, Oriented {raster, m_turns}, rect, out);
    }
    if (written != plan.total)
        return PCD_ERR_INTERNAL;
    progress.Finish();
    return PCD_OK;
}

} // namespace pcd
