// PCX (written only) and MIC (the library's own raw format).
#include <gtest/gtest.h>

#include <cstring>

#include "Fixtures.h"
#include "testkit/Judge.h"

using namespace fixtures;

namespace {

// Only row 0 is written, from its left end, so any further rows stay as the constructor left them.
// The list must not be longer than the row, because nothing here checks it.
Image Rows(WORD bits, WORD width, WORD height, WORD flags, std::initializer_list<int> firstRow)
{
    Image image(bits, width, height, flags);
    int x = 0;
    for (int b : firstRow)
        image.GetRow(0)[x++] = BYTE(b);
    return image;
}

} // namespace

TEST(Pcx, RunsAndHeader)
{
    testkit::TempDir dir;
    struct Case {
        Image image;
        std::string firstRow;
    };
    Image mixed = Rows(8, 5, 1, IMG_PALETTE, {5, 5, 5, 0xC8, 7});
    Image run(8, 70, 1, IMG_PALETTE);
    std::memset(run.pixels, 5, 70);
    std::string path = dir.File("a.pcx");
    ASSERT_EQ(0, mixed.Write_PCX(path.c_str(), nullptr));
    std::string file = testkit::ReadFile(path);
    // Picture data starts after the 128-byte header. Three 5s become a count byte 0xC0 + 3 and the
    // value. 0xC8 stands alone but has both top bits set, so without the 0xC1 before it a reader
    // would take it for a count. 7 goes out as it is, and 0x0C opens the palette trailer.
    EXPECT_EQ(Bytes({0xC3, 5, 0xC1, 0xC8, 7, 0x0C}), file.substr(128, 6));
    ASSERT_EQ(0, run.Write_PCX(path.c_str(), nullptr));
    file = testkit::ReadFile(path);
    // A count byte has six bits for the length, so a run stops at 63: 70 pixels split into 63
    // (0xFF) and 7 (0xC7).
    EXPECT_EQ(Bytes({0xFF, 5, 0xC7, 5, 0x0C}), file.substr(128, 5));

    Image small(8, 3, 2, IMG_PALETTE);
    ASSERT_EQ(0, small.Write_PCX(path.c_str(), nullptr));
    file = testkit::ReadFile(path);
    EXPECT_EQ(Bytes({0x0A, 5, 1, 8}), file.substr(0, 4));
    // The header stores the last column and row, not the size, as little-endian words: 3 x 2
    // pixels give 2 and 1.
    EXPECT_EQ(Bytes({2, 0, 1, 0}), file.substr(8, 4));
    EXPECT_EQ(3, file[66]);
    EXPECT_EQ(1, file[65]);
    // The trailer is the 0x0C byte and 256 * 3 palette bytes, so it starts 769 bytes before the
    // end. The casts to char matter for values above 127, since the file is held as plain chars,
    // which may be signed.
    EXPECT_EQ(char(0x0C), file[file.size() - 769]);

    // A 4-bit palette picture keeps its 16 colours in the header and its palette in the trailer too.
    Image four(4, 3, 2, IMG_PALETTE);
    four.palette[15][0] = 200;
    ASSERT_EQ(0, four.Write_PCX(path.c_str(), nullptr));
    file = testkit::ReadFile(path);
    // Three 4-bit pixels fill two bytes, and each of the two rows is expected to take two bytes in
    // the file as well: 128 + 4 + 769 = 901.
    ASSERT_EQ(128u + 2 * 2 + 769, file.size());
    // The header's palette starts at offset 16 and entry 15 lies 15 * 3 = 45 bytes in. The trailer
    // is checked below at the same distance past its 0x0C.
    EXPECT_EQ(char(200), file[16 + 45]);
    EXPECT_EQ(char(0x0C), file[file.size() - 769]);
    EXPECT_EQ(char(200), file[file.size() - 768 + 45]);
}

// Every depth, both row orders and both byte orders read back exactly in two outside readers.
TEST(Pcx, WrittenFilesReadBackExactly)
{
    testkit::TempDir dir;
    struct Case {
        WORD bits, width, flags;
    };
    for (Case c : {Case {24, 7, 0}, Case {24, 5, IMG_BGR | IMG_BOTTOMUP}, Case {8, 9, IMG_PALETTE}, Case {8, 4, 0},
             Case {4, 7, IMG_PALETTE | IMG_BOTTOMUP}, Case {1, 11, IMG_PALETTE}}) {
        Image image(c.bits, c.width, 3, c.flags);
        // The cast wraps modulo 256, so entry 20 starts with 255 - 260 = -5, stored as 251.
        for (int i = 0; i < 256; ++i)
            for (int k = 0; k < 3; ++k)
                image.palette[i][k] = BYTE(255 - i * 13 - k * 40);
        // Flipping the top two bits of byte 2 makes values that need the 0xC1 prefix: in row 0 it
        // is 62 ^ 0xC0 = 254.
        for (WORD y = 0; y < 3; ++y)
            for (int b = 0; b < image.rowBytes; ++b)
                image.GetRow(y)[b] = BYTE((b * 31 + y * 77) ^ (b == 2 ? 0xC0 : 0));
        if (c.bits == 1) {
            // Readers take a two-colour file as black and white.
            image.palette[0][0] = image.palette[0][1] = image.palette[0][2] = 0;
            image.palette[1][0] = image.palette[1][1] = image.palette[1][2] = 255;
        }
        // Seven 4-bit pixels use the high half of the fourth byte only. The low half lies past the
        // picture and is cleared of the fill pattern.
        if (c.bits == 4 && (c.width & 1))
            for (WORD y = 0; y < 3; ++y)
                image.GetRow(y)[image.rowBytes - 1] &= 0xF0;
        std::string path = dir.File("w.pcx"), ppm = dir.File("w.ppm");
        std::string name = std::to_string(c.bits) + "x" + std::to_string(c.width);
        ASSERT_EQ(0, image.Write_PCX(path.c_str(), nullptr)) << name;
        // ImageMagick shows two-colour files inverted whatever their palette; netpbm judges those.
        if (c.bits > 1) {
            EXPECT_EQ(Rgb(image), MagickRgb(dir, path)) << name;
        }
        // The second reader turns the PCX into a PPM, so ImageMagick then has only plain RGB to
        // read and its own PCX decoder plays no part.
        ASSERT_EQ(0, testkit::RunJudge("pcxtoppm " + Host(path) + " > " + Host(ppm) + " 2>/dev/null").exitCode) << name;
        EXPECT_EQ(Rgb(image), MagickRgb(dir, ppm)) << name;
    }
}

TEST(Mic, SixBitGreyAndPalette)
{
    testkit::TempDir dir;
    Image grey(8, 5, 4, 0);
    // The values run from 0 to 19 * 13 = 247, so the last pixel also shows how a large grey level
    // is scaled.
    for (int i = 0; i < 20; ++i)
        grey.GetRow(WORD(i / 5))[i % 5] = BYTE(i * 13);
    std::string path = dir.File("g.mic");
    ASSERT_EQ(0, grey.Write_MIC(path.c_str(), nullptr));
    std::string file = testkit::ReadFile(path);
    // 20 header bytes and one byte for each of the 5 * 4 pixels, with no row padding.
    ASSERT_EQ(40u, file.size());
    EXPECT_EQ(Bytes({0x99, 0, 1, 8, 0, 0, 0, 0}), file.substr(0, 8));
    // The row length is stored in bits, 5 * 8 = 0x28, and is followed by the height.
    EXPECT_EQ(Bytes({0x28, 0, 4, 0}), file.substr(16, 4));
    EXPECT_EQ(char(19 * 13 / 4), file[39]);
    Image back(path.c_str(), 0);
    ASSERT_EQ(5, back.width);
    // Grey is stored in six bits (247 / 4 = 61) and comes back as palette indices. Entry 63 holds
    // 63 * 4 = 252, which scales the levels up again.
    EXPECT_EQ(IMG_PALETTE, back.flags);
    EXPECT_EQ(19 * 13 / 4, back.GetRow(3)[4]);
    EXPECT_EQ(252, back.palette[63][0]);

    // A palette image keeps its palette through the file.
    Image colour(8, 4, 2, IMG_PALETTE);
    for (int i = 0; i < 256; ++i)
        colour.palette[i][0] = colour.palette[i][1] = BYTE(255 - i), colour.palette[i][2] = BYTE(i);
    // Index 200 is more than six bits can hold, so the colours match only if this pixel is not cut
    // down as grey levels are.
    colour.GetRow(1)[3] = 200;
    ASSERT_EQ(0, colour.Write_MIC(path.c_str(), nullptr));
    Image again(path.c_str(), 0);
    EXPECT_EQ(Rgb(colour), Rgb(again));
}

TEST(Mic, ReaderVariants)
{
    testkit::TempDir dir;
    // Builds the 20-byte header with the kind at offset 11, the row length in bits at 16 and the
    // height at 18.
    auto header = [](int bits, char kind, unsigned rowBits, unsigned height) {
        std::string h = Bytes({0x99, 0, 1, bits, 0, 0, 0, 0, 0, 0, 0, kind, 0, 0, 0, 0});
        Le16(h, rowBits);
        Le16(h, height);
        return h;
    };
    // Kind "D": Y, Cb, Cr with signed chroma.
    Image d;
    std::string path = dir.Write("d.mic", header(8, 'D', 16, 1) + Bytes({10, 0x85, 0x7F, 20, 0, 0x80}));
    ASSERT_EQ(0, d.Load(path.c_str(), IMG_BGR));
    EXPECT_EQ(IMG_YCBCR, d.flags);
    // Chroma is shifted by 0x80 modulo 256: 0x85 becomes 5, 0x7F becomes 0xFF and 0 becomes 0x80.
    // The Y bytes 10 and 20 stay.
    EXPECT_EQ(Bytes({10, 5, 0xFF, 20, 0x80, 0}), std::string(reinterpret_cast<char*>(d.GetRow(0)), 6));
    // Kind "B": 4 bytes a pair; an odd last pixel is not filled.
    Image b;
    path = dir.Write("b.mic", header(8, 'B', 24, 1) + Bytes({1, 0x80, 0x81, 2}));
    ASSERT_EQ(0, b.Load(path.c_str(), 0));
    // The pair has brightness 1 and 2 and shares the chroma 0x80, 0x81, which becomes 0, 1. The
    // third pixel stays zero.
    EXPECT_EQ(Bytes({1, 0, 1, 2, 0, 1, 0, 0, 0}), std::string(reinterpret_cast<char*>(b.GetRow(0)), 9));
    // 12-bit grey rows are read as they stand.
    Image twelve;
    path = dir.Write("t.mic", header(12, 0, 36, 1) + Bytes({1, 2, 3, 4, 5}));
    ASSERT_EQ(0, twelve.Load(path.c_str(), 0));
    EXPECT_EQ(12, twelve.bits);
    // Three 12-bit pixels make 36 bits, rounded up to 5 bytes.
    EXPECT_EQ(5, twelve.rowBytes);
    // Widths from 4096 up are read unsigned.
    Image wide;
    // 5000 * 8 = 40000 would be negative in a signed 16-bit field.
    path = dir.Write("w.mic", header(8, 0, 5000 * 8, 1) + std::string(5000, '\1'));
    ASSERT_EQ(0, wide.Load(path.c_str(), 0));
    EXPECT_EQ(5000, wide.width);
    struct Case {
        const char* name;
        std::string bytes;
        int result;
    };
    // Each input breaks one thing. The last needs 2 * 2 = 4 data bytes and has 3.
    const Case cases[] = {
        {"24 bits", header(24, 0, 24, 1) + "abc", -10},
        {"version 2", Bytes({0x99, 0, 2}) + header(8, 0, 8, 1).substr(3) + "a", -10},
        {"header short", header(8, 0, 8, 1).substr(0, 12), -3},
        {"data short", header(8, 0, 16, 2) + "abc", -12},
    };
    for (const Case& c : cases) {
        Image image;
        path = dir.Write("x.mic", c.bytes);
        EXPECT_EQ(c.result, image.Load(path.c_str(), 0)) << c.name;
        EXPECT_EQ(0, image.width) << c.name;
    }
    // 8192 * 8 = 65536 no longer fits the 16-bit row length; 8191 is the widest that does.
    Image tooWide(8, 8192, 1, 0);
    EXPECT_EQ(-1, tooWide.Write_MIC(dir.File("too.mic").c_str(), nullptr));
}
