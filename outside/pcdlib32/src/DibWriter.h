#pragma once
// Writes an area of a decoded picture, turned upright, as a packed DIB: a 40-byte
// BITMAPINFOHEADER, the colour table (8-bit output only) and the rows bottom-up, each padded to a
// multiple of 4 bytes, 24-bit pixels as blue, green, red.
#include "Raster.h"

#include "pcdlib32/PcdTypes.h"

#include <cstddef>

namespace pcd {

// A picture as it lies in the file, with the quarter turns anticlockwise (0 to 3) that stand it upright.
struct Oriented {
    const Raster& raster;
    int turns;
    int Width() const { return turns % 2 ? raster.height : raster.width; }
    int Height() const { return turns % 2 ? raster.width : raster.height; }
};

struct DibPlan {
    int width = 0;
    int height = 0;
    int bitCount = 0; // 24, or 8 with the colour cube
    std::size_t stride = 0;
    std::size_t paletteBytes = 0;
    std::size_t total = 0; // header, colour table and rows
};

constexpr std::size_t kDibHeaderSize = 40;

// False when the format is not one of the library's.
bool IsKnownFormat(int format);
DibPlan PlanDib(int width, int height, int format);
// True when the rectangle is non-empty and lies within an upright picture of that size.
bool RectInside(const PCDRECT& rect, int width, int height);
// Writes the header and colour table and answers where the rows begin (bottom row first).
std::uint8_t* WriteDibHeader(const DibPlan& plan, std::uint8_t* out);
// Writes `plan` (made for the rectangle's size) into `out`, which holds plan.total bytes, and
// returns the number of bytes written, for the caller to check against the plan.
std::size_t WriteDib(const DibPlan& plan, const Oriented& picture, const PCDRECT& rect, std::uint8_t* out);

} // namespace pcd
