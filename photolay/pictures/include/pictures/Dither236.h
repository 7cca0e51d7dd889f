#pragma once
// The ordered dither of 24-bit pictures onto the program's 236 colours: a 6 x 6 x 6 cube (entry
// 36 b + 6 g + r, levels 0, 51, ... 255) and 20 greys (entry 216 + k, level 255 k / 19), chosen by
// an 8 x 8 Bayer threshold so that flat areas keep their mean colour.
#include "pictures/PackedDib.h"

#include <array>

namespace pictures {

constexpr int kDitherColours = 236;
// Space left for header and colour table in a dithered block, whatever the colour count.
constexpr std::uint32_t kDitherHeadRoom = 1082;

std::uint8_t DitherIndex(std::uint8_t blue, std::uint8_t green, std::uint8_t red, int x, int y);

// The 236 entries (RGBQUAD) the dithered indexes refer to.
const std::array<std::uint8_t, kDitherColours * 4>& DitherColourTable();

// A new 8-bit packed DIB of a checked 24-bit uncompressed one, with `colours` table entries in use
// (236, or what a palette display has free, at most 256). Empty when the picture is not 24 bits.
Bytes DitherTo236(const std::uint8_t* dib, std::size_t length, int colours = kDitherColours);

} // namespace pictures
