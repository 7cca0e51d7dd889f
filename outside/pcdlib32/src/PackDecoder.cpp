#include "PackDecoder.h"

#include "Progress.h"
#include "YccColour.h"

#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace pcd {
namespace {

// One row pair's planes: two luma rows and the chroma rows they share.
struct RowPair {
    const std::uint8_t* upper;
    const std::uint8_t* lower;
    const std::uint8_t* c1;
    const std::uint8_t* c2;
    std::uint8_t* top;
    std::uint8_t* bottom;
};

// Chroma pairs [from, to): each covers a 2 x 2 block of luma.
void DecodeScalar(const RowPair& rows, int from, int to)
{
    const YccColour& colour = YccColour::Get();
    for (int c = from; c < to; ++c) {
        const YccColour::Chroma chroma = colour.ChromaOf(rows.c1[c], rows.c2[c]);
        const int x = 2 * c;
        colour.Pixel(rows.upper[x], chroma, rows.top + x * 3);
        colour.Pixel(rows.upper[x + 1], chroma, rows.top + x * 3 + 3);
        colour.Pixel(rows.lower[x], chroma, rows.bottom + x * 3);
        colour.Pixel(rows.lower[x + 1], chroma, rows.bottom + x * 3 + 3);
    }
}

#if defined(__SSE2__)
// Eight lanes of 16 bits hold values in 1/32 of a level. A product with mulhi is (a * k) >> 16,
// so a chroma offset shifted left by 7 times k gives offset * k / 512: k is the coefficient x 32 x 512.
constexpr int Multiplier(double coefficient, double scale)
{
    const double v = coefficient * 32 * scale;
    return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5);
}
constexpr int kLumaK = Multiplier(ycc::kLuma, 256); // applied to Y << 8, unsigned
constexpr int kRedK = Multiplier(ycc::kRedC2, 512);
constexpr int kGreen1K = Multiplier(ycc::kGreenC1, 512);
constexpr int kGreen2K = Multiplier(ycc::kGreenC2, 512);
// 2.2179 x 32 overflows a multiplier: 64 of it is a shift, the rest a product.
constexpr int kBlueRestK = Multiplier(ycc::kBlueC1 - 2.0, 512);
static_assert(kLumaK < 65536 && kRedK < 32768 && kGreen2K > -32768 && kBlueRestK < 32768);

// Packs four pixels held as blue, green, red, 0 into 12 bytes at `out`.
inline void Store4(__m128i pixels, std::uint8_t* out)
{
    const __m128i firstOfEach = _mm_set_epi32(0, 0x00FFFFFF, 0, 0x00FFFFFF);
    // Within each 64-bit half, the second pixel moves down one byte next to the first.
    const __m128i halves
        = _mm_or_si128(_mm_and_si128(pixels, firstOfEach), _mm_srli_epi64(_mm_andnot_si128(firstOfEach, pixels), 8));
    const __m128i packed = _mm_or_si128(_mm_move_epi64(halves), _mm_slli_si128(_mm_srli_si128(halves, 8), 6));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), packed);
    const std::uint32_t tail = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(packed, 8)));
    std::memcpy(out + 8, &tail, 4);
}

// The 16-bit channel sums of 16 pixels of a luma row from the chroma terms of their 8 pairs.
struct Sums16 {
    __m128i bLo, bHi, gLo, gHi, rLo, rHi;
};
inline Sums16 Sum16(const std::uint8_t* luma, __m128i cb, __m128i cg, __m128i cr)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(luma));
    const __m128i k = _mm_set1_epi16(static_cast<short>(kLumaK));
    // Unpacking under zero gives Y << 8 in each lane.
    const __m128i lLo = _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, y), k);
    const __m128i lHi = _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, y), k);
    // Each chroma term serves two neighbouring pixels.
    const __m128i cbLo = _mm_unpacklo_epi16(cb, cb), cbHi = _mm_unpackhi_epi16(cb, cb);
    const __m128i cgLo = _mm_unpacklo_epi16(cg, cg), cgHi = _mm_unpackhi_epi16(cg, cg);
    const __m128i crLo = _mm_unpacklo_epi16(cr, cr), crHi = _mm_unpackhi_epi16(cr, cr);
    return {_mm_add_epi16(lLo, cbLo), _mm_add_epi16(lHi, cbHi), _mm_add_epi16(lLo, cgLo), _mm_add_epi16(lHi, cgHi),
        _mm_add_epi16(lLo, crLo), _mm_add_epi16(lHi, crHi)};
}

// Each channel's 16 bytes from its sums in 1/32 of a level, held to 0..255.
inline __m128i Channel(__m128i lo, __m128i hi)
{
    return _mm_packus_epi16(_mm_srai_epi16(lo, 5), _mm_srai_epi16(hi, 5));
}

// Sixteen pixels from their 16-bit channel sums.
inline void Store16(const Sums16& s, std::uint8_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i b = Channel(s.bLo, s.bHi), g = Channel(s.gLo, s.gHi), r = Channel(s.rLo, s.rHi);
    const __m128i bgLo = _mm_unpacklo_epi8(b, g);
    const __m128i bgHi = _mm_unpackhi_epi8(b, g);
    const __m128i r0Lo = _mm_unpacklo_epi8(r, zero);
    const __m128i r0Hi = _mm_unpackhi_epi8(r, zero);
    Store4(_mm_unpacklo_epi16(bgLo, r0Lo), out);
    Store4(_mm_unpackhi_epi16(bgLo, r0Lo), out + 12);
    Store4(_mm_unpacklo_epi16(bgHi, r0Hi), out + 24);
    Store4(_mm_unpackhi_epi16(bgHi, r0Hi), out + 36);
}

// The chroma terms of eight pairs from c: red, green and blue with the rounding half in each.
struct Terms {
    __m128i cb, cg, cr;
};
inline Terms ChromaTerms(const RowPair& rows, int c)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(16); // rounding, added once with the chroma terms
    const __m128i c1
        = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows.c1 + c)), zero),
            _mm_set1_epi16(ycc::kC1Zero));
    const __m128i c2
        = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows.c2 + c)), zero),
            _mm_set1_epi16(ycc::kC2Zero));
    const __m128i c1s = _mm_slli_epi16(c1, 7);
    const __m128i c2s = _mm_slli_epi16(c2, 7);
    const __m128i cr = _mm_add_epi16(_mm_mulhi_epi16(c2s, _mm_set1_epi16(kRedK)), half);
    const __m128i cg = _mm_add_epi16(
        _mm_add_epi16(_mm_mulhi_epi16(c1s, _mm_set1_epi16(kGreen1K)), _mm_mulhi_epi16(c2s, _mm_set1_epi16(kGreen2K))),
        half);
    const __m128i cb
        = _mm_add_epi16(_mm_add_epi16(_mm_slli_epi16(c1, 6), _mm_mulhi_epi16(c1s, _mm_set1_epi16(kBlueRestK))), half);
    return {cb, cg, cr};
}

// Eight chroma pairs at a time; answers how many pairs it did.
int DecodeSse2(const RowPair& rows, int pairs)
{
    int c = 0;
    for (; c + 8 <= pairs; c += 8) {
        const Terms t = ChromaTerms(rows, c);
        Store16(Sum16(rows.upper + 2 * c, t.cb, t.cg, t.cr), rows.top + 6 * c);
        Store16(Sum16(rows.lower + 2 * c, t.cb, t.cg, t.cr), rows.bottom + 6 * c);
    }
    return c;
}

// With SSSE3 one byte shuffle a channel and output vector lays the pixels out: the same values,
// placed in fewer steps. Output byte j of vector k is channel j % 3 of pixel j / 3 (k counting 16
// bytes); the masks pick it from that channel's 16 bytes, zero elsewhere.
struct ShuffleMasks {
    alignas(16) std::uint8_t mask[3][3][16]; // [output vector][channel blue, green, red]
    constexpr ShuffleMasks()
        : mask {}
    {
        for (int k = 0; k < 3; ++k)
            for (int channel = 0; channel < 3; ++channel)
                for (int j = 0; j < 16; ++j) {
                    const int o = 16 * k + j;
                    mask[k][channel][j] = static_cast<std::uint8_t>(o % 3 == channel ? o / 3 : 0x80);
                }
    }
};
constexpr ShuffleMasks kShuffle;

#pragma GCC push_options
#pragma GCC target("ssse3")

// Output vector k of the 48 bytes.
inline __m128i Placed(__m128i b, __m128i g, __m128i r, int k)
{
    const auto* m = reinterpret_cast<const __m128i*>(kShuffle.mask[k]);
    return _mm_or_si128(
        _mm_or_si128(_mm_shuffle_epi8(b, _mm_load_si128(m)), _mm_shuffle_epi8(g, _mm_load_si128(m + 1))),
        _mm_shuffle_epi8(r, _mm_load_si128(m + 2)));
}

inline void Store16Ssse3(const Sums16& s, std::uint8_t* out)
{
    const __m128i b = Channel(s.bLo, s.bHi), g = Channel(s.gLo, s.gHi), r = Channel(s.rLo, s.rHi);
    auto* to = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(to, Placed(b, g, r, 0));
    _mm_storeu_si128(to + 1, Placed(b, g, r, 1));
    _mm_storeu_si128(to + 2, Placed(b, g, r, 2));
}

int DecodeSsse3(const RowPair& rows, int pairs)
{
    int c = 0;
    for (; c + 8 <= pairs; c += 8) {
        const Terms t = ChromaTerms(rows, c);
        Store16Ssse3(Sum16(rows.upper + 2 * c, t.cb, t.cg, t.cr), rows.top + 6 * c);
        Store16Ssse3(Sum16(rows.lower + 2 * c, t.cb, t.cg, t.cr), rows.bottom + 6 * c);
    }
    return c;
}

#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx2")

// With AVX2, sixteen pairs at a time in 256-bit lanes, by the same arithmetic. In-lane unpacking
// keeps the pixels in order: each 128-bit half holds the luma and the chroma of the same pixels,
// so the packed channels come out as pixels 0 to 31 and each half lays out 16 of them.
struct Terms256 {
    __m256i bLo, bHi, gLo, gHi, rLo, rHi; // each pair's term twice, for its two pixels
};

inline Terms256 ChromaTerms256(const RowPair& rows, int c)
{
    const __m256i half = _mm256_set1_epi16(16);
    const __m256i c1
        = _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows.c1 + c))),
            _mm256_set1_epi16(ycc::kC1Zero));
    const __m256i c2
        = _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows.c2 + c))),
            _mm256_set1_epi16(ycc::kC2Zero));
    const __m256i c1s = _mm256_slli_epi16(c1, 7);
    const __m256i c2s = _mm256_slli_epi16(c2, 7);
    const __m256i cr = _mm256_add_epi16(_mm256_mulhi_epi16(c2s, _mm256_set1_epi16(kRedK)), half);
    const __m256i cg = _mm256_add_epi16(_mm256_add_epi16(_mm256_mulhi_epi16(c1s, _mm256_set1_epi16(kGreen1K)),
                                            _mm256_mulhi_epi16(c2s, _mm256_set1_epi16(kGreen2K))),
        half);
    const __m256i cb = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_slli_epi16(c1, 6), _mm256_mulhi_epi16(c1s, _mm256_set1_epi16(kBlueRestK))), half);
    return {_mm256_unpacklo_epi16(cb, cb), _mm256_unpackhi_epi16(cb, cb), _mm256_unpacklo_epi16(cg, cg),
        _mm256_unpackhi_epi16(cg, cg), _mm256_unpacklo_epi16(cr, cr), _mm256_unpackhi_epi16(cr, cr)};
}

inline __m256i Channel256(__m256i lo, __m256i hi)
{
    return _mm256_packus_epi16(_mm256_srai_epi16(lo, 5), _mm256_srai_epi16(hi, 5));
}

// Output vector k of both halves' 48 bytes, by the SSSE3 masks in each half.
inline __m256i Placed256(__m256i b, __m256i g, __m256i r, int k)
{
    auto mask = [k](int channel) {
        return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(kShuffle.mask[k][channel])));
    };
    return _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(b, mask(0)), _mm256_shuffle_epi8(g, mask(1))),
        _mm256_shuffle_epi8(r, mask(2)));
}

// Thirty-two pixels of one luma row, 96 bytes at `out`.
inline void Row256(const std::uint8_t* luma, const Terms256& t, std::uint8_t* out)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(luma));
    const __m256i k = _mm256_set1_epi16(static_cast<short>(kLumaK));
    const __m256i lLo = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, y), k);
    const __m256i lHi = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, y), k);
    const __m256i b = Channel256(_mm256_add_epi16(lLo, t.bLo), _mm256_add_epi16(lHi, t.bHi));
    const __m256i g = Channel256(_mm256_add_epi16(lLo, t.gLo), _mm256_add_epi16(lHi, t.gHi));
    const __m256i r = Channel256(_mm256_add_epi16(lLo, t.rLo), _mm256_add_epi16(lHi, t.rHi));
    auto* to = reinterpret_cast<__m128i*>(out);
    for (int v = 0; v < 3; ++v) {
        const __m256i placed = Placed256(b, g, r, v);
        _mm_storeu_si128(to + v, _mm256_castsi256_si128(placed));
        _mm_storeu_si128(to + 3 + v, _mm256_extracti128_si256(placed, 1));
    }
}

// Sixteen pairs at a time, then the SSSE3 decoder for a last eight.
int DecodeAvx2(const RowPair& rows, int pairs)
{
    int c = 0;
    for (; c + 16 <= pairs; c += 16) {
        const Terms256 t = ChromaTerms256(rows, c);
        Row256(rows.upper + 2 * c, t, rows.top + 6 * c);
        Row256(rows.lower + 2 * c, t, rows.bottom + 6 * c);
    }
    const RowPair rest {
        rows.upper + 2 * c, rows.lower + 2 * c, rows.c1 + c, rows.c2 + c, rows.top + 6 * c, rows.bottom + 6 * c};
    return c + DecodeSsse3(rest, pairs - c);
}

#pragma GCC pop_options

// The decoder for this processor, chosen once.
int (*const kDecodeVector)(const RowPair&, int) = __builtin_cpu_supports("avx2") ? DecodeAvx2
    : __builtin_cpu_supports("ssse3")                                            ? DecodeSsse3
                                                                                 : DecodeSse2;
#endif

} // namespace

PCDSTATUS DecodePack(ByteSource& file, const PackGeometry& pack, const RowDestination& rows, const Progress* progress)
{
    const std::size_t pairBytes = static_cast<std::size_t>(pack.width) * 3;
    const int pairCount = pack.height / 2;
    if (pack.offset > file.Size() || pack.Bytes() > file.Size() - pack.offset)
        return PCD_ERR_READ;
    // Read in few calls, each costing more than its copy under some systems, into a block small
    // enough to stay in the processor's cache. The block is kept from one picture to the next: a
    // fresh one of this size comes straight from the system, page by page, and costs a quarter of
    // decoding a picture.
    constexpr int kPairsASlice = 64;
    static thread_local std::vector<std::uint8_t> slice;
    if (slice.size() < pairBytes * kPairsASlice)
        slice.resize(pairBytes * kPairsASlice);
    const int chroma = pack.width / 2;
    for (int first = 0; first < pairCount; first += kPairsASlice) {
        const int count = pairCount - first < kPairsASlice ? pairCount - first : kPairsASlice;
        if (!file.ReadAt(pack.offset + first * pairBytes, slice.data(), count * pairBytes))
            return PCD_ERR_READ;
        for (int i = 0; i < count; ++i) {
            const std::uint8_t* in = slice.data() + i * pairBytes;
            const int y = 2 * (first + i);
            const RowPair pair {in, in + pack.width, in + 2 * pack.width, in + 2 * pack.width + chroma,
                rows.first + y * rows.step, rows.first + (y + 1) * rows.step};
            int done = 0;
#if defined(__SSE2__)
            done = kDecodeVector(pair, chroma);
#endif
            DecodeScalar(pair, done, chroma);
            if (progress)
                progress->Report(first + i + 1);
        }
    }
    return PCD_OK;
}

PCDSTATUS DecodePack(ByteSource& file, const PackGeometry& pack, Raster& out, const Progress* progress)
{
    if (pack.offset > file.Size() || pack.Bytes() > file.Size() - pack.offset)
        return PCD_ERR_READ;
    // A raster of this size already held is written over whole.
    if (out.width != pack.width || out.height != pack.height || !out.bgr)
        out = Raster(pack.width, pack.height);
    return DecodePack(file, pack, RowDestination {out.Row(0), static_cast<std::ptrdiff_t>(pack.width) * 3}, progress);
}

} // namespace pcd
