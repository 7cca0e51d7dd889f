// The baseline encoder: colour tables, the 16-bit forward transform, the dead-zone quantizer and the
// Huffman coder, with the JFIF header and the TIFF/JPEG dialect around the entropy-coded data.
#include <cstring>
#include <new>

#include "Colour.h"
#include "Jpeg.h"
#include "JpegAdapter.h"
#include "JpegCache.h"
#include "JpegDct.h"
#include "JpegJob.h"
#include "JpegTables.h"
#include "Platform.h"

namespace picfilt::jpeg {

namespace {

inline std::int16_t S16(int v)
{
    return std::int16_t(v);
}
// trunc(128 k (x - 128) / divisor) with k = numerator / denominator: integer arithmetic, so that a
// whole product is never rounded the wrong way.
std::int16_t Term(int numerator, int denominator, int x, int divisor)
{
    return S16(128 * numerator * (x - 128) / (denominator * divisor));
}

struct ColourTables {
    // [input B, G, R][value]: the Y term; [share][input][value]: the Cb and Cr terms whole (4:4:4),
    // halved (4:2:2) or quartered (4:2:0), so that summing the pixels a chroma sample covers
    // averages them. A chroma entry holds Cr 2^16 + Cb, so that one 32-bit addition sums both: the
    // Cb sums stay inside 16 bits, and the low half of the total is the Cb sample.
    std::int16_t y[3][256];
    std::int32_t chroma[3][3][256];
};

void BuildColourTables(ColourTables& t)
{
    static const int kY[3][2] = {{114, 1000}, {587, 1000}, {299, 1000}};
    static const int kCb[3][2] = {{1, 2}, {-3316, 10000}, {-169, 1000}};
    static const int kCr[3][2] = {{-813, 10000}, {-4186, 10000}, {1, 2}};
    for (int c = 0; c < 3; ++c)
        for (int x = 0; x < 256; ++x) {
            t.y[c][x] = Term(kY[c][0], kY[c][1], x, 1);
            for (int share = 0; share < 3; ++share)
                t.chroma[share][c][x]
                    = Term(kCr[c][0], kCr[c][1], x, 1 << share) * 65536 + Term(kCb[c][0], kCb[c][1], x, 1 << share);
        }
}

// The Cb and Cr samples of a sum of chroma entries, each shifted right by 5 for the transform.
inline void SplitChroma(std::int32_t sum, std::int16_t& cb, std::int16_t& cr)
{
    const std::int16_t low = S16(sum);
    cb = S16(low >> 5);
    cr = S16(S16((sum - low) >> 16) >> 5);
}

// Bits most significant first, every FF followed by a stuffed 00. Flushed in pieces to the sink.
// Codes gather in a 32-bit word and go out as whole bytes once the next code would not fit. A block
// is coded without checking the room left: before each one the buffer is flushed unless it has
// room for the largest block there is (64 codes of at most 27 bits, every byte stuffed) and the
// bytes still in the word.
class BitWriter {
public:
    static constexpr std::size_t kBlockRoom = 512; // > 2 x (32 + 64 x 27) / 8, and an RSTn

    explicit BitWriter(ByteSink& sink)
        : m_sink(sink)
    {
    }
    // Makes room for one block.
    void Reserve()
    {
        if (m_used > sizeof m_buffer - kBlockRoom)
            Flush();
    }
    // At most 16 bits, the code's own (no bits above `length`).
    void Put(std::uint32_t code, int length)
    {
        if (m_count + length > 32)
            Drain();
        m_acc = (m_acc << length) | code;
        m_count += length;
    }
    // Completes the last byte with 0-bits and hands everything over.
    void Finish()
    {
        Reserve();
        Drain();
        if (m_count > 0)
            Byte(BYTE(m_acc << (8 - m_count)));
        m_count = 0;
        Flush();
    }
    // Ends a restart interval: the last byte completed with 1-bits, then RSTn unstuffed.
    void Restart(int n)
    {
        Reserve();
        Drain();
        if (m_count > 0)
            Byte(BYTE((m_acc << (8 - m_count)) | ((1u << (8 - m_count)) - 1)));
        m_count = 0;
        m_buffer[m_used++] = 0xFF;
        m_buffer[m_used++] = BYTE(0xD0 + (n & 7));
        if (m_used >= sizeof m_buffer - 2)
            Flush();
    }
    void Flush()
    {
        if (m_used)
            m_sink.Bytes(m_buffer, m_used);
        m_used = 0;
    }

private:
    // The whole bytes of the word into the buffer, which has room for them (Reserve).
    void Drain()
    {
        while (m_count >= 8) {
            m_count -= 8;
            const BYTE b = BYTE(m_acc >> m_count);
            m_buffer[m_used++] = b;
            if (b == 0xFF)
                m_buffer[m_used++] = 0;
        }
    }
    // One byte, with the room checked.
    void Byte(BYTE b)
    {
        m_buffer[m_used++] = b;
        if (b == 0xFF)
            m_buffer[m_used++] = 0;
        if (m_used >= sizeof m_buffer - 2)
            Flush();
    }
    ByteSink& m_sink;
    std::uint32_t m_acc = 0;
    int m_count = 0;
    BYTE m_buffer[8192];
    std::size_t m_used = 0;
};

// The bit length of the magnitude (T.81 F.1.2.1): the DC category or the AC size.
inline int Category(int value)
{
    unsigned magnitude = unsigned(value < 0 ? -value : value);
    return magnitude ? 32 - __builtin_clz(magnitude) : 0;
}

// The low `size` bits of a value's code: the value, or value - 1 when negative.
inline std::uint32_t Amplitude(int value, int size)
{
    return std::uint32_t(value < 0 ? value - 1 : value) & ((1u << size) - 1);
}

struct ComponentCoder {
    const std::int16_t* multipliers; // of the encoder form of the quantization table
    const HuffmanCodes* dc;
    const HuffmanCodes* ac;
};

// Transforms, quantizes and codes one block of sample words already shifted right by 5. The AC
// coefficients are visited by the bits of the nonzero ones, each after its run of zeros.
void EncodeBlock(std::int16_t* block, const ComponentCoder& k, int& previous, BitWriter& out)
{
    ForwardDctShifted(block);
    std::int16_t q[64]; // natural order
    const std::uint64_t nonzero = Quantize(block, k.multipliers, q);
    out.Reserve();
    const int diff = q[0] - previous;
    previous = q[0];
    const int size = Category(diff);
    out.Put(k.dc->code[size], k.dc->length[size]);
    if (size)
        out.Put(Amplitude(diff, size), size);
    int last = 0;
    for (int half = 0; half < 2; ++half) {
        std::uint32_t bits = half ? std::uint32_t(nonzero >> 32) : std::uint32_t(nonzero) & ~1u;
        while (bits) {
            const int j = 32 * half + __builtin_ctz(bits);
            bits &= bits - 1;
            int run = j - last - 1;
            for (; run > 15; run -= 16)
                out.Put(k.ac->code[0xF0], k.ac->length[0xF0]);
            const int v = q[kZigZag[j]], s = Category(v), symbol = run << 4 | s;
            out.Put(k.ac->code[symbol], k.ac->length[symbol]);
            out.Put(Amplitude(v, s), s);
            last = j;
        }
    }
    if (last != 63)
        out.Put(k.ac->code[0], k.ac->length[0]);
}

// A sink that keeps the bytes in memory: a tile's data, and a TIFF file's data until its header
// can name where each tile lies.
class MemorySink final : public ByteSink {
public:
    void Bytes(const void* data, std::size_t count) override
    {
        if (m_failed || count == 0)
            return;
        if (m_size + count > m_capacity) {
            std::size_t capacity = m_capacity ? m_capacity * 2 : 65536;
            while (capacity < m_size + count)
                capacity *= 2;
            GlobalBuffer bigger(capacity);
            if (!bigger) {
                m_failed = true;
                return;
            }
            if (m_size)
                std::memcpy(bigger.As(), m_data.As(), m_size);
            m_data = std::move(bigger);
            m_capacity = capacity;
        }
        std::memcpy(m_data.As() + m_size, data, count);
        m_size += count;
    }
    void Clear() { m_size = 0; }
    bool Failed() const { return m_failed; }
    const BYTE* Data() const { return m_data.As(); }
    std::size_t Size() const { return m_size; }

private:
    GlobalBuffer m_data;
    std::size_t m_size = 0, m_capacity = 0;
    bool m_failed = false;
};

// The job's side of its byte sink (the I/O window): bytes are copied into the buffer the sink
// handed out, and the buffer goes back whenever it is full. Every compressed byte passes here.
class SinkWindow final : public ByteSink {
public:
    int Open(WriteSink sink, void* context)
    {
        m_sink = sink;
        m_context = context;
        unsigned count = 0;
        BYTE* buffer = nullptr;
        int r = m_sink(m_context, &buffer, -1, &count, 0);
        if (r < 0)
            return r;
        if (!buffer || count == 0)
            return -34;
        m_buffer = buffer;
        m_room = count;
        return 0;
    }
    void Bytes(const void* data, std::size_t count) override
    {
        auto* from = static_cast<const BYTE*>(data);
        while (count && m_error == 0) {
            std::size_t n = count < m_room - m_used ? count : m_room - m_used;
            std::memcpy(m_buffer + m_used, from, n);
            m_used += n;
            m_total += n;
            from += n;
            count -= n;
            if (m_used == m_room)
                Hand(true);
        }
    }
    // Hands the last bytes over.
    int Close()
    {
        if (m_error == 0 && m_used)
            Hand(false);
        return m_error;
    }
    int Error() const { return m_error; }
    std::uint32_t Total() const { return std::uint32_t(m_total); }

private:
    void Hand(bool needMore)
    {
        BYTE* buffer = m_buffer;
        unsigned count = unsigned(m_used);
        int r = m_sink(m_context, &buffer, -1, &count, 0);
        m_used = 0;
        if (r < 0)
            m_error = r;
        else if (needMore && (!buffer || count == 0))
            m_error = -34;
        else {
            m_buffer = buffer;
            m_room = count;
        }
    }

    WriteSink m_sink = nullptr;
    void* m_context = nullptr;
    BYTE* m_buffer = nullptr;
    std::size_t m_room = 0, m_used = 0, m_total = 0;
    int m_error = 0;
};

// Big-endian and little-endian pieces of headers, collected and sent in one piece.
class Header {
public:
    void Byte(int b) { m_bytes[m_used++] = BYTE(b); }
    void Be16(unsigned v)
    {
        Byte(int(v >> 8));
        Byte(int(v & 255));
    }
    void Le16(unsigned v)
    {
        Byte(int(v & 255));
        Byte(int(v >> 8));
    }
    void Le32(std::uint32_t v)
    {
        Le16(v & 0xFFFF);
        Le16(v >> 16);
    }
    void Bytes(const void* data, std::size_t n)
    {
        std::memcpy(m_bytes + m_used, data, n);
        m_used += n;
    }
    std::size_t Size() const { return m_used; }
    void SendTo(ByteSink& sink)
    {
        sink.Bytes(m_bytes, m_used);
        m_used = 0;
    }

private:
    BYTE m_bytes[4096];
    std::size_t m_used = 0;
};

// The coder of one tile: its entropy-coded data, DC predictions and restart count. A TIFF tile
// collects its data in memory; a JFIF stream's one tile writes to the window.
struct TileCoder {
    explicit TileCoder(ByteSink* window)
        : writer(window ? *window : data)
    {
    }
    MemorySink data;
    BitWriter writer;
    int previous[3] = {};
    long mcus = 0;
    int restarts = 0;
};

// Everything a compression job holds between its calls.
struct EncoderJob {
    JpegParams params;
    BandPlan plan;
    int components = 3, hY = 1, vY = 1, share = 0, inBytes = 3;
    BYTE scaled[3][64]; // the distinct quantization tables, scaled, zig-zag
    const BYTE* quant[3] = {};
    const BYTE* dc[3] = {};
    const BYTE* ac[3] = {};
    int quantNo[3] = {}, dcNo[3] = {}, acNo[3] = {};
    int quantCount = 0, dcCount = 0, acCount = 0;
    std::int16_t multipliers[3][64]; // of each component's quantization form
    ComponentCoder coders[3] = {};
    ColourTables colour;
    SinkWindow window;
    Header header;
    MemorySink tiffData; // TIFF: the tiles' data, tile after tile
    GlobalBuffer tileCoders; // one a tile across
    long tileMcus = 0;
    std::uint32_t tiles = 0, tilesDone = 0, dataStart = 0;
};

EncoderJob* g_encoder = nullptr;
GlobalBuffer g_encoderMemory;

TileCoder* Coders(EncoderJob& j)
{
    return j.tileCoders.As<TileCoder>();
}

void FreeEncoder()
{
    if (!g_encoder)
        return;
    for (int t = 0; t < g_encoder->plan.tilesAcross && g_encoder->tileCoders; ++t)
        Coders(*g_encoder)[t].~TileCoder();
    g_encoder->~EncoderJob();
    g_encoder = nullptr;
    g_encoderMemory = GlobalBuffer();
}

// Densities of the record, 1 where 0 (JFIF forbids 0, and a TIFF rational of 0/1 means nothing).
unsigned Density(std::uint16_t d)
{
    return d ? d : 1u;
}

// APP0, the JFIF marker, with the client's thumbnail (`thumbnail` bytes of RGB after its two
// dimensions in `payload`) when it gave one.
void WriteApp0(EncoderJob& j, const BYTE* payload, unsigned thumbnail)
{
    const JpegParams& p = j.params;
    Header& h = j.header;
    h.Be16(0xFFE0);
    h.Be16(16 + thumbnail);
    h.Bytes("JFIF\0\1\0", 7);
    h.Byte(p.densityUnits);
    h.Be16(Density(p.xDensity));
    h.Be16(Density(p.yDensity));
    h.Byte(thumbnail ? payload[0] : 0);
    h.Byte(thumbnail ? payload[1] : 0);
    if (thumbnail) {
        h.SendTo(j.window);
        j.window.Bytes(payload + 2, thumbnail);
    }
}

void WriteComments(Header& h)
{
    for (int i = 0; i < 2; ++i) {
        h.Be16(0xFFFE);
        h.Be16(12);
        h.Bytes("JPEG JFIF", 10);
    }
}

// DQT: each distinct table once, in order of first use, under its number.
void WriteQuantTables(EncoderJob& j)
{
    Header& h = j.header;
    h.Be16(0xFFDB);
    h.Be16(unsigned(2 + 65 * j.quantCount));
    for (int t = 0, c = 0; t < j.quantCount; ++t) {
        while (j.quantNo[c] != t)
            ++c;
        h.Byte(t);
        h.Bytes(j.quant[c], 64);
    }
}

// DRI, when the data has restart markers.
void WriteRestartInterval(EncoderJob& j)
{
    if (!j.params.restartInterval)
        return;
    j.header.Be16(0xFFDD);
    j.header.Be16(4);
    j.header.Be16(j.params.restartInterval);
}

// The client's APP1 and COM segments, each as its hook hands it over in `payload`.
void WriteClientSegments(EncoderJob& j, BYTE* payload)
{
    const JpegParams& p = j.params;
    ByteSink& sink = j.window;
    for (int marker : {0xE1, 0xFE}) {
        unsigned length = p.segmentHook(p.hookContext, marker, payload, 65533);
        if (length > 0 && length <= 65533) {
            j.header.SendTo(sink);
            const BYTE head[4] = {0xFF, BYTE(marker), BYTE((length + 2) >> 8), BYTE(length + 2)};
            sink.Bytes(head, 4);
            sink.Bytes(payload, length);
        }
    }
}

// DHT: the DC tables, then the AC tables, each distinct one once under its number; a baseline
// frame holds at most two of each kind.
int WriteHuffmanTables(EncoderJob& j)
{
    Header& h = j.header;
    if (j.dcCount > 2)
        return -50;
    if (j.acCount > 2)
        return -51;
    unsigned length = 2;
    for (int c = 0; c < j.components; ++c) {
        bool firstDc = true, firstAc = true;
        for (int e = 0; e < c; ++e) {
            firstDc &= j.dcNo[e] != j.dcNo[c];
            firstAc &= j.acNo[e] != j.acNo[c];
        }
        length += firstDc ? 17u + unsigned(TableSymbols(j.dc[c])) : 0u;
        length += firstAc ? 17u + unsigned(TableSymbols(j.ac[c])) : 0u;
    }
    h.Be16(0xFFC4);
    h.Be16(length);
    for (int kind = 0; kind < 2; ++kind) {
        const int count = kind ? j.acCount : j.dcCount;
        const int* numbers = kind ? j.acNo : j.dcNo;
        const BYTE* const* tables = kind ? j.ac : j.dc;
        for (int t = 0, c = 0; t < count; ++t) {
            while (numbers[c] != t)
                ++c;
            h.Byte(kind * 0x10 + t);
            h.Bytes(tables[c], std::size_t(16 + TableSymbols(tables[c])));
        }
    }
    return 0;
}

// SOF0, a baseline frame of one or three components.
int WriteFrame(EncoderJob& j)
{
    const JpegParams& p = j.params;
    Header& h = j.header;
    const int n = j.components;
    if (n != 1 && n != 3)
        return -38;
    h.Be16(0xFFC0);
    h.Be16(unsigned(8 + 3 * n));
    h.Byte(8);
    h.Be16(p.height);
    h.Be16(p.width);
    h.Byte(n);
    for (int c = 0; c < n; ++c) {
        h.Byte(c + 1);
        h.Byte(p.hSamp[c] << 4 | p.vSamp[c]);
        h.Byte(j.quantNo[c]);
    }
    return 0;
}

// SOS, the one sequential scan over all components.
void WriteScan(EncoderJob& j)
{
    Header& h = j.header;
    const int n = j.components;
    h.Be16(0xFFDA);
    h.Be16(unsigned(6 + 2 * n));
    h.Byte(n);
    for (int c = 0; c < n; ++c) {
        h.Byte(c + 1);
        h.Byte(j.dcNo[c] << 4 | j.acNo[c]);
    }
    h.Byte(0);
    h.Byte(63);
    h.Byte(0);
}

// Everything of a JFIF file before the entropy-coded data (T.81 B.2, JFIF 1.00), marker after
// marker. A client's segments, when it has a hook, go out as they come.
int JfifHeader(EncoderJob& j)
{
    const JpegParams& p = j.params;
    GlobalBuffer client;
    unsigned thumbnail = 0;
    BYTE* payload = nullptr;
    if (p.segmentHook) {
        if (!client.Allocate(65535))
            return kNoMemory;
        payload = client.As();
        unsigned n = p.segmentHook(p.hookContext, 0xE0, payload, 65535 - 16);
        if (n >= 2 && n == 2u + 3u * payload[0] * payload[1])
            thumbnail = n - 2;
    }
    j.header.Be16(0xFFD8);
    WriteApp0(j, payload, thumbnail);
    WriteComments(j.header);
    WriteQuantTables(j);
    WriteRestartInterval(j);
    if (p.segmentHook)
        WriteClientSegments(j, payload);
    if (int r = WriteHuffmanTables(j))
        return r;
    if (int r = WriteFrame(j))
        return r;
    WriteScan(j);
    j.header.SendTo(j.window);
    return 0;
}

// The TIFF/JPEG dialect, little-endian: one IFD in a fixed order (24 entries for colour, 21 for
// grey), then the values it points at. Three samples are always named, so the tables stand once
// for each of three components: a grey job's one component fills all three. The TileOffsets and
// TileByteCounts arrays follow at T, then the tiles' data, both written once the data is known.
void TiffHeader(EncoderJob& j)
{
    const JpegParams& p = j.params;
    Header& h = j.header;
    enum : unsigned { kShort = 3, kLong = 4, kRational = 5 };
    const bool colour = j.components == 3;
    const std::uint32_t n = 3, entries = colour ? 24 : 21, tiles = j.tiles;
    const std::uint32_t B = 10 + 12 * entries + 4, X = B + 6 + (colour ? 24 : 0), Q = X + 16, D = Q + 68 * n;
    auto component = [&](std::uint32_t i) { return int(i) < j.components ? int(i) : 0; };
    std::uint32_t dcBytes = 0, acBytes = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        dcBytes += 16 + std::uint32_t(TableSymbols(j.dc[component(i)]));
        acBytes += 16 + std::uint32_t(TableSymbols(j.ac[component(i)]));
    }
    const std::uint32_t A = D + 4 * n + dcBytes, T = A + 4 * n + acBytes;
    struct Entry {
        unsigned tag, type;
        std::uint32_t count, value;
    };
    const Entry table[24] = {
        {254, kLong, 1, 0},
        {256, kLong, 1, p.width},
        {257, kLong, 1, p.height},
        {258, kShort, n, B},
        {259, kLong, 1, 6},
        {262, kShort, 1, colour ? 6u : 0u},
        {277, kShort, 1, n},
        {282, kRational, 1, X},
        {283, kRational, 1, X + 8},
        {284, kShort, 1, 1},
        {296, kShort, 1, std::uint32_t(p.densityUnits) + 1},
        {322, kShort, 1, p.tileWidth},
        {323, kShort, 1, p.tileHeight},
        {324, kLong, tiles, T},
        {325, kLong, tiles, T + 4 * tiles},
        {512, kShort, 1, 0},
        {515, kShort, 1, p.restartInterval},
        {519, kLong, n, Q},
        {520, kLong, n, D},
        {521, kLong, n, A},
        {274, kShort, 1, p.bottomUpRows ? 3u : 1u},
        {528, kShort, 1, 2},
        {530, kShort, 2, std::uint32_t(p.hSamp[0]) | std::uint32_t(p.vSamp[0]) << 16},
        {532, kLong, 6, B + 6},
    };
    h.Bytes("II\x2A\0\x08\0\0\0", 8);
    h.Le16(entries);
    for (std::uint32_t e = 0; e < entries; ++e) {
        h.Le16(table[e].tag);
        h.Le16(table[e].type);
        h.Le32(table[e].count);
        h.Le32(table[e].value);
    }
    h.Le32(0);
    for (std::uint32_t i = 0; i < n; ++i)
        h.Le16(8);
    if (colour) {
        const std::uint32_t chroma = p.pixelClass == 1 ? 0 : 128, top = p.pixelClass == 1 ? 0 : 255;
        const std::uint32_t blackWhite[6] = {0, 255, chroma, top, chroma, top};
        for (std::uint32_t v : blackWhite)
            h.Le32(v);
    }
    h.Le32(Density(p.xDensity));
    h.Le32(1);
    h.Le32(Density(p.yDensity));
    h.Le32(1);
    for (std::uint32_t i = 0; i < n; ++i)
        h.Le32(Q + 4 * n + 64 * i);
    for (std::uint32_t i = 0; i < n; ++i)
        h.Bytes(j.quant[component(i)], 64);
    for (int kind = 0; kind < 2; ++kind) {
        const BYTE* const* tables = kind ? j.ac : j.dc;
        std::uint32_t at = (kind ? A : D) + 4 * n;
        for (std::uint32_t i = 0; i < n; ++i) {
            h.Le32(at);
            at += 16 + std::uint32_t(TableSymbols(tables[component(i)]));
        }
        for (std::uint32_t i = 0; i < n; ++i)
            h.Bytes(tables[component(i)], std::size_t(16 + TableSymbols(tables[component(i)])));
    }
    j.dataStart = T + 8 * tiles;
}

// One MCU at (mx, my) of the image into its tile's coder. rows[i] is the band's row top + i, its
// first byte the band's left pixel. An MCU not wholly inside the image goes through a scratch MCU:
// the visible pixels, the last pixel of each row repeated to the MCU width, the last row repeated
// to its height; one with nothing visible is mid-grey.
void CodeMcu(EncoderJob& j, TileCoder& tile, const BYTE* const* rows, const BandRect& band, int mx, int my)
{
    const JpegParams& p = j.params;
    const int mcuW = j.plan.mcuWidth, mcuH = j.plan.mcuHeight;
    if (p.restartInterval && tile.mcus > 0 && tile.mcus % p.restartInterval == 0) {
        tile.writer.Restart(tile.restarts++);
        for (int& previous : tile.previous)
            previous = 0;
    }
    const int w = (mx + mcuW < p.width ? mx + mcuW : p.width) - mx;
    const int h = (my + mcuH < p.height ? my + mcuH : p.height) - my;
    const BYTE* mcu[32];
    BYTE scratch[32][32 * 3];
    if (w == mcuW && h == mcuH && j.inBytes == 3) {
        for (int r = 0; r < mcuH; ++r)
            mcu[r] = rows[my - band.top + r] + std::size_t(mx - band.left) * 3;
    } else {
        for (int r = 0; r < mcuH; ++r) {
            BYTE* out = scratch[r];
            mcu[r] = out;
            if (w <= 0 || h <= 0) {
                std::memset(out, 0x80, std::size_t(mcuW) * 3);
                continue;
            }
            if (r >= h) {
                std::memcpy(out, scratch[h - 1], std::size_t(mcuW) * 3);
                continue;
            }
            const BYTE* in = rows[my - band.top + r] + std::size_t(mx - band.left) * std::size_t(j.inBytes);
            for (int x = 0; x < mcuW; ++x) {
                const BYTE* px = in + std::size_t(x < w ? x : w - 1) * std::size_t(j.inBytes);
                out[3 * x] = px[0];
                out[3 * x + 1] = px[j.inBytes == 3 ? 1 : 0];
                out[3 * x + 2] = px[j.inBytes == 3 ? 2 : 0];
            }
        }
    }
    const ColourTables& t = j.colour;
    ++tile.mcus;
    // Sample words, each shifted right by 5 for the transform as it is made.
    std::int16_t block[64], cb[64], cr[64];
    if (j.components == 3 && j.hY == 1 && j.vY == 1) {
        // 4:4:4: Y, Cb and Cr of each pixel in one visit.
        const std::int32_t *cB = t.chroma[0][0], *cG = t.chroma[0][1], *cR = t.chroma[0][2];
        for (int i = 0; i < 8; ++i) {
            const BYTE* px = mcu[i];
            for (int x = 0; x < 8; ++x, px += 3) {
                const int n = 8 * i + x;
                block[n] = S16(S16(t.y[0][px[0]] + t.y[1][px[1]] + t.y[2][px[2]]) >> 5);
                SplitChroma(cB[px[0]] + cG[px[1]] + cR[px[2]], cb[n], cr[n]);
            }
        }
        EncodeBlock(block, j.coders[0], tile.previous[0], tile.writer);
        EncodeBlock(cb, j.coders[1], tile.previous[1], tile.writer);
        EncodeBlock(cr, j.coders[2], tile.previous[2], tile.writer);
        return;
    }
    for (int by = 0; by < j.vY; ++by)
        for (int bx = 0; bx < j.hY; ++bx) {
            for (int i = 0; i < 8; ++i) {
                const BYTE* px = mcu[by * 8 + i] + std::size_t(bx * 8) * 3;
                for (int x = 0; x < 8; ++x, px += 3)
                    block[8 * i + x] = S16(S16(t.y[0][px[0]] + t.y[1][px[1]] + t.y[2][px[2]]) >> 5);
            }
            EncodeBlock(block, j.coders[0], tile.previous[0], tile.writer);
        }
    if (j.components == 1)
        return;
    const std::int32_t(*c)[256] = t.chroma[j.share];
    for (int i = 0; i < 8; ++i)
        for (int x = 0; x < 8; ++x) {
            std::int32_t sum = 0;
            for (int dy = 0; dy < j.vY; ++dy) {
                const BYTE* px = mcu[i * j.vY + dy] + std::size_t(x * j.hY) * 3;
                for (int dx = 0; dx < j.hY; ++dx, px += 3)
                    sum += c[0][px[0]] + c[1][px[1]] + c[2][px[2]];
            }
            SplitChroma(sum, cb[8 * i + x], cr[8 * i + x]);
        }
    EncodeBlock(cb, j.coders[1], tile.previous[1], tile.writer);
    EncodeBlock(cr, j.coders[2], tile.previous[2], tile.writer);
}

// A tile whose last MCU is coded: its last byte handed over, its offset and byte count recorded.
int FinishTile(EncoderJob& j, TileCoder& tile, std::uint32_t index)
{
    tile.writer.Finish();
    const bool tiff = j.params.container == 2;
    if (tiff) {
        if (tile.data.Failed())
            return kNoMemory;
        TileOffsets()[index] = std::uint32_t(j.tiffData.Size());
        TileByteCounts()[index] = std::uint32_t(tile.data.Size());
        j.tiffData.Bytes(tile.data.Data(), tile.data.Size());
        tile.data.Clear();
    } else {
        TileByteCounts()[index] = j.window.Total() - TileOffsets()[index];
    }
    tile.mcus = 0;
    tile.restarts = 0;
    for (int& previous : tile.previous)
        previous = 0;
    ++j.tilesDone;
    return 0;
}

// After the last tile: EOI for JFIF; for TIFF the two tile arrays, then every tile's data.
int WriteTrailer(EncoderJob& j)
{
    if (j.params.container == 1) {
        const BYTE eoi[2] = {0xFF, 0xD9};
        j.window.Bytes(eoi, 2);
    } else if (j.params.container == 2) {
        if (j.tiffData.Failed())
            return kNoMemory;
        for (std::uint32_t i = 0; i < j.tiles; ++i)
            TileOffsets()[i] += j.dataStart;
        for (int pass = 0; pass < 2; ++pass)
            for (std::uint32_t i = 0; i < j.tiles; ++i) {
                j.header.Le32(pass == 0 ? TileOffsets()[i] : TileByteCounts()[i]);
                if (j.header.Size() + 4 > sizeof(Header) - 8)
                    j.header.SendTo(j.window);
            }
        j.header.SendTo(j.window);
        j.window.Bytes(j.tiffData.Data(), j.tiffData.Size());
    }
    return j.window.Close();
}

// Codes the band's MCUs, each by its tile's coder.
int CodeBand(EncoderJob& j, const BYTE* const* rows, const BandRect& band)
{
    return WalkBandMcus(
        j.plan, band, [](int, int) { return 0; },
        [&](int tx, int mx, int my) {
            CodeMcu(j, Coders(j)[tx], rows, band, mx, my);
            return 0;
        },
        [&](int tx, int ty) {
            TileCoder& tile = Coders(j)[tx];
            int r = tile.mcus == j.tileMcus ? FinishTile(j, tile, std::uint32_t(ty * j.plan.tilesAcross + tx)) : 0;
            return r < 0 ? r : j.window.Error();
        });
}

void SetDefaultTables(JpegParams& p)
{
    const int components = LayoutComponents(p.layout);
    for (int c = 0; c < components; ++c) {
        const bool chroma = c > 0;
        if (!p.quantTables[c])
            p.quantTables[c] = DefaultQuant(chroma);
        if (!p.dcTables[c])
            p.dcTables[c] = chroma ? kChromaDc : kLumaDc;
        if (!p.acTables[c])
            p.acTables[c] = chroma ? kChromaAc : kLumaAc;
    }
}

// Scales the distinct quantization tables by the quality factor and installs every table kind.
int PrepareTables(EncoderJob& j)
{
    JpegParams& p = j.params;
    const int n = j.components;
    j.quantCount = NumberTables(p.quantTables, n, kQuantKind, j.quantNo);
    for (int c = 0; c < n; ++c) {
        bool first = true;
        for (int e = 0; e < c; ++e)
            first &= j.quantNo[e] != j.quantNo[c];
        if (first)
            ScaleZigZag(p.quantTables[c], p.quality, j.scaled[j.quantNo[c]]);
    }
    for (int c = 0; c < n; ++c) {
        j.quant[c] = j.scaled[j.quantNo[c]];
        p.quantTables[c] = j.quant[c];
        j.dc[c] = p.dcTables[c];
        j.ac[c] = p.acTables[c];
    }
    j.dcCount = NumberTables(j.dc, n, kDcKind, j.dcNo);
    j.acCount = NumberTables(j.ac, n, kAcKind, j.acNo);
    const void* forms[3][3] = {};
    int r;
    if ((r = InstallTables(kQuantKind, j.quant, n, true, forms[0])) < 0
        || (r = InstallTables(kDcKind, j.dc, n, true, forms[1])) < 0
        || (r = InstallTables(kAcKind, j.ac, n, true, forms[2])) < 0)
        return r;
    for (int c = 0; c < n; ++c) {
        QuantMultipliers(static_cast<const std::uint32_t*>(forms[0][c]), j.multipliers[c]);
        j.coders[c] = {j.multipliers[c], static_cast<const HuffmanCodes*>(forms[1][c]),
            static_cast<const HuffmanCodes*>(forms[2][c])};
    }
    return 0;
}

int StartEncoder(EncoderJob& j, BandRect* first)
{
    JpegParams& p = j.params;
    int r = PrepareTables(j);
    if (r < 0)
        return r;
    BuildColourTables(j.colour);
    const BandPlan& b = j.plan;
    j.tiles = std::uint32_t(b.tilesAcross) * std::uint32_t(b.tilesDown);
    j.tileMcus = long(b.tileWidth / b.mcuWidth) * (b.tileHeight / b.mcuHeight);
    if (!AllocateTileArrays(j.tiles) || !j.tileCoders.Allocate(sizeof(TileCoder) * std::size_t(b.tilesAcross)))
        return kNoMemory;
    ByteSink* direct = p.container == 2 ? nullptr : &j.window;
    for (int t = 0; t < b.tilesAcross; ++t)
        new (&Coders(j)[t]) TileCoder(direct);
    if ((r = j.window.Open(p.writeSink, p.context)) < 0)
        return r;
    if (p.container == 1 && (r = JfifHeader(j)) < 0)
        return r;
    if (p.container == 2) {
        TiffHeader(j);
        j.header.SendTo(j.window);
    }
    TileOffsets()[0] = j.window.Total();
    if (j.window.Error())
        return j.window.Error();
    p.tileOffsets = TileOffsets();
    p.tileByteCounts = TileByteCounts();
    p.tileCount = std::uint16_t(j.tiles);
    p.bandWidth = std::uint16_t(b.bandWidth);
    p.bandHeight = std::uint16_t(b.bandHeight);
    *first = CurrentBand(b);
    return 0;
}

} // namespace

int JpgCompressStart(JpegParams* params, BandRect* first)
{
    JpegParams p = *params;
    SetDefaultTables(p);
    int mcuW = 8, mcuH = 8;
    BandPlan plan;
    int r = CheckStart(p, true, JobState() != kIdle, &mcuW, &mcuH, &plan);
    if (r < 0)
        return r;
    // Rows of B, G, R bytes or of grey bytes; the other formats have no conversion here.
    if (!((p.pixelClass == 0 && p.samplePad[2] == 0) || p.pixelClass == 1))
        return kBadFormat;
    FreeTileArrays();
    FreeEncoder();
    if (!g_encoderMemory.Allocate(sizeof(EncoderJob)))
        return kNoMemory;
    g_encoder = new (g_encoderMemory.As()) EncoderJob;
    EncoderJob& j = *g_encoder;
    j.params = p;
    j.plan = plan;
    j.components = LayoutComponents(p.layout);
    j.hY = j.components == 1 ? 1 : p.hSamp[0];
    j.vY = j.components == 1 ? 1 : p.vSamp[0];
    j.share = j.hY * j.vY == 4 ? 2 : j.hY * j.vY == 2 ? 1 : 0;
    j.inBytes = p.pixelClass == 0 ? 3 : 1;
    BandRect band;
    r = StartEncoder(j, &band);
    if (r < 0) {
        FreeEncoder();
        return r;
    }
    TakeJob(kCompressing);
    params->tileOffsets = j.params.tileOffsets;
    params->tileByteCounts = j.params.tileByteCounts;
    params->tileCount = j.params.tileCount;
    params->bandWidth = j.params.bandWidth;
    params->bandHeight = j.params.bandHeight;
    if (first)
        *first = band;
    return 0;
}

int JpgCompressRows(const std::uint8_t* const* rows, BandRect* next)
{
    if (next)
        *next = BandRect();
    if (JobState() != kCompressing || !g_encoder)
        return -30;
    if (!rows) {
        JpgCompressEnd();
        return kNoMemory;
    }
    EncoderJob& j = *g_encoder;
    int r = CodeBand(j, rows, CurrentBand(j.plan));
    if (r == 0 && !NextBand(j.plan))
        r = WriteTrailer(j);
    if (r < 0 || j.plan.ended) {
        JpgCompressEnd();
        return r;
    }
    if (next)
        *next = CurrentBand(j.plan);
    return 0;
}

void JpgCompressEnd()
{
    FreeEncoder();
    if (JobState() == kCompressing)
        EndJob();
}

namespace {

// The byte sink of an internal encode: bytes go to the ByteSink; the buffer handed back is its own.
struct Forward {
    ByteSink* sink;
    BYTE buffer[8192];
};

int ForwardBytes(void* context, std::uint8_t** buffer, int position, unsigned* count, int)
{
    auto& f = *static_cast<Forward*>(context);
    if (position != -1)
        return -59; // every byte goes on after the last
    if (*count)
        f.sink->Bytes(*buffer, *count);
    *buffer = f.buffer;
    *count = sizeof f.buffer;
    return 0;
}

} // namespace

int Encode(const Image& image, int quality, int type, ByteSink& sink)
{
    EncodeOptions options;
    options.tiff = IsTiffType(type);
    options.hY = options.vY = IsSubsampledType(type) ? 2 : 1;
    return Encode(image, quality, options, sink);
}

int Encode(const Image& image, int quality, const EncodeOptions& options, ByteSink& sink)
{
    bool known = (options.hY == 1 && options.vY == 1) || (options.hY == 2 && (options.vY == 1 || options.vY == 2));
    if (!known || (options.grey && (options.hY != 1 || options.vY != 1)))
        return kBadSampling;
    if (options.restartInterval < 0 || options.restartInterval > 0xFFFF)
        return kBadStream;
    const bool tiled = options.tileWidth && options.tileHeight
        && (options.tileWidth < image.width || options.tileHeight < image.height);
    if (tiled && !options.tiff)
        return kBadTile; // a JFIF stream has one tile
    GlobalBuffer forwardMemory(sizeof(Forward));
    if (!forwardMemory)
        return kNoMemory;
    Forward& forward = *forwardMemory.As<Forward>();
    forward.sink = &sink;
    JpegParams p;
    JpgDefaultParams(&p);
    p.width = image.width;
    p.height = image.height;
    if (tiled) {
        p.tileWidth = std::uint16_t(options.tileWidth);
        p.tileHeight = std::uint16_t(options.tileHeight);
    }
    p.restartInterval = std::uint16_t(options.restartInterval);
    p.container = std::uint16_t(options.bare ? 0 : options.tiff ? 2 : 1);
    p.layout = options.grey ? 1 : 0;
    p.hSamp[0] = std::uint16_t(options.hY);
    p.vSamp[0] = std::uint16_t(options.vY);
    p.quality = std::uint16_t(quality);
    p.writeSink = ForwardBytes;
    p.context = &forward;
    p.segmentHook = options.segmentHook;
    p.hookContext = options.hookContext;
    // Full-width bands of one MCU row of B, G, R bytes.
    const int mcuH = 8 * (options.grey ? 1 : options.vY);
    p.bandWidth = image.width;
    p.bandHeight = std::uint16_t(mcuH);
    BandRect band;
    int r = JpgCompressStart(&p, &band);
    if (r < 0)
        return r;
    GlobalBuffer rowMemory(std::size_t(image.width) * 3 * std::size_t(mcuH));
    if (!rowMemory) {
        JpgCompressEnd();
        return kNoMemory;
    }
    const BYTE* rows[32];
    while (r == 0 && !band.Empty()) {
        for (int y = band.top; y <= band.bottom; ++y) {
            BYTE* row = rowMemory.As() + std::size_t(y - band.top) * image.width * 3;
            RowAs(image, WORD(y), row, Order::Bgr);
            rows[y - band.top] = row;
        }
        r = JpgCompressRows(rows, &band);
    }
    JpgCompressEnd();
    return r;
}

// ---- The adapter: ImageDesc rows in bands, bytes to a stream through the byte sink.

void ImageDesc::Set(int w, int h, int b)
{
    reserved = 0;
    width = std::uint16_t(w);
    height = std::uint16_t(h);
    bits = std::uint16_t(b);
    stride = std::uint16_t((std::uint32_t(w) * std::uint32_t(b / 8) + 3) & ~3u);
    descFlags = 0;
    rowOrder = 2;
    packing = 1;
    xResolution = yResolution = 0;
    totalBytes = std::uint32_t(stride) * std::uint32_t(h);
}

int StreamByteSink(ImageDesc*, const BYTE* bytes, int count, tStreamAble* stream)
{
    stream->Write(bytes, count);
    return 1;
}

namespace {

struct Adapter {
    ImageDesc* desc = nullptr;
    ByteSinkFn sink = nullptr;
    tStreamAble* stream = nullptr;
    BYTE* output = nullptr;
    std::uint32_t outputSize = 0;
    int type = 0, components = 3, rowsPerBand = 0, stride = 0;
    long rowsExpected = 0;
    bool started = false;
    BandRect band;
    GlobalBuffer rowPointers;
};

Adapter g_adapter;

// The job's sink: what the codec filled goes to the byte sink, and the output buffer comes back
// empty. Every byte of these jobs goes on after the last, so another position is refused.
int AdapterSink(void* context, std::uint8_t** buffer, int position, unsigned* count, int)
{
    auto& a = *static_cast<Adapter*>(context);
    if (position != -1)
        return -59;
    if (*count && a.sink(a.desc, *buffer, int(*count), a.stream) != 1)
        return -5;
    *buffer = a.output;
    *count = a.outputSize;
    return 0;
}

int FailBegin(int code)
{
    JpgCompressEnd();
    g_adapter.rowPointers = GlobalBuffer();
    g_adapter.started = false;
    return code;
}

} // namespace

int JpegEncodeBegin(ImageDesc* desc, ByteSinkFn sink, std::uint32_t bandBytes, std::uint32_t outputSize, BYTE* output,
    int type, int quality, tStreamAble* stream)
{
    Adapter& a = g_adapter;
    a.rowPointers = GlobalBuffer();
    a.started = false;
    a.components = 3;
    a.type = type;
    if (type < 1 || type > 6)
        return -9;
    if (JpegSetQuality(quality) < 0)
        return -21;
    if (desc->descFlags & 1)
        a.components = 1;
    a.stride = int((std::uint32_t(desc->width) * (desc->bits / 8u) + 3) & ~3u);
    a.rowsPerBand = a.stride ? int(bandBytes / std::uint32_t(a.stride)) : 0;
    if (desc->bits < 8)
        return -27;
    if (desc->packing > 1)
        return -13;
    if (a.rowsPerBand % 8 != 0)
        return -11;
    if (!output)
        return -1;
    a.desc = desc;
    a.sink = sink;
    a.stream = stream;
    a.output = output;
    a.outputSize = outputSize;
    JpegParams p;
    JpgDefaultParams(&p);
    const bool subsampled = IsSubsampledType(type) && a.components == 3;
    p.hSamp[0] = p.vSamp[0] = subsampled ? 2 : 1;
    p.restartInterval = 0;
    p.quality = std::uint16_t(JpegQuality());
    p.container = IsTiffType(type) ? 2 : 1;
    p.writeSink = AdapterSink;
    p.context = &a;
    p.bandBytes = bandBytes;
    p.width = desc->width;
    p.height = desc->height;
    p.xDensity = std::uint16_t(desc->xResolution);
    p.yDensity = std::uint16_t(desc->yResolution);
    p.bottomUpRows = desc->rowOrder == 0;
    if (desc->width == 0 || std::uint32_t(desc->width) * (desc->bits / 8u) > 65535 || desc->height == 0
        || desc->bits < 8 || desc->bits > 32)
        return -42;
    if (desc->bits == 8) {
        p.pixelClass = 1;
        p.sampleBits[1] = p.sampleBits[2] = 0;
    } else if (desc->bits != 24) {
        return -9;
    }
    p.layout = a.components == 1 ? 1 : 0;
    // Full-width bands of the caller's rows.
    p.bandWidth = desc->width;
    p.bandHeight = std::uint16_t(a.rowsPerBand);
    int r = JpgCompressStart(&p, &a.band);
    if (r < 0)
        return FailBegin(r);
    if (!a.rowPointers.Allocate(sizeof(const BYTE*) * std::size_t(a.rowsPerBand)))
        return FailBegin(-1);
    a.rowsExpected = desc->height;
    a.started = true;
    return 1;
}

int JpegEncodeBand(const BYTE* firstRow)
{
    Adapter& a = g_adapter;
    if (JobState() != kCompressing || !a.started)
        return -30;
    if (!firstRow)
        return -1;
    auto** rows = a.rowPointers.As<const BYTE*>();
    const int count = a.band.bottom - a.band.top + 1;
    for (int i = 0; i < count && i < a.rowsPerBand; ++i)
        rows[i] = firstRow + std::size_t(i) * std::size_t(a.stride);
    int r = JpgCompressRows(rows, &a.band);
    if (r < 0)
        return r;
    a.rowsExpected -= count;
    return 1;
}

int JpegEncodeEnd()
{
    Adapter& a = g_adapter;
    const bool missing = a.started && a.rowsExpected > 0;
    JpgCompressEnd();
    a.rowPointers = GlobalBuffer();
    a.started = false;
    JpgRelease();
    return missing ? -57 : 1;
}

} // namespace picfilt::jpeg
