/*
 * Turns a 24-bit packed DIB into an 8-bit one over a fixed palette: a 6 x 6 x 6 colour cube
 * followed by 20 greys. DitherTo236 checks the source, builds the new header, copies in the shared
 * palette and asks DitherIndex for each pixel's entry. DitherIndex and DitherColourTable must keep
 * the same entry order, since an index has no meaning apart from the table.
 */
#include "pictures/Dither236.h"

#include <common/OrderedDither.h>

#include <algorithm>
#include <cstring>

namespace pictures {

std::uint8_t DitherIndex(std::uint8_t blue, std::uint8_t green, std::uint8_t red, int x, int y)
{
    using common::CubeLevel;
    const int t = common::DitherThreshold(x, y);
    // Black and white stay on cube entries 0 and 215 at every position; other greys use the finer
    // ramp. Grey 128 lies at 128 * 19 / 255 = 9.54, so it becomes 225 or 226 depending on t.
    if (blue == green && green == red) {
        if (blue == 0)
            return 0;
        if (blue == 255)
            return 215; // the cube's white
        return static_cast<std::uint8_t>(216 + common::GreyLevel(blue, t));
    }
    return static_cast<std::uint8_t>(36 * CubeLevel(blue, t) + 6 * CubeLevel(green, t) + CubeLevel(red, t));
}

const std::array<std::uint8_t, kDitherColours * 4>& DitherColourTable()
{
    static const auto table = [] {
        std::array<std::uint8_t, kDitherColours * 4> t {};
        for (int b = 0; b < 6; ++b)
            for (int g = 0; g < 6; ++g)
                for (int r = 0; r < 6; ++r) {
                    std::uint8_t* e = &t[std::size_t(36 * b + 6 * g + r) * 4];
                    e[0] = std::uint8_t(51 * b);
                    e[1] = std::uint8_t(51 * g);
                    e[2] = std::uint8_t(51 * r);
                }
        for (int k = 0; k < 20; ++k) {
            std::uint8_t* e = &t[std::size_t(216 + k) * 4];
            // Integer division: k = 7 gives 1785 / 19 = 93, and k = 19 exactly 255.
            e[0] = e[1] = e[2] = std::uint8_t(255 * k / 19);
        }
        return t;
    }();
    return table;
}

Bytes DitherTo236(const std::uint8_t* dib, std::size_t length, int colours)
{
    const auto layout = CheckPackedDib(dib, length);
    if (!layout || layout->bits != 24 || layout->compression != 0 || layout->headerSize != kInfoHeaderSize)
        return {};
    // At least the size of the palette, because all of it is copied below; at most 256, because a
    // pixel is one byte. Entries past the palette stay black.
    colours = std::clamp(colours, kDitherColours, 256);
    const std::uint32_t width = std::uint32_t(layout->width), height = std::uint32_t(layout->height);
    const std::uint32_t dstStride = (width + 3) & ~3u;
    Bytes out(std::size_t(height) * dstStride + kDitherHeadRoom, 0);
    DibHeader h = ReadHeader(dib);
    h.size = kInfoHeaderSize;
    h.planes = 1;
    h.bitCount = 8;
    h.compression = 0;
    h.sizeImage = 0;
    // DibColourCount reads this to place the rows; 0 would mean 256 entries.
    h.clrUsed = std::uint32_t(colours);
    h.clrImportant = 0;
    WriteHeader(out.data(), h);
    const auto& table = DitherColourTable();
    std::memcpy(out.data() + kInfoHeaderSize, table.data(), table.size());
    // The rows follow the colour table of the new header, as every reader of the block finds them.
    std::uint8_t* dst = out.data() + kInfoHeaderSize + std::size_t(colours) * 4;
    const std::uint8_t* src = dib + layout->bitsOffset;
    for (std::uint32_t y = 0; y < height; ++y, src += layout->stride, dst += dstStride) {
        const std::uint8_t* p = src;
        for (std::uint32_t x = 0; x < width; ++x, p += 3)
            dst[x] = DitherIndex(p[0], p[1], p[2], int(x), int(y));
    }
    return out;
}

} // namespace pictures
