// The 16-bit transforms and the quantizer: the codec's passes one value at a time
// (the model), and the same passes on eight columns or rows at once with SSE2.
#include "JpegDct.h"

#include "JpegTables.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace picfilt::jpeg {

namespace model {

namespace {

inline std::int16_t S16(int v)
{
    return std::int16_t(v);
}
// R(P, r) = (P + r) >> 15 of a 32-bit product, arithmetic.
inline int Round(int product, int r = 16384)
{
    return (product + r) >> 15;
}

// One pass of the inverse transform over eight values `in` apart, written `out` apart; the row
// pass saturates and scales its outputs.
void InversePass(const std::int16_t* c, int in, std::int16_t* y, int out, bool rows)
{
    int c0 = c[0], c1 = c[in], c2 = c[2 * in], c3 = c[3 * in], c4 = c[4 * in], c5 = c[5 * in], c6 = c[6 * in],
        c7 = c[7 * in];
    std::int16_t v[8];
    std::int16_t a = S16(c0 + c4), b = S16(c0 - c4), p1 = S16(c1 + c7), p2 = S16(c2 + c6), p3 = S16(c3 + c5);
    std::int16_t e0 = S16(a + p2), e3 = S16(a - p2);
    std::int16_t t = S16(Round(S16(c2 - c6) * 46340) - p2);
    std::int16_t e1 = S16(b + t), e2 = S16(b - t);
    std::int16_t u = S16(Round(S16(c3 - c5) * 25080) - p3);
    std::int16_t w0 = S16(Round(S16(c1 - c7) * 60548) - p1);
    std::int16_t w = S16(w0 + u), s = S16(p1 + p3);
    std::int16_t q1 = S16(Round(S16(2 * (w0 - u)) * 23170)), q2 = S16(Round(S16(2 * (p1 - p3)) * 23170));
    std::int16_t t2 = S16(q1 - s), t3 = S16(q2 - w);
    v[0] = S16(e0 + s);
    v[7] = S16(e0 - s);
    v[3] = S16(e3 + t2);
    v[4] = S16(e3 - t2);
    v[1] = S16(e1 + w);
    v[6] = S16(e1 - w);
    v[2] = S16(e2 + t3);
    v[5] = S16(e2 - t3);
    for (int i = 0; i < 8; ++i) {
        int x = v[i];
        if (rows)
            x = x >= 4096 ? 32767 : x < -4096 ? -32768 : 8 * x;
        y[i * out] = S16(x);
    }
}

// One pass of the forward transform over eight values `step` apart, in place.
void ForwardPass(std::int16_t* x, int step, int r1, int r2)
{
    int x0 = x[0], x1 = x[step], x2 = x[2 * step], x3 = x[3 * step], x4 = x[4 * step], x5 = x[5 * step],
        x6 = x[6 * step], x7 = x[7 * step];
    std::int16_t t0 = S16(x0 + x7), d7 = S16(x0 - x7), t3 = S16(x3 + x4), d4 = S16(x3 - x4);
    std::int16_t t1 = S16(x1 + x6), d6 = S16(x1 - x6), t2 = S16(x2 + x5), d5 = S16(x2 - x5);
    std::int16_t s0 = S16(t0 + t3), s3 = S16(t0 - t3), s1 = S16(t1 + t2), s2 = S16(t1 - t2);
    std::int16_t e = S16(S16(d6 - d5) >> 1), f = S16(S16(d7 - d4) >> 1);
    std::int16_t m5 = S16(Round(d5 * 23170, r1)), m4 = S16(Round(d4 * 23170, r1));
    std::int16_t a = S16(f - m5), b = S16(f + m5), c = S16(e - m4), d = S16(e + m4);
    x[0] = S16(s0 + s1);
    x[4 * step] = S16(s0 - s1);
    std::int16_t m = S16(Round(s2 * 23170, 16384)), g = S16(S16(s3 - s2) >> 1);
    x[2 * step] = S16(g + m);
    x[6 * step] = S16(g - m);
    m = S16(Round(c * 12540, 16384));
    g = S16(S16(a - c) >> 1);
    x[3 * step] = S16(g + m);
    x[5 * step] = S16(g - m);
    m = S16(Round(d * 30274, r2));
    g = S16(S16(b - d) >> 1);
    x[1 * step] = S16(g + m);
    x[7 * step] = S16(g - m);
}

} // namespace

void InverseDct(std::int16_t* block, std::int16_t* samples)
{
    for (int c = 0; c < 8; ++c)
        InversePass(block + c, 8, block + c, 8, false);
    for (int r = 0; r < 8; ++r)
        InversePass(block + 8 * r, 1, samples + 8 * r, 1, true);
}

void ForwardDctShifted(std::int16_t* block)
{
    for (int r = 0; r < 8; ++r)
        ForwardPass(block + 8 * r, 1, 8192, 2048);
    for (int c = 0; c < 8; ++c)
        ForwardPass(block + c, 8, 1024, 16384);
}

std::uint64_t Quantize(const std::int16_t* block, const std::uint32_t* form, std::int16_t* quantized)
{
    std::uint64_t nonzero = 0;
    for (int j = 0; j < 64; ++j) {
        int n = kZigZag[j];
        int c = block[n];
        int m = int(form[n] >> 16), r = int(form[n] & 0xFFFF);
        quantized[n] = S16((c < r && c > -r) ? 0 : ((c * m + 16384) >> 15));
        if (quantized[n])
            nonzero |= std::uint64_t(1) << j;
    }
    return nonzero;
}

} // namespace model

namespace {

// The scaling of the row pass's outputs.
inline std::int16_t Scaled(int x)
{
    return std::int16_t(x >= 4096 ? 32767 : x < -4096 ? -32768 : 8 * x);
}

inline void Fill(std::int16_t* to, int count, std::int16_t value)
{
    for (int i = 0; i < count; ++i)
        to[i] = value;
}

} // namespace

void InverseDct(const std::int16_t* block, std::int16_t* samples, unsigned rows, unsigned columns)
{
    if (rows == 0) {
        // A column of c0 alone gives c0 throughout, and so does the row of it.
        Fill(samples, 64, Scaled(block[0]));
    } else if (rows == 1) {
        // Each column of its first value alone gives that value throughout: eight equal rows.
        model::InversePass(block, 1, samples, 1, true);
        for (int r = 1; r < 8; ++r)
            for (int i = 0; i < 8; ++i)
                samples[8 * r + i] = samples[i];
    } else if (columns == 1) {
        // The other columns stay 0, so each row is its first value alone: one value throughout.
        std::int16_t column[8];
        model::InversePass(block, 8, column, 1, false);
        for (int r = 0; r < 8; ++r)
            Fill(samples + 8 * r, 8, Scaled(column[r]));
    } else {
        InverseDct(block, samples);
    }
}

void QuantMultipliers(const std::uint32_t* form, std::int16_t* multipliers)
{
    for (int n = 0; n < 64; ++n)
        multipliers[n] = std::int16_t(form[n] >> 16);
}

#if defined(__SSE2__)

namespace {

using V = __m128i;

inline V Add(V a, V b)
{
    return _mm_add_epi16(a, b);
}
inline V Sub(V a, V b)
{
    return _mm_sub_epi16(a, b);
}

// (x k + 2 half) >> 15 of the 32-bit products, kept to 16 bits, for 0 <= k < 32768 and an even
// rounding term 2 half <= 16384. With the product as hi 2^16 + lo (lo unsigned), the result is
// 2 hi + floor((lo + 2 half) / 2^15), and that last term is ((lo >> 1) + half) >> 14.
inline V MulRound(V x, V k, V half)
{
    V hi = _mm_mulhi_epi16(x, k), lo = _mm_mullo_epi16(x, k);
    V carry = _mm_srli_epi16(_mm_add_epi16(_mm_srli_epi16(lo, 1), half), 14);
    return _mm_add_epi16(_mm_add_epi16(hi, hi), carry);
}
inline V MulRound(V x, int k, int round)
{
    return MulRound(x, _mm_set1_epi16(std::int16_t(k)), _mm_set1_epi16(std::int16_t(round / 2)));
}

inline void Transpose(V* r)
{
    V a0 = _mm_unpacklo_epi16(r[0], r[1]), a1 = _mm_unpackhi_epi16(r[0], r[1]);
    V a2 = _mm_unpacklo_epi16(r[2], r[3]), a3 = _mm_unpackhi_epi16(r[2], r[3]);
    V a4 = _mm_unpacklo_epi16(r[4], r[5]), a5 = _mm_unpackhi_epi16(r[4], r[5]);
    V a6 = _mm_unpacklo_epi16(r[6], r[7]), a7 = _mm_unpackhi_epi16(r[6], r[7]);
    V b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
    V b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
    V b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
    V b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
    r[0] = _mm_unpacklo_epi64(b0, b4);
    r[1] = _mm_unpackhi_epi64(b0, b4);
    r[2] = _mm_unpacklo_epi64(b1, b5);
    r[3] = _mm_unpackhi_epi64(b1, b5);
    r[4] = _mm_unpacklo_epi64(b2, b6);
    r[5] = _mm_unpackhi_epi64(b2, b6);
    r[6] = _mm_unpacklo_epi64(b3, b7);
    r[7] = _mm_unpackhi_epi64(b3, b7);
}

// The decoder's inverse pass on eight lanes. R(x 46340) and R(x 60548) are R(x 13572) + x and
// R(x 27780) + x: the 2^15 x part of the product passes the shift whole.
inline void InversePass(V* c)
{
    V a = Add(c[0], c[4]), b = Sub(c[0], c[4]);
    V p1 = Add(c[1], c[7]), p2 = Add(c[2], c[6]), p3 = Add(c[3], c[5]);
    V e0 = Add(a, p2), e3 = Sub(a, p2);
    V d26 = Sub(c[2], c[6]);
    V t = Sub(Add(MulRound(d26, 13572, 16384), d26), p2);
    V e1 = Add(b, t), e2 = Sub(b, t);
    V u = Sub(MulRound(Sub(c[3], c[5]), 25080, 16384), p3);
    V d17 = Sub(c[1], c[7]);
    V v = Sub(Add(MulRound(d17, 27780, 16384), d17), p1);
    V w = Add(v, u), s = Add(p1, p3);
    V dvu = Sub(v, u), d13 = Sub(p1, p3);
    V q1 = MulRound(Add(dvu, dvu), 23170, 16384), q2 = MulRound(Add(d13, d13), 23170, 16384);
    V t2 = Sub(q1, s), t3 = Sub(q2, w);
    c[0] = Add(e0, s);
    c[7] = Sub(e0, s);
    c[3] = Add(e3, t2);
    c[4] = Sub(e3, t2);
    c[1] = Add(e1, w);
    c[6] = Sub(e1, w);
    c[2] = Add(e2, t3);
    c[5] = Sub(e2, t3);
}

// The encoder's forward pass on eight lanes, with its two rounding terms.
inline void ForwardPass(V* x, int r1, int r2)
{
    V t0 = Add(x[0], x[7]), d7 = Sub(x[0], x[7]), t3 = Add(x[3], x[4]), d4 = Sub(x[3], x[4]);
    V t1 = Add(x[1], x[6]), d6 = Sub(x[1], x[6]), t2 = Add(x[2], x[5]), d5 = Sub(x[2], x[5]);
    V s0 = Add(t0, t3), s3 = Sub(t0, t3), s1 = Add(t1, t2), s2 = Sub(t1, t2);
    V e = _mm_srai_epi16(Sub(d6, d5), 1), f = _mm_srai_epi16(Sub(d7, d4), 1);
    V m5 = MulRound(d5, 23170, r1), m4 = MulRound(d4, 23170, r1);
    V a = Sub(f, m5), b = Add(f, m5), c = Sub(e, m4), d = Add(e, m4);
    x[0] = Add(s0, s1);
    x[4] = Sub(s0, s1);
    V m = MulRound(s2, 23170, 16384), g = _mm_srai_epi16(Sub(s3, s2), 1);
    x[2] = Add(g, m);
    x[6] = Sub(g, m);
    m = MulRound(c, 12540, 16384);
    g = _mm_srai_epi16(Sub(a, c), 1);
    x[3] = Add(g, m);
    x[5] = Sub(g, m);
    m = MulRound(d, 30274, r2);
    g = _mm_srai_epi16(Sub(b, d), 1);
    x[1] = Add(g, m);
    x[7] = Sub(g, m);
}

inline void Load(const std::int16_t* from, V* r)
{
    for (int i = 0; i < 8; ++i)
        r[i] = _mm_loadu_si128(reinterpret_cast<const V*>(from + 8 * i));
}
inline void Store(const V* r, std::int16_t* to)
{
    for (int i = 0; i < 8; ++i)
        _mm_storeu_si128(reinterpret_cast<V*>(to + 8 * i), r[i]);
}

} // namespace

void InverseDct(const std::int16_t* block, std::int16_t* samples)
{
    V r[8];
    Load(block, r);
    InversePass(r); // the columns: lane i of every row is column i
    Transpose(r);
    InversePass(r); // the rows, now in the lanes
    // Saturated times 8: three saturating doublings give 8 x for -4096..4095 and the limits beyond.
    for (V& x : r) {
        x = _mm_adds_epi16(x, x);
        x = _mm_adds_epi16(x, x);
        x = _mm_adds_epi16(x, x);
    }
    Transpose(r);
    Store(r, samples);
}

void ForwardDctShifted(std::int16_t* block)
{
    V r[8];
    Load(block, r);
    Transpose(r);
    ForwardPass(r, 8192, 2048); // the rows, in the lanes
    Transpose(r);
    ForwardPass(r, 1024, 16384); // the columns
    Store(r, block);
}

std::uint64_t Quantize(const std::int16_t* block, const std::int16_t* multipliers, std::int16_t* quantized)
{
    const V half = _mm_set1_epi16(8192), zero = _mm_setzero_si128();
    // Bit n of the natural order set where coefficient n is 0, four rows a half.
    std::uint32_t zeros[2];
    for (int h = 0; h < 2; ++h) {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; i += 2) {
            const int at = 32 * h + 8 * i;
            V q0 = MulRound(_mm_loadu_si128(reinterpret_cast<const V*>(block + at)),
                _mm_loadu_si128(reinterpret_cast<const V*>(multipliers + at)), half);
            V q1 = MulRound(_mm_loadu_si128(reinterpret_cast<const V*>(block + at + 8)),
                _mm_loadu_si128(reinterpret_cast<const V*>(multipliers + at + 8)), half);
            _mm_storeu_si128(reinterpret_cast<V*>(quantized + at), q0);
            _mm_storeu_si128(reinterpret_cast<V*>(quantized + at + 8), q1);
            V z = _mm_packs_epi16(_mm_cmpeq_epi16(q0, zero), _mm_cmpeq_epi16(q1, zero));
            bits |= std::uint32_t(_mm_movemask_epi8(z)) << (8 * i);
        }
        zeros[h] = bits;
    }
    // The nonzero ones, few in a photograph's blocks, to their zig-zag positions.
    std::uint32_t zigzag[2] = {};
    for (int h = 0; h < 2; ++h)
        for (std::uint32_t bits = ~zeros[h]; bits; bits &= bits - 1) {
            const int j = kZigZagOf[32 * h + __builtin_ctz(bits)];
            zigzag[j >> 5] |= 1u << (j & 31);
        }
    return std::uint64_t(zigzag[1]) << 32 | zigzag[0];
}

#else

void InverseDct(const std::int16_t* block, std::int16_t* samples)
{
    std::int16_t copy[64];
    for (int i = 0; i < 64; ++i)
        copy[i] = block[i];
    model::InverseDct(copy, samples);
}

void ForwardDctShifted(std::int16_t* block)
{
    model::ForwardDctShifted(block);
}

std::uint64_t Quantize(const std::int16_t* block, const std::int16_t* multipliers, std::int16_t* quantized)
{
    std::uint64_t nonzero = 0;
    for (int j = 0; j < 64; ++j) {
        const int n = kZigZag[j];
        quantized[n] = std::int16_t((block[n] * multipliers[n] + 16384) >> 15);
        if (quantized[n])
            nonzero |= std::uint64_t(1) << j;
    }
    return nonzero;
}

#endif

} // namespace picfilt::jpeg
