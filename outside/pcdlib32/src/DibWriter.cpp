/*
 * Turns an area of a decoded picture into a packed DIB. A caller tests the rectangle with
 * RectInside, sizes the block with PlanDib, then has WriteDib fill it: header first, then each row
 * fetched through a Walk, which turns the picture by address arithmetic instead of making a turned
 * copy. 8-bit rows pass through an ordered-dither table to indices that match the colour table in
 * the header. WriteDib checks none of its input, so plan, rectangle and picture must agree
 * beforehand.
 */
#include "DibWriter.h"

#include <cstring>

namespace pcd {
namespace {

constexpr int kCubeLevels = 6;
constexpr int kCubeColours = kCubeLevels * kCubeLevels * kCubeLevels;
constexpr int kPaletteEntries = 256;

// Where upright pixel (x, y) lies in the file's raster: offset = origin + x * dx + y * dy bytes.
struct Walk {
    std::ptrdiff_t origin, dx, dy;
};

// For a 192 x 128 raster the stride is 576, lastColumn 573 and lastRow 73152. With one turn,
// upright (0, 0) lies at 573, a step right adds 576 and a step down takes off 3, so upright (127,
// 191) is at 73152, the file's bottom left pixel.
Walk WalkFor(const Oriented& picture)
{
    const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(picture.raster.width) * 3;
    const std::ptrdiff_t lastColumn = (picture.raster.width - 1) * std::ptrdiff_t {3};
    const std::ptrdiff_t lastRow = (picture.raster.height - 1) * stride;
    switch (picture.turns & 3) {
    case 1: // a quarter anticlockwise: the file's top right corner comes to the top left
        return {lastColumn, stride, -3};
    case 2:
        return {lastRow + lastColumn, -3, -stride};
    case 3: // a quarter clockwise: the file's bottom left corner comes to the top left
        return {lastRow, -stride, 3};
    default:
        return {0, 3, stride};
    }
}

// The 8 x 8 ordered-dither thresholds 0..63, built by the usual recursive doubling of the 2 x 2 matrix.
int Threshold(int x, int y)
{
    // The lowest bits of x and y become the highest bits of the value, so neighbours get
    // thresholds far apart: (0, 0), (1, 0), (0, 1) and (1, 1) give 0, 32, 48 and 16.
    int value = 0;
    for (int bit = 0; bit < 3; ++bit) {
        int xb = (x >> bit) & 1;
        int yb = (y >> bit) & 1;
        value |= ((xb ^ yb) << 1 | yb) << (2 * (2 - bit));
    }
    return value;
}

// For each threshold and channel value, the cube level (0..5) an ordered dither gives.
struct CubeDither {
    std::uint8_t level[64][256];
    CubeDither()
    {
        // Truncates v / 51 + (2t + 1) / 128. The second term stays below 1, so exact levels such
        // as 51 are the same at every threshold and 255 cannot pass 5. A value of 25 gives 1 from
        // t = 33 up, 31 cells of 64.
        for (int t = 0; t < 64; ++t)
            for (int v = 0; v < 256; ++v)
                level[t][v]
                    = static_cast<std::uint8_t>((v * (kCubeLevels - 1) * 128 + (2 * t + 1) * 255) / (255 * 128));
    }
};

const CubeDither& Dither()
{
    static const CubeDither table;
    return table;
}

void Put16(std::uint8_t*& p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p += 2;
}

void Put32(std::uint8_t*& p, std::uint32_t v)
{
    Put16(p, v & 0xFFFF);
    Put16(p, v >> 16);
}

} // namespace

std::uint8_t* WriteDibHeader(const DibPlan& plan, std::uint8_t* p)
{
    Put32(p, kDibHeaderSize);
    Put32(p, static_cast<std::uint32_t>(plan.width));
    Put32(p, static_cast<std::uint32_t>(plan.height)); // positive: rows bottom-up
    Put16(p, 1); // planes
    Put16(p, static_cast<std::uint32_t>(plan.bitCount));
    Put32(p, 0); // BI_RGB
    Put32(p, static_cast<std::uint32_t>(plan.stride * plan.height));
    for (int i = 0; i < 4; ++i) // resolution, colours used (all), colours important (all)
        Put32(p, 0);
    if (plan.bitCount == 8) {
        // Entries are blue, green, red, zero. Index 193 = 36 * 5 + 6 * 2 + 1 gives blue 51, green
        // 102 and red 255; WriteRow8 must compose its indices the same way.
        for (int i = 0; i < kPaletteEntries; ++i) {
            bool cube = i < kCubeColours;
            *p++ = static_cast<std::uint8_t>(cube ? i % 6 * 51 : 0);
            *p++ = static_cast<std::uint8_t>(cube ? i / 6 % 6 * 51 : 0);
            *p++ = static_cast<std::uint8_t>(cube ? i / 36 * 51 : 0);
            *p++ = 0;
        }
    }
    return p;
}

namespace {

void WriteRow24(const Oriented& picture, const Walk& walk, int y, int left, int right, std::uint8_t* out)
{
    const std::uint8_t* base = picture.raster.bgr.get();
    std::ptrdiff_t at = walk.origin + left * walk.dx + y * walk.dy;
    // Only an unturned picture steps by 3; its pixels already lie in output order and go in one
    // copy.
    if (walk.dx == 3) {
        std::memcpy(out, base + at, static_cast<std::size_t>(right - left) * 3);
        return;
    }
    for (int x = left; x < right; ++x, at += walk.dx, out += 3)
        std::memcpy(out, base + at, 3);
}

void WriteRow8(const Oriented& picture, const Walk& walk, int y, int left, int right, std::uint8_t* out)
{
    const CubeDither& dither = Dither();
    const std::uint8_t* base = picture.raster.bgr.get();
    std::ptrdiff_t at = walk.origin + left * walk.dx + y * walk.dy;
    for (int x = left; x < right; ++x, at += walk.dx) {
        const std::uint8_t* px = base + at;
        // The threshold follows picture coordinates, not the DIB's, so an area loaded alone
        // dithers just as it does within the whole picture.
        const std::uint8_t* level = dither.level[Threshold(x & 7, y & 7)];
        *out++ = static_cast<std::uint8_t>(36 * level[px[2]] + 6 * level[px[1]] + level[px[0]]);
    }
}

} // namespace

bool IsKnownFormat(int format)
{
    return format == PCD_FORMAT_RGB24 || format == PCD_FORMAT_RGB24_ALT || format == PCD_FORMAT_PALETTE8;
}

DibPlan PlanDib(int width, int height, int format)
{
    DibPlan plan;
    plan.width = width;
    plan.height = height;
    plan.bitCount = format == PCD_FORMAT_PALETTE8 ? 8 : 24;
    // Rounds up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, hence 4 words or 16
    // bytes, one of them padding.
    plan.stride = (static_cast<std::size_t>(width) * plan.bitCount + 31) / 32 * 4;
    plan.paletteBytes = plan.bitCount == 8 ? kPaletteEntries * 4 : 0;
    plan.total = kDibHeaderSize + plan.paletteBytes + plan.stride * height;
    return plan;
}

bool RectInside(const PCDRECT& rect, int width, int height)
{
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom && rect.right <= width
        && rect.bottom <= height;
}

std::size_t WriteDib(const DibPlan& plan, const Oriented& picture, const PCDRECT& rect, std::uint8_t* out)
{
    std::uint8_t* p = WriteDibHeader(plan, out);
    const Walk walk = WalkFor(picture);
    const std::size_t pixelBytes = static_cast<std::size_t>(plan.width) * plan.bitCount / 8;
    for (int row = 0; row < plan.height; ++row) {
        const int y = rect.bottom - 1 - row; // the DIB's first row is the picture's bottom row
        if (plan.bitCount == 8)
            WriteRow8(picture, walk, y, rect.left, rect.right, p);
        else
            WriteRow24(picture, walk, y, rect.left, rect.right, p);
        std::memset(p + pixelBytes, 0, plan.stride - pixelBytes);
        p += plan.stride;
    }
    return static_cast<std::size_t>(p - out);
}

} // namespace pcd
