#include "pictures/Dither236.h"

#include <algorithm>
#include <cstring>

namespace pictures {
namespace {

constexpr std::uint8_t kThreshold[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},
    {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},
    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},
    {63, 31, 55, 23, 61, 29, 53, 21},
};

inline int CubeLevel(int c, int t)
{
    return c / 51 + ((c % 51) * 63 > t * 51 ? 1 : 0);
}

} // namespace

std::uint8_t DitherIndex(std::uint8_t blue, std::uint8_t green, std::uint8_t red, int x, int y)
{
    const int t = kThreshold[y & 7][x & 7];
    if (blue == green && green == red) {
        const int v = blue;
        if (v == 0)
            return 0;
        if (v == 255)
            return 215; // the cube's white
        int q = v / 13;
        if ((v % 13) * 63 > t * 13 && q < 19)
            ++q;
        return static_cast<std::uint8_t>(216 + q);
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
