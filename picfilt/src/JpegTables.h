#pragma once
// The tables of baseline JPEG (ITU-T T.81): zig-zag order, the Annex K example tables, quality
// scaling, and the installed forms that the transforms and the Huffman coders use.
#include <cstdint>

namespace picfilt::jpeg {

// Error codes of the codec, inside the library.
enum : int {
    kNoMemory = -1,
    kBadStream = -9,
    kNotBaseline = -38,
    kBadSampling = -48,
    kShortData = -12,
    kBusy = -31,
    kBadQuality = -36,
};

// The natural index of zig-zag position j, and the zig-zag position of natural index n.
inline constexpr std::uint8_t kZigZag[64] = {0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40,
    48, 41, 34, 27, 20, 13, 6, 7, 14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59,
    52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
struct ZigZagPositions {
    std::uint8_t at[64];
    constexpr std::uint8_t operator[](int n) const { return at[n]; }
};
inline constexpr ZigZagPositions kZigZagOf = [] {
    ZigZagPositions t {};
    for (int j = 0; j < 64; ++j)
        t.at[kZigZag[j]] = std::uint8_t(j);
    return t;
}();
extern const std::uint8_t kLumaQuant[64]; // Table K.1, natural order
extern const std::uint8_t kChromaQuant[64]; // Table K.2, natural order
extern const std::uint8_t kLumaDc[16 + 12]; // Table K.3 in DHT form: 16 counts, then the symbols
extern const std::uint8_t kChromaDc[16 + 12]; // Table K.4
extern const std::uint8_t kLumaAc[16 + 162]; // Table K.5
extern const std::uint8_t kChromaAc[16 + 162]; // Table K.6

// Entry j (zig-zag) = floor(Q[zz(j)] x quality / 50), between 2 and 255.
void ScaleQuant(const std::uint8_t* natural, int quality, std::uint8_t* zigzag);

// The same scaling of a table already in zig-zag order, entry by entry.
void ScaleZigZag(const std::uint8_t* zigzag, int quality, std::uint8_t* out);
// Tables K.1 (chroma false) and K.2 in zig-zag order.
const std::uint8_t* DefaultQuant(bool chroma);

// Encoder form, natural order: (M << 16) | R.
void EncoderQuant(const std::uint8_t* zigzag, std::uint32_t* form);
// Decoder form, natural order: 64 multipliers then 64 shifts.
void DecoderQuant(const std::uint8_t* zigzag, std::int16_t* form);

// Code length and code of every symbol (T.81 Annex C). False for a table that over-subscribes
// some code length.
struct HuffmanCodes {
    std::uint8_t length[256];
    std::uint16_t code[256];
};
bool BuildEncoder(const std::uint8_t* dht, HuffmanCodes& out);

// The number of symbols of a table in DHT form, or -1 when its counts over-subscribe a length.
int TableSymbols(const std::uint8_t* counts);

// A coefficient's `size` bits as the value they code (T.81 F.2.2.1, EXTEND); size >= 1.
inline int Extend(int value, int size)
{
    return value < (1 << (size - 1)) ? value - (1 << size) + 1 : value;
}

// Decoding: a lookup on the next kFastBits bits, then the canonical limits for longer codes. For
// an AC table the same bits also find a code together with the coefficient bits after it, when
// both fit: `fastAc` holds (value << 8) | (run << 4) | bits taken, value 0 for EOB and ZRL
// (size 0), and 0 where the bits hold no such pair.
constexpr int kFastBits = 9;
struct HuffmanDecoder {
    std::uint16_t fast[1 << kFastBits]; // (length << 8) | symbol, 0 when longer
    std::int16_t fastAc[1 << kFastBits];
    std::int32_t maxCode[18]; // largest code of each length, -1 when none
    std::int32_t offset[18]; // symbol index of a code of that length = code + offset
    std::uint8_t symbols[256];
};
bool BuildDecoder(const std::uint8_t* dht, HuffmanDecoder& out);

} // namespace picfilt::jpeg
