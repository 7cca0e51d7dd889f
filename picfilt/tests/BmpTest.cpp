// BMP: reading the variants Windows and OS/2 write, refusing the rest, and writing files that other
// readers take pixel for pixel.
#include <gtest/gtest.h>

#include <cstring>

#include "Fixtures.h"
#include "testkit/Judge.h"

using namespace fixtures;

namespace {

// Tests loading by building BMP files byte by byte, and saving by handing the written files to
// independent readers. A BmpSpec describes one file, MakeBmp turns it into bytes, and LoadResult
// stores them in a temporary folder and returns the result of Image::Load. Most tests walk a table
// of cases whose name or size is printed on failure. The ImageMagick and netpbm comparisons need
// those tools to be installed.
struct BmpSpec {
    int width = 2, height = 2, bits = 24, compression = 0, clrUsed = 0;
    std::string table; // colour table bytes as they stand in the file
    std::string data;
    int offset = -1; // -1: directly after the table
    int headerSize = 40;
};

// Joins the 14-byte file header, info header, colour table and pixels. Header size 12 selects the
// OS/2 form, which has 16-bit sizes and no compression or colour count. Other sizes write the
// 40-byte fields and pad with zeros, or cut, to headerSize. With the defaults the pixels start at
// 14 + 40 = 54.
std::string MakeBmp(const BmpSpec& s)
{
    std::string info;
    Le32(info, unsigned(s.headerSize));
    if (s.headerSize == 12) {
        Le16(info, unsigned(s.width));
        Le16(info, unsigned(s.height));
        Le16(info, 1);
        Le16(info, unsigned(s.bits));
    } else {
        Le32(info, unsigned(s.width));
        Le32(info, unsigned(s.height));
        Le16(info, 1);
        Le16(info, unsigned(s.bits));
        Le32(info, unsigned(s.compression));
        Le32(info, 0);
        Le32(info, 0);
        Le32(info, 0);
        Le32(info, unsigned(s.clrUsed));
        Le32(info, 0);
        info.resize(std::size_t(s.headerSize), '\0');
    }
    std::string file = "BM";
    unsigned offset = s.offset >= 0 ? unsigned(s.offset) : unsigned(14 + info.size() + s.table.size());
    Le32(file, unsigned(14 + info.size() + s.table.size() + s.data.size()));
    Le32(file, 0);
    Le32(file, offset);
    return file + info + s.table + s.data;
}

// Entry i is B = 10i, G = 10i + 1, R = 10i + 2 and a zero byte. The values wrap at 256, so entry
// 255 has R = 248.
std::string Quads(int n)
{
    std::string t;
    for (int i = 0; i < n; ++i)
        t += {char(10 * i), char(10 * i + 1), char(10 * i + 2), 0};
    return t;
}

int LoadResult(const testkit::TempDir& dir, const std::string& bytes, Image& image, WORD flags = 0)
{
    std::string path = dir.Write("case.bmp", bytes);
    return image.Load(path.c_str(), flags);
}

} // namespace

// Rows bottom row first, B, G, R on disk; in memory as the load flags ask, and the flags say which.
TEST(Bmp, TwentyFourBitPixelsFollowTheFlags)
{
    testkit::TempDir dir;
    BmpSpec s;
    // Bottom row: (1,2,3) (4,5,6); top row: (7,8,9) (10,11,12), each pixel B, G, R in the file.
    s.data = Bytes({3, 2, 1, 6, 5, 4, 0, 0, 9, 8, 7, 12, 11, 10, 0, 0});
    const std::string file = MakeBmp(s);
    const std::string rgb = Bytes({7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6});
    struct Case {
        WORD load, flags;
        const char* firstStoredRow; // the first row in memory, as stored
    };
    // Asking for IMG_BOTTOMUP alone also yields IMG_BGR, the layout of the file itself. Palette
    // and grey flags have no meaning for 24-bit pixels and must not survive the load.
    const Case cases[] = {
        {0, 0, "\x07\x08\x09\x0A\x0B\x0C"},
        {IMG_BOTTOMUP, IMG_BOTTOMUP | IMG_BGR, "\x03\x02\x01\x06\x05\x04"},
        {IMG_BGR, IMG_BGR, "\x09\x08\x07\x0C\x0B\x0A"},
        {WORD(IMG_PALETTE | IMG_GREY), 0, "\x07\x08\x09\x0A\x0B\x0C"},
    };
    for (const Case& c : cases) {
        Image image;
        ASSERT_EQ(0, LoadResult(dir, file, image, c.load));
        EXPECT_EQ(24, image.bits);
        EXPECT_EQ(c.flags, image.flags);
        EXPECT_EQ(rgb, Rgb(image));
        EXPECT_EQ(std::string(c.firstStoredRow, 6), std::string(reinterpret_cast<char*>(image.pixels), 6));
    }
    Image ycc;
    // When both are requested, Y, Cb, Cr wins and IMG_BGR is dropped. The expected bytes come from
    // the library's own conversion of the top left pixel, 7, 8, 9.
    ASSERT_EQ(0, LoadResult(dir, file, ycc, IMG_YCBCR | IMG_BGR));
    EXPECT_EQ(IMG_YCBCR, ycc.flags);
    BYTE expected[3];
    ycc.RgbToYCbCr(reinterpret_cast<const BYTE*>("\x07\x08\x09"), expected, 1);
    EXPECT_EQ(0, std::memcmp(expected, ycc.GetRow(0), 3));
}

TEST(Bmp, PaletteDepthsExpandToIndices)
{
    testkit::TempDir dir;
    struct Case {
        const char* name;
        BmpSpec spec;
        std::string indices; // top row first
        int colours;
    };
    BmpSpec one;
    one.width = 8;
    one.height = 1;
    one.bits = 1;
    one.table = Quads(2);
    // The leftmost pixel is the highest bit: 0xA5 is 1010 0101. Three bytes pad the row to a
    // multiple of four.
    one.data = Bytes({0xA5, 0, 0, 0});
    BmpSpec four = one;
    four.bits = 4;
    four.width = 3;
    four.table = Quads(16);
    four.clrUsed = 20; // more than 16: still 16 entries
    // The high nibble comes first, so these bytes hold 1, 15, 7 and an unused nibble.
    four.data = Bytes({0x1F, 0x70, 0, 0});
    BmpSpec fourZero = four;
    fourZero.clrUsed = 0;
    BmpSpec eight = one;
    eight.bits = 8;
    eight.width = 3;
    eight.height = 2;
    eight.clrUsed = 3;
    eight.table = Quads(3);
    // Two rows of three indices and a padding byte, bottom row first, so the image reads 2, 1, 0
    // above 0, 1, 2.
    eight.data = Bytes({0, 1, 2, 0, 2, 1, 0, 0});
    BmpSpec topDown = eight;
    // A negative height means that the top row is stored first, so the same data gives the rows
    // the other way round.
    topDown.height = -2;
    BmpSpec os2 = eight;
    // This form has three-byte table entries and no colour count, so all 256 entries must be
    // present even though clrUsed is 3.
    os2.headerSize = 12;
    os2.table.clear();
    for (int i = 0; i < 256; ++i)
        os2.table += {char(10 * i), char(10 * i + 1), char(10 * i + 2)};
    BmpSpec gap = eight;
    // The pixels start at 14 + 40 + 12 + 6 = 72. A reader that ignored the offset would take the
    // filler for indices.
    gap.offset = int(14 + 40 + eight.table.size() + 6);
    gap.data = "gap..." + eight.data;
    const Case cases[] = {
        {"1-bit", one, Bytes({1, 0, 1, 0, 0, 1, 0, 1}), 2},
        {"4-bit", four, Bytes({1, 15, 7}), 16},
        {"4-bit, 0 used", fourZero, Bytes({1, 15, 7}), 16},
        {"8-bit", eight, Bytes({2, 1, 0, 0, 1, 2}), 3},
        {"top-down", topDown, Bytes({0, 1, 2, 2, 1, 0}), 3},
        {"OS/2", os2, Bytes({2, 1, 0, 0, 1, 2}), 256},
        {"gap before the pixels", gap, Bytes({2, 1, 0, 0, 1, 2}), 3},
    };
    for (const Case& c : cases) {
        Image image;
        ASSERT_EQ(0, LoadResult(dir, MakeBmp(c.spec), image)) << c.name;
        EXPECT_EQ(8, image.bits) << c.name;
        EXPECT_EQ(IMG_PALETTE, image.flags) << c.name;
        std::string indices;
        for (WORD y = 0; y < image.height; ++y)
            indices.append(reinterpret_cast<char*>(image.GetRow(y)), image.width);
        EXPECT_EQ(c.indices, indices) << c.name;
        // The table's entry i is stored R, G, B: file bytes B = 10i, G = 10i + 1, R = 10i + 2.
        EXPECT_EQ(12, image.palette[1][0]) << c.name;
        EXPECT_EQ(10, image.palette[1][2]) << c.name;
        // The last entry shows that the whole table was read: 16 colours give 2 + 150 = 152, and
        // 256 give 2552, which wraps to 248.
        EXPECT_EQ(BYTE(2 + 10 * (c.colours - 1)), image.palette[c.colours - 1][0]) << c.name;
    }
}

TEST(Bmp, RunLengthStreams)
{
    testkit::TempDir dir;
    struct Case {
        const char* name;
        int bits, compression, width, height;
        std::string data;
        std::string indices; // top row first
        int result;
    };
    // A count and a value make a run; a leading 0 is an escape, followed by 0 for end of line, 1
    // for end of bitmap, 2 for a move, or a count of literal pixels padded to an even number of
    // bytes. In the second case 1, 2, 3 fill the bottom row, then the move skips one pixel of the
    // top row before a single 9. Pixels not written stay 0.
    const Case cases[] = {
        {"RLE8", 8, 1, 4, 2, Bytes({3, 0x41, 0, 0, 0, 1}), Bytes({0, 0, 0, 0, 0x41, 0x41, 0x41, 0}), 0},
        {"RLE8 absolute and delta", 8, 1, 4, 2, Bytes({0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 1, 0, 1, 9, 0, 1}),
            Bytes({0, 9, 0, 0, 1, 2, 3, 0}), 0},
        {"RLE4", 4, 2, 5, 1, Bytes({5, 0x12, 0, 1}), Bytes({1, 2, 1, 2, 1}), 0},
        {"RLE4 absolute", 4, 2, 5, 1, Bytes({0, 3, 0x34, 0x50, 0, 1}), Bytes({3, 4, 5, 0, 0}), 0},
        {"runs past the edge are dropped", 8, 1, 2, 1, Bytes({200, 7, 0, 1}), Bytes({7, 7}), 0},
        {"ends early", 8, 1, 4, 2, Bytes({3, 0x41, 0}), "", -12},
        {"RLE8 at 4 bits", 4, 1, 4, 2, Bytes({0, 1}), "", -10},
        {"RLE4 at 8 bits", 8, 2, 4, 2, Bytes({0, 1}), "", -10},
    };
    for (const Case& c : cases) {
        BmpSpec s;
        s.bits = c.bits;
        s.compression = c.compression;
        s.width = c.width;
        s.height = c.height;
        // clrUsed stays 0 here, which calls for the full table of the depth.
        s.table = Quads(c.bits == 4 ? 16 : 256);
        s.data = c.data;
        Image image;
        ASSERT_EQ(c.result, LoadResult(dir, MakeBmp(s), image)) << c.name;
        if (c.result != 0) {
            EXPECT_EQ(0, image.width) << c.name;
            continue;
        }
        std::string indices;
        for (WORD y = 0; y < image.height; ++y)
            indices.append(reinterpret_cast<char*>(image.GetRow(y)), image.width);
        EXPECT_EQ(c.indices, indices) << c.name;
    }
}

TEST(Bmp, RefusedAndBrokenFiles)
{
    testkit::TempDir dir;
    BmpSpec base;
    // Two rows of two pixels, each 6 bytes and 2 of padding, so the unchanged file is complete and
    // each case fails for its own reason.
    base.data = std::string(16, '\x11');
    struct Case {
        const char* name;
        std::string bytes;
        int result;
    };
    // Works on a copy, so a change made for one case does not reach the next.
    auto with = [&](auto change) {
        BmpSpec s = base;
        change(s);
        return MakeBmp(s);
    };
    const std::string good = MakeBmp(base);
    const Case cases[] = {
        {"300 colours", with([](BmpSpec& s) {
             s.bits = 8;
             s.clrUsed = 300;
         }),
            -10},
        {"compression 3", with([](BmpSpec& s) { s.compression = 3; }), -10},
        {"16 bits", with([](BmpSpec& s) { s.bits = 16; }), -10},
        {"V5 header", with([](BmpSpec& s) { s.headerSize = 124; }), -10},
        {"header of 50", with([](BmpSpec& s) { s.headerSize = 50; }), -10},
        {"1-bit OS/2", with([](BmpSpec& s) {
             s.headerSize = 12;
             s.bits = 1;
         }),
            -10},
        {"width beyond 16 bits", with([](BmpSpec& s) { s.width = 70000; }), -10},
        {"height beyond 16 bits", with([](BmpSpec& s) { s.height = -70000; }), -10},
        {"stride beyond 16 bits", with([](BmpSpec& s) {
             // The width itself fits in 16 bits, but a row of 90000 bytes does not.
             s.width = 30000;
             s.height = 1;
         }),
            -5},
        {"short colour table", with([](BmpSpec& s) {
             s.bits = 8;
             s.data.clear();
             // With clrUsed at 0 the reader expects 256 entries, 1024 bytes, and finds 12.
             s.table = Quads(3);
         }),
            -12},
        {"24-bit row short", good.substr(0, good.size() - 5), -1},
        {"8-bit row short", with([](BmpSpec& s) {
             s.bits = 8;
             s.clrUsed = 1;
             s.table = Quads(1);
             // Two 8-bit rows of two pixels take 8 bytes with their padding; only 2 are there.
             s.data = "ab";
         }),
            -1},
        {"file header short", good.substr(0, 10), -3},
        {"info header short", good.substr(0, 30), -12},
        {"not BM", "BX" + good.substr(2), -10},
    };
    for (const Case& c : cases) {
        Image image;
        EXPECT_EQ(c.result, LoadResult(dir, c.bytes, image)) << c.name;
        EXPECT_EQ(0, image.width) << c.name;
    }
}

// ImageMagick's own BMP variants read pixel for pixel as ImageMagick sees them.
TEST(Bmp, ReadsWhatImageMagickWrites)
{
    testkit::TempDir dir;
    struct Case {
        const char* name;
        // Arguments for the convert call, ending in the format prefix that the path is appended
        // to; rose: is an image built into ImageMagick.
        std::string make;
    };
    const Case cases[] = {
        {"24", "rose: bmp3:"},
        {"8 rle", "rose: -colors 200 -compress RLE bmp3:"},
        {"8", "rose: -colors 200 -compress None bmp3:"},
        {"4", "rose: -colors 12 -type Palette -compress None bmp3:"},
        {"1", "rose: -monochrome bmp3:"},
        {"os2", "rose: bmp2:"},
        {"os2 8", "rose: -colors 100 bmp2:"},
    };
    for (const Case& c : cases) {
        std::string path = dir.File("im.bmp");
        ASSERT_TRUE(Convert(c.make + Host(path))) << c.name;
        Image image(path.c_str(), 0);
        ASSERT_NE(0, image.width) << c.name;
        EXPECT_EQ(MagickRgb(dir, path), Rgb(image)) << c.name;
    }
}

// The writer's files: sizes as planned, pixels as any reader sees them, whatever depth, row order
// or byte order the image holds; a client stream gets the same bytes.
TEST(Bmp, WrittenFilesReadBackExactly)
{
    testkit::TempDir dir;
    struct MemoryStream : tStreamAble {
        std::string bytes;
        int Write(const void* d, int n) override
        {
            bytes.append(static_cast<const char*>(d), std::size_t(n));
            return n;
        }
        int Put(int b) override
        {
            bytes += char(b);
            return 1;
        }
        // The formatted operators discard their text, so a writer that used them would fail the
        // byte comparison with the file.
        tStreamAble& operator<<(const char*) override { return *this; }
        tStreamAble& operator<<(long) override { return *this; }
        tStreamAble& operator<<(short) override { return *this; }
        tStreamAble& operator<<(char) override { return *this; }
        int IsOpen() override { return 0; } // not consulted
    };
    struct Case {
        WORD bits, width, flags;
        std::size_t size;
    };
    // The sizes are headers, colour table and two padded rows. For 1 bit, 54 + 2 x 4 makes 62, and
    // 9 pixels need 2 bytes, padded to 4. For 24 bits, 5 pixels need 15 bytes, padded to 16.
    const Case cases[] = {
        {8, 3, IMG_PALETTE, 54 + 1024 + 8},
        {1, 9, IMG_PALETTE, 62 + 2 * 4},
        {4, 7, IMG_PALETTE | IMG_BOTTOMUP, 54 + 64 + 2 * 4},
        {24, 1, 0, 54 + 2 * 4},
        {24, 5, IMG_BGR | IMG_BOTTOMUP, 54 + 2 * 16},
        {24, 3, IMG_BGR, 54 + 2 * 12},
    };
    for (const Case& c : cases) {
        Image image(c.bits, c.width, 2, c.flags);
        if (c.bits == 24) {
            Fill24(image, [](int x, int y, int& r, int& g, int& b) {
                r = 40 * x + 1;
                g = 100 * y + 2;
                b = 7 * x * y + 3;
            });
        } else {
            // 37 is odd, so i x 37 differs modulo 256 for each of the 256 entries, and a wrong
            // index shows up as a wrong colour.
            for (int i = 0; i < 1 << c.bits; ++i)
                for (int k = 0; k < 3; ++k)
                    image.palette[i][k] = BYTE(i * 37 + k * 80);
            for (WORD y = 0; y < 2; ++y)
                for (WORD x = 0; x < c.width; ++x) {
                    // The shift by 3 makes the two rows differ at each depth; at 1 bit the second
                    // row is the inverse of the first.
                    int v = (x + 3 * y) % (1 << c.bits);
                    BYTE* row = image.GetRow(y);
                    // The packed depths are combined with OR, which relies on a new image starting
                    // with zero pixels. The leftmost pixel goes into the highest bits.
                    if (c.bits == 8)
                        row[x] = BYTE(v);
                    else if (c.bits == 4)
                        row[x / 2] |= BYTE(x & 1 ? v : v << 4);
                    else
                        row[x / 8] |= BYTE(v << (7 - x % 8));
                }
        }
        std::string path = dir.File("w.bmp");
        ASSERT_EQ(0, image.Write_BMP(path.c_str(), nullptr));
        std::string file = testkit::ReadFile(path);
        EXPECT_EQ(c.size, file.size()) << c.bits << "x" << c.width;
        EXPECT_EQ(Rgb(image), MagickRgb(dir, path)) << c.bits << "x" << c.width;
        std::string ppm = dir.File("w.ppm");
        // A second, unrelated reader guards against a file that ImageMagick alone would tolerate.
        ASSERT_EQ(0, testkit::RunJudge("bmptopnm " + Host(path) + " > " + Host(ppm) + " 2>/dev/null").exitCode);
        EXPECT_EQ(Rgb(image), MagickRgb(dir, ppm)) << "netpbm, " << c.bits << "x" << c.width;
        MemoryStream stream;
        ASSERT_EQ(0, image.Write_BMP(nullptr, &stream));
        EXPECT_EQ(file, stream.bytes);
        Image back(path.c_str(), 0);
        EXPECT_EQ(Rgb(image), Rgb(back));
    }
}

TEST(Bmp, WriterFailures)
{
    testkit::TempDir dir;
    Image image(8, 4, 4, IMG_PALETTE), empty;
    EXPECT_EQ(-8, image.Write_BMP(dir.File("missing/folder/a.bmp").c_str(), nullptr));
    EXPECT_EQ(-1, empty.Write_BMP(dir.File("empty.bmp").c_str(), nullptr));
    // An image without pixels must be refused before the file is created, so that no empty file is
    // left behind.
    EXPECT_FALSE(testkit::FileExists(dir.File("empty.bmp")));
}
