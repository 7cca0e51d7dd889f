#pragma once
// The decoder's colour output: sample words to B, G, R bytes without multiplying, by the codec's
// four chroma tables and its limit. With SSE2 eight pixels go at once, the tables then taken in an
// exact arithmetic form of theirs (a test holds the two to each other on every entry).
#include <cstdint>

namespace picfilt::jpeg {

// The chroma terms, indexed by the top ten bits of a chroma sample word: offset + trunc(32 k c),
// c = 4 (chroma - 128).
struct ChromaTables {
    std::int16_t blueCb[1024], greenCb[1024], greenCr[1024], redCr[1024];
};
void BuildChroma(ChromaTables& t);

// The level y' of a luminance sample word (S / 2 + 16384) and the table index of a chroma one.
inline int Level(std::int16_t s)
{
    return int((std::uint16_t(s) >> 1) ^ 0x4000);
}
inline int ChromaIndex(std::int16_t s)
{
    return (s >> 6) & 1023;
}

// The limit: the 32-bit sum of a level and its chroma terms to a byte, 0 below 0 and 255 from
// 32768, else 2 (sum >> 8). A level lies in 0..32767 and the terms within +-29000, so sum >> 8
// stays inside -256..511.
struct LimitTable {
    std::uint8_t at[768];
    constexpr std::uint8_t operator()(int sum) const { return at[(sum >> 8) + 256]; }
};
inline constexpr LimitTable kLimit = [] {
    LimitTable t {};
    for (int i = 0; i < 768; ++i) {
        const int high = i - 256;
        t.at[i] = high < 0 ? 0 : high >= 128 ? 255 : std::uint8_t(2 * high);
    }
    return t;
}();

// One pixel through the tables, as B, G, R.
inline void ColourPixel(const ChromaTables& t, std::int16_t y, std::int16_t cb, std::int16_t cr, std::uint8_t* bgr)
{
    const int level = Level(y), b = ChromaIndex(cb), r = ChromaIndex(cr);
    bgr[0] = kLimit(level + t.blueCb[b]);
    bgr[1] = kLimit(level + t.greenCb[b] + t.greenCr[r]);
    bgr[2] = kLimit(level + t.redCr[r]);
}

// Eight pixels of a row: luminance y[0..7] with chroma cb[i / h] and cr[i / h] (h 1, 2 or 4, the
// luminance pixels a chroma sample spans across), to 24 bytes B, G, R.
void ColourEight(const ChromaTables& t, const std::int16_t* y, const std::int16_t* cb, const std::int16_t* cr, int h,
    std::uint8_t* bgr);

// A whole MCU of h x v luminance blocks (in raster order) followed by a Cb and a Cr block (h, v:
// 1 x 1, 2 x 1, 2 x 2 or 4 x 1): its 8 h by 8 v pixels to rows[py], B, G, R.
void ColourMcu(const ChromaTables& t, const std::int16_t (*samples)[64], int h, int v, std::uint8_t* const* rows);

} // namespace picfilt::jpeg
