#pragma once
// A packed DIB is one block: a BITMAPINFOHEADER (40 bytes) or BITMAPCOREHEADER (12 bytes), its colour
// table, then bottom-up pixel rows padded to 4 bytes. Everything here works on bytes a caller hands
// over and never reads outside them; sizes are worked out in 64 bits before anything is allocated.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace pictures {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
// The largest side and block this program accepts from outside; a thumbnail or a Photo CD picture
// at its largest (3072 x 2048 x 24 bits) lies far below both.
constexpr std::int64_t kMaxSide = 16384;
constexpr std::uint64_t kMaxDibBytes = 64u << 20;

// The BITMAPINFOHEADER fields, little-endian in the block.
struct DibHeader {
    std::uint32_t size = kInfoHeaderSize;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t sizeImage = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t clrUsed = 0;
    std::uint32_t clrImportant = 0;
};
static_assert(sizeof(DibHeader) == 40);

// Where the parts of a checked packed DIB lie.
struct DibLayout {
    int width = 0;
    int height = 0; // rows, always positive (bottom-up)
    int bits = 0; // 1, 4, 8 or 24
    std::uint32_t compression = 0; // 0, or RLE8 / RLE4 for 8 / 4 bits
    std::uint32_t headerSize = 0;
    std::uint32_t colours = 0; // entries in the colour table
    std::uint32_t tableBytes = 0;
    std::uint32_t bitsOffset = 0; // header + colour table
    std::uint32_t stride = 0; // bytes a row, a multiple of 4
    std::uint32_t pixelBytes = 0; // stride x height, or biSizeImage when run-length coded
    std::uint32_t totalSize = 0; // bitsOffset + pixelBytes
};

// Header helpers on a block that holds at least a whole header (40 or 12 bytes by its size field).
int DibColourCount(const std::uint8_t* header);
std::uint32_t DibColourTableSize(const std::uint8_t* header);
// Header + colour table + pixel bytes. For uncompressed pictures biSizeImage is first set to
// stride x height (in the caller's block), as writers of the catalog rely on.
std::uint32_t DibTotalSize(std::uint8_t* header);

// Bytes a row takes at a depth, padded to 4.
std::uint64_t DibStride(std::int64_t width, int bits);

// Reads the header of a block of `length` bytes and checks that header, colour table and pixel rows
// lie within it and describe a picture this program can draw. No value: the bytes are refused.
std::optional<DibLayout> CheckPackedDib(const std::uint8_t* dib, std::size_t length);

// The bytes a packed DIB of `length` bytes must have to hold whole padded rows: `length`, or more
// when an uncompressed picture was written without the padding of its last rows (at most 3 bytes a
// row are made up). 0 when the header is unusable or more than padding is missing.
std::uint64_t CompletedDibSize(const std::uint8_t* header, std::size_t headerBytes, std::uint64_t length);

DibHeader ReadHeader(const std::uint8_t* dib);
void WriteHeader(std::uint8_t* dib, const DibHeader& header);

// A new zero-filled uncompressed picture. `colours` entries of `table` (RGBQUAD) are copied into its
// colour table and the rest stay black; only depths 1, 4, 8 and 24 are made. Empty on bad sizes.
Bytes MakeBlankDib(int width, int height, int bits, const std::uint8_t* table = nullptr, std::uint32_t colours = 0);

// The 14-byte BITMAPFILEHEADER for a packed DIB of `dibSize` bytes whose rows start `bitsOffset`
// bytes in: "BM", the file's length in bytes, two zero words, the offset of the rows in the file.
std::array<std::uint8_t, 14> BitmapFileHeader(std::uint32_t dibSize, std::uint32_t bitsOffset);

// Little-endian field access on byte blocks.
inline std::uint16_t Get16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}
inline std::uint32_t Get32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
inline void Put16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}
inline void Put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}

} // namespace pictures
