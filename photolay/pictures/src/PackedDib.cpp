/*
 * Reads, checks and builds packed DIBs: a header, a colour table and bottom-up rows in one block.
 * CheckPackedDib is the gate: it tests a block's length and fields and returns the offsets and
 * sizes by which other code finds the table and the rows. The smaller functions get no length, so
 * their caller must first make sure that the header's bytes are there.
 */
#include "pictures/PackedDib.h"

#include <algorithm>
#include <cstring>

namespace pictures {

DibHeader ReadHeader(const std::uint8_t* dib)
{
    DibHeader h;
    h.size = Get32(dib);
    if (h.size != kInfoHeaderSize) {
        // BITMAPCOREHEADER: size, 16-bit width and height, planes, bit count.
        h.width = Get16(dib + 4);
        h.height = Get16(dib + 6);
        h.planes = Get16(dib + 8);
        h.bitCount = Get16(dib + 10);
        return h;
    }
    // Copied instead of cast, so dib needs no particular alignment.
    std::memcpy(&h, dib, sizeof h);
    return h;
}

void WriteHeader(std::uint8_t* dib, const DibHeader& header)
{
    std::memcpy(dib, &header, sizeof header);
}

int DibColourCount(const std::uint8_t* header)
{
    const DibHeader h = ReadHeader(header);
    // A non-zero clrUsed counts at any depth, so even a 24-bit picture can have a table before its
    // rows. A value above the int range turns negative here, and the unsigned comparison in
    // CheckPackedDib then rejects it.
    if (h.size == kInfoHeaderSize && h.clrUsed != 0)
        return static_cast<int>(h.clrUsed);
    switch (h.bitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

std::uint32_t DibColourTableSize(const std::uint8_t* header)
{
    const std::uint32_t entry = Get32(header) == kInfoHeaderSize ? 4 : 3;
    return static_cast<std::uint32_t>(DibColourCount(header)) * entry;
}

std::uint64_t DibStride(std::int64_t width, int bits)
{
    // Rows are padded to whole 32-bit words: 7 pixels of 24 bits are 168 bits, which makes 6 words
    // or 24 bytes.
    return std::uint64_t((width * bits + 31) / 32) * 4;
}

std::uint32_t DibTotalSize(std::uint8_t* header)
{
    DibHeader h = ReadHeader(header);
    const std::uint32_t head = h.size + DibColourTableSize(header);
    // The size of run-length data does not follow from the dimensions, so the header's own figure
    // is used.
    if (h.size == kInfoHeaderSize && (h.compression == kRle8 || h.compression == kRle4))
        return head + h.sizeImage;
    const std::uint32_t pixels = static_cast<std::uint32_t>(DibStride(h.width, h.bitCount) * std::uint32_t(h.height));
    // A core header has no image size field, and writing an info header over it would overwrite
    // the colour table.
    if (h.size == kInfoHeaderSize) {
        h.sizeImage = pixels;
        WriteHeader(header, h);
    }
    return head + pixels;
}

std::optional<DibLayout> CheckPackedDib(const std::uint8_t* dib, std::size_t length)
{
    if (dib == nullptr || length < 4)
        return std::nullopt;
    const std::uint32_t size = Get32(dib);
    if ((size != kInfoHeaderSize && size != kCoreHeaderSize) || length < size)
        return std::nullopt;
    const DibHeader h = ReadHeader(dib);
    DibLayout l;
    l.headerSize = size;
    l.width = h.width;
    l.height = h.height;
    l.bits = h.bitCount;
    l.compression = size == kInfoHeaderSize ? h.compression : 0;
    // A negative height, which marks a top-down picture, is refused, so row code can count on
    // bottom-up order.
    if (h.width <= 0 || h.height <= 0 || h.width > kMaxSide || h.height > kMaxSide || h.planes != 1)
        return std::nullopt;
    if (l.bits != 1 && l.bits != 4 && l.bits != 8 && l.bits != 24)
        return std::nullopt;
    const bool rle = (l.compression == kRle8 && l.bits == 8) || (l.compression == kRle4 && l.bits == 4);
    if (l.compression != 0 && !rle)
        return std::nullopt;
    const std::uint64_t colours = static_cast<std::uint64_t>(DibColourCount(dib));
    if (colours > 256 || (l.bits <= 8 && colours == 0))
        return std::nullopt;
    l.colours = static_cast<std::uint32_t>(colours);
    l.tableBytes = DibColourTableSize(dib);
    l.bitsOffset = size + l.tableBytes;
    const std::uint64_t stride = DibStride(h.width, l.bits);
    const std::uint64_t pixels = rle ? h.sizeImage : stride * std::uint64_t(h.height);
    const std::uint64_t total = std::uint64_t(l.bitsOffset) + pixels;
    // The sum is 64-bit and is narrowed only after this test. Bytes beyond total are allowed;
    // totalSize tells callers where the picture ends.
    if (total > length || total > kMaxDibBytes || (rle && pixels == 0))
        return std::nullopt;
    l.stride = static_cast<std::uint32_t>(stride);
    l.pixelBytes = static_cast<std::uint32_t>(pixels);
    l.totalSize = static_cast<std::uint32_t>(total);
    return l;
}

std::uint64_t CompletedDibSize(const std::uint8_t* header, std::size_t headerBytes, std::uint64_t length)
{
    if (headerBytes < 4 || length < kCoreHeaderSize)
        return 0;
    const std::uint32_t size = Get32(header);
    // Headers this function cannot judge get their length back unchanged; 0 is kept for blocks
    // that are too short.
    if (size != kInfoHeaderSize || headerBytes < kInfoHeaderSize)
        return length;
    const DibHeader h = ReadHeader(header);
    if (h.compression != 0 || h.width <= 0 || h.height <= 0 || h.width > kMaxSide || h.height > kMaxSide)
        return length;
    const std::uint64_t full
        = kInfoHeaderSize + DibColourTableSize(header) + DibStride(h.width, h.bitCount) * std::uint64_t(h.height);
    if (full <= length)
        return length;
    // A row has at most 3 whole bytes of padding, which sets the tolerance. A 7 x 3 picture of 24
    // bits needs 40 + 72 = 112 bytes: 109 lacks 3, within the 9 allowed, and gives 112; 92 lacks
    // 20 and gives 0.
    return full - length <= std::uint64_t(h.height) * 3 ? full : 0;
}

Bytes MakeBlankDib(int width, int height, int bits, const std::uint8_t* table, std::uint32_t colours)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || bits < 1)
        return {};
    // Depths round up to one that CheckPackedDib accepts: 3 becomes 4, 16 becomes 24.
    const int depth = bits == 1 ? 1 : bits <= 4 ? 4 : bits <= 8 ? 8 : 24;
    // The table has its full size whatever `colours` says, so the rows of an 8-bit result start at
    // 40 + 1024; ExpandToBytes relies on that.
    const std::uint32_t entries = depth == 24 ? 0 : 1u << depth;
    const std::uint64_t pixels = DibStride(width, depth) * std::uint64_t(height);
    const std::uint64_t total = kInfoHeaderSize + entries * 4 + pixels;
    if (total > kMaxDibBytes)
        return {};
    Bytes dib(static_cast<std::size_t>(total), 0);
    DibHeader h;
    h.width = width;
    h.height = height;
    h.bitCount = static_cast<std::uint16_t>(depth);
    h.sizeImage = static_cast<std::uint32_t>(pixels);
    WriteHeader(dib.data(), h);
    // Only the colours the caller has: a shorter table leaves the remaining entries black.
    if (table != nullptr && entries != 0)
        std::memcpy(dib.data() + kInfoHeaderSize, table, std::size_t(std::min(colours, entries)) * 4);
    return dib;
}

std::array<std::uint8_t, 14> BitmapFileHeader(std::uint32_t dibSize, std::uint32_t bitsOffset)
{
    std::array<std::uint8_t, 14> f {};
    f[0] = 'B';
    f[1] = 'M';
    // Both fields count from the start of the file: a 1000-byte block with its rows at 40 gives
    // 1014 and 54.
    Put32(&f[2], 14 + dibSize);
    Put32(&f[10], 14 + bitsOffset);
    return f;
}

} // namespace pictures
