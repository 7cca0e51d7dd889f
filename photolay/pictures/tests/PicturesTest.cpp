/*
 * Tests the packed DIB functions directly on byte blocks: dithering, scaling, turning, the format
 * check, size arithmetic and the file header. Gradient24 and MakeBlankDib supply the pictures, and
 * Pixel finds a pixel through the layout that CheckPackedDib reports, so many expectations also
 * rest on that check. Expected values are worked out by hand, taken from the source picture or,
 * for written files, judged by ImageMagick. Pixel coordinates are in stored order, with row 0 at
 * the bottom.
 */
#include "pictures/Dither236.h"
#include "pictures/PackedDib.h"
#include "pictures/Resample.h"

#include <gtest/gtest.h>
#include <testkit/HostPath.h>
#include <testkit/Judge.h>
#include <testkit/TempDir.h>

#include <cstring>
#include <string>

using namespace pictures;

namespace {

// A 24-bit picture whose pixel (x, y) in stored order is (x, y, x + y) as blue, green, red.
Bytes Gradient24(int w, int h)
{
    Bytes dib = MakeBlankDib(w, h, 24);
    const auto l = CheckPackedDib(dib.data(), dib.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = dib.data() + l->bitsOffset + std::size_t(y) * l->stride + std::size_t(x) * 3;
            // The factors make neighbouring pixels differ in both directions, so a swapped or
            // shifted pixel shows. Values wrap at 256: x = 7 gives a blue of 259 - 256 = 3.
            p[0] = std::uint8_t(x * 37);
            p[1] = std::uint8_t(y * 53);
            p[2] = std::uint8_t(x * 11 + y * 7);
        }
    return dib;
}

// The result points into dib and is good only while that block is neither resized nor destroyed.
// It needs pixels of whole bytes, 8 or 24 bits: at 4 bits the column factor would be 0.
const std::uint8_t* Pixel(const Bytes& dib, int x, int y)
{
    const auto l = CheckPackedDib(dib.data(), dib.size());
    return dib.data() + l->bitsOffset + std::size_t(y) * l->stride + std::size_t(x) * (l->bits / 8);
}

// A .bmp file is the 14-byte file header followed by the unchanged packed DIB, so the place of the
// rows is taken from the block's own layout.
std::string WriteBmp(const testkit::TempDir& dir, const std::string& name, const Bytes& dib)
{
    const auto l = CheckPackedDib(dib.data(), dib.size());
    const auto head = BitmapFileHeader(std::uint32_t(dib.size()), l->bitsOffset);
    std::string bytes(head.begin(), head.end());
    bytes.append(dib.begin(), dib.end());
    return dir.Write(name, bytes);
}

struct CountingProgress : ScaleProgress {
    // Set by a test before the call; 0 means there is nothing to fill, and StretchInto then makes
    // no reports.
    int blocks = 0;
    int calls = 0;
    int BlockCount() const override { return blocks; }
    void Advance(int, int) override { ++calls; }
};

} // namespace

TEST(Dither, IndexesAtTheCornersOfTheCubeAndOnTheGreyRamp)
{
    // Blue weighs 36, green 6 and red 1, so pure blue is 5 * 36 = 180 and pure red 5. Red appears
    // at two positions because a full channel must not vary with the threshold, while grey 128,
    // between ramp levels 9 and 10, must.
    struct Case {
        int b, g, r, x, y, index;
    } cases[] = {
        {0, 0, 0, 3, 5, 0},
        {255, 255, 255, 6, 1, 215},
        {255, 0, 0, 0, 0, 180},
        {0, 0, 255, 0, 0, 5},
        {128, 128, 128, 0, 0, 226},
        {128, 128, 128, 0, 7, 225},
        {0, 0, 255, 7, 7, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DitherIndex(std::uint8_t(c.b), std::uint8_t(c.g), std::uint8_t(c.r), c.x, c.y), c.index)
            << c.b << "," << c.g << "," << c.r << " at " << c.x << "," << c.y;
    // A flat colour keeps its mean over one threshold tile: 100 lies 49/51 of the way to level 2.
    int sum = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            sum += DitherIndex(0, 0, 100, x, y);
    // Level 2 is due on 49 / 51 of the 64 pixels, about 61.5, so 61 or 62 of them get it; the
    // tolerance covers that rounding.
    EXPECT_NEAR(sum / 64.0, 1 + 49.0 / 51, 1.0 / 64 + 0.02);
}

TEST(Dither, BlockOfA97PixelWidePictureAndItsColourTable)
{
    const Bytes src = Gradient24(97, 5);
    const Bytes out = DitherTo236(src.data(), src.size());
    // Each row of 97 indexes is padded to 100 bytes.
    ASSERT_EQ(out.size(), 5u * 100 + kDitherHeadRoom);
    const auto l = CheckPackedDib(out.data(), out.size());
    ASSERT_TRUE(l);
    EXPECT_EQ(l->bits, 8);
    EXPECT_EQ(l->colours, 236u);
    EXPECT_EQ(l->stride, 100u);
    const std::uint8_t* table = out.data() + kInfoHeaderSize;
    // The entry is 180 + 6 + 2 = 188, and a channel at level n has the value 51 * n.
    EXPECT_EQ(table[(36 * 5 + 6 * 1 + 2) * 4 + 0], 255); // blue of cube entry b5 g1 r2
    EXPECT_EQ(table[(36 * 5 + 6 * 1 + 2) * 4 + 1], 51);
    EXPECT_EQ(table[(216 + 7) * 4 + 2], 93); // grey 7
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 97; x += 13) {
            // Steps of 13 meet all eight columns of the threshold tile, in the order 0, 5, 2, 7,
            // 4, 1, 6, 3. The conversion must use the same x and y as this call, or its pattern
            // would be shifted.
            const std::uint8_t* p = Pixel(src, x, y);
            EXPECT_EQ(*Pixel(out, x, y), DitherIndex(p[0], p[1], p[2], x, y));
        }
    // Only 24-bit pictures are converted.
    const Bytes eight = MakeBlankDib(4, 4, 8);
    EXPECT_TRUE(DitherTo236(eight.data(), eight.size()).empty());
}

TEST(Stretch, NearestNeighbourPicksEveryOtherRowAndColumn)
{
    // The source position is i * 4 / 2, so target rows and columns 0 and 1 take 0 and 2.
    const Bytes src = Gradient24(4, 4);
    Bytes dst = MakeBlankDib(2, 2, 24);
    ASSERT_TRUE(StretchInto(dst, src.data(), src.size()));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(0, std::memcmp(Pixel(dst, x, y), Pixel(src, 2 * x, 2 * y), 3)) << x << "," << y;
    // Unequal kinds leave the target alone.
    Bytes eight = MakeBlankDib(2, 2, 8);
    EXPECT_FALSE(StretchInto(eight, src.data(), src.size()));
}

TEST(Stretch, FourBitAndRunLengthPicturesAreExpandedNotLeftBlack)
{
    // 4 x 2 at 4 bits: indexes 1 2 3 4 on row 0 and 5 6 7 8 on row 1.
    Bytes four = MakeBlankDib(4, 2, 4);
    auto l = CheckPackedDib(four.data(), four.size());
    // The high nibble comes first, so 0x12 is index 1 and then 2. The two bytes are the pixel part
    // of a 4-byte row.
    const std::uint8_t rows[2][2] = {{0x12, 0x34}, {0x56, 0x78}};
    for (int y = 0; y < 2; ++y)
        std::memcpy(four.data() + l->bitsOffset + y * l->stride, rows[y], 2);
    Bytes dst = MakeBlankDib(2, 2, 8);
    ASSERT_TRUE(StretchInto(dst, four.data(), four.size()));
    EXPECT_EQ(*Pixel(dst, 0, 0), 1);
    // Target column 1 takes source column 2; rows map one to one because the height is unchanged.
    EXPECT_EQ(*Pixel(dst, 1, 0), 3);
    EXPECT_EQ(*Pixel(dst, 1, 1), 7);

    // RLE8: row 0 is a run of four 9s, row 1 an absolute run 1 2 3 4.
    const std::uint8_t rle[] = {4, 9, 0, 0, 0, 4, 1, 2, 3, 4, 0, 1};
    Bytes coded = MakeBlankDib(4, 2, 8);
    // Keeps the header and the full table of 256 entries and drops the blank rows, which the coded
    // data replaces.
    coded.resize(kInfoHeaderSize + 1024);
    coded.insert(coded.end(), rle, rle + sizeof rle);
    DibHeader h = ReadHeader(coded.data());
    h.compression = kRle8;
    // A run-length picture has to state its data size: CheckPackedDib refuses 0 and anything past
    // the end of the block.
    h.sizeImage = sizeof rle;
    WriteHeader(coded.data(), h);
    ASSERT_TRUE(CheckPackedDib(coded.data(), coded.size()));
    Bytes out = MakeBlankDib(4, 2, 8);
    ASSERT_TRUE(StretchInto(out, coded.data(), coded.size()));
    EXPECT_EQ(*Pixel(out, 3, 0), 9);
    EXPECT_EQ(*Pixel(out, 2, 1), 3);
}

TEST(Stretch, ProgressWithoutBlocksIsSkippedAndWithBlocksStaysWithinThem)
{
    const Bytes src = Gradient24(40, 40);
    CountingProgress none;
    Bytes dst = MakeBlankDib(10, 10, 24);
    EXPECT_TRUE(StretchInto(dst, src.data(), src.size(), &none));
    EXPECT_EQ(none.calls, 0);
    CountingProgress many;
    many.blocks = 25; // more blocks than rows: one call a row
    // 10 / 25 is 0, so StretchInto falls back to a report on each of the 10 target rows and lowers
    // the step count to match.
    EXPECT_TRUE(StretchInto(dst, src.data(), src.size(), &many));
    EXPECT_EQ(many.calls, 10);
    CountingProgress few;
    few.blocks = 3;
    EXPECT_TRUE(StretchInto(dst, src.data(), src.size(), &few));
    // Reports come at rows 0, 3, 6 and 9, hence a bound one above the number of blocks.
    EXPECT_LE(few.calls, 4);
    EXPECT_GE(few.calls, 3);
}

TEST(Blank, CopiesOnlyTheColoursItIsGiven)
{
    const std::uint8_t two[8] = {1, 2, 3, 0, 4, 5, 6, 0};
    const Bytes dib = MakeBlankDib(3, 3, 8, two, 2);
    // The table has all 256 entries although two were given, and rows of 3 indexes pad to 4.
    ASSERT_EQ(dib.size(), 40u + 1024 + 3 * 4);
    // Byte 40 + 4 is the blue of the second entry, the last one given; 40 + 8 is the first that
    // must stay black.
    EXPECT_EQ(dib[40 + 4], 4);
    EXPECT_EQ(dib[40 + 8], 0);
    EXPECT_TRUE(MakeBlankDib(0, 3, 8).empty());
    // Depth 0 is refused, whereas 3 is rounded up to 4.
    EXPECT_TRUE(MakeBlankDib(3, 3, 0).empty());
    EXPECT_EQ(ReadHeader(MakeBlankDib(3, 3, 3).data()).bitCount, 4);
}

TEST(Check, RefusesEveryTruncationAndEachBadField)
{
    // The block is 40 + 1024 + 3 * 8 = 1088 bytes with nothing to spare, so a length one byte
    // shorter must already fail.
    const Bytes good = MakeBlankDib(5, 3, 8);
    ASSERT_TRUE(CheckPackedDib(good.data(), good.size()));
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(CheckPackedDib(good.data(), n)) << n;

    // Each entry damages one header field of a good block, so a refusal can be put down to that
    // field. 0xFFFFFFFD is a height of -3.
    struct Bad {
        const char* what;
        std::size_t offset;
        std::uint32_t value;
        // Size in bytes of the header field at `offset`, which picks Put16 or Put32 below; it has
        // nothing to do with the picture's width.
        int width;
    } bad[] = {
        {"header size", 0, 64, 4},
        {"width 0", 4, 0, 4},
        {"negative height", 8, 0xFFFFFFFD, 4},
        {"huge width", 4, 1u << 30, 4},
        {"planes", 12, 2, 2},
        {"16 bits", 14, 16, 2},
        {"RLE4 on 8 bits", 16, kRle4, 4},
        {"300 colours", 32, 300, 4},
    };
    for (const Bad& b : bad) {
        Bytes dib = good;
        if (b.width == 2)
            Put16(dib.data() + b.offset, std::uint16_t(b.value));
        else
            Put32(dib.data() + b.offset, b.value);
        EXPECT_FALSE(CheckPackedDib(dib.data(), dib.size())) << b.what;
    }
    // A run-length block claiming more bytes than it has.
    Bytes rle = good;
    Put32(rle.data() + 16, kRle8);
    // Claims 1048576 bytes of data in a block of 1088.
    Put32(rle.data() + 20, 1u << 20);
    EXPECT_FALSE(CheckPackedDib(rle.data(), rle.size()));
}

TEST(TotalSize, SetsTheImageSizeOfUncompressedPictures)
{
    Bytes dib = MakeBlankDib(7, 3, 24);
    // Cleared first, so the 72 read back must have been written by DibTotalSize. Rows of 21 bytes
    // pad to 24.
    Put32(dib.data() + 20, 0);
    EXPECT_EQ(DibTotalSize(dib.data()), 40u + 24 * 3);
    EXPECT_EQ(Get32(dib.data() + 20), 72u);
    // Sixteen entries of 4 bytes under an info header.
    EXPECT_EQ(DibColourTableSize(MakeBlankDib(2, 2, 4).data()), 64u);
}

// The written file is judged by ImageMagick: its length field matches (it complains otherwise), and
// the turned picture equals ImageMagick's own quarter turn of the original.
TEST(BitmapFile, LengthIsInBytesAndTheTurnMatchesImageMagick)
{
    const testkit::TempDir dir;
    // The sides give different padding, 9 bytes to 12 before the turn and 15 to 16 after it, so a
    // mixed-up stride would show.
    const Bytes tall = Gradient24(3, 5);
    const Bytes turned = MakeTurned(tall.data(), tall.size());
    ASSERT_FALSE(turned.empty());
    EXPECT_EQ(ReadHeader(turned.data()).width, 5);
    EXPECT_EQ(ReadHeader(turned.data()).height, 3);
    EXPECT_TRUE(MakeTurned(turned.data(), turned.size()).empty()); // wider than high: not turned

    EXPECT_EQ(Get32(BitmapFileHeader(1000, 40).data() + 2), 1014u);
    const std::string a = WriteBmp(dir, "tall.bmp", tall);
    const std::string b = WriteBmp(dir, "turned.bmp", turned);
    const auto id = testkit::RunJudge("identify -regard-warnings " + testkit::Quote(testkit::HostPath(a)));
    EXPECT_EQ(id.exitCode, 0) << id.output;
    // ImageMagick's -rotate 90 is clockwise, as is MakeTurned. Both pictures become PPM files,
    // which have no row padding, so cmp compares the pixels themselves; the && chain gives a
    // non-zero exit code if a step fails.
    const auto cmp = testkit::RunJudge("convert " + testkit::Quote(testkit::HostPath(a)) + " -rotate 90 "
        + testkit::Quote(testkit::HostPath(dir.File("im.ppm"))) + " && convert " + testkit::Quote(testkit::HostPath(b))
        + " " + testkit::Quote(testkit::HostPath(dir.File("ours.ppm"))) + " && cmp "
        + testkit::Quote(testkit::HostPath(dir.File("im.ppm"))) + " "
        + testkit::Quote(testkit::HostPath(dir.File("ours.ppm"))));
    EXPECT_EQ(cmp.exitCode, 0) << cmp.output;
}
