#pragma once
// The steps of the 236-colour ordered dither that the photo program and the image library share: a
// 6 x 6 x 6 colour cube (levels 51 apart) and a ramp of 20 greys (13 apart), each value rounded up
// where its remainder passes the threshold of its pixel in the standard 8 x 8 matrix. How the levels
// make a palette index is each caller's own.
#include <cstdint>

namespace common {

// Thresholds 0..63 by row (y & 7) and column (x & 7).
inline constexpr std::uint8_t kBayer8[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},
    {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},
    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},
    {63, 31, 55, 23, 61, 29, 53, 21},
};

inline int DitherThreshold(int x, int y)
{
    return kBayer8[y & 7][x & 7];
}

// The cube level 0..5 of a component 0..255.
inline int CubeLevel(int value, int threshold)
{
    return value / 51 + ((value % 51) * 63 > threshold * 51 ? 1 : 0);
}

// The grey 0..19 of a grey value 1..254 (the ends are the cube's black and white).
inline int GreyLevel(int value, int threshold)
{
    const int q = value / 13;
    return (value % 13) * 63 > threshold * 13 && q < 19 ? q + 1 : q;
}

} // namespace common
