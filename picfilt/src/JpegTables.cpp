// The fixed tables of baseline JPEG and the forms built from them.
#include "JpegTables.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace picfilt::jpeg {

// Holds the example quantisation and Huffman tables as constants and turns tables of either kind
// into the arrays that the transforms and the Huffman coders use. Quantisation data starts in
// natural order, is reordered through kZigZag and scaled, and then goes through EncoderQuant or
// DecoderQuant, which take zig-zag input and write natural order again. Huffman data keeps one
// layout, 16 counts followed by the symbols; BuildEncoder and BuildDecoder both have TableSymbols
// check the counts first and then assign the same canonical codes. Apart from the tables that
// DefaultQuant builds once, no state is kept between calls.
const std::uint8_t kLumaQuant[64] = {
    16,
    11,
    10,
    16,
    24,
    40,
    51,
    61,
    12,
    12,
    14,
    19,
    26,
    58,
    60,
    55,
    14,
    13,
    16,
    24,
    40,
    57,
    69,
    56,
    14,
    17,
    22,
    29,
    51,
    87,
    80,
    62,
    18,
    22,
    37,
    56,
    68,
    109,
    103,
    77,
    24,
    35,
    55,
    64,
    81,
    104,
    113,
    92,
    49,
    64,
    78,
    87,
    103,
    121,
    120,
    101,
    72,
    92,
    95,
    98,
    112,
    100,
    103,
    99,
};

const std::uint8_t kChromaQuant[64] = {
    17,
    18,
    24,
    47,
    99,
    99,
    99,
    99,
    18,
    21,
    26,
    66,
    99,
    99,
    99,
    99,
    24,
    26,
    56,
    99,
    99,
    99,
    99,
    99,
    47,
    66,
    99,
    99,
    99,
    99,
    99,
    99,
    99,
    99,
    99,
    99,
    99,
    99,
    99,
    99,
    99,
    99,
    99,
    99,
    99,
    99,
    99,
    99,
    99,
    99,
    99,
    99,
    99,
    99,
    99,
    99,
    99,
    99,
    99,
    99,
    99,
    99,
    99,
    99,
};

const std::uint8_t kLumaDc[28] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
const std::uint8_t kChromaDc[28]
    = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// The 16 counts add up to 162, the number of symbols after them. Both builders find the symbols by
// these counts alone, so the two parts must change together.
const std::uint8_t kLumaAc[178] = {
    0,
    2,
    1,
    3,
    3,
    2,
    4,
    3,
    5,
    5,
    4,
    4,
    0,
    0,
    1,
    0x7d,
    0x01,
    0x02,
    0x03,
    0x00,
    0x04,
    0x11,
    0x05,
    0x12,
    0x21,
    0x31,
    0x41,
    0x06,
    0x13,
    0x51,
    0x61,
    0x07,
    0x22,
    0x71,
    0x14,
    0x32,
    0x81,
    0x91,
    0xa1,
    0x08,
    0x23,
    0x42,
    0xb1,
    0xc1,
    0x15,
    0x52,
    0xd1,
    0xf0,
    0x24,
    0x33,
    0x62,
    0x72,
    0x82,
    0x09,
    0x0a,
    0x16,
    0x17,
    0x18,
    0x19,
    0x1a,
    0x25,
    0x26,
    0x27,
    0x28,
    0x29,
    0x2a,
    0x34,
    0x35,
    0x36,
    0x37,
    0x38,
    0x39,
    0x3a,
    0x43,
    0x44,
    0x45,
    0x46,
    0x47,
    0x48,
    0x49,
    0x4a,
    0x53,
    0x54,
    0x55,
    0x56,
    0x57,
    0x58,
    0x59,
    0x5a,
    0x63,
    0x64,
    0x65,
    0x66,
    0x67,
    0x68,
    0x69,
    0x6a,
    0x73,
    0x74,
    0x75,
    0x76,
    0x77,
    0x78,
    0x79,
    0x7a,
    0x83,
    0x84,
    0x85,
    0x86,
    0x87,
    0x88,
    0x89,
    0x8a,
    0x92,
    0x93,
    0x94,
    0x95,
    0x96,
    0x97,
    0x98,
    0x99,
    0x9a,
    0xa2,
    0xa3,
    0xa4,
    0xa5,
    0xa6,
    0xa7,
    0xa8,
    0xa9,
    0xaa,
    0xb2,
    0xb3,
    0xb4,
    0xb5,
    0xb6,
    0xb7,
    0xb8,
    0xb9,
    0xba,
    0xc2,
    0xc3,
    0xc4,
    0xc5,
    0xc6,
    0xc7,
    0xc8,
    0xc9,
    0xca,
    0xd2,
    0xd3,
    0xd4,
    0xd5,
    0xd6,
    0xd7,
    0xd8,
    0xd9,
    0xda,
    0xe1,
    0xe2,
    0xe3,
    0xe4,
    0xe5,
    0xe6,
    0xe7,
    0xe8,
    0xe9,
    0xea,
    0xf1,
    0xf2,
    0xf3,
    0xf4,
    0xf5,
    0xf6,
    0xf7,
    0xf8,
    0xf9,
    0xfa,
};

const std::uint8_t kChromaAc[178] = {
    0,
    2,
    1,
    2,
    4,
    4,
    3,
    4,
    7,
    5,
    4,
    4,
    0,
    1,
    2,
    0x77,
    0x00,
    0x01,
    0x02,
    0x03,
    0x11,
    0x04,
    0x05,
    0x21,
    0x31,
    0x06,
    0x12,
    0x41,
    0x51,
    0x07,
    0x61,
    0x71,
    0x13,
    0x22,
    0x32,
    0x81,
    0x08,
    0x14,
    0x42,
    0x91,
    0xa1,
    0xb1,
    0xc1,
    0x09,
    0x23,
    0x33,
    0x52,
    0xf0,
    0x15,
    0x62,
    0x72,
    0xd1,
    0x0a,
    0x16,
    0x24,
    0x34,
    0xe1,
    0x25,
    0xf1,
    0x17,
    0x18,
    0x19,
    0x1a,
    0x26,
    0x27,
    0x28,
    0x29,
    0x2a,
    0x35,
    0x36,
    0x37,
    0x38,
    0x39,
    0x3a,
    0x43,
    0x44,
    0x45,
    0x46,
    0x47,
    0x48,
    0x49,
    0x4a,
    0x53,
    0x54,
    0x55,
    0x56,
    0x57,
    0x58,
    0x59,
    0x5a,
    0x63,
    0x64,
    0x65,
    0x66,
    0x67,
    0x68,
    0x69,
    0x6a,
    0x73,
    0x74,
    0x75,
    0x76,
    0x77,
    0x78,
    0x79,
    0x7a,
    0x82,
    0x83,
    0x84,
    0x85,
    0x86,
    0x87,
    0x88,
    0x89,
    0x8a,
    0x92,
    0x93,
    0x94,
    0x95,
    0x96,
    0x97,
    0x98,
    0x99,
    0x9a,
    0xa2,
    0xa3,
    0xa4,
    0xa5,
    0xa6,
    0xa7,
    0xa8,
    0xa9,
    0xaa,
    0xb2,
    0xb3,
    0xb4,
    0xb5,
    0xb6,
    0xb7,
    0xb8,
    0xb9,
    0xba,
    0xc2,
    0xc3,
    0xc4,
    0xc5,
    0xc6,
    0xc7,
    0xc8,
    0xc9,
    0xca,
    0xd2,
    0xd3,
    0xd4,
    0xd5,
    0xd6,
    0xd7,
    0xd8,
    0xd9,
    0xda,
    0xe2,
    0xe3,
    0xe4,
    0xe5,
    0xe6,
    0xe7,
    0xe8,
    0xe9,
    0xea,
    0xf2,
    0xf3,
    0xf4,
    0xf5,
    0xf6,
    0xf7,
    0xf8,
    0xf9,
    0xfa,
};

namespace {

// a(0) = cos(pi/4), a(k) = cos(k pi / 16); s is the power of two each transform pass leaves in.
double A(int k)
{
    return k == 0 ? std::cos(std::numbers::pi / 4) : std::cos(k * std::numbers::pi / 16);
}
constexpr int kS[8] = {0, 2, 1, 2, 0, 2, 1, 2};

} // namespace

// Reads go through the zig-zag permutation and writes do not, so zigzag must not be the same array
// as natural. Quality 50 is neutral and larger values quantise more coarsely: an entry of 16 at
// quality 75 becomes 24.
void ScaleQuant(const std::uint8_t* natural, int quality, std::uint8_t* zigzag)
{
    for (int j = 0; j < 64; ++j) {
        int q = natural[kZigZag[j]] * quality / 50;
        // An entry of 99 at quality 150 gives 297 and is stored as 255, the most a byte holds; an
        // entry of 16 at quality 5 gives 1 and is stored as 2.
        zigzag[j] = std::uint8_t(q > 255 ? 255 : q < 2 ? 2 : q);
    }
}

// Entry j depends on entry j alone, so out may be the same array as zigzag.
void ScaleZigZag(const std::uint8_t* zigzag, int quality, std::uint8_t* out)
{
    for (int j = 0; j < 64; ++j) {
        int q = zigzag[j] * quality / 50;
        out[j] = std::uint8_t(q > 255 ? 255 : q < 2 ? 2 : q);
    }
}

const std::uint8_t* DefaultQuant(bool chroma)
{
    struct Tables {
        std::uint8_t luma[64], chroma[64];
        Tables()
        {
            for (int j = 0; j < 64; ++j) {
                // Position 2, for instance, takes natural index 8, the start of the second row,
                // which is 12 for luma.
                luma[j] = kLumaQuant[kZigZag[j]];
                chroma[j] = kChromaQuant[kZigZag[j]];
            }
        }
    };
    // Initialised once, on the first call, even when several threads arrive together; the returned
    // pointer stays valid between calls.
    static const Tables tables;
    return chroma ? tables.chroma : tables.luma;
}

void EncoderQuant(const std::uint8_t* zigzag, std::uint32_t* form)
{
    for (int j = 0; j < 64; ++j) {
        int n = kZigZag[j], u = n >> 3, v = n & 7;
        // The reciprocal of the divisor scaled by 2^15, with the transform's own factors worked
        // in. The DC entry with divisor 16 gives 0.5 x 2^-4 x 32768 / 16 = 64.
        double m = std::floor(A(u) * A(v) * std::ldexp(1.0, kS[u] + kS[v] - 4) * 32768.0 / zigzag[j] + 0.5);
        // Divisors from 1 up stay below this limit. A divisor of 0 makes the quotient infinite,
        // and the limit must catch it before the conversion to an integer.
        std::uint32_t mm = m > 32767 ? 32767u : std::uint32_t(m);
        // R x M comes to at most 16384, half of 2^15: M = 64 gives R = 256, and an M above 16384
        // gives R = 0.
        std::uint32_t r = mm ? 16384u / mm : 0u;
        form[n] = mm << 16 | r;
    }
}

void DecoderQuant(const std::uint8_t* zigzag, std::int16_t* form)
{
    for (int j = 0; j < 64; ++j) {
        int n = kZigZag[j], u = n >> 3, v = n & 7, q = zigzag[j];
        // t brings q x 2^t into the range 128 to 255, so small divisors keep as much precision as
        // large ones: q = 16 takes t = 3 and becomes 128.
        int t = q < 2 ? 7 : q < 4 ? 6 : q < 8 ? 5 : q < 16 ? 4 : q < 32 ? 3 : q < 64 ? 2 : q < 128 ? 1 : 0;
        double d = std::floor(std::ldexp(1.0, t) * q * A(u) * A(v) * 128.0 + 0.5);
        form[n] = std::int16_t(d > 32767 ? 32767 : d);
        // The multiplier grew by 2^t, so the shift drops by t: multiplier x 2^shift is q x A(u) x
        // A(v) x 2^18 for any t, up to rounding. For q = 16 at DC the pair is 8192 and 8.
        form[64 + n] = std::int16_t(11 - t);
    }
}

int TableSymbols(const std::uint8_t* counts)
{
    int total = 0;
    long room = 1;
    for (int l = 0; l < 16; ++l) {
        // room counts the codes of the current length that no shorter code has used up. With
        // counts 0, 1, 5 it runs 2, 3, 1; a third count of 7 would make it -1. Exactly 0 is
        // accepted, but then no longer code can follow.
        room = room * 2 - counts[l];
        if (room < 0)
            return -1;
        total += counts[l];
    }
    return total;
}

bool BuildEncoder(const std::uint8_t* dht, HuffmanCodes& out)
{
    // A length of 0 marks a symbol that has no code; after a failure every symbol is left that
    // way.
    std::memset(&out, 0, sizeof out);
    int symbols = TableSymbols(dht);
    if (symbols < 0)
        return false;
    unsigned code = 0;
    int k = 0;
    for (int l = 1; l <= 16; ++l) {
        for (int i = 0; i < dht[l - 1]; ++i, ++k) {
            int s = dht[16 + k];
            out.length[s] = std::uint8_t(l);
            out.code[s] = std::uint16_t(code++);
        }
        // Codes of one length are consecutive, and the next length goes on from the following code
        // with a zero bit appended. In kLumaDc symbol 0 gets 00, symbols 1 to 5 get 010 to 110,
        // and symbol 6 gets 1110.
        code <<= 1;
    }
    return true;
}

bool BuildDecoder(const std::uint8_t* dht, HuffmanDecoder& out)
{
    std::memset(&out, 0, sizeof out);
    int symbols = TableSymbols(dht);
    // The counts alone may promise more than 256 symbols, which out.symbols could not hold, so
    // this comes before the copy.
    if (symbols < 0 || symbols > 256)
        return false;
    std::memcpy(out.symbols, dht + 16, std::size_t(symbols));
    int code = 0, k = 0;
    for (int l = 1; l <= 16; ++l) {
        int n = dht[l - 1];
        // Taken before the codes of this length are handed out, when k and code both belong to its
        // first symbol. For length 3 of kLumaDc that is 1 - 2 = -1, so code 2 finds symbol index
        // 1.
        out.offset[l] = k - code;
        for (int i = 0; i < n; ++i, ++k, ++code)
            if (l <= kFastBits) {
                int shift = kFastBits - l;
                // Every index that begins with the code gets the same entry, whatever bits follow:
                // the 2-bit code 00 fills 0 to 127.
                for (int f = code << shift; f < (code + 1) << shift; ++f)
                    out.fast[f] = std::uint16_t(l << 8 | out.symbols[k]);
            }
        out.maxCode[l] = n ? code - 1 : -1;
        code <<= 1;
    }
    // Above any 17-bit code, so a search that lengthens the code until it fits under the limit
    // stops here at the latest.
    out.maxCode[17] = 0x7FFFFFFF;
    for (int f = 0; f < (1 << kFastBits); ++f) {
        const int entry = out.fast[f], length = entry >> 8, run = (entry >> 4) & 15, size = entry & 15;
        if (!entry || length + size > kFastBits)
            continue;
        // The coefficient's bits follow the code.
        const int value = size ? Extend((f >> (kFastBits - length - size)) & ((1 << size) - 1), size) : 0;
        // The value must fit the upper byte of a 16-bit entry; size 8 can exceed that and is left
        // to the ordinary lookup. With a 2-bit code for symbol 0x01, a following 1 bit gives 1 x
        // 256 + 3 = 259, and a 0 bit gives -256 + 3 = -253.
        if (value >= -128 && value <= 127)
            out.fastAc[f] = std::int16_t(value * 256 + (run << 4) + length + size);
    }
    return true;
}

} // namespace picfilt::jpeg
