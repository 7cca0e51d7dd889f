// The start checks of a JPEG job, table numbering and the defaults of the parameter record.
#include "JpegJob.h"

#include <cstring>

#include "JpegTables.h"

namespace picfilt::jpeg {

void JpgDefaultParams(JpegParams* p)
{
    std::memset(p, 0, sizeof *p);
    p->tileWidth = p->tileHeight = 65535;
    p->container = 1;
    p->hSamp[0] = 2;
    p->hSamp[1] = p->hSamp[2] = 1;
    p->vSamp[0] = p->vSamp[1] = p->vSamp[2] = 1;
    p->sampleBits[0] = p->sampleBits[1] = p->sampleBits[2] = 8;
    p->quality = 25;
    p->regionRight = p->regionBottom = 65535;
}

int LayoutComponents(int layout)
{
    return layout == 0 ? 3 : layout == 1 ? 1 : 0;
}

namespace {

// The four pixel formats: bits then pad of each sample.
constexpr std::uint16_t kFormats[4][8] = {
    {8, 0, 0, 0, 0, 0, 0, 0},
    {5, 5, 5, 0, 0, 0, 1, 0},
    {8, 8, 8, 0, 0, 0, 0, 0},
    {8, 8, 8, 0, 0, 0, 8, 0},
};

// The sampling configurations the codec runs: 4:2:2, 4:4:4, 4:2:0, 4:1:1 (luminance factors;
// chroma 1 x 1).
bool KnownConfiguration(const JpegParams& p, int components)
{
    if (components == 1)
        return true; // one component is decoded as 1 x 1
    for (int c = 1; c < 3; ++c)
        if (p.hSamp[c] != 1 || p.vSamp[c] != 1)
            return false;
    int h = p.hSamp[0], v = p.vSamp[0];
    return (h == 2 && v == 1) || (h == 1 && v == 1) || (h == 2 && v == 2) || (h == 4 && v == 1);
}

int TableLength(const std::uint8_t* table, int kind)
{
    if (kind == 0)
        return 64;
    int symbols = TableSymbols(table);
    return symbols < 0 ? -1 : 16 + symbols;
}

} // namespace

int NumberTables(const std::uint8_t* const* tables, int components, int kind, int* index)
{
    if (kind < 0 || kind > 2)
        return -32;
    int distinct = 0;
    for (int c = 0; c < components; ++c) {
        index[c] = -1;
        int length = TableLength(tables[c], kind);
        for (int e = 0; e < c && index[c] < 0; ++e)
            if (tables[e] == tables[c]
                || (length >= 0 && TableLength(tables[e], kind) == length
                    && std::memcmp(tables[e], tables[c], std::size_t(length)) == 0))
                index[c] = index[e];
        if (index[c] < 0)
            index[c] = distinct++;
    }
    return distinct;
}

int CheckStart(const JpegParams& p, bool compress, bool running, int* mcuWidth, int* mcuHeight)
{
    if (running)
        return kJobRunning;
    if (compress ? !p.writeSink : !p.readSource)
        return kNoCallback;
    if (p.container > 2)
        return kBadContainer;
    int components = LayoutComponents(p.layout);
    int maxH = 1, maxV = 1, maxProduct = 1, sum = 0;
    for (int c = 0; c < components; ++c) {
        int h = components == 1 ? 1 : p.hSamp[c], v = components == 1 ? 1 : p.vSamp[c];
        auto ok = [](int f) { return f == 1 || f == 2 || f == 4; };
        if (!ok(h) || !ok(v))
            return kBadSampling;
        maxH = h > maxH ? h : maxH;
        maxV = v > maxV ? v : maxV;
        maxProduct = h * v > maxProduct ? h * v : maxProduct;
        sum += h * v;
    }
    if (maxProduct != maxH * maxV || sum > 10)
        return kBadSampling;
    if (p.pixelClass > 2)
        return kBadClass;
    int samples = p.pixelClass == 0 ? 3 : p.pixelClass == 1 ? 1 : 0, bitsPerPixel = 0;
    for (int s = 0; s < samples; ++s)
        bitsPerPixel += p.sampleBits[s] + p.samplePad[s];
    if (bitsPerPixel == 0)
        return kBadFormat;
    bool known = false;
    for (const auto& f : kFormats)
        known |= std::memcmp(f, p.sampleBits, 8) == 0 && std::memcmp(f + 4, p.samplePad, 8) == 0;
    if (!known)
        return kBadFormat;
    // Y, Cb, Cr, and (read from a stream or asked of the encoder) Y alone.
    if (p.layout > 1)
        return kBadLayout;
    if (!KnownConfiguration(p, components))
        return kBadSampling;
    const int mcuW = 8 * maxH, mcuH = 8 * maxV;
    if (p.width == 0 || p.height == 0)
        return kNoSize;
    auto tileOk = [](int tile, int size, int mcu) { return tile != 0 && (tile >= size || tile % mcu == 0); };
    if (!tileOk(p.tileWidth, p.width, mcuW) || !tileOk(p.tileHeight, p.height, mcuH))
        return kBadTile;
    if (p.bandWidth || p.bandHeight) {
        if (p.bandWidth < mcuW || p.bandHeight < mcuH)
            return kBandTooSmall;
    } else {
        // Bands are full-width rows of MCUs: the budget must hold one.
        std::uint64_t row = (std::uint64_t(p.width) * bitsPerPixel + 7) / 8 * mcuH;
        if (p.bandBytes < row)
            return kBandTooSmall;
    }
    if (compress) {
        if (p.quality < 1 || p.quality > 255)
            return kQualityRange;
    }
    for (int c = 0; c < components; ++c) {
        if (!p.quantTables[c])
            return kNoQuant;
        bool any = false;
        for (int j = 0; j < 64; ++j)
            any |= p.quantTables[c][j] != 0;
        if (!any)
            return kNoQuant;
        if (!p.dcTables[c])
            return kNoDc;
        if (!p.acTables[c])
            return kNoAc;
    }
    int index[4];
    if (components && NumberTables(p.dcTables, components, 1, index) > 2)
        return kTooManyDc;
    if (components && NumberTables(p.acTables, components, 2, index) > 2)
        return kTooManyAc;
    if (mcuWidth)
        *mcuWidth = mcuW;
    if (mcuHeight)
        *mcuHeight = mcuH;
    return 0;
}

} // namespace picfilt::jpeg
