// The baseline encoder: colour tables, the 16-bit forward transform, the dead-zone quantizer and the
// Huffman coder, with the JFIF header and the TIFF/JPEG dialect around the entropy-coded data.
#include <cstring>
#include <new>

#include "Colour.h"
#include "Jpeg.h"
#include "JpegJob.h"
#include "JpegTables.h"
#include "Platform.h"

namespace picfilt::jpeg {

namespace {

bool g_busy = false;

inline std::int16_t S16(int v)
{
    return std::int16_t(v);
}
inline int Round(int product, int r)
{
    return (product + r) >> 15;
}

// trunc(128 k (x - 128) / divisor) with k = numerator / denominator: integer arithmetic, so that a
// whole product is never rounded the wrong way.
std::int16_t Term(int numerator, int denominator, int x, int divisor)
{
    return S16(128 * numerator * (x - 128) / (denominator * divisor));
}

struct ColourTables {
    // [share][input B, G, R][value]: the Y term, and the Cb and Cr terms whole (4:4:4), halved
    // (4:2:2) or quartered (4:2:0), so that summing the pixels a chroma sample covers averages them.
    std::int16_t y[3][256], cb[3][3][256], cr[3][3][256];
};

void BuildColourTables(ColourTables& t)
{
    static const int kY[3][2] = {{114, 1000}, {587, 1000}, {299, 1000}};
    static const int kCb[3][2] = {{1, 2}, {-3316, 10000}, {-169, 1000}};
    static const int kCr[3][2] = {{-813, 10000}, {-4186, 10000}, {1, 2}};
    for (int c = 0; c < 3; ++c)
        for (int x = 0; x < 256; ++x) {
            t.y[c][x] = Term(kY[c][0], kY[c][1], x, 1);
            for (int share = 0; share < 3; ++share) {
                t.cb[share][c][x] = Term(kCb[c][0], kCb[c][1], x, 1 << share);
                t.cr[share][c][x] = Term(kCr[c][0], kCr[c][1], x, 1 << share);
            }
        }
}

// One pass of the forward transform over eight values `step` apart.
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

void ForwardDct(std::int16_t* block)
{
    for (int i = 0; i < 64; ++i)
        block[i] = S16(block[i] >> 5);
    for (int r = 0; r < 8; ++r)
        ForwardPass(block + 8 * r, 1, 8192, 2048);
    for (int c = 0; c < 8; ++c)
        ForwardPass(block + c, 8, 1024, 16384);
}

// Bits most significant first, every FF followed by a stuffed 00. Flushed in pieces to the sink.
class BitWriter {
public:
    explicit BitWriter(ByteSink& sink)
        : m_sink(sink)
    {
    }
    void Put(std::uint32_t code, int length)
    {
        m_acc = (m_acc << length) | (code & ((1u << length) - 1));
        m_count += length;
        while (m_count >= 8) {
            m_count -= 8;
            Byte(BYTE(m_acc >> m_count));
        }
    }
    // Completes the last byte with 0-bits and hands everything over.
    void Finish()
    {
        if (m_count > 0)
            Byte(BYTE(m_acc << (8 - m_count)));
        m_count = 0;
        Flush();
    }
    // Ends a restart interval: the last byte completed with 1-bits, then RSTn unstuffed.
    void Restart(int n)
    {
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

struct ComponentCoder {
    const std::uint32_t* quant;
    const HuffmanCodes* dc;
    const HuffmanCodes* ac;
    int previous = 0;
};

void EncodeBlock(std::int16_t* block, ComponentCoder& k, BitWriter& out)
{
    ForwardDct(block);
    int zz[64];
    for (int j = 0; j < 64; ++j) {
        int n = kZigZag[j];
        int c = block[n];
        std::uint32_t form = k.quant[n];
        int m = int(form >> 16), r = int(form & 0xFFFF);
        zz[j] = (c < r && c > -r) ? 0 : ((c * m + 16384) >> 15);
    }
    int diff = zz[0] - k.previous;
    k.previous = zz[0];
    int size = Category(diff);
    out.Put(k.dc->code[size], k.dc->length[size]);
    if (size)
        out.Put(std::uint32_t(diff < 0 ? diff - 1 : diff), size);
    int run = 0;
    for (int j = 1; j < 64; ++j) {
        int v = zz[j];
        if (v == 0) {
            ++run;
            continue;
        }
        while (run > 15) {
            out.Put(k.ac->code[0xF0], k.ac->length[0xF0]);
            run -= 16;
        }
        int s = Category(v);
        int symbol = run << 4 | s;
        out.Put(k.ac->code[symbol], k.ac->length[symbol]);
        out.Put(std::uint32_t(v < 0 ? v - 1 : v), s);
        run = 0;
    }
    if (run)
        out.Put(k.ac->code[0], k.ac->length[0]);
}

// Everything an encode needs beyond the image, worked out once.
struct Plan {
    int hY, vY; // luminance sampling; chroma is 1 x 1
    int tileW, tileH; // as the TIFF header names them
    bool grey;
    int restart;
    int mcuW, mcuH;
    BYTE quant[2][64]; // zig-zag, scaled
    std::uint32_t quantForm[2][64];
    HuffmanCodes dc[2], ac[2];
    ColourTables colour;
};

// The entropy-coded data of one tile, the image region of tileW x tileH pixels at (left, top), one
// MCU row of B, G, R rows at a time. Past the image's right edge its last pixel is repeated, past
// its bottom its last row.
int EncodeScan(const Image& image, Plan& p, ByteSink& sink, int left, int top, int tileW, int tileH)
{
    const int paddedW = tileW;
    GlobalBuffer band(std::size_t(paddedW) * 3 * p.mcuH), line(std::size_t(image.width) * 3);
    if (!band || !line)
        return kNoMemory;
    BitWriter out(sink);
    ComponentCoder coders[3] = {{p.quantForm[0], &p.dc[0], &p.ac[0]}, {p.quantForm[1], &p.dc[1], &p.ac[1]},
        {p.quantForm[1], &p.dc[1], &p.ac[1]}};
    const ColourTables& t = p.colour;
    std::int16_t block[64];
    const int share = p.hY * p.vY == 4 ? 2 : p.hY * p.vY == 2 ? 1 : 0;
    const long mcus = long(tileH / p.mcuH) * (paddedW / p.mcuW);
    const int visible = image.width - left < paddedW ? image.width - left : paddedW;
    long mcu = 0;
    int restarts = 0;
    for (int y0 = top; y0 < top + tileH; y0 += p.mcuH) {
        for (int r = 0; r < p.mcuH; ++r) {
            BYTE* row = band.As() + std::size_t(r) * paddedW * 3;
            int y = y0 + r < image.height ? y0 + r : image.height - 1;
            RowAs(image, WORD(y), line.As(), Order::Bgr);
            std::memcpy(row, line.As() + std::size_t(left) * 3, std::size_t(visible) * 3);
            for (int x = visible; x < paddedW; ++x)
                std::memcpy(row + 3 * x, row + 3 * (visible - 1), 3);
        }
        for (int x0 = 0; x0 < paddedW; x0 += p.mcuW, ++mcu) {
            if (p.restart && mcu > 0 && mcu % p.restart == 0 && mcu < mcus) {
                out.Restart(restarts++);
                for (ComponentCoder& k : coders)
                    k.previous = 0;
            }
            for (int by = 0; by < p.vY; ++by)
                for (int bx = 0; bx < p.hY; ++bx) {
                    for (int i = 0; i < 8; ++i) {
                        const BYTE* px = band.As() + (std::size_t(by * 8 + i) * paddedW + x0 + bx * 8) * 3;
                        for (int j = 0; j < 8; ++j, px += 3)
                            block[8 * i + j] = S16(t.y[0][px[0]] + t.y[1][px[1]] + t.y[2][px[2]]);
                    }
                    EncodeBlock(block, coders[0], out);
                }
            if (p.grey)
                continue;
            std::int16_t cr[64];
            for (int i = 0; i < 8; ++i)
                for (int j = 0; j < 8; ++j) {
                    int sb = 0, sr = 0;
                    for (int dy = 0; dy < p.vY; ++dy)
                        for (int dx = 0; dx < p.hY; ++dx) {
                            const BYTE* px
                                = band.As() + (std::size_t(i * p.vY + dy) * paddedW + x0 + j * p.hY + dx) * 3;
                            sb += t.cb[share][0][px[0]] + t.cb[share][1][px[1]] + t.cb[share][2][px[2]];
                            sr += t.cr[share][0][px[0]] + t.cr[share][1][px[1]] + t.cr[share][2][px[2]];
                        }
                    block[8 * i + j] = S16(sb);
                    cr[8 * i + j] = S16(sr);
                }
            EncodeBlock(block, coders[1], out);
            EncodeBlock(cr, coders[2], out);
        }
    }
    out.Finish();
    return 0;
}

// A sink that keeps the bytes in memory, for a container whose header precedes the data and names
// its size.
class MemorySink final : public ByteSink {
public:
    void Bytes(const void* data, std::size_t count) override
    {
        if (m_failed)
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
    bool Failed() const { return m_failed; }
    const BYTE* Data() const { return m_data.As(); }
    std::size_t Size() const { return m_size; }

private:
    GlobalBuffer m_data;
    std::size_t m_size = 0, m_capacity = 0;
    bool m_failed = false;
};

// Big-endian and little-endian pieces of headers.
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
    void SendTo(ByteSink& sink) const { sink.Bytes(m_bytes, m_used); }

private:
    BYTE m_bytes[2048];
    std::size_t m_used = 0;
};

// Hands over what the header holds so far, then one segment of the client's.
void SendSegment(Header& h, ByteSink& sink, int marker, const BYTE* payload, unsigned length)
{
    h.SendTo(sink);
    h = Header();
    const BYTE head[4] = {0xFF, BYTE(marker), BYTE((length + 2) >> 8), BYTE(length + 2)};
    sink.Bytes(head, 4);
    sink.Bytes(payload, length);
}

// Everything before the entropy-coded data. The client's segments, when it has a hook, go out as
// they come; the rest collects in `h`, which the caller sends last.
int JfifHeader(const Image& image, const Plan& p, const EncodeOptions& options, Header& h, ByteSink& sink)
{
    GlobalBuffer client;
    unsigned thumbnail = 0;
    BYTE* payload = nullptr;
    if (options.segmentHook) {
        if (!client.Allocate(65535))
            return kNoMemory;
        payload = client.As();
        unsigned n = options.segmentHook(options.hookContext, 0xE0, payload, 65535 - 16);
        if (n >= 2 && n == 2u + 3u * payload[0] * payload[1])
            thumbnail = n - 2;
    }
    h.Be16(0xFFD8);
    // APP0: JFIF 1.00, density unit 0 with a 1:1 aspect; a thumbnail only when the client gives one.
    h.Be16(0xFFE0);
    h.Be16(16 + thumbnail);
    h.Bytes("JFIF\0\1\0\0\0\1\0\1", 12);
    h.Byte(thumbnail ? payload[0] : 0);
    h.Byte(thumbnail ? payload[1] : 0);
    if (thumbnail) {
        h.SendTo(sink);
        h = Header();
        sink.Bytes(payload + 2, thumbnail);
    }
    for (int i = 0; i < 2; ++i) {
        h.Be16(0xFFFE);
        h.Be16(12);
        h.Bytes("JPEG JFIF", 10);
    }
    const int n = p.grey ? 1 : 3, tables = p.grey ? 1 : 2;
    h.Be16(0xFFDB);
    h.Be16(unsigned(2 + 65 * tables));
    for (int t = 0; t < tables; ++t) {
        h.Byte(t);
        h.Bytes(p.quant[t], 64);
    }
    if (p.restart) {
        h.Be16(0xFFDD);
        h.Be16(4);
        h.Be16(unsigned(p.restart));
    }
    if (options.segmentHook)
        for (int marker : {0xE1, 0xFE}) {
            unsigned n = options.segmentHook(options.hookContext, marker, payload, 65533);
            if (n > 0 && n <= 65533)
                SendSegment(h, sink, marker, payload, n);
        }
    const BYTE* dc[2] = {kLumaDc, kChromaDc};
    const BYTE* ac[2] = {kLumaAc, kChromaAc};
    h.Be16(0xFFC4);
    h.Be16(unsigned(2 + tables * (17 + 12) + tables * (17 + 162)));
    for (int t = 0; t < tables; ++t) {
        h.Byte(t);
        h.Bytes(dc[t], 28);
    }
    for (int t = 0; t < tables; ++t) {
        h.Byte(0x10 + t);
        h.Bytes(ac[t], 178);
    }
    h.Be16(0xFFC0);
    h.Be16(unsigned(8 + 3 * n));
    h.Byte(8);
    h.Be16(image.height);
    h.Be16(image.width);
    h.Byte(n);
    const int sampling[3] = {p.hY << 4 | p.vY, 0x11, 0x11};
    for (int c = 0; c < n; ++c) {
        h.Byte(c + 1);
        h.Byte(sampling[c]);
        h.Byte(c ? 1 : 0);
    }
    h.Be16(0xFFDA);
    h.Be16(unsigned(6 + 2 * n));
    h.Byte(n);
    for (int c = 0; c < n; ++c) {
        h.Byte(c + 1);
        h.Byte(c ? 0x11 : 0x00);
    }
    h.Byte(0);
    h.Byte(63);
    h.Byte(0);
    return 0;
}

// The TIFF/JPEG dialect, little-endian: one IFD of 24 entries in a fixed order, then the values it
// points at, then the data of the one tile.
void TiffHeader(const Image& image, const Plan& p, std::uint32_t tiles, Header& h)
{
    enum : unsigned { kShort = 3, kLong = 4, kRational = 5 };
    const std::uint32_t n = 3, entries = 24, B = 10 + 12 * entries + 4, X = B + 6 + 24, Q = X + 16, D = Q + 68 * n;
    const std::uint32_t A = D + 4 * n + n * 28, T = A + 4 * n + n * 178;
    struct Entry {
        unsigned tag, type;
        std::uint32_t count, value;
    };
    const Entry table[24] = {
        {254, kLong, 1, 0},
        {256, kLong, 1, image.width},
        {257, kLong, 1, image.height},
        {258, kShort, n, B},
        {259, kLong, 1, 6},
        {262, kShort, 1, 6},
        {277, kShort, 1, n},
        {282, kRational, 1, X},
        {283, kRational, 1, X + 8},
        {284, kShort, 1, 1},
        {296, kShort, 1, 1},
        {322, kShort, 1, std::uint32_t(p.tileW)},
        {323, kShort, 1, std::uint32_t(p.tileH)},
        {324, kLong, tiles, T},
        {325, kLong, tiles, T + 4 * tiles},
        {512, kShort, 1, 0},
        {515, kShort, 1, std::uint32_t(p.restart)},
        {519, kLong, n, Q},
        {520, kLong, n, D},
        {521, kLong, n, A},
        {274, kShort, 1, 1},
        {528, kShort, 1, 2},
        {530, kShort, 2, std::uint32_t(p.hY | p.vY << 16)},
        {532, kLong, 6, B + 6},
    };
    h.Bytes("II\x2A\0\x08\0\0\0", 8);
    h.Le16(entries);
    for (const Entry& e : table) {
        h.Le16(e.tag);
        h.Le16(e.type);
        h.Le32(e.count);
        h.Le32(e.value);
    }
    h.Le32(0);
    for (std::uint32_t i = 0; i < n; ++i)
        h.Le16(8);
    const std::uint32_t blackWhite[6] = {0, 255, 128, 255, 128, 255};
    for (std::uint32_t v : blackWhite)
        h.Le32(v);
    for (int i = 0; i < 4; ++i)
        h.Le32(1); // XResolution and YResolution: 1/1
    for (std::uint32_t i = 0; i < n; ++i)
        h.Le32(Q + 4 * n + 64 * i);
    for (std::uint32_t i = 0; i < n; ++i)
        h.Bytes(p.quant[i ? 1 : 0], 64);
    for (std::uint32_t i = 0; i < n; ++i)
        h.Le32(D + 4 * n + 28 * i);
    for (std::uint32_t i = 0; i < n; ++i)
        h.Bytes(i ? kChromaDc : kLumaDc, 28);
    for (std::uint32_t i = 0; i < n; ++i)
        h.Le32(A + 4 * n + 178 * i);
    for (std::uint32_t i = 0; i < n; ++i)
        h.Bytes(i ? kChromaAc : kLumaAc, 178);
    // The TileOffsets and TileByteCounts arrays follow at T, then the tiles' data.
}

// The job's byte sink as the parameter record names it: bytes at the end of the output (position
// -1) go to the ByteSink in `context`; the codec writes into its own buffer, so none is handed back.
int ForwardBytes(void* context, std::uint8_t** buffer, int position, unsigned* count, int)
{
    if (position != -1)
        return -59;
    if (*count)
        static_cast<ByteSink*>(context)->Bytes(*buffer, *count);
    *buffer = nullptr;
    *count = 0;
    return 0;
}

// The checks of a compression start, on the record that describes this encode: a job already
// running, the sink, sampling, pixel format, size, tiles, band budget, quality and tables, the
// first fault winning.
int CheckJob(const Image& image, const Plan& p, const EncodeOptions& options, int quality, ByteSink* sink, bool running)
{
    JpegParams params;
    JpgDefaultParams(&params);
    params.width = image.width;
    params.height = image.height;
    params.tileWidth = std::uint16_t(p.tileW);
    params.tileHeight = std::uint16_t(p.tileH);
    params.restartInterval = std::uint16_t(p.restart);
    params.container = std::uint16_t(options.bare ? 0 : options.tiff ? 2 : 1);
    params.layout = p.grey ? 1 : 0;
    params.hSamp[0] = std::uint16_t(p.hY);
    params.vSamp[0] = std::uint16_t(p.vY);
    // The rows are B, G, R bytes (format 2) in full-width bands of one MCU row.
    params.bandBytes = std::uint32_t(image.width) * 3 * std::uint32_t(p.mcuH);
    params.quality = std::uint16_t(quality);
    params.writeSink = ForwardBytes;
    params.context = sink;
    for (int c = 0; c < 3; ++c) {
        params.quantTables[c] = p.quant[c ? 1 : 0];
        params.dcTables[c] = c ? kChromaDc : kLumaDc;
        params.acTables[c] = c ? kChromaAc : kLumaAc;
    }
    return CheckStart(params, true, running);
}

} // namespace

Job::Job()
    : m_owner(!g_busy)
{
    g_busy = true;
}

Job::~Job()
{
    if (m_owner)
        g_busy = false;
}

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
    if (!known || (options.grey && (options.tiff || options.hY != 1 || options.vY != 1)))
        return kBadSampling;
    if (options.restartInterval < 0 || options.restartInterval > 0xFFFF)
        return kBadStream;
    Job job;
    GlobalBuffer planMemory(sizeof(Plan));
    if (!planMemory)
        return kNoMemory;
    Plan& p = *planMemory.As<Plan>();
    p.hY = options.hY;
    p.vY = options.vY;
    p.grey = options.grey;
    p.restart = options.restartInterval;
    p.mcuW = 8 * p.hY;
    p.mcuH = 8 * p.vY;
    // One tile unless asked for smaller ones, which are whole MCUs.
    const int paddedW = (image.width + p.mcuW - 1) / p.mcuW * p.mcuW;
    const int paddedH = (image.height + p.mcuH - 1) / p.mcuH * p.mcuH;
    const bool tiled = options.tileWidth && options.tileHeight
        && (options.tileWidth < image.width || options.tileHeight < image.height);
    if (tiled && !options.tiff)
        return kBadTile; // a JFIF stream has one tile
    // A tile not smaller than the image is the image rounded up to whole MCUs.
    p.tileW = tiled ? options.tileWidth : 65535;
    p.tileH = tiled ? options.tileHeight : 65535;
    const int tileW = p.tileW < image.width ? p.tileW : paddedW, tileH = p.tileH < image.height ? p.tileH : paddedH;
    ScaleQuant(kLumaQuant, quality, p.quant[0]);
    ScaleQuant(kChromaQuant, quality, p.quant[1]);
    for (int t = 0; t < 2; ++t)
        EncoderQuant(p.quant[t], p.quantForm[t]);
    BuildEncoder(kLumaDc, p.dc[0]);
    BuildEncoder(kChromaDc, p.dc[1]);
    BuildEncoder(kLumaAc, p.ac[0]);
    BuildEncoder(kChromaAc, p.ac[1]);
    BuildColourTables(p.colour);
    const int refused = CheckJob(image, p, options, quality, &sink, !job.Running());
    if (refused < 0)
        return refused;

    GlobalBuffer headerMemory(sizeof(Header));
    if (!headerMemory)
        return kNoMemory;
    Header& header = *new (headerMemory.As()) Header;
    if (options.bare && !options.tiff)
        return EncodeScan(image, p, sink, 0, 0, tileW, tileH);
    if (!options.tiff) {
        int made = JfifHeader(image, p, options, header, sink);
        if (made < 0)
            return made;
        header.SendTo(sink);
        int result = EncodeScan(image, p, sink, 0, 0, tileW, tileH);
        if (result < 0)
            return result;
        const BYTE eoi[2] = {0xFF, 0xD9};
        sink.Bytes(eoi, 2);
        return 0;
    }
    // The TIFF header names the data's offsets and sizes, so the data is made first: tiles across,
    // then down, each a segment of its own.
    const int across = (image.width + tileW - 1) / tileW, down = (image.height + tileH - 1) / tileH;
    const std::uint32_t tiles = std::uint32_t(across * down);
    GlobalBuffer ends(4 * std::size_t(tiles));
    MemorySink data;
    if (!ends)
        return kNoMemory;
    for (std::uint32_t i = 0; i < tiles; ++i) {
        int result = EncodeScan(image, p, data, int(i % across) * tileW, int(i / across) * tileH, tileW, tileH);
        if (result < 0)
            return result;
        ends.As<std::uint32_t>()[i] = std::uint32_t(data.Size());
    }
    if (data.Failed())
        return kNoMemory;
    TiffHeader(image, p, tiles, header);
    header.SendTo(sink);
    const std::uint32_t start = std::uint32_t(header.Size()) + 8 * tiles;
    Header arrays;
    for (int pass = 0; pass < 2; ++pass)
        for (std::uint32_t i = 0; i < tiles; ++i) {
            std::uint32_t begin = i ? ends.As<std::uint32_t>()[i - 1] : 0, end = ends.As<std::uint32_t>()[i];
            arrays.Le32(pass == 0 ? start + begin : end - begin);
            if (arrays.Size() + 4 > 2048) {
                arrays.SendTo(sink);
                arrays = Header();
            }
        }
    arrays.SendTo(sink);
    sink.Bytes(data.Data(), data.Size());
    return 0;
}

} // namespace picfilt::jpeg
