// The decoder's colour output: the chroma tables, and eight pixels at once with SSE2.
#include "JpegColour.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace picfilt::jpeg {

void BuildChroma(ChromaTables& t)
{
    for (int i = 0; i < 1024; ++i) {
        const int c = i < 512 ? i : i - 1024;
        t.blueCb[i] = std::int16_t(64 + 32 * 177 * c / 100);
        t.greenCb[i] = std::int16_t(64 + 32 * -3437 * c / 10000);
        t.greenCr[i] = std::int16_t(32 * -7143 * c / 10000);
        t.redCr[i] = std::int16_t(64 + 32 * 1402 * c / 1000);
    }
}

#if defined(__SSE2__)

namespace {

using V = __m128i;

// trunc(q c) of a table with quotient q = whole + fraction, as the sign of c times
// whole |c| + (|c| M) >> 16: M is the one 16-bit fraction for which every c of -512..511 gives
// the table's entry (the test of this file checks them all).
struct Term {
    std::int16_t whole;
    std::uint16_t fraction;
};
constexpr Term kBlueCb = {56, 41944}; // 56.64
constexpr Term kGreenCb = {10, 65472}; // 10.9984, negated
constexpr Term kGreenCr = {22, 56204}; // 22.8576, negated
constexpr Term kRedCr = {44, 56624}; // 44.864

inline V Magnitude(V magnitude, Term t)
{
    return _mm_add_epi16(_mm_mullo_epi16(magnitude, _mm_set1_epi16(t.whole)),
        _mm_mulhi_epu16(magnitude, _mm_set1_epi16(std::int16_t(t.fraction))));
}

// The byte of the limit for a level and a term: h = (level + term) >> 8 taken in 16 bits as
// (level >> 1) + (term >> 1) + (level & term & 1), shifted by 7; then 2 h, saturated to 0..255.
inline V Limit(V halfLevel, V levelLow, V term)
{
    const V carry = _mm_and_si128(levelLow, term);
    const V h = _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(halfLevel, _mm_srai_epi16(term, 1)), carry), 7);
    return _mm_add_epi16(h, h);
}

// Four pixels of B, G, R, 0 bytes (one a 32-bit lane) to 12 bytes B, G, R at the bottom.
inline V Pack3(V x)
{
    const V low3 = _mm_set_epi32(0, 0x00FFFFFF, 0, 0x00FFFFFF);
    const V next3 = _mm_set_epi32(0x0000FFFF, static_cast<int>(0xFF000000), 0x0000FFFF, static_cast<int>(0xFF000000));
    // In each 64-bit lane the second pixel moves down one byte onto the first's free one.
    const V lanes = _mm_or_si128(_mm_and_si128(x, low3), _mm_and_si128(_mm_srli_epi64(x, 8), next3));
    const V lowLane = _mm_set_epi32(0, 0, -1, -1);
    return _mm_or_si128(_mm_and_si128(lanes, lowLane), _mm_slli_si128(_mm_srli_si128(lanes, 8), 6));
}

template<int H> inline V Chroma(const std::int16_t* c)
{
    if constexpr (H == 1) {
        return _mm_loadu_si128(reinterpret_cast<const V*>(c));
    } else if constexpr (H == 2) {
        const V four = _mm_loadl_epi64(reinterpret_cast<const V*>(c));
        return _mm_unpacklo_epi16(four, four);
    } else {
        const V two = _mm_cvtsi32_si128(int(std::uint16_t(c[0])) | int(std::uint16_t(c[1])) << 16);
        const V pairs = _mm_unpacklo_epi16(two, two);
        return _mm_unpacklo_epi16(pairs, pairs);
    }
}

template<int H>
inline void Eight(const std::int16_t* y, const std::int16_t* cbs, const std::int16_t* crs, std::uint8_t* bgr)
{
    const V one = _mm_set1_epi16(1), offset = _mm_set1_epi16(64);
    const V level
        = _mm_xor_si128(_mm_srli_epi16(_mm_loadu_si128(reinterpret_cast<const V*>(y)), 1), _mm_set1_epi16(0x4000));
    const V halfLevel = _mm_srli_epi16(level, 1), levelLow = _mm_and_si128(level, one);
    // c = S >> 6 (-512..511), its sign s (0 or -1) and magnitude; (v ^ s) - s gives v the sign of c.
    const V cb = _mm_srai_epi16(Chroma<H>(cbs), 6), cr = _mm_srai_epi16(Chroma<H>(crs), 6);
    const V sb = _mm_srai_epi16(cb, 15), sr = _mm_srai_epi16(cr, 15);
    const V mb = _mm_sub_epi16(_mm_xor_si128(cb, sb), sb), mr = _mm_sub_epi16(_mm_xor_si128(cr, sr), sr);
    auto signedOf = [](V v, V s) { return _mm_sub_epi16(_mm_xor_si128(v, s), s); };
    const V blue = _mm_add_epi16(offset, signedOf(Magnitude(mb, kBlueCb), sb));
    const V red = _mm_add_epi16(offset, signedOf(Magnitude(mr, kRedCr), sr));
    const V green = _mm_sub_epi16(
        _mm_sub_epi16(offset, signedOf(Magnitude(mb, kGreenCb), sb)), signedOf(Magnitude(mr, kGreenCr), sr));
    const V b8 = _mm_packus_epi16(Limit(halfLevel, levelLow, blue), Limit(halfLevel, levelLow, blue));
    const V g8 = _mm_packus_epi16(Limit(halfLevel, levelLow, green), Limit(halfLevel, levelLow, green));
    const V r8 = _mm_packus_epi16(Limit(halfLevel, levelLow, red), Limit(halfLevel, levelLow, red));
    const V bg = _mm_unpacklo_epi8(b8, g8), r0 = _mm_unpacklo_epi8(r8, _mm_setzero_si128());
    const V first = Pack3(_mm_unpacklo_epi16(bg, r0)), second = Pack3(_mm_unpackhi_epi16(bg, r0));
    // 12 + 12 bytes: the first 16 whole, then the last 8.
    _mm_storeu_si128(reinterpret_cast<V*>(bgr), _mm_or_si128(first, _mm_slli_si128(second, 12)));
    _mm_storel_epi64(reinterpret_cast<V*>(bgr + 16), _mm_srli_si128(second, 4));
}

template<int H> void Mcu(const std::int16_t (*samples)[64], int v, std::uint8_t* const* rows)
{
    const std::int16_t *cb = samples[H * v], *cr = samples[H * v + 1];
    for (int py = 0; py < 8 * v; ++py) {
        const std::int16_t(*y)[64] = samples + (py >> 3) * H;
        const int offset = (py & 7) * 8, chroma = (py / v) * 8;
        for (int bx = 0; bx < H; ++bx)
            Eight<H>(y[bx] + offset, cb + chroma + 8 * bx / H, cr + chroma + 8 * bx / H, rows[py] + 24 * bx);
    }
}

} // namespace

void ColourMcu(const ChromaTables&, const std::int16_t (*samples)[64], int h, int v, std::uint8_t* const* rows)
{
    if (h == 1)
        Mcu<1>(samples, v, rows);
    else if (h == 2)
        Mcu<2>(samples, v, rows);
    else
        Mcu<4>(samples, v, rows);
}

void ColourEight(const ChromaTables&, const std::int16_t* y, const std::int16_t* cb, const std::int16_t* cr, int h,
    std::uint8_t* bgr)
{
    if (h == 1)
        Eight<1>(y, cb, cr, bgr);
    else if (h == 2)
        Eight<2>(y, cb, cr, bgr);
    else
        Eight<4>(y, cb, cr, bgr);
}

#else

void ColourEight(const ChromaTables& t, const std::int16_t* y, const std::int16_t* cb, const std::int16_t* cr, int h,
    std::uint8_t* bgr)
{
    for (int i = 0; i < 8; ++i)
        ColourPixel(t, y[i], cb[i / h], cr[i / h], bgr + 3 * i);
}

void ColourMcu(const ChromaTables& t, const std::int16_t (*samples)[64], int h, int v, std::uint8_t* const* rows)
{
    for (int py = 0; py < 8 * v; ++py)
        for (int px = 0; px < 8 * h; ++px)
            ColourPixel(t, samples[(py >> 3) * h + (px >> 3)][(py & 7) * 8 + (px & 7)],
                samples[h * v][(py / v) * 8 + px / h], samples[h * v + 1][(py / v) * 8 + px / h], rows[py] + 3 * px);
}

#endif

} // namespace picfilt::jpeg
