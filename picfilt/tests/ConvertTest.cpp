// Conversions: resampling, grey levels, the 236-colour dither, palette expansion and the median-cut
// quantizer, through the converting constructor as clients call them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "Fixtures.h"
#include "Quantizer.h"
#include "testkit/Judge.h"

using namespace fixtures;

namespace {

// Returns the raw stored bytes of one pixel, in the image's own channel order and without any
// palette lookup. It needs whole-byte pixels: for a 1- or 4-bit image bits / 8 is 0 and the result
// would be empty.
std::string Pixel(const Image& image, int x, int y)
{
    int n = image.bits / 8;
    return std::string(reinterpret_cast<const char*>(image.GetRow(WORD(y)) + x * n), std::size_t(n));
}

// Each pixel's colour encodes its position, so a misplaced sample shows where it came from: column
// 2, row 1 holds (21, 12, 3).
Image Grid(WORD w, WORD h, WORD flags = 0)
{
    Image image(24, w, h, flags);
    Fill24(image, [](int x, int y, int& r, int& g, int& b) {
        r = 10 * x + 1;
        g = 10 * y + 2;
        b = 3;
    });
    return image;
}

} // namespace

TEST(Convert, ResampleWorkedExamples)
{
    // Halving 4 x 4 to 2 x 2 copies three of the target pixels straight from the source at doubled
    // coordinates. Only target (1, 1) is averaged.
    Image src = Grid(4, 4);
    Image small(24, 2, 2, 0);
    small.Resample(src);
    EXPECT_EQ(Pixel(src, 0, 0), Pixel(small, 0, 0));
    EXPECT_EQ(Pixel(src, 2, 0), Pixel(small, 1, 0));
    EXPECT_EQ(Pixel(src, 0, 2), Pixel(small, 0, 1));
    // The average of source rows 0 and 1, columns 0 and 1: (1 + 11) / 2, (2 + 12) / 2, 3.
    EXPECT_EQ(Bytes({6, 7, 3}), Pixel(small, 1, 1));

    // Enlarging never averages: each source pixel becomes a 2 x 2 block, so target (3, 1) is
    // source (1, 0).
    Image tiny = Grid(2, 2), big(24, 4, 4, 0);
    big.Resample(tiny);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Pixel(tiny, x / 2, y / 2), Pixel(big, x, y));

    // Palette images must not be averaged, since an index between two others can name an unrelated
    // colour. The index at row r, column c is 10 (4r + c), so target (1, 1) takes source (2, 2),
    // which is 100. Averaging as for 24-bit images would give (0 + 10 + 40 + 50) / 4 = 25.
    Image indices(8, 4, 4, IMG_PALETTE | IMG_CUBE236), down(8, 2, 2, IMG_PALETTE | IMG_CUBE236);
    for (int i = 0; i < 16; ++i)
        indices.GetRow(WORD(i / 4))[i % 4] = BYTE(i * 10);
    down.Resample(indices);
    EXPECT_EQ(Bytes({0, 20}), std::string(reinterpret_cast<char*>(down.GetRow(0)), 2));
    EXPECT_EQ(Bytes({80}), Pixel(down, 0, 1));
    EXPECT_EQ(Bytes({100}), Pixel(down, 1, 1)); // nearest, not an average of indices
}

TEST(Convert, GreyDitherAndPalette)
{
    // Both images get the same bytes, 200, 100, 50, but the second reads them as B, G, R. With
    // weights 306, 601 and 117 over 1024 the first gives 124 and the second, whose red is 50 and
    // blue 200, gives 96.
    Image rgb(24, 3, 2, 0), bgr(24, 3, 2, IMG_BGR);
    for (Image* image : {&rgb, &bgr})
        for (WORD y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                std::memcpy(image->GetRow(y) + 3 * x, "\xC8\x64\x32", 3);
    Image grey(8, 3, 2, IMG_PALETTE | IMG_GREY), grey2(8, 3, 2, IMG_PALETTE | IMG_GREY);
    grey.ToGrey(rgb);
    grey2.ToGrey(bgr);
    EXPECT_EQ(124, grey.GetRow(1)[2]);
    EXPECT_EQ(96, grey2.GetRow(1)[2]);

    // Level 128 falls between two neighbouring dither entries, so each pixel may take either one
    // but nothing else. Going from 8 x 8 to 16 x 16 also makes the constructor resize and dither
    // in one call.
    Image mid(24, 8, 8, 0);
    std::memset(mid.pixels, 128, std::size_t(mid.height) * mid.stride);
    Image dithered(mid, IMG_PALETTE | IMG_CUBE236, 8, 16, 16);
    ASSERT_EQ(16, dithered.width);
    for (WORD y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            int v = dithered.GetRow(y)[x];
            EXPECT_TRUE(v == 225 || v == 226) << v;
        }

    // Cube indices are 36 r + 6 g + b with levels 0 to 5: 180 is 5 x 36, pure red, and 215 is 180
    // + 30 + 5, white.
    Image cube(8, 2, 1, IMG_PALETTE | IMG_CUBE236);
    cube.GetRow(0)[0] = 180;
    cube.GetRow(0)[1] = 215;
    Image expanded;
    expanded.PaletteTo24(cube, 0xFFFF);
    EXPECT_EQ(0, expanded.flags & (IMG_PALETTE | IMG_CUBE236));
    EXPECT_EQ(Bytes({255, 0, 0, 255, 255, 255}), Rgb(expanded));
    // A Y, Cb, Cr palette expands to its colours, not to its raw bytes.
    Image ycc(8, 1, 1, IMG_PALETTE | IMG_YCBCR);
    BYTE red[3] = {255, 0, 0};
    // Converts one colour into palette entry 0. The pixel itself is not set, so the check relies
    // on a new image's indices being 0. The tolerance of 2 absorbs the rounding of the trip
    // through Y, Cb, Cr.
    ycc.RgbToYCbCr(red, ycc.palette[0], 1);
    Image fromYcc(ycc, IMG_BGR, 24, 0, 0);
    EXPECT_LE(MaxDifference(Rgb(fromYcc), Bytes({255, 0, 0})), 2);
}

TEST(Convert, ConverterPaths)
{
    // Same size, depth and palette: the result takes over the source's buffer and the source empties.
    Image source = Grid(5, 3, IMG_BGR);
    // The pointer is saved first because the conversion clears source.pixels. A size of 0, 0 asks
    // for the source's own size. Channel order does not count as a difference: flags 0 are
    // requested, yet the result keeps IMG_BGR.
    BYTE* buffer = source.pixels;
    Image same(source, 0, 24, 0, 0);
    EXPECT_EQ(buffer, same.pixels);
    EXPECT_EQ(IMG_BGR, same.flags);
    EXPECT_EQ(nullptr, source.pixels);
    EXPECT_EQ(0, source.width);

    // Packed sources are not converted.
    Image packed(1, 16, 2, IMG_PALETTE);
    // A refused conversion shows only as an empty result, and the source must keep its pixels.
    Image fromPacked(packed, IMG_PALETTE | IMG_GREY, 8, 8, 1);
    EXPECT_EQ(0, fromPacked.width);
    EXPECT_NE(nullptr, packed.pixels);

    // Grey of an 8-bit image follows the source's row order.
    Image upside(8, 1, 2, IMG_PALETTE | IMG_BOTTOMUP);
    // Row 0 is read through GetRow on both sides. If the row order were lost on the way, the 200
    // would turn up in row 1.
    upside.GetRow(0)[0] = 1;
    upside.palette[1][0] = upside.palette[1][1] = upside.palette[1][2] = 200;
    Image grey(upside, IMG_PALETTE | IMG_GREY, 8, 0, 0);
    EXPECT_EQ(200, grey.GetRow(0)[0]);
    EXPECT_EQ(0, grey.GetRow(1)[0]);

    // 0xFFFF: the source's flags without the palette bits.
    Image indexed(8, 2, 2, IMG_PALETTE | IMG_BOTTOMUP);
    Image expanded(indexed, 0xFFFF, 24, 0, 0);
    EXPECT_EQ(IMG_BOTTOMUP, expanded.flags);
}

TEST(Quantizer, WorkedExamples)
{
    Image two(24, 2, 1, 0);
    // The length is given because the data begins with zero bytes. The expected palette pins the
    // quantizer's exact arithmetic: black comes back as (8, 0, 9) and white as (255, 250, 255).
    std::memcpy(two.pixels, "\0\0\0\xFF\xFF\xFF", 6);
    Image reduced(two, IMG_PALETTE, 8, 0, 0);
    ASSERT_EQ(2, reduced.width);
    EXPECT_EQ(Bytes({0, 1}), std::string(reinterpret_cast<char*>(reduced.pixels), 2));
    EXPECT_EQ(Bytes({8, 0, 9, 255, 250, 255}), std::string(reinterpret_cast<char*>(reduced.palette), 6));

    // Stored as B, G, R while the palette is expected as R, G, B. Ignoring the flag would swap 200
    // and 50, an error of 150 against the 8 allowed.
    Image flat(24, 5, 4, IMG_BGR);
    Fill24(flat, [](int, int, int& r, int& g, int& b) {
        r = 200;
        g = 100;
        b = 50;
    });
    picfilt::Quantizer q;
    Image out;
    picfilt::QuantizeImage(q, flat, &out, IMG_PALETTE);
    EXPECT_EQ(1, q.Colours());
    EXPECT_EQ(std::string(20, '\0'), std::string(reinterpret_cast<char*>(out.pixels), 20));
    EXPECT_LE(MaxDifference(std::string(reinterpret_cast<char*>(out.palette[0]), 3), Bytes({200, 100, 50})), 8);

    // Colours already in the cube leave no error to spread, so dithering must return them
    // unchanged. The comparison is by colour, not by index.
    Image cube(8, 3, 3, IMG_PALETTE | IMG_CUBE236);
    cube.GetRow(1)[1] = 77;
    Image again;
    picfilt::Dither236(cube, &again, IMG_PALETTE | IMG_CUBE236);
    EXPECT_EQ(Rgb(cube), Rgb(again));
    Image white(24, 4, 4, 0);
    std::memset(white.pixels, 255, std::size_t(white.height) * white.stride);
    // White pixels take the index the source names in whiteIndex, here 99, instead of the cube's
    // own white, 215. The output image still holds the 3 x 3 result from above and must be
    // replaced by 4 x 4.
    white.whiteIndex = 99;
    picfilt::Dither236(white, &again, IMG_PALETTE | IMG_CUBE236);
    EXPECT_EQ(std::string(16, char(99)), std::string(reinterpret_cast<char*>(again.pixels), 16));
}

// Error diffusion keeps the picture: a quantized photograph, blurred, stays close to the blurred
// original.
TEST(Quantizer, QuantizedPhotoStaysClose)
{
    testkit::TempDir dir;
    std::string source = dir.File("logo.bmp"), reduced = dir.File("reduced.bmp");
    // The "!" forces exactly 300 x 200, where ImageMagick would otherwise keep the picture's
    // proportions.
    ASSERT_TRUE(Convert("rose: -resize 300x200! bmp3:" + Host(source)));
    Image photo(source.c_str(), 0);
    ASSERT_EQ(300, photo.width);
    Image indexed(photo, IMG_PALETTE, 8, 0, 0);
    ASSERT_EQ(8, indexed.bits);
    ASSERT_EQ(0, indexed.Write_BMP(reduced.c_str(), nullptr));
    std::string a = dir.File("a.png"), b = dir.File("b.png");
    // Blurring both files averages out the dither pattern, so the comparison measures local mean
    // colour and not the noise of single pixels.
    ASSERT_TRUE(Convert(Host(source) + " -blur 0x1.5 " + Host(a)));
    ASSERT_TRUE(Convert(Host(reduced) + " -blur 0x1.5 " + Host(b)));
    // compare prints its metric on stderr, hence the redirect. Its exit code is not checked
    // because it also signals failure when the images merely differ.
    auto result = testkit::RunJudge("compare -metric RMSE " + Host(a) + " " + Host(b) + " null: 2>&1");
    // "absolute (normalised)": the normalised error of the blurred pair.
    std::size_t open = result.output.find('(');
    ASSERT_NE(std::string::npos, open) << result.output;
    EXPECT_LT(std::atof(result.output.c_str() + open + 1), 0.02) << result.output;
}
