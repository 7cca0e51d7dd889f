/*
 * Changes the size, depth or orientation of packed DIBs. StretchInto scales by nearest neighbour
 * into a block the caller has laid out, first passing 1-bit, 4-bit and run-length sources through
 * ExpandToBytes so that its loops read either one or three bytes a pixel. MakeTurned gives a
 * quarter turn of a portrait picture in a new block. Input goes through CheckPackedDib first, and
 * failure comes back as an empty block, or as false with the target unwritten.
 */
#include "pictures/Resample.h"

#include <cstring>

namespace pictures {
namespace {

// Index of pixel x in an indexed row of 1, 4 or 8 bits.
inline std::uint8_t IndexAt(const std::uint8_t* row, int bits, std::uint32_t x)
{
    switch (bits) {
    case 1:
        // The leftmost pixel sits in the highest bit, so x = 0 shifts by 7 and x = 7 by 0.
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
        return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    default:
        return row[x];
    }
}

inline void PutIndex(std::uint8_t* row, int bits, std::uint32_t x, std::uint8_t v)
{
    switch (bits) {
    case 1: {
        const std::uint8_t mask = std::uint8_t(0x80 >> (x & 7));
        // The other pixels in the byte are kept, so a row can be filled one index at a time.
        row[x >> 3] = std::uint8_t((row[x >> 3] & ~mask) | ((v & 1) ? mask : 0));
        break;
    }
    case 4:
        if (x & 1)
            row[x >> 1] = std::uint8_t((row[x >> 1] & 0xF0) | (v & 0x0F));
        else
            row[x >> 1] = std::uint8_t((row[x >> 1] & 0x0F) | (v << 4));
        break;
    default:
        row[x] = v;
    }
}

// Run-length coded rows (RLE8 or RLE4) into 8-bit index rows; decoding stops at the end of the
// data, at end-of-bitmap, or at the first code that would write outside the picture.
void DecodeRle(const std::uint8_t* data, std::uint32_t size, bool four, std::uint8_t* out, std::uint32_t width,
    std::uint32_t height, std::uint32_t stride)
{
    std::uint32_t x = 0, y = 0, i = 0;
    auto put = [&](std::uint8_t v) {
        // Pixels beyond the right edge are dropped but still advance x, so an overlong run does
        // not spill into the next row.
        if (x < width && y < height)
            out[std::size_t(y) * stride + x] = v;
        ++x;
    };
    while (i + 1 < size && y < height) {
        const std::uint8_t count = data[i], value = data[i + 1];
        i += 2;
        if (count != 0) {
            // An RLE4 run alternates the two nibbles, high one first: count 3 with value 0x12
            // gives 1, 2, 1.
            for (std::uint32_t k = 0; k < count; ++k)
                put(four ? ((k & 1) ? value & 0x0F : value >> 4) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of bitmap
            return;
        } else if (value == 2) { // delta
            // The pixels a delta jumps over keep the 0 they had in the blank picture.
            if (i + 1 >= size)
                return;
            x += data[i];
            y += data[i + 1];
            i += 2;
        } else { // an absolute run of `value` pixels, padded to a 16-bit boundary
            const std::uint32_t bytes = four ? (value + 1u) / 2 : value;
            if (i + bytes > size)
                return;
            for (std::uint32_t k = 0; k < value; ++k)
                put(four ? ((k & 1) ? data[i + k / 2] & 0x0F : data[i + k / 2] >> 4) : data[i + k]);
            // The run's data takes an even number of bytes: 5 pixels at 4 bits need 3 bytes, and i
            // moves on by 4.
            i += (bytes + 1) & ~1u;
        }
    }
}

} // namespace

Bytes ExpandToBytes(const std::uint8_t* dib, std::size_t length)
{
    const auto l = CheckPackedDib(dib, length);
    if (!l)
        return {};
    // Copying totalSize bytes leaves out anything that trails the picture.
    if ((l->bits == 8 || l->bits == 24) && l->compression == 0)
        return Bytes(dib, dib + l->totalSize);
    // A core header's RGBTRIPLE table becomes RGBQUADs under a 40-byte header.
    Bytes table(std::size_t(l->colours) * 4, 0);
    for (std::uint32_t c = 0; c < l->colours; ++c) {
        const std::uint8_t* e = dib + l->headerSize + c * (l->headerSize == kInfoHeaderSize ? 4 : 3);
        std::memcpy(&table[c * 4], e, 3);
    }
    // The expanded picture can exceed the size limit even though the coded one did not; the result
    // is then empty.
    Bytes out = MakeBlankDib(l->width, l->height, 8, table.data(), l->colours);
    if (out.empty())
        return {};
    std::uint8_t* dst = out.data() + kInfoHeaderSize + 256 * 4;
    const std::uint32_t dstStride = std::uint32_t(DibStride(l->width, 8));
    const std::uint8_t* src = dib + l->bitsOffset;
    if (l->compression != 0) {
        DecodeRle(src, l->pixelBytes, l->compression == kRle4, dst, std::uint32_t(l->width), std::uint32_t(l->height),
            dstStride);
        return out;
    }
    for (int y = 0; y < l->height; ++y)
        for (std::uint32_t x = 0; x < std::uint32_t(l->width); ++x)
            dst[std::size_t(y) * dstStride + x] = IndexAt(src + std::size_t(y) * l->stride, l->bits, x);
    return out;
}

bool StretchInto(Bytes& target, const std::uint8_t* source, std::size_t sourceLength, ScaleProgress* progress)
{
    const auto t = CheckPackedDib(target.data(), target.size());
    const auto s0 = CheckPackedDib(source, sourceLength);
    if (!t || !s0 || t->compression != 0)
        return false;
    // True colour and indexes are not converted into each other. Indexes are copied as they are,
    // without matching the two colour tables, so the colours come out right only if the target
    // already holds the source's table.
    if ((t->bits == 24) != (s0->bits == 24))
        return false;
    Bytes expanded;
    if (s0->bits != 24 && (s0->bits != 8 || s0->compression != 0)) {
        expanded = ExpandToBytes(source, sourceLength);
        if (expanded.empty())
            return false;
        // `expanded` is declared outside this block because source points into it until the last
        // row is copied.
        source = expanded.data();
        sourceLength = expanded.size();
    }
    // Read again because expansion changes the depth, the stride and the place of the rows.
    const auto s = CheckPackedDib(source, sourceLength);
    const std::uint32_t sw = std::uint32_t(s->width), sh = std::uint32_t(s->height);
    const std::uint32_t dw = std::uint32_t(t->width), dh = std::uint32_t(t->height);
    const int bytesPerPixel = s->bits == 24 ? 3 : 1;
    std::vector<std::uint32_t> columns(dw);
    // Byte offsets, worked out once for all rows. Four columns into two give source columns 0 and
    // 2; the product is 64-bit so that it cannot overflow.
    for (std::uint32_t i = 0; i < dw; ++i)
        columns[i] = std::uint32_t(std::uint64_t(i) * sw / dw) * std::uint32_t(bytesPerPixel);

    int steps = progress ? progress->BlockCount() : 0;
    // Ten rows and 3 blocks give a report at rows 0, 3, 6 and 9, one call more than there are
    // blocks. With 25 blocks the quotient is 0, so each row reports and the step count becomes 10.
    std::uint32_t every = steps > 0 ? dh / std::uint32_t(steps) : 0;
    if (steps > 0 && every == 0) {
        every = 1;
        steps = int(dh);
    }
    int calls = 0;

    const std::uint8_t* srcBits = source + s->bitsOffset;
    std::uint8_t* dstBits = target.data() + t->bitsOffset;
    for (std::uint32_t j = 0; j < dh; ++j) {
        const std::uint8_t* in = srcBits + std::size_t(std::uint64_t(j) * sh / dh) * s->stride;
        std::uint8_t* out = dstBits + std::size_t(j) * t->stride;
        if (bytesPerPixel == 3) {
            for (std::uint32_t i = 0; i < dw; ++i, out += 3) {
                const std::uint8_t* p = in + columns[i];
                out[0] = p[0];
                out[1] = p[1];
                out[2] = p[2];
            }
        } else if (t->bits == 8) {
            for (std::uint32_t i = 0; i < dw; ++i)
                out[i] = in[columns[i]];
        } else {
            // PutIndex keeps the low bits that fit, so index 0x17 lands as 7 in a 4-bit target.
            for (std::uint32_t i = 0; i < dw; ++i)
                PutIndex(out, t->bits, i, in[columns[i]]);
        }
        // Without blocks to fill there is nothing to report.
        if (steps > 0 && j % every == 0 && calls <= steps)
            progress->Advance(calls++, steps);
    }
    return true;
}

Bytes MakeTurned(const std::uint8_t* dib, std::size_t length)
{
    const auto l = CheckPackedDib(dib, length);
    // Square and landscape pictures are not turned, so turning a result again gives an empty
    // block.
    if (!l || l->compression != 0 || (l->bits != 8 && l->bits != 24) || l->width >= l->height)
        return {};
    const std::uint32_t w = std::uint32_t(l->width), h = std::uint32_t(l->height);
    Bytes out = MakeBlankDib(int(h), int(w), l->bits, dib + l->headerSize, l->colours);
    if (out.empty())
        return {};
    const auto n = CheckPackedDib(out.data(), out.size());
    const std::uint32_t bpp = l->bits / 8;
    const std::uint8_t* src = dib + l->bitsOffset;
    std::uint8_t* dst = out.data() + n->bitsOffset;
    // Clockwise in the picture's upright view: stored row r, column c of the result is the old
    // stored row c, column w - 1 - r (rows are stored bottom-up in both).
    for (std::uint32_t r = 0; r < w; ++r) {
        std::uint8_t* outRow = dst + std::size_t(r) * n->stride;
        // For a picture 3 pixels wide, result row 0 reads old column 2 and result row 2 reads old
        // column 0.
        const std::uint32_t oldColumn = (w - 1 - r) * bpp;
        for (std::uint32_t c = 0; c < h; ++c)
            std::memcpy(outRow + c * bpp, src + std::size_t(c) * l->stride + oldColumn, bpp);
    }
    return out;
}

} // namespace pictures
