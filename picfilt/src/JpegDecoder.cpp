// The baseline decoder: marker segments (JFIF) or the TIFF/JPEG dialect's tables, Huffman decoding,
// the 16-bit inverse transform and the table-driven colour output, one MCU row at a time.
#include <cstring>
#include <new>

#include "Jpeg.h"
#include "JpegCache.h"
#include "JpegColour.h"
#include "JpegDct.h"
#include "JpegJob.h"
#include "JpegSource.h"
#include "JpegTables.h"

namespace picfilt::jpeg {

namespace {

inline std::int16_t S16(int v)
{
    return std::int16_t(v);
}
inline int Round(int product)
{
    return (product + 16384) >> 15;
}

struct Component {
    int id = 0, h = 1, v = 1, tq = 0, td = 0, ta = 0;
    int previous = 0;
};

class Decoder {
public:
    explicit Decoder(const JpegParams& params)
        : m_source(params.readSource, params.context)
        , m_params(params)
    {
    }
    int ReadJfif();
    int ReadBare(const JpegParams& frame);
    int ReadTiff();
    // The record as the stream completed it, and the band plan of the job.
    void Complete(JpegParams& params) const;
    const BandPlan& Plan() const { return m_plan; }
    BandPlan& Plan() { return m_plan; }
    int DecodeBand(BYTE* const* rows, const BandRect& band);

private:
    int ReadSegmentLength(int& length);
    int ReadDht(int length);
    int PassSegment(int marker, int length);
    int NextMarker(bool afterComment, int& marker);
    int ReadSof(int length);
    int ReadNumber(int marker, int length);
    int ReadSos(int length);
    int ReadDqt(int length);
    int Bind();
    int CheckJob();
    struct TiffIfd {
        std::uint32_t values[21] = {}, counts[21] = {};
        int next = 0, met = 0, samples = 0;
        int hY = 2, vY = 1; // luminance sampling; chroma 1 x 1
        std::uint32_t blackWhite = 0;
        bool haveBlackWhite = false;
    };
    int ReadIfd(int entries, TiffIfd& ifd);
    int ReadTiffTables(const TiffIfd& ifd);
    int ReadTiffTable(std::uint32_t offset, BYTE* table, int most, bool dc);
    struct TileReader;
    int EnterTile(int tx, int ty);
    int DecodeMcu(TileReader& tile, std::int16_t (*samples)[64]);
    void ConvertMcu(std::int16_t (*samples)[64], BYTE* const* rows, int w, int h) const;
    void StoreMcu(std::int16_t (*samples)[64], BYTE* const* rows, const BandRect& band, int mx, int my,
        const BandRect& keep) const;
    int DecodeBlock(BitReader& bits, int index, int& previous, std::int16_t* samples);
    void ClearRows(unsigned rows);
    int DecodeSymbol(BitReader& bits, const HuffmanDecoder& table);

    Source m_source;
    JpegParams m_params;
    BandPlan m_plan;
    int m_outChannels = 3; // 3 B, G, R bytes, 1 grey
    // A TIFF tile's reading state, kept while the walk is in another tile of the row.
    struct TileReader {
        explicit TileReader(Source& source)
            : bits(source)
        {
        }
        BitReader bits;
        int previous[3] = {};
        long mcus = 0, position = 0, end = -1;
    };
    GlobalBuffer m_readers; // one a tile across
    int m_activeTile = -1;
    long m_tileMcus = 0;
    int m_width = 0, m_height = 0, m_count = 0;
    Component m_components[3];
    int m_restart = 0;
    BYTE m_quant[4][64] = {};
    bool m_quantDefined[4] = {};
    BYTE m_dc[2][16 + 256] = {}, m_ac[2][16 + 256] = {};
    bool m_dcDefined[2] = {}, m_acDefined[2] = {};
    bool m_frame = false;
    // TIFF: each component's own tables, and the tiles.
    bool m_tiff = false;
    bool m_bare = false; // no container: the caller named the frame and its tables
    // TIFF and bare streams: the tables of each component, kept as such.
    BYTE m_componentDc[3][16 + 256] = {}, m_componentAc[3][16 + 256] = {};
    int m_tileW = 0, m_tileH = 0;
    std::uint32_t m_tiles = 0; // TIFF: the tile arrays are the job's

    // Installed forms, in the table cache.
    const std::int16_t* m_dequant[3] = {};
    const HuffmanDecoder* m_dcForm[3] = {};
    const HuffmanDecoder* m_acForm[3] = {};
    ChromaTables m_chroma;
    std::int16_t m_block[64] = {}; // coefficients of the block being decoded, 0 between blocks
};

int Decoder::ReadSegmentLength(int& length)
{
    int hi = m_source.Byte(), lo = m_source.Byte();
    if (lo < 0)
        return kShortData;
    length = hi << 8 | lo;
    return length < 2 ? kBadStream : 0;
}

// An APPn or COM payload: to the hook in pieces when one is set, else skipped.
int Decoder::PassSegment(int marker, int length)
{
    if (!m_params.markerHook)
        return m_source.Skip(length) ? 0 : kShortData;
    BYTE piece[1024];
    while (length > 0) {
        int n = length < int(sizeof piece) ? length : int(sizeof piece);
        for (int i = 0; i < n; ++i) {
            int b = m_source.Byte();
            if (b < 0)
                return kShortData;
            piece[i] = BYTE(b);
        }
        m_params.markerHook(m_params.hookContext, marker, piece, unsigned(n));
        length -= n;
    }
    return 0;
}

int Decoder::ReadDht(int length)
{
    int left = length - 2;
    while (left > 0) {
        int kind = m_source.Byte();
        BYTE counts[16];
        for (BYTE& c : counts) {
            int b = m_source.Byte();
            if (b < 0)
                return kShortData;
            c = BYTE(b);
        }
        if (kind < 0)
            return kShortData;
        if (kind != 0 && kind != 1 && kind != 16 && kind != 17)
            return kBadStream;
        bool ac = kind >= 16;
        int id = kind & 1;
        int symbols = TableSymbols(counts);
        left -= 17;
        if (symbols < 0 || symbols > (ac ? 162 : 12) || symbols > left)
            return kBadStream;
        BYTE* table = ac ? m_ac[id] : m_dc[id];
        std::memcpy(table, counts, 16);
        for (int i = 0; i < symbols; ++i) {
            int b = m_source.Byte();
            if (b < 0)
                return kShortData;
            if (!ac && b > 11)
                return kBadStream;
            table[16 + i] = BYTE(b);
        }
        left -= symbols;
        bool* defined = ac ? m_acDefined : m_dcDefined;
        defined[id] = true;
        // A stream that defines only table 0 serves every component with it.
        if (id == 0 && !defined[1])
            std::memcpy(ac ? m_ac[1] : m_dc[1], table, 16 + 256);
    }
    return left == 0 ? 0 : kBadStream;
}

int Decoder::ReadDqt(int length)
{
    int payload = length - 2;
    if (payload % 65 != 0 || payload > 260)
        return kBadStream;
    int tables = payload / 65, last = 0;
    for (int t = 0; t < tables; ++t) {
        int selector = m_source.Byte();
        if (selector < 0)
            return kShortData;
        if (selector > 3)
            return kBadStream;
        for (int j = 0; j < 64; ++j) {
            int b = m_source.Byte();
            if (b < 0)
                return kShortData;
            m_quant[selector][j] = BYTE(b);
        }
        m_quantDefined[selector] = true;
        last = selector;
    }
    if (tables == 1 && last != 1 && !m_quantDefined[1])
        std::memcpy(m_quant[1], m_quant[last], 64);
    return 0;
}

// The next marker: FF, any fill bytes, the code. Directly after a comment up to 40 stray bytes are
// passed over first.
int Decoder::NextMarker(bool afterComment, int& marker)
{
    int b = m_source.Byte();
    for (int skipped = 0; afterComment && b >= 0 && b != 0xFF && skipped < 40; ++skipped)
        b = m_source.Byte();
    if (b >= 0 && b != 0xFF)
        return kBadStream;
    while (b == 0xFF)
        b = m_source.Byte();
    if (b < 0)
        return kShortData;
    marker = b;
    return 0;
}

// SOF0 (T.81 B.2.2): the frame's size and, per component, its sampling and quantization table.
int Decoder::ReadSof(int length)
{
    if (length > 17 || length < 8 || (length - 8) % 3 != 0)
        return kBadStream;
    int precision = m_source.Byte();
    int h = m_source.Byte() << 8;
    h |= m_source.Byte();
    int w = m_source.Byte() << 8;
    w |= m_source.Byte();
    int count = m_source.Byte();
    if (count < 0)
        return kShortData;
    if (precision != 8 || (count != 1 && count != 3) || count != (length - 8) / 3)
        return kBadStream;
    m_width = w;
    m_height = h;
    m_count = count;
    for (int c = 0; c < count; ++c) {
        int id = m_source.Byte(), sampling = m_source.Byte(), tq = m_source.Byte();
        if (tq < 0)
            return kShortData;
        if (tq > 3)
            return kBadStream;
        m_components[c].id = id;
        m_components[c].h = sampling >> 4;
        m_components[c].v = sampling & 15;
        m_components[c].tq = tq;
    }
    m_frame = true;
    return 0;
}

// DRI and DNL (T.81 B.2.4.4, B.2.5): one 16-bit number.
int Decoder::ReadNumber(int marker, int length)
{
    if (length != 4)
        return kBadLength;
    int hi = m_source.Byte(), lo = m_source.Byte();
    if (lo < 0)
        return kShortData;
    (marker == 0xDD ? m_restart : m_height) = hi << 8 | lo;
    return 0;
}

// SOS (T.81 B.2.3): one scan of every component, with its DC and AC table numbers.
int Decoder::ReadSos(int length)
{
    int n = m_source.Byte();
    if (n < 0)
        return kShortData;
    if (!m_frame || n != m_count || length - 2 >= 13)
        return kBadStream;
    if (length != 6 + 2 * n)
        return kBadLength;
    for (int c = 0; c < n; ++c) {
        m_source.Byte();
        int tables = m_source.Byte();
        if (tables < 0)
            return kShortData;
        if ((tables >> 4) > 1 || (tables & 15) > 1)
            return kBadStream;
        m_components[c].td = tables >> 4;
        m_components[c].ta = tables & 15;
    }
    return m_source.Skip(3) ? 0 : kShortData;
}

// The marker segments up to the scan. The stream begins with SOI, or with any byte and FE (taken
// as a comment).
int Decoder::ReadJfif()
{
    int b0 = m_source.Byte(), b1 = m_source.Byte();
    if (b1 < 0)
        return kShortData;
    if (!(b0 == 0xFF && b1 == 0xD8) && b1 != 0xFE)
        return kBadStream;
    int marker = b0 == 0xFF && b1 == 0xD8 ? -1 : 0xFE;
    bool afterComment = false;
    for (;;) {
        int result = 0, length = 0;
        if (marker < 0 && (result = NextMarker(afterComment, marker)) < 0)
            return result;
        int m = marker;
        marker = -1;
        afterComment = false;
        if (m == 0xD8)
            continue;
        if (m == 0xD9)
            return kBadStream; // the image ended before its scan
        if ((result = ReadSegmentLength(length)) < 0)
            return result;
        if ((m >= 0xE0 && m <= 0xEF) || m == 0xFE) {
            result = PassSegment(m, length - 2);
            afterComment = m == 0xFE;
        } else if (m == 0xC0) {
            result = ReadSof(length);
        } else if (m == 0xC4) {
            result = ReadDht(length);
        } else if (m == 0xDB) {
            result = ReadDqt(length);
        } else if (m == 0xDD || m == 0xDC) {
            result = ReadNumber(m, length);
        } else if (m == 0xDA) {
            result = ReadSos(length);
            return result < 0 ? result : Bind();
        } else {
            result = kBadStream;
        }
        if (result < 0)
            return result;
    }
}

// The checks of a decompression start, on the record that the stream's headers filled: sampling,
// the caller's output format, size, tiles, the band plan and every component's tables.
int Decoder::CheckJob()
{
    JpegParams params = m_params;
    params.width = std::uint16_t(m_width);
    params.height = std::uint16_t(m_height);
    if (m_tiff) {
        params.tileWidth = std::uint16_t(m_tileW);
        params.tileHeight = std::uint16_t(m_tileH);
    } else {
        params.tileWidth = params.tileHeight = 65535; // one tile
    }
    params.restartInterval = std::uint16_t(m_restart);
    params.container = std::uint16_t(m_tiff ? 2 : m_bare ? 0 : 1);
    params.layout = m_count == 1 ? 1 : 0;
    for (int c = 0; c < m_count; ++c) {
        const Component& k = m_components[c];
        params.hSamp[c] = std::uint16_t(k.h);
        params.vSamp[c] = std::uint16_t(k.v);
        // A table the stream never defined is missing; table 1 falls back on table 0.
        const bool own = m_tiff || m_bare;
        bool quant = own || m_quantDefined[k.tq] || (k.tq == 1 && m_quantDefined[0]);
        bool dc = own || m_dcDefined[k.td] || m_dcDefined[0];
        bool ac = own || m_acDefined[k.ta] || m_acDefined[0];
        params.quantTables[c] = quant ? (own ? m_quant[c] : m_quant[k.tq]) : nullptr;
        params.dcTables[c] = dc ? (own ? m_componentDc[c] : m_dc[k.td]) : nullptr;
        params.acTables[c] = ac ? (own ? m_componentAc[c] : m_ac[k.ta]) : nullptr;
    }
    // Unless the caller asks for a band size: full-width bands of one MCU row.
    if (params.bandWidth == 0 && params.bandHeight == 0) {
        params.bandWidth = params.width;
        params.bandHeight = std::uint16_t(8 * (m_count == 1 ? 1 : m_components[0].v));
    }
    int r = CheckStart(params, false, false, nullptr, nullptr, &m_plan);
    if (r < 0)
        return r;
    // Rows of B, G, R bytes or of grey bytes; the other formats have no conversion here.
    if (!((params.pixelClass == 0 && params.samplePad[2] == 0) || params.pixelClass == 1))
        return kBadFormat;
    m_outChannels = params.pixelClass == 0 ? 3 : 1;
    m_params = params;
    return 0;
}

void Decoder::Complete(JpegParams& p) const
{
    const JpegParams& q = m_params;
    p.width = q.width;
    p.height = q.height;
    p.tileWidth = q.tileWidth;
    p.tileHeight = q.tileHeight;
    p.restartInterval = q.restartInterval;
    p.layout = q.layout;
    for (int c = 0; c < 4; ++c) {
        p.hSamp[c] = q.hSamp[c];
        p.vSamp[c] = q.vSamp[c];
    }
    p.densityUnits = q.densityUnits;
    p.xDensity = q.xDensity;
    p.yDensity = q.yDensity;
    p.tileCount = std::uint16_t(m_plan.tilesAcross * m_plan.tilesDown);
    p.tileOffsets = TileOffsets();
    p.tileByteCounts = TileByteCounts();
    p.bandWidth = std::uint16_t(m_plan.bandWidth);
    p.bandHeight = std::uint16_t(m_plan.bandHeight);
    p.bandBytes = std::uint32_t((std::uint64_t(m_plan.bandWidth < m_plan.width ? m_plan.bandWidth : m_plan.width)
                                    * std::uint64_t(m_outChannels))
        * std::uint64_t(m_plan.bandHeight));
}

// Installs the tables through the cache and checks what the frame asks against the
// configurations decoded.
int Decoder::Bind()
{
    if (m_width == 0 || m_height == 0)
        return kBadStream;
    // A one-component stream is decoded as 1 x 1, whatever factors it names (T.81 A.2.2).
    if (m_count == 1)
        m_components[0].h = m_components[0].v = 1;
    int refused = CheckJob();
    if (refused < 0)
        return refused;
    const void* forms[3][3] = {};
    int r;
    if ((r = InstallTables(kQuantKind, m_params.quantTables, m_count, false, forms[0])) < 0
        || (r = InstallTables(kDcKind, m_params.dcTables, m_count, false, forms[1])) < 0
        || (r = InstallTables(kAcKind, m_params.acTables, m_count, false, forms[2])) < 0)
        return r;
    for (int c = 0; c < m_count; ++c) {
        m_dequant[c] = static_cast<const std::int16_t*>(forms[0][c]);
        m_dcForm[c] = static_cast<const HuffmanDecoder*>(forms[1][c]);
        m_acForm[c] = static_cast<const HuffmanDecoder*>(forms[2][c]);
    }
    BuildChroma(m_chroma);
    // The tiles: one for a JFIF or bare stream, the IFD's for TIFF.
    const std::uint32_t tiles = std::uint32_t(m_plan.tilesAcross) * std::uint32_t(m_plan.tilesDown);
    if (m_tiff ? tiles != m_tiles : false)
        return kBadStream;
    if (!m_tiff) {
        if (!AllocateTileArrays(1))
            return kNoMemory;
        TileOffsets()[0] = std::uint32_t(m_source.Position());
        TileByteCounts()[0] = 0;
    }
    m_tileMcus = long(m_plan.tileWidth / m_plan.mcuWidth) * (m_plan.tileHeight / m_plan.mcuHeight);
    if (!m_readers.Allocate(sizeof(TileReader) * std::size_t(m_plan.tilesAcross)))
        return kNoMemory;
    for (int t = 0; t < m_plan.tilesAcross; ++t)
        new (&m_readers.As<TileReader>()[t]) TileReader(m_source);
    return 0;
}

int Decoder::ReadTiffTable(std::uint32_t offset, BYTE* table, int most, bool dc)
{
    if (!m_source.Seek(long(offset)))
        return kShortData;
    for (int i = 0; i < 16; ++i) {
        int b = m_source.Byte();
        if (b < 0)
            return kShortData;
        table[i] = BYTE(b);
    }
    int symbols = TableSymbols(table);
    if (symbols < 0 || symbols > most)
        return kBadStream;
    for (int i = 0; i < symbols; ++i) {
        int b = m_source.Byte();
        if (b < 0)
            return kShortData;
        if (dc && b > 11)
            return kBadStream;
        table[16 + i] = BYTE(b);
    }
    return 0;
}

namespace {
enum : unsigned { kShort = 3, kLong = 4, kRational = 5 };
// The entries of the dialect's IFD in their order, with type and count.
struct Expected {
    unsigned tag, type;
    int count; // 0: any; -1: the samples per pixel; -2: the tile count
};
constexpr Expected kOrder[21] = {
    {254, kLong, 1},
    {256, kLong, 1},
    {257, kLong, 1},
    {258, kShort, 0},
    {259, kLong, 1},
    {262, kShort, 1},
    {277, kShort, 1},
    {282, kRational, 1},
    {283, kRational, 1},
    {284, kShort, 1},
    {296, kShort, 1},
    {322, kShort, 1},
    {323, kShort, 1},
    {324, kLong, -2},
    {325, kLong, -2},
    {512, kShort, 1},
    {515, kShort, 1},
    {519, kLong, -1},
    {520, kLong, -1},
    {521, kLong, -1},
    {274, kShort, 1},
};
} // namespace

// The IFD's entries: those of the fixed order must come in it, with their types and counts; 528,
// 529, 530 and 532 are checked where they stand; any other tag is passed over.
int Decoder::ReadIfd(int entries, TiffIfd& ifd)
{
    auto& values = ifd.values;
    auto& counts = ifd.counts;
    int next = 0;
    // entries[0..1] were the count; the first entry starts at byte 10.
    m_source.Seek(10);
    for (int e = 0; e < entries; ++e) {
        BYTE raw[12];
        for (BYTE& b : raw) {
            int v = m_source.Byte();
            if (v < 0)
                return kShortData;
            b = BYTE(v);
        }
        unsigned tag = raw[0] | raw[1] << 8, type = raw[2] | raw[3] << 8;
        std::uint32_t count = std::uint32_t(raw[4] | raw[5] << 8 | raw[6] << 16 | std::uint32_t(raw[7]) << 24);
        std::uint32_t value = std::uint32_t(raw[8] | raw[9] << 8 | raw[10] << 16 | std::uint32_t(raw[11]) << 24);
        std::uint32_t shortValue = value & 0xFFFF;
        if (next < 21 && tag == kOrder[next].tag) {
            const Expected& x = kOrder[next];
            if (type != x.type || (x.count > 0 && count != std::uint32_t(x.count))
                || (x.count == -1 && count != std::uint32_t(ifd.samples)) || count == 0)
                return kBadStream;
            if (x.count == -2 && tag == 325 && count != counts[13])
                return kBadStream;
            values[next] = type == kShort ? shortValue : value;
            counts[next] = count;
            if (tag == 277)
                ifd.samples = int(shortValue);
            ++next;
            ++ifd.met;
        } else if (tag == 528) {
            if (type != kShort || count != 1 || shortValue != 2)
                return kBadStream;
        } else if (tag == 529) {
            return kBadStream;
        } else if (tag == 530) {
            ifd.hY = int(value & 0xFFFF);
            ifd.vY = int(value >> 16);
            auto ok = [](int f) { return f == 1 || f == 2 || f == 4; };
            if (type != kShort || count != 2 || !ok(ifd.hY) || !ok(ifd.vY))
                return kBadStream;
        } else if (tag == 532) {
            if (type != kLong || count != 6)
                return kBadStream;
            ifd.blackWhite = value;
            ifd.haveBlackWhite = true;
        }
    }
    ifd.next = next;
    return 0;
}

// The values the entries point at: tile offsets and counts, tables, the reference black and white.
int Decoder::ReadTiffTables(const TiffIfd& ifd)
{
    const auto& values = ifd.values;
    const std::uint32_t blackWhite = ifd.blackWhite;
    const bool haveBlackWhite = ifd.haveBlackWhite;
    auto readLongs = [this](std::uint32_t offset, std::uint32_t n, std::uint32_t* out) -> int {
        if (!m_source.Seek(long(offset)))
            return kShortData;
        for (std::uint32_t i = 0; i < n; ++i) {
            std::uint32_t v = 0;
            for (int k = 0; k < 4; ++k) {
                int b = m_source.Byte();
                if (b < 0)
                    return kShortData;
                v |= std::uint32_t(b) << (8 * k);
            }
            out[i] = v;
        }
        return 0;
    };
    int r;
    if ((r = readLongs(values[13], m_tiles, TileOffsets())) < 0
        || (r = readLongs(values[14], m_tiles, TileByteCounts())) < 0)
        return r;
    std::uint32_t offsets[3];
    if ((r = readLongs(values[17], 3, offsets)) < 0)
        return r;
    for (int c = 0; c < 3; ++c) {
        if (!m_source.Seek(long(offsets[c])))
            return kShortData;
        for (int j = 0; j < 64; ++j) {
            int b = m_source.Byte();
            if (b < 0)
                return kShortData;
            m_quant[c][j] = BYTE(b);
        }
    }
    for (int kind = 0; kind < 2; ++kind) {
        if ((r = readLongs(values[18 + kind], 3, offsets)) < 0)
            return r;
        BYTE(*tables)[16 + 256] = kind == 0 ? m_componentDc : m_componentAc;
        for (int c = 0; c < 3; ++c)
            if ((r = ReadTiffTable(offsets[c], tables[c], kind == 0 ? 12 : 162, kind == 0)) < 0)
                return r;
        // At most two distinct tables of a kind.
        bool differ01 = std::memcmp(tables[0], tables[1], 16 + 256) != 0;
        bool third
            = std::memcmp(tables[2], tables[0], 16 + 256) != 0 && std::memcmp(tables[2], tables[1], 16 + 256) != 0;
        if (differ01 && third)
            return kBadStream;
    }
    if (haveBlackWhite) {
        std::uint32_t reference[6];
        if ((r = readLongs(blackWhite, 6, reference)) < 0)
            return r;
        const std::uint32_t colour[6] = {0, 255, 128, 255, 128, 255};
        if (std::memcmp(reference, colour, sizeof colour) != 0)
            return kBadStream;
    }
    return 0;
}

// A bare stream is entropy-coded data alone: the record names the size, the layout, the sampling,
// the restart interval and each component's tables; a null table is the layout's Annex K one.
int Decoder::ReadBare(const JpegParams& frame)
{
    m_bare = true;
    m_width = frame.width;
    m_height = frame.height;
    m_count = frame.layout == 0 ? 3 : frame.layout == 1 ? 1 : 0;
    if (m_count == 0)
        return kNotBaseline;
    m_restart = frame.restartInterval;
    for (int c = 0; c < m_count; ++c) {
        m_components[c].h = frame.hSamp[c];
        m_components[c].v = frame.vSamp[c];
        if (frame.quantTables[c])
            std::memcpy(m_quant[c], frame.quantTables[c], 64);
        else
            ScaleQuant(c ? kChromaQuant : kLumaQuant, 50, m_quant[c]);
        const BYTE* dc = frame.dcTables[c] ? frame.dcTables[c] : c ? kChromaDc : kLumaDc;
        const BYTE* ac = frame.acTables[c] ? frame.acTables[c] : c ? kChromaAc : kLumaAc;
        int dcSymbols = TableSymbols(dc), acSymbols = TableSymbols(ac);
        if (dcSymbols < 0 || dcSymbols > 12 || acSymbols < 0 || acSymbols > 162)
            return kBadStream;
        for (int i = 0; i < dcSymbols; ++i)
            if (dc[16 + i] > 11)
                return kBadStream;
        std::memcpy(m_componentDc[c], dc, std::size_t(16 + dcSymbols));
        std::memcpy(m_componentAc[c], ac, std::size_t(16 + acSymbols));
    }
    return Bind();
}

// The library's TIFF/JPEG dialect, read as strictly as it is written: the IFD's entries in their
// fixed order with their types and counts, then the tables they point at.
int Decoder::ReadTiff()
{
    m_tiff = true;
    BYTE head[12];
    for (BYTE& b : head) {
        int v = m_source.Byte();
        if (v < 0)
            return kShortData;
        b = BYTE(v);
    }
    if (std::memcmp(head, "II\x2A\0\x08\0\0\0", 8) != 0)
        return kBadStream;
    int entries = head[8] | head[9] << 8;
    if (entries < 20)
        return kBadStream;
    TiffIfd ifd;
    int r = ReadIfd(entries, ifd);
    if (r < 0)
        return r;
    const auto& values = ifd.values;
    const auto& counts = ifd.counts;
    const int samples = ifd.samples, hY = ifd.hY, vY = ifd.vY, met = ifd.met, next = ifd.next;
    // Every entry but the orientation must be there.
    if (met < 20 || next < 20)
        return kBadStream;
    if (values[0] != 0 || values[4] != 6 || values[9] != 1 || values[15] != 0)
        return kBadStream;
    if (values[1] == 0 || values[1] > 0xFFFF || values[2] == 0 || values[2] > 0xFFFF)
        return kBadStream;
    m_width = int(values[1]);
    m_height = int(values[2]);
    if (samples == 0 || samples == 2 || samples > 4)
        return kBadStream;
    if (values[5] != 6)
        return kNotBaseline;
    if (samples != 3)
        return kNotBaseline;
    m_count = 3;
    m_tileW = int(values[11]);
    m_tileH = int(values[12]);
    m_restart = int(values[16]);
    m_components[0].h = hY;
    m_components[0].v = vY;
    if (m_tileW < m_width && m_tileH < m_height && m_tileH % 8 != 0)
        return kBadStream;
    m_tiles = counts[13];
    if (!AllocateTileArrays(m_tiles))
        return kNoMemory;
    if ((r = ReadTiffTables(ifd)) < 0)
        return r;
    return Bind();
}

// The symbol whose code begins the 16 bits `peek`, consumed, or -1.
inline int DecodeSymbolAt(BitReader& bits, const HuffmanDecoder& table, std::uint32_t peek)
{
    std::uint16_t entry = table.fast[peek >> (16 - kFastBits)];
    if (entry) {
        bits.Consume(entry >> 8);
        return entry & 255;
    }
    for (int l = kFastBits + 1; l <= 16; ++l) {
        std::int32_t code = std::int32_t(peek >> (16 - l));
        if (code <= table.maxCode[l]) {
            bits.Consume(l);
            return table.symbols[(code + table.offset[l]) & 255];
        }
    }
    return -1; // a code the table does not define
}

inline int Decoder::DecodeSymbol(BitReader& bits, const HuffmanDecoder& table)
{
    return DecodeSymbolAt(bits, table, bits.Peek16());
}

int Decoder::DecodeBlock(BitReader& bits, int index, int& previous, std::int16_t* samples)
{
    const std::int16_t* form = m_dequant[index];
    // The block is all 0 between blocks: the rows that get coefficients are cleared after use.
    std::int16_t* block = m_block;
    int size = DecodeSymbol(bits, *m_dcForm[index]);
    if (size < 0 || size > 11)
        return kBadStream;
    int diff = size ? Extend(bits.Bits(size), size) : 0;
    previous = S16(previous + diff);
    // ((c << shift) x D + 16384) >> 15, on 16-bit operands.
    auto dequant = [form](int c, int n) { return S16(Round(S16(c * (1 << form[64 + n])) * form[n])); };
    block[0] = dequant(previous, 0);
    unsigned rows = 0, columns = 0; // of the AC coefficients set
    const HuffmanDecoder& ac = *m_acForm[index];
    for (int j = 1; j < 64; ++j) {
        const std::uint32_t peek = bits.Peek16();
        int run, value;
        // A short code with its coefficient bits in one lookup; else the code, then its bits.
        if (const int both = ac.fastAc[peek >> (16 - kFastBits)]) {
            bits.Consume(both & 15);
            run = (both >> 4) & 15;
            value = both >> 8;
        } else {
            const int symbol = DecodeSymbolAt(bits, ac, peek);
            if (symbol < 0) {
                ClearRows(rows);
                return kBadStream;
            }
            run = symbol >> 4;
            const int s = symbol & 15;
            value = s ? Extend(bits.Bits(s), s) : 0;
        }
        if (value == 0) {
            if (run != 15)
                break;
            j += 15;
            continue;
        }
        // A run past the last coefficient still lands inside the block.
        j += run;
        int n = kZigZag[j & 63];
        block[n] = dequant(value, n);
        rows |= 1u << (n >> 3);
        columns |= 1u << (n & 7);
    }
    if (bits.Missing()) {
        ClearRows(rows);
        return kShortData;
    }
    InverseDct(block, samples, rows, columns);
    ClearRows(rows);
    return 0;
}

// Clears row 0 and the rows of the mask of the block.
void Decoder::ClearRows(unsigned rows)
{
    rows |= 1;
    for (int r = 0; r < 8; ++r)
        if (rows >> r & 1)
            std::memset(m_block + 8 * r, 0, 8 * sizeof(std::int16_t));
}

// Colour output of one decoded MCU: rows[py] + 3 px (or + px for grey) receives pixel (px, py) for
// the w x h pixels asked. A grey stream into B, G, R rows gives the level thrice; a colour stream
// into grey rows gives its luminance.
void Decoder::ConvertMcu(std::int16_t (*samples)[64], BYTE* const* rows, int w, int h) const
{
    const Component& y = m_components[0];
    const int blocksY = y.h * y.v;
    if (m_count == 3 && m_outChannels == 3 && w == 8 * y.h && h == 8 * y.v) {
        ColourMcu(m_chroma, samples, y.h, y.v, rows);
        return;
    }
    // The chroma column that covers each pixel column (replication: h pixels a sample).
    BYTE chromaColumn[32];
    for (int px = 0; px < w; ++px)
        chromaColumn[px] = BYTE(px / y.h);
    for (int py = 0; py < h; ++py) {
        BYTE* row = rows[py];
        std::int16_t(*yBlocks)[64] = samples + (py >> 3) * y.h;
        const int yOffset = (py & 7) * 8;
        if (m_count == 1 || m_outChannels == 1) {
            if (m_outChannels == 1) {
                for (int px = 0; px < w; ++px)
                    row[px] = BYTE((2 * Level(yBlocks[px >> 3][yOffset + (px & 7)])) >> 8);
            } else {
                for (int px = 0; px < w; ++px, row += 3)
                    row[0] = row[1] = row[2] = BYTE((2 * Level(yBlocks[px >> 3][yOffset + (px & 7)])) >> 8);
            }
            continue;
        }
        const std::int16_t* cbRow = samples[blocksY] + (py / y.v) * 8;
        const std::int16_t* crRow = samples[blocksY + 1] + (py / y.v) * 8;
        int px = 0;
        // Whole blocks eight pixels at a time, then what is left pixel by pixel.
        for (; px + 8 <= w; px += 8, row += 24)
            ColourEight(m_chroma, yBlocks[px >> 3] + yOffset, cbRow + px / y.h, crRow + px / y.h, y.h, row);
        for (; px < w; ++px, row += 3)
            ColourPixel(
                m_chroma, yBlocks[px >> 3][yOffset + (px & 7)], cbRow[chromaColumn[px]], crRow[chromaColumn[px]], row);
    }
}

// Makes tile (tx, ty) the one the bits come from: the tile left is kept where it stands, and a
// tile entered for the first time starts at its offset, its bytes limited to its count.
int Decoder::EnterTile(int tx, int ty)
{
    TileReader* readers = m_readers.As<TileReader>();
    const int index = ty * m_plan.tilesAcross + tx;
    if (m_activeTile == index)
        return 0;
    if (m_activeTile >= 0)
        readers[m_activeTile % m_plan.tilesAcross].position = m_source.Position();
    m_activeTile = index;
    if (!m_tiff)
        return 0; // one tile, read on from the scan's start
    TileReader& tile = readers[tx];
    if (tile.mcus == 0) {
        tile.position = long(TileOffsets()[index]);
        tile.end = long(TileOffsets()[index]) + long(TileByteCounts()[index]);
        new (&tile.bits) BitReader(m_source);
        for (int& previous : tile.previous)
            previous = 0;
    }
    m_source.Limit(-1);
    if (!m_source.Seek(tile.position))
        return kShortData;
    m_source.Limit(tile.end);
    return 0;
}

int Decoder::DecodeMcu(TileReader& tile, std::int16_t (*samples)[64])
{
    if (m_restart && tile.mcus > 0 && tile.mcus % m_restart == 0) {
        if (!tile.bits.Restart())
            return kBadStream;
        for (int& previous : tile.previous)
            previous = 0;
    }
    const int blocksY = m_components[0].h * m_components[0].v;
    for (int b = 0; b < blocksY; ++b) {
        int r = DecodeBlock(tile.bits, 0, tile.previous[0], samples[b]);
        if (r < 0)
            return r;
    }
    for (int c = 1; c < m_count; ++c) {
        int r = DecodeBlock(tile.bits, c, tile.previous[c], samples[blocksY + c - 1]);
        if (r < 0)
            return r;
    }
    if (++tile.mcus == m_tileMcus)
        tile.mcus = 0; // the next tile of this column starts afresh
    return 0;
}

// The kept part of a decoded MCU at (mx, my) into the band's rows.
void Decoder::StoreMcu(
    std::int16_t (*samples)[64], BYTE* const* rows, const BandRect& band, int mx, int my, const BandRect& keep) const
{
    const int mcuW = m_plan.mcuWidth, mcuH = m_plan.mcuHeight, channels = m_outChannels;
    const int from = mx > keep.left ? mx : keep.left, to = mx + mcuW < keep.right + 1 ? mx + mcuW : keep.right + 1;
    const int top = my > keep.top ? my : keep.top, end = my + mcuH < keep.bottom + 1 ? my + mcuH : keep.bottom + 1;
    if (to <= from || end <= top)
        return;
    BYTE* mcuRows[16];
    if (from == mx && top == my && to - mx == mcuW && end - my == mcuH) {
        for (int row = 0; row < mcuH; ++row)
            mcuRows[row] = rows[my - band.top + row] + std::size_t(mx - band.left) * channels;
        ConvertMcu(samples, mcuRows, mcuW, mcuH);
        return;
    }
    BYTE scratch[16][32 * 3];
    for (int row = 0; row < mcuH; ++row)
        mcuRows[row] = scratch[row];
    ConvertMcu(samples, mcuRows, mcuW, mcuH);
    for (int y = top; y < end; ++y)
        std::memcpy(rows[y - band.top] + std::size_t(from - band.left) * channels,
            scratch[y - my] + std::size_t(from - mx) * channels, std::size_t(to - from) * channels);
}

// Decodes the band's MCUs, each from its tile's stream. rows[i] is band row top + i, its first
// byte the band's left pixel. An MCU wholly inside the band and the region goes straight into the
// rows; one at an edge through a scratch MCU, of which only the visible part is copied.
int Decoder::DecodeBand(BYTE* const* rows, const BandRect& band)
{
    // Pixels outside the band or the asked region are decoded but not stored.
    BandRect keep;
    keep.left = band.left > m_params.regionLeft ? band.left : m_params.regionLeft;
    keep.top = band.top > m_params.regionTop ? band.top : m_params.regionTop;
    keep.right = band.right < m_params.regionRight ? band.right : m_params.regionRight;
    keep.bottom = band.bottom < m_params.regionBottom ? band.bottom : m_params.regionBottom;
    std::int16_t samples[6][64];
    return WalkBandMcus(
        m_plan, band, [this](int tx, int ty) { return EnterTile(tx, ty); },
        [&](int tx, int mx, int my) {
            int r = DecodeMcu(m_readers.As<TileReader>()[tx], samples);
            if (r < 0)
                return m_source.Error() ? m_source.Error() : r;
            StoreMcu(samples, rows, band, mx, my, keep);
            return 0;
        },
        [](int, int) { return 0; });
}

Decoder* g_decoder = nullptr;
GlobalBuffer g_decoderMemory;

void FreeDecoder()
{
    if (!g_decoder)
        return;
    g_decoder->~Decoder();
    g_decoder = nullptr;
    g_decoderMemory = GlobalBuffer();
}

} // namespace

int JpgDecompressStart(JpegParams* params, BandRect* first)
{
    if (JobState() != kIdle)
        return kJobRunning;
    if (!params->readSource)
        return kNoCallback;
    if (params->container > 2)
        return kBadContainer;
    FreeTileArrays();
    FreeDecoder();
    if (!g_decoderMemory.Allocate(sizeof(Decoder)))
        return kNoMemory;
    g_decoder = new (g_decoderMemory.As()) Decoder(*params);
    int r = params->container == 0 ? g_decoder->ReadBare(*params)
        : params->container == 2   ? g_decoder->ReadTiff()
                                   : g_decoder->ReadJfif();
    if (r < 0) {
        FreeDecoder();
        return r;
    }
    g_decoder->Complete(*params);
    TakeJob(kDecompressing);
    if (first)
        *first = CurrentBand(g_decoder->Plan());
    return 0;
}

int JpgDecompressRows(std::uint8_t* const* rows, BandRect* done)
{
    *done = BandRect();
    if (JobState() != kDecompressing || !g_decoder)
        return 0;
    if (!rows) {
        JpgDecompressEnd();
        return kNoMemory;
    }
    BandPlan& plan = g_decoder->Plan();
    const BandRect band = CurrentBand(plan);
    int r = g_decoder->DecodeBand(rows, band);
    if (r < 0) {
        JpgDecompressEnd();
        return r;
    }
    *done = band;
    if (!NextBand(plan))
        JpgDecompressEnd();
    return 0;
}

void JpgDecompressEnd()
{
    FreeDecoder();
    if (JobState() == kDecompressing)
        EndJob();
}

int Decode(std::FILE* file, bool tiff, Image& image, const DecodeOptions& options)
{
    if (options.regionLeft < 0 || options.regionTop < 0 || options.regionLeft >= image.width
        || options.regionTop >= image.height)
        return -56; // the region starts outside the image
    // Its left edge must fall on a byte of the caller's rows (always so for whole-byte pixels).
    if (std::uint32_t(options.regionLeft) * image.bits % 8 != 0)
        return -56;
    if (image.bits != 8 && image.bits != 24)
        return kBadStream;
    // The handle is read from its start, whatever the stream above it has buffered.
    const int handle = HandleOf(file);
    FileSource source(handle);
    if (!source.Ready())
        return kNoMemory;
    JpegParams p;
    if (options.bare)
        p = *options.bare;
    else
        JpgDefaultParams(&p);
    p.container = std::uint16_t(options.bare ? 0 : tiff ? 2 : 1);
    p.readSource = FileSource::Read;
    p.context = &source;
    p.markerHook = options.markerHook;
    p.hookContext = options.hookContext;
    p.regionLeft = std::uint16_t(options.regionLeft);
    p.regionTop = std::uint16_t(options.regionTop);
    p.regionRight = std::uint16_t(options.regionRight > 65535 ? 65535 : options.regionRight);
    p.regionBottom = std::uint16_t(options.regionBottom > 65535 ? 65535 : options.regionBottom);
    p.pixelClass = image.bits == 24 ? 0 : 1;
    p.sampleBits[0] = 8;
    p.sampleBits[1] = p.sampleBits[2] = image.bits == 24 ? 8 : 0;
    p.samplePad[0] = p.samplePad[1] = p.samplePad[2] = 0;
    p.bandWidth = p.bandHeight = 0;
    BandRect band;
    int r = JpgDecompressStart(&p, &band);
    if (r < 0)
        return r;
    if (p.width != image.width || p.height != image.height) {
        JpgDecompressEnd();
        return kBadStream;
    }
    const int channels = image.bits / 8;
    GlobalBuffer rowMemory(sizeof(BYTE*) * std::size_t(p.bandHeight));
    if (!rowMemory) {
        JpgDecompressEnd();
        return kNoMemory;
    }
    BYTE** rows = rowMemory.As<BYTE*>();
    while (r == 0 && !band.Empty()) {
        for (int y = band.top; y <= band.bottom; ++y)
            rows[y - band.top] = image.GetRow(WORD(y)) + std::size_t(band.left) * channels;
        BandRect done;
        r = JpgDecompressRows(rows, &done);
        band = JobState() == kDecompressing ? CurrentBand(g_decoder->Plan()) : BandRect();
    }
    JpgDecompressEnd();
    return r;
}

} // namespace picfilt::jpeg
