// The codec's job: how an image is cut into bands and walked, the byte source and sink windows,
// the installed-table cache between jobs, and the banded adapter with its codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "Jpeg.h"
#include "JpegAdapter.h"
#include "JpegCache.h"
#include "JpegIo.h"
#include "JpegJob.h"
#include "JpegTables.h"

using namespace fixtures;
using namespace picfilt::jpeg;

namespace {

Image ProofImage()
{
    Image image(24, 37, 21, IMG_BGR);
    Fill24(image, ProofPattern);
    return image;
}

std::string Rects(BandPlan plan, int most = 64)
{
    std::string out;
    for (int n = 0; n < most; ++n) {
        BandRect r = CurrentBand(plan);
        if (r.Empty())
            break;
        out += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + ","
            + std::to_string(r.bottom) + ")";
        NextBand(plan);
    }
    return out;
}

// A writeSink that collects the bytes, handing out a buffer of `room` bytes (0: none at all).
struct Collector {
    std::string bytes;
    std::vector<BYTE> buffer;
    int calls = 0;
    static int Sink(void* context, BYTE** buffer, int position, unsigned* count, int)
    {
        auto& c = *static_cast<Collector*>(context);
        ++c.calls;
        if (position != -1)
            return -59;
        c.bytes.append(reinterpret_cast<const char*>(*buffer), *count);
        *buffer = c.buffer.empty() ? nullptr : c.buffer.data();
        *count = unsigned(c.buffer.size());
        return 0;
    }
};

// A readSource over bytes in memory, `piece` bytes a call.
struct Feeder {
    std::string bytes;
    unsigned piece = 50;
    long at = 0;
    std::vector<BYTE> buffer;
    static int Source(void* context, BYTE** buffer, int position, unsigned* count, short* ended)
    {
        auto& f = *static_cast<Feeder*>(context);
        if (position != -1)
            f.at = position;
        f.buffer.assign(f.piece, 0);
        unsigned n = *count < f.piece ? *count : f.piece;
        if (f.at >= long(f.bytes.size()))
            n = 0;
        else if (n > f.bytes.size() - std::size_t(f.at))
            n = unsigned(f.bytes.size() - std::size_t(f.at));
        std::memcpy(f.buffer.data(), f.bytes.data() + f.at, n);
        f.at += n;
        *buffer = f.buffer.data();
        *count = n;
        *ended = n == 0;
        return 0;
    }
};

JpegParams Base(const Image& image, int tile, int bandW, int bandH)
{
    JpegParams p;
    JpgDefaultParams(&p);
    p.width = image.width;
    p.height = image.height;
    p.tileWidth = p.tileHeight = WORD(tile);
    p.container = 2;
    p.hSamp[0] = p.vSamp[0] = 1;
    p.quality = 50;
    p.bandWidth = WORD(bandW);
    p.bandHeight = WORD(bandH);
    return p;
}

// Encodes the image band by band as the plan walks it.
int EncodeInBands(const Image& image, JpegParams p, Collector& out)
{
    p.writeSink = Collector::Sink;
    p.context = &out;
    BandRect band;
    int r = JpgCompressStart(&p, &band);
    std::vector<const BYTE*> rows(256);
    while (r == 0 && !band.Empty()) {
        for (int y = band.top; y <= band.bottom; ++y)
            rows[std::size_t(y - band.top)] = image.GetRow(WORD(y)) + 3 * band.left;
        r = JpgCompressRows(rows.data(), &band);
    }
    JpgCompressEnd();
    return r;
}

} // namespace

// The four band shapes, from a requested band size or a byte budget, and the order of the walk:
// across a tile, down it, then to the next tile across and down.
TEST(JpegJob, BandPlanShapesAndWalk)
{
    struct Case {
        const char* name;
        int width, height, tile, bandW, bandH;
        std::uint32_t budget;
        int result, shape, bandWidth, bandHeight;
        const char* walk; // the first bands
    };
    const int k = 3 * 16; // bytes of a 16-pixel row
    const Case cases[] = {
        {"one tile, one MCU row of budget", 100, 50, 65535, 0, 0, 100 * 3 * 8, 0, 1, 104, 8,
            "(0,0,99,7)(0,8,99,15)(0,16,99,23)(0,24,99,31)(0,32,99,39)(0,40,99,47)(0,48,99,49)"},
        {"one tile, the whole image", 100, 50, 65535, 0, 0, 100 * 3 * 56, 0, 3, 104, 56, "(0,0,99,49)"},
        {"whole tile rows", 64, 32, 16, 0, 0, 64 * 3 * 16, 0, 3, 64, 16, "(0,0,63,15)(0,16,63,31)"},
        {"tiles across", 64, 32, 16, 0, 0, 2 * k * 16, 0, 2, 32, 16,
            "(0,0,31,15)(32,0,63,15)(0,16,31,31)(32,16,63,31)"},
        {"one tile wide", 64, 32, 16, 0, 0, k * 8, 0, 1, 16, 8, "(0,0,15,7)(0,8,15,15)(16,0,31,7)(16,8,31,15)"},
        {"narrower than a tile", 64, 32, 16, 0, 0, 24 * 8, 0, 0, 8, 8,
            "(0,0,7,7)(8,0,15,7)(0,8,7,15)(8,8,15,15)(16,0,23,7)"},
        {"asked: narrower than a tile", 64, 32, 16, 12, 20, 0, 0, 0, 8, 8, "(0,0,7,7)(8,0,15,7)(0,8,7,15)"},
        {"asked: one tile wide", 64, 32, 16, 20, 8, 0, 0, 1, 16, 8, "(0,0,15,7)(0,8,15,15)(16,0,31,7)"},
        {"asked: tiles across", 64, 32, 16, 40, 16, 0, 0, 2, 32, 16, "(0,0,31,15)(32,0,63,15)"},
        {"asked: full width, one MCU row", 64, 32, 16, 64, 8, 0, 0, 3, 64, 8, "(0,0,63,7)(0,8,63,15)(0,16,63,23)"},
        {"asked: full width of a tiny image", 1, 1, 65535, 1, 8, 0, 0, 3, 8, 8, "(0,0,0,0)"},
        {"budget below one MCU", 64, 32, 16, 0, 0, 100, -46, 0, 0, 0, ""},
        {"asked below one MCU", 64, 32, 16, 4, 8, 0, -46, 0, 0, 0, ""},
        {"tile off the grid", 64, 32, 12, 0, 0, 100000, -45, 0, 0, 0, ""},
        {"no size", 0, 32, 16, 0, 0, 100000, -44, 0, 0, 0, ""},
        // A band row above 65535 bytes: the plan is made again from 8 rows x 65536 bytes.
        {"too wide a band row", 30000, 8, 65535, 30000, 8, 0, 0, 0, 21840, 8, "(0,0,21839,7)(21840,0,29999,7)"},
    };
    for (const Case& c : cases) {
        JpegParams p;
        JpgDefaultParams(&p);
        p.width = WORD(c.width);
        p.height = WORD(c.height);
        p.tileWidth = p.tileHeight = WORD(c.tile);
        p.bandWidth = WORD(c.bandW);
        p.bandHeight = WORD(c.bandH);
        p.bandBytes = c.budget;
        BandPlan plan;
        ASSERT_EQ(c.result, PlanBands(p, 8, 8, 24, plan)) << c.name;
        if (c.result < 0)
            continue;
        EXPECT_EQ(c.shape, plan.shape) << c.name;
        EXPECT_EQ(c.bandWidth, plan.bandWidth) << c.name;
        EXPECT_EQ(c.bandHeight, plan.bandHeight) << c.name;
        EXPECT_EQ(c.walk, Rects(plan).substr(0, std::strlen(c.walk))) << c.name;
        EXPECT_EQ(0, (plan.bandWidth < c.width ? plan.bandWidth : (c.width + 7) / 8 * 8) / 8 % plan.mcusPerCall);
        EXPECT_LE(plan.mcusPerCall, 2047);
    }
}

// Whatever the shape of the bands, the encoder codes the same stream (the tiles' data through a
// small sink buffer), and the decoder gives the same pixels from a source of small pieces.
TEST(JpegJob, EveryBandShapeCodesTheSameFile)
{
    testkit::TempDir dir;
    Image image = ProofImage();
    Collector whole;
    whole.buffer.resize(8192);
    ASSERT_EQ(0, EncodeInBands(image, Base(image, 16, 37, 8), whole));
    std::string path = dir.Write("tiled.tif", whole.bytes);
    Image loaded(path.c_str(), 0);
    ASSERT_EQ(37, loaded.width);
    // Tiles lie on the block grid: the pixels are those of the one-tile file.
    std::string onePath = dir.File("one.tif");
    ASSERT_EQ(0, image.Write_JPEG(onePath.c_str(), nullptr, 50, 2));
    Image one(onePath.c_str(), 0);
    EXPECT_EQ(Rgb(one), Rgb(loaded));
    struct Band {
        const char* name;
        int w, h;
    };
    const Band bands[] = {{"part of a tile", 8, 8}, {"one tile wide", 16, 8}, {"tiles across", 32, 16},
        {"whole tile rows", 37, 16}, {"the whole image", 37, 32}};
    for (const Band& b : bands) {
        Collector out;
        out.buffer.resize(100);
        ASSERT_EQ(0, EncodeInBands(image, Base(image, 16, b.w, b.h), out)) << b.name;
        EXPECT_EQ(whole.bytes, out.bytes) << b.name;
        EXPECT_GT(out.calls, int(out.bytes.size() / 100)) << b.name;

        Feeder feed;
        feed.bytes = whole.bytes;
        JpegParams p;
        JpgDefaultParams(&p);
        p.container = 2;
        p.readSource = Feeder::Source;
        p.context = &feed;
        p.bandWidth = WORD(b.w);
        p.bandHeight = WORD(b.h);
        BandRect band;
        ASSERT_EQ(0, JpgDecompressStart(&p, &band)) << b.name;
        EXPECT_EQ(37, p.width);
        EXPECT_EQ(6, p.tileCount);
        Image got(24, 37, 21, IMG_BGR);
        std::vector<BYTE*> rows(64);
        int r = 0;
        while (r == 0 && !band.Empty()) {
            for (int y = band.top; y <= band.bottom; ++y)
                rows[std::size_t(y - band.top)] = got.GetRow(WORD(y)) + 3 * band.left;
            BandRect done;
            r = JpgDecompressRows(rows.data(), &done);
            EXPECT_EQ(band.left, done.left);
            EXPECT_EQ(band.top, done.top);
            if (JobState() != kDecompressing)
                break;
            // The next band: as the plan walks, so the rows are ready for it.
            BandPlan plan;
            JpegParams q = p;
            q.width = 37;
            q.height = 21;
            ASSERT_EQ(0, PlanBands(q, 8, 8, 24, plan));
            band = BandRect();
            BandRect at = CurrentBand(plan);
            while (!at.Empty() && !(at.left == done.left && at.top == done.top)) {
                NextBand(plan);
                at = CurrentBand(plan);
            }
            NextBand(plan);
            band = CurrentBand(plan);
        }
        EXPECT_EQ(0, r) << b.name;
        EXPECT_EQ(Rgb(loaded), Rgb(got)) << b.name;
        BandRect none;
        EXPECT_EQ(0, JpgDecompressRows(rows.data(), &none));
        EXPECT_TRUE(none.Empty());
    }
    // A sink or a source that gives no buffer stops the job.
    Collector dry;
    EXPECT_EQ(-34, EncodeInBands(image, Base(image, 16, 37, 8), dry));
    EXPECT_EQ(kIdle, JobState());
    // Rows while no job runs.
    BandRect next;
    EXPECT_EQ(-30, JpgCompressRows(nullptr, &next));
    JpgRelease();
}

// Tables installed by one job serve the next with equal tables; a job with other tables frees the
// ones it does not use; JpgRelease and the adapter's ends empty the cache.
TEST(JpegJob, InstalledTablesOutliveTheJob)
{
    testkit::TempDir dir;
    Image image = ProofImage();
    struct Drop final : ByteSink {
        std::string bytes;
        void Bytes(const void* d, std::size_t n) override { bytes.append(static_cast<const char*>(d), n); }
    };
    JpgRelease();
    for (int kind : {kQuantKind, kDcKind, kAcKind})
        EXPECT_EQ(0, CachedTables(kind));
    long built = FormsBuilt();
    Drop a, b, c;
    ASSERT_EQ(0, Encode(image, 50, 1, a));
    EXPECT_EQ(6, FormsBuilt() - built); // two tables of each kind
    EXPECT_EQ(2, CachedTables(kQuantKind));
    built = FormsBuilt();
    ASSERT_EQ(0, Encode(image, 50, 3, b));
    EXPECT_EQ(0, FormsBuilt() - built);
    ASSERT_EQ(0, Encode(image, 30, 1, c));
    EXPECT_EQ(2, FormsBuilt() - built); // the quantization tables only
    EXPECT_EQ(2, CachedTables(kQuantKind));

    // The decoder's forms of the same tables are built once, then reused.
    std::string path = dir.Write("a.jpg", c.bytes);
    built = FormsBuilt();
    for (int run = 0; run < 2; ++run) {
        Image got(24, 37, 21, IMG_BGR);
        std::FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(nullptr, file);
        EXPECT_EQ(0, Decode(file, false, got));
        std::fclose(file);
    }
    EXPECT_EQ(6, FormsBuilt() - built);
    JpgRelease();
    for (int kind : {kQuantKind, kDcKind, kAcKind})
        EXPECT_EQ(0, CachedTables(kind));
    // Loading and writing through the adapter leave nothing installed.
    Image loaded(path.c_str(), 0);
    EXPECT_EQ(37, loaded.width);
    EXPECT_EQ(0, CachedTables(kAcKind));
    ASSERT_EQ(0, image.Write_JPEG(dir.File("b.jpg").c_str(), nullptr, 50, 1));
    EXPECT_EQ(0, CachedTables(kDcKind));
}

// The banded adapter: each refusal of the begin with its code, bands and end, and the decoder's
// codes, its row sink and the installed file functions it reads through.
TEST(JpegJob, AdapterCodes)
{
    testkit::TempDir dir;
    Image image = ProofImage();
    struct Sink final : tStreamAble {
        std::string bytes;
        int Write(const void* d, int n) override
        {
            bytes.append(static_cast<const char*>(d), std::size_t(n));
            return n;
        }
        int Put(int b) override
        {
            bytes += char(b);
            return b;
        }
        tStreamAble& operator<<(const char*) override { return *this; }
        tStreamAble& operator<<(long) override { return *this; }
        tStreamAble& operator<<(short) override { return *this; }
        tStreamAble& operator<<(char) override { return *this; }
    } stream;
    BYTE output[8192];
    struct Case {
        const char* name;
        void (*change)(ImageDesc&, std::uint32_t& bandBytes, int& type, int& quality, bool& noOutput);
        int result;
    };
    const Case cases[] = {
        {"as Write_JPEG begins", [](ImageDesc&, std::uint32_t&, int&, int&, bool&) {}, 1},
        {"type 7", [](ImageDesc&, std::uint32_t&, int& t, int&, bool&) { t = 7; }, -9},
        {"quality 1", [](ImageDesc&, std::uint32_t&, int&, int& q, bool&) { q = 1; }, -21},
        {"4 bits", [](ImageDesc& d, std::uint32_t&, int&, int&, bool&) { d.bits = 4; }, -27},
        {"packing 2", [](ImageDesc& d, std::uint32_t&, int&, int&, bool&) { d.packing = 2; }, -13},
        {"12 rows a band", [](ImageDesc& d, std::uint32_t& b, int&, int&, bool&) { b = 12u * d.stride; }, -11},
        {"no output buffer", [](ImageDesc&, std::uint32_t&, int&, int&, bool& n) { n = true; }, -1},
        {"width 0", [](ImageDesc& d, std::uint32_t&, int&, int&, bool&) { d.width = 0; }, -42},
        {"16 bits",
            [](ImageDesc& d, std::uint32_t& b, int&, int&, bool&) {
                d.bits = 16;
                b = 8u * 76;
            },
            -9},
    };
    for (const Case& c : cases) {
        ImageDesc desc;
        desc.Set(37, 21, 24);
        std::uint32_t bandBytes = 8u * desc.stride;
        int type = 1, quality = 50;
        bool noOutput = false;
        c.change(desc, bandBytes, type, quality, noOutput);
        EXPECT_EQ(c.result,
            JpegEncodeBegin(
                &desc, StreamByteSink, bandBytes, 8192, noOutput ? nullptr : output, type, quality, &stream))
            << c.name;
        EXPECT_EQ(c.result == 1 ? kCompressing : kIdle, JobState()) << c.name;
        EXPECT_EQ(c.result == 1 ? -57 : 1, JpegEncodeEnd()) << c.name; // no rows were handed over
        EXPECT_EQ(kIdle, JobState());
    }
    // The bands of Write_JPEG by hand give its file; a band after the last gets -30.
    ImageDesc desc;
    desc.Set(37, 21, 24);
    stream.bytes.clear();
    ASSERT_EQ(1, JpegEncodeBegin(&desc, StreamByteSink, 8u * desc.stride, 8192, output, 1, 50, &stream));
    EXPECT_EQ(-1, JpegEncodeBand(nullptr));
    for (WORD y = 0; y < 21; y += 8)
        EXPECT_EQ(1, JpegEncodeBand(image.GetRow(y)));
    EXPECT_EQ(-30, JpegEncodeBand(image.GetRow(0)));
    EXPECT_EQ(1, JpegEncodeEnd());
    std::string path = dir.File("p.jpg");
    ASSERT_EQ(0, image.Write_JPEG(path.c_str(), nullptr, 50, 1));
    EXPECT_EQ(testkit::ReadFile(path), stream.bytes);

    // The decoder reads through the installed functions and hands one MCU row a call to the sink;
    // a sink that stops counts as success.
    static int reads, seeks, rowsSeen, calls;
    reads = seeks = rowsSeen = calls = 0;
    JpegSetIO(
        nullptr,
        [](int h, void* b, unsigned n) {
            ++reads;
            return RuntimeFileFunctions().read(h, b, n);
        },
        nullptr,
        [](int h, long o, int w) {
            ++seeks;
            return RuntimeFileFunctions().seek(h, o, w);
        },
        nullptr);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(nullptr, file);
    const int handle = HandleOf(file);
    JpegInfo info;
    EXPECT_EQ(1, JpegProbe(handle, &info));
    EXPECT_EQ(10, info.format);
    EXPECT_GT(seeks, 0);
    ImageDesc out;
    out.Set(37, 21, 24);
    auto counting = [](ImageDesc* d, const BYTE*, int count, Image*) {
        ++calls;
        rowsSeen += count;
        EXPECT_EQ(112, d->stride);
        return calls == 2 ? 0 : 1;
    };
    reads = 0;
    EXPECT_EQ(1, JpegDecodeImage(handle, &out, counting, 24, nullptr, 4));
    EXPECT_GT(reads, 0);
    EXPECT_EQ(2, calls);
    EXPECT_EQ(16, rowsSeen);
    EXPECT_EQ(kIdle, JobState());
    EXPECT_EQ(-27, JpegDecodeImage(handle, &out, counting, 16, nullptr, 4));
    EXPECT_EQ(-13, JpegDecodeImage(handle, &out, counting, 24, nullptr, -1));
    out.packing = 2;
    EXPECT_EQ(-13, JpegDecodeImage(handle, &out, counting, 24, nullptr, 4));
    std::fclose(file);
    const FileFunctions& runtime = RuntimeFileFunctions();
    JpegSetIO(runtime.open, runtime.read, runtime.write, runtime.seek, runtime.close);
}

// A grey TIFF names three samples as the colour one does, with 21 entries, BitsPerSample at 266,
// the resolutions at 272 and the one component's tables standing for all three; this library's
// reader declines it.
TEST(JpegJob, GreyTiffLayout)
{
    testkit::TempDir dir;
    const Image image = ProofImage();
    struct Collect final : ByteSink {
        std::string bytes;
        void Bytes(const void* d, std::size_t n) override { bytes.append(static_cast<const char*>(d), n); }
    } out;
    EncodeOptions grey;
    grey.tiff = true;
    grey.grey = true;
    ASSERT_EQ(0, Encode(image, 50, grey, out));
    const std::string& t = out.bytes;
    auto u16 = [&](std::size_t at) { return unsigned(BYTE(t[at]) | BYTE(t[at + 1]) << 8); };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    ASSERT_GT(t.size(), 1200u);
    EXPECT_EQ(21u, u16(8));
    std::vector<unsigned> tags;
    for (unsigned e = 0; e < 21; ++e)
        tags.push_back(u16(10 + 12 * e));
    EXPECT_EQ((std::vector<unsigned> {254, 256, 257, 258, 259, 262, 277, 282, 283, 284, 296, 322, 323, 324, 325, 512,
                  515, 519, 520, 521, 274}),
        tags);
    EXPECT_EQ(266u, u32(10 + 12 * 3 + 8)); // BitsPerSample
    EXPECT_EQ(0u, u16(10 + 12 * 5 + 8)); // photometric: grey
    EXPECT_EQ(3u, u16(10 + 12 * 6 + 8)); // three samples
    EXPECT_EQ(272u, u32(10 + 12 * 7 + 8)); // XResolution
    EXPECT_EQ(8u, u16(266));
    EXPECT_EQ(8u, u16(270));
    const unsigned q = u32(10 + 12 * 17 + 8), d = u32(10 + 12 * 18 + 8), a = u32(10 + 12 * 19 + 8);
    EXPECT_EQ(288u, q);
    EXPECT_EQ(288u + 68 * 3, d);
    EXPECT_EQ(d + 12 + 3 * 28, a);
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(t.substr(q + 12, 64), t.substr(u32(q + 4 * i), 64));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(kLumaDc), 28), t.substr(u32(d + 4 * i), 28));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(kLumaAc), 178), t.substr(u32(a + 4 * i), 178));
    }
    // The data is the grey JFIF file's.
    Collect jfif;
    grey.tiff = false;
    ASSERT_EQ(0, Encode(image, 50, grey, jfif));
    const unsigned offset = u32(u32(10 + 12 * 13 + 8)), count = u32(u32(10 + 12 * 14 + 8));
    EXPECT_EQ(t.size(), std::size_t(offset + count));
    EXPECT_EQ(jfif.bytes.substr(jfif.bytes.size() - 2 - count, count), t.substr(offset));
    std::string path = dir.Write("grey.tif", t);
    Image back(path.c_str(), 0);
    EXPECT_EQ(0, back.width);
    Image target(24, 37, 21, IMG_BGR);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(-38, Decode(file, true, target));
    std::fclose(file);
}
