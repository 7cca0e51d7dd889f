// GIF: LZW both ways, the reader's options and variants, and the writer's exact bytes.
#include <gtest/gtest.h>

#include <cstring>

#include "Fixtures.h"
#include "Lzw.h"
#include "testkit/Judge.h"

using namespace fixtures;

namespace {

// Callback for the LZW encoder; context is the std::string to append to. The blocks arrive with
// their length bytes, which MakeGif strips again.
void Collect(void* context, const BYTE* block, int length)
{
    static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(block), std::size_t(length));
}

// Describes one GIF for MakeGif. Nothing is checked: pixels should hold width x height indices,
// each below 2^depth, and subBlock must be 1 to 255 because its length is stored in one byte.
struct GifSpec {
    int width = 4, height = 2, depth = 2; // colour table of 2^depth entries
    bool local = false, interlaced = false;
    std::string extensions;
    std::string pixels; // in file order
    int subBlock = 255; // longest data sub-block
    int minimum = 0; // 0: max(depth, 2)
};

std::string MakeGif(const GifSpec& s)
{
    int entries = 1 << s.depth;
    std::string table;
    // Entry i is (50i, 255 - 50i, 20i), wrapping modulo 256 from entry 6 on. Entry 5 has its blue
    // forced to 0, giving the (250, 5, 0) that the grey test works out.
    for (int i = 0; i < entries; ++i)
        table += {char(i * 50), char(255 - i * 50), char(i == 5 ? 0 : i * 20)};
    std::string gif = "GIF89a";
    Le16(gif, unsigned(s.width));
    Le16(gif, unsigned(s.height));
    // Bit 7 announces a global table and the low three bits hold its depth minus 1: four colours
    // give 0x81. The two bytes after it are background index and aspect ratio.
    gif += char(s.local ? 0 : 0x80 | (s.depth - 1));
    gif += std::string(2, '\0');
    if (!s.local)
        gif += table;
    gif += s.extensions;
    // The comma opens the image descriptor; the 32-bit zero that follows is the left and top
    // offset, 16 bits each.
    gif += ',';
    Le32(gif, 0);
    Le16(gif, unsigned(s.width));
    Le16(gif, unsigned(s.height));
    gif += char((s.local ? 0x80 | (s.depth - 1) : 0) | (s.interlaced ? 0x40 : 0));
    if (s.local)
        gif += table;
    // GIF wants a minimum code size of at least 2, even for a two-colour table.
    int minimum = s.minimum ? s.minimum : (s.depth < 2 ? 2 : s.depth);
    gif += char(minimum);
    std::string blocks;
    picfilt::LzwEncoder encoder(&Collect, &blocks);
    // Codes start one bit wider than the pixels to make room for the clear and end codes: with
    // minimum 2 these are 4 and 5, in 3-bit codes.
    encoder.Start(minimum + 1);
    encoder.PutPixels(reinterpret_cast<const BYTE*>(s.pixels.data()), int(s.pixels.size()));
    encoder.Finish();
    // Re-chunk the data into sub-blocks of at most subBlock bytes.
    std::string data;
    // Each block is a length byte and that many data bytes. Only the data is kept, so it can be
    // cut again at any size.
    for (std::size_t i = 0; i < blocks.size();) {
        int n = BYTE(blocks[i]);
        data += blocks.substr(i + 1, std::size_t(n));
        i += std::size_t(n) + 1;
    }
    for (std::size_t i = 0; i < data.size(); i += std::size_t(s.subBlock)) {
        std::string piece = data.substr(i, std::size_t(s.subBlock));
        gif += char(piece.size());
        gif += piece;
    }
    // An empty sub-block ends the image data, and the semicolon ends the file.
    gif += '\0';
    gif += ';';
    return gif;
}

// Palette indices, top row first, for 8-bit and 1-bit images only; other depths would be read as
// 1-bit. Comparing indices catches a reordered palette that still shows the right colours.
std::string Indices(const Image& image)
{
    std::string out;
    for (WORD y = 0; y < image.height; ++y)
        for (WORD x = 0; x < image.width; ++x) {
            const BYTE* row = image.GetRow(y);
            out += char(image.bits == 8 ? row[x] : (row[x / 8] >> (7 - x % 8)) & 1);
        }
    return out;
}

} // namespace

TEST(Gif, WriterBytesOfOnePixel)
{
    Image image(8, 1, 1, IMG_PALETTE);
    image.GetRow(0)[0] = 7;
    for (int i = 0; i < 256; ++i)
        image.palette[i][0] = BYTE(i);
    testkit::TempDir dir;
    std::string path = dir.File("one.gif");
    ASSERT_EQ(0, image.Write_GIF(path.c_str(), nullptr));
    std::string file = testkit::ReadFile(path);
    std::string palette;
    for (int i = 0; i < 256; ++i)
        palette += {char(i), 0, 0};
    // In the screen descriptor 0xF7 stands for a global table of 256 entries. The pixel data is
    // three 9-bit codes packed from the low bit up: clear (256), 7 and end (257). 256 + (7 << 9) +
    // (257 << 18) is 0x04040F00, stored as 00 0F 04 04.
    EXPECT_EQ("GIF87a" + Bytes({1, 0, 1, 0, 0xF7, 0, 0}) + palette
            + Bytes({0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 8, 4, 0, 0x0F, 4, 4, 0, 0x3B}),
        file);
}

// Every depth the writer takes reads back the same in ImageMagick, netpbm and our reader; noise
// large enough to fill the code table forces clear codes.
TEST(Gif, WrittenFilesReadBackExactly)
{
    testkit::TempDir dir;
    unsigned seed = 12345;
    // A fixed seed makes each run use the same noise. The result comes from bits 16 to 23, as the
    // low bits of such a generator repeat after short cycles.
    auto noise = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return BYTE(seed >> 16);
    };
    struct Case {
        WORD bits, width, height, flags;
    };
    for (Case c : {Case {8, 301, 200, IMG_PALETTE}, Case {8, 33, 7, IMG_PALETTE | IMG_BOTTOMUP},
             Case {4, 13, 5, IMG_PALETTE}, Case {1, 19, 3, IMG_PALETTE}, Case {8, 5, 5, 0}}) {
        Image image(c.bits, c.width, c.height, c.flags);
        // Because 7 is odd, 7i modulo 256 differs for all 256 entries, so a wrong index always
        // shows as a wrong colour.
        for (int i = 0; i < 256; ++i)
            for (int k = 0; k < 3; ++k)
                image.palette[i][k] = BYTE(i * 7 + k * 50);
        // Whole bytes are filled, including bits past the last pixel, as in the 13-pixel 4-bit
        // rows. The writer must not let those reach the file.
        for (WORD y = 0; y < c.height; ++y)
            for (int b = 0; b < image.rowBytes; ++b)
                image.GetRow(y)[b] = noise();
        std::string path = dir.File("w.gif");
        ASSERT_EQ(0, image.Write_GIF(path.c_str(), nullptr));
        std::string name = std::to_string(c.bits) + "x" + std::to_string(c.width);
        Image back(path.c_str(), 0);
        ASSERT_EQ(c.width, back.width) << name;
        // Compared as colours, since the reader may return another depth: 16-colour files come
        // back with 8 bits.
        EXPECT_EQ(Rgb(image), Rgb(back)) << name;
        EXPECT_EQ(Rgb(image), MagickRgb(dir, path)) << name;
        std::string ppm = dir.File("w.ppm");
        ASSERT_EQ(0, testkit::RunJudge("giftopnm " + Host(path) + " > " + Host(ppm) + " 2>/dev/null").exitCode) << name;
        EXPECT_EQ(Rgb(image), MagickRgb(dir, ppm)) << "netpbm, " << name;
    }
    Image colour(24, 4, 4, 0);
    EXPECT_EQ(-1, colour.Write_GIF(dir.File("c.gif").c_str(), nullptr));
}

TEST(Gif, ReaderVariants)
{
    testkit::TempDir dir;
    std::string pixels = Bytes({0, 1, 2, 3, 3, 2, 1, 0});
    GifSpec plain;
    plain.pixels = pixels;
    GifSpec local = plain;
    local.local = true;
    GifSpec tiny = plain;
    tiny.subBlock = 1;
    GifSpec extended = plain;
    // A graphic control block that marks index 0 transparent, then a comment "abc". The reader has
    // to skip both and still deliver index 0 as an ordinary pixel.
    extended.extensions = Bytes({0x21, 0xF9, 4, 1, 0, 0, 0, 0}) + Bytes({0x21, 0xFE, 3, 'a', 'b', 'c', 0});
    GifSpec sixteen = plain;
    sixteen.depth = 4;
    GifSpec two = plain;
    two.depth = 1;
    two.pixels = Bytes({0, 1, 1, 0, 1, 0, 0, 1});
    struct Case {
        const char* name;
        GifSpec spec;
        int bits;
        std::string indices;
    };
    const Case cases[] = {
        {"global table", plain, 8, pixels},
        {"local table", local, 8, pixels},
        {"1-byte sub-blocks", tiny, 8, pixels},
        {"extensions before the image", extended, 8, pixels},
        {"16 colours", sixteen, 8, pixels},
        {"two colours stay packed", two, 1, two.pixels},
    };
    for (const Case& c : cases) {
        std::string path = dir.Write("r.gif", MakeGif(c.spec));
        Image image;
        ASSERT_EQ(0, image.Load(path.c_str(), 0)) << c.name;
        EXPECT_EQ(c.bits, image.bits) << c.name;
        EXPECT_EQ(c.indices, Indices(image)) << c.name;
        EXPECT_EQ(MagickRgb(dir, path), Rgb(image)) << c.name;
    }
}

TEST(Gif, InterlacedRowsLandInPlace)
{
    testkit::TempDir dir;
    GifSpec s;
    s.width = 1;
    s.height = 10;
    s.depth = 4;
    s.interlaced = true;
    // Each one-pixel row holds its position in the file, so the decoded column shows the row order
    // directly: image row 1 is the sixth row stored and holds 5.
    s.pixels = Bytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    std::string path = dir.Write("i.gif", MakeGif(s));
    Image image(path.c_str(), 0);
    // File rows go to image rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    EXPECT_EQ(Bytes({0, 5, 3, 6, 2, 7, 4, 8, 1, 9}), Indices(image));
    std::string magick = dir.File("im.gif");
    ASSERT_TRUE(Convert("rose: -interlace GIF " + Host(magick)));
    Image rose(magick.c_str(), 0);
    EXPECT_EQ(MagickRgb(dir, magick), Rgb(rose));
}

TEST(Gif, GreyOption)
{
    testkit::TempDir dir;
    GifSpec s;
    s.depth = 3;
    // Index 5 comes first so that row 0, column 0 tests the entry worked out below.
    s.pixels = Bytes({5, 5, 0, 1, 2, 3, 4, 5});
    std::string path = dir.Write("g.gif", MakeGif(s));
    Image image(path.c_str(), IMG_PALETTE | IMG_GREY);
    ASSERT_EQ(8, image.bits);
    EXPECT_EQ(IMG_PALETTE | IMG_GREY, image.flags);
    // Entry 5 is (250, 5, 0): luminance (306 x 250 + 601 x 5 + 512) >> 10 = 78.
    EXPECT_EQ(78, image.GetRow(0)[0]);
    // Pixels now hold luminance instead of file indices, so the palette must be a plain ramp in
    // which entry 200 is grey 200.
    EXPECT_EQ(200, image.palette[200][1]);
    // Two-colour files otherwise stay at 1 bit; asking for grey must widen them to 8.
    GifSpec two;
    two.depth = 1;
    two.pixels = Bytes({0, 1, 1, 0, 1, 0, 0, 1});
    path = dir.Write("g2.gif", MakeGif(two));
    Image grey(path.c_str(), IMG_PALETTE | IMG_GREY);
    EXPECT_EQ(8, grey.bits);
    EXPECT_EQ(IMG_PALETTE | IMG_GREY, grey.flags);
}

TEST(Gif, BrokenFiles)
{
    testkit::TempDir dir;
    GifSpec s;
    s.pixels = Bytes({0, 1, 2, 3, 3, 2, 1, 0});
    const std::string good = MakeGif(s);
    GifSpec big = s;
    // The first codes would be 13 bits wide, beyond the 12 bits GIF allows.
    big.minimum = 12;
    std::string beyond = good;
    // The first code after the clear code names an entry not yet defined.
    std::string onlyTrailer = good.substr(0, 13 + 12) + ";";
    struct Case {
        const char* name;
        std::string bytes;
        int result;
    };
    // Offsets into the good file: 13 bytes of header and screen descriptor, 12 of colour table, 10
    // of image descriptor, 1 of code size. In the last case 0x04, 0x3F unpack from the low bit
    // into the 3-bit codes 4, 0, 4, 7: clear, pixel 0, clear, then 7, which a freshly cleared
    // table does not hold.
    const Case cases[] = {
        {"signature short", "GIF8", -3},
        {"not 87a or 89a", "GIF88a" + good.substr(6), -10},
        {"trailer before any image", onlyTrailer, -13},
        {"code size 12", MakeGif(big), -14},
        {"data ends early", good.substr(0, good.size() - 5), -12},
        {"code beyond the table", good.substr(0, 13 + 12 + 10 + 1) + Bytes({2, 0x04, 0x3F, 0, 0x3B}), -23},
    };
    for (const Case& c : cases) {
        std::string path = dir.Write("b.gif", c.bytes);
        Image image;
        EXPECT_EQ(c.result, image.Load(path.c_str(), 0)) << c.name;
        // A failed load must leave the image empty, even when some pixels were decoded before the
        // error.
        EXPECT_EQ(0, image.width) << c.name;
    }
}
