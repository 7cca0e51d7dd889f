// The Image object: buffers and palettes, loading by signature, copies, crops, packed DIBs and the
// file streams.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "BitmapInfo.h"
#include "Fixtures.h"

using namespace fixtures;

// Each row of the table gives the bytes that the pixels take and the stride, which is rowBytes
// rounded up to a multiple of 4: 5 pixels of 24 bits take 15 bytes and a stride of 16, 9 pixels of
// 1 bit take 2 and 4.
TEST(Image, CreateSizesRowsAndPalettes)
{
    struct Case {
        WORD bits, width, flags;
        WORD rowBytes, stride;
    };
    // Width 21844 is the widest 24-bit case that fits: 3 * 21844 = 65532 is already a multiple of
    // 4. One pixel more gives 65535, which rounds up to 65536 and no longer fits a WORD.
    for (Case c : {Case {8, 3, IMG_PALETTE | IMG_CUBE236, 3, 4}, Case {24, 5, 0, 15, 16}, Case {1, 9, 0, 2, 4},
             Case {4, 7, 0, 4, 4}, Case {24, 21844, 0, 65532, 65532}}) {
        Image image(c.bits, c.width, 2, c.flags);
        EXPECT_EQ(c.rowBytes, image.rowBytes);
        EXPECT_EQ(c.stride, image.stride);
        ASSERT_NE(nullptr, image.pixels);
        // The last byte of the second row must lie inside the buffer and read zero, as new pixels
        // start cleared.
        EXPECT_EQ(0, image.pixels[std::size_t(2) * image.stride - 1]);
    }
    Image cube(8, 3, 2, IMG_PALETTE | IMG_CUBE236);
    struct Entry {
        int index, r, g, b;
    };
    // Entries 0..215 are a 6 x 6 x 6 cube with index 36 r + 6 g + b and steps of 51, so entry 36
    // is (51, 0, 0). Entries 216..235 are a grey ramp of 20 levels: 226 is 10 * 255 / 19 = 134.
    for (Entry e : {Entry {215, 255, 255, 255}, Entry {216, 0, 0, 0}, Entry {235, 255, 255, 255}, Entry {1, 0, 0, 51},
             Entry {36, 51, 0, 0}, Entry {226, 134, 134, 134}}) {
        EXPECT_EQ(e.r, cube.palette[e.index][0]) << e.index;
        EXPECT_EQ(e.g, cube.palette[e.index][1]) << e.index;
        EXPECT_EQ(e.b, cube.palette[e.index][2]) << e.index;
    }
    // A stride that does not fit 16 bits leaves the image empty instead of wrapping.
    Image wide(24, 21845, 1, 0);
    EXPECT_EQ(nullptr, wide.pixels);
    EXPECT_EQ(0, wide.width);
    Image fresh;
    EXPECT_EQ(0, fresh.palette[100][1]);
    EXPECT_EQ(215, fresh.whiteIndex);
}

TEST(Image, DitherIndex236)
{
    Image image;
    struct Case {
        int r, g, b, x, y, index;
    };
    // A colour that lies exactly on a cube level gives the same index at both positions tried, as
    // red does with 5 * 36 = 180. Grey 128 falls between ramp entries 225 (121) and 226 (134), so
    // the position decides which one it gets.
    for (Case c : {Case {255, 255, 255, 3, 5, 215}, Case {0, 0, 0, 7, 1, 0}, Case {255, 0, 0, 0, 0, 180},
             Case {255, 0, 0, 5, 6, 180}, Case {128, 128, 128, 0, 0, 226}, Case {128, 128, 128, 0, 3, 225},
             Case {0, 0, 102, 1, 1, 2}})
        EXPECT_EQ(c.index, image.DitherIndex236(BYTE(c.r), BYTE(c.g), BYTE(c.b), WORD(c.x), WORD(c.y)))
            << c.r << "," << c.g << "," << c.b;
}

TEST(Image, FillBitmapinfo)
{
    // The sign of the height carries the row order: positive for bottom-up, negative for top-down.
    // The colour count is 236 with the cube palette and 256 without, but a 4-bit image has 16 even
    // with the cube flag.
    Image bottomUp(8, 4, 3, IMG_PALETTE | IMG_CUBE236 | IMG_BOTTOMUP), topDown(8, 4, 3, IMG_PALETTE);
    picfilt::DibHeader h;
    bottomUp.FillBitmapinfo(reinterpret_cast<tagBITMAPINFOHEADER*>(&h), 0);
    EXPECT_EQ(3, h.height);
    EXPECT_EQ(236u, h.clrUsed);
    EXPECT_EQ(40u, h.size);
    topDown.FillBitmapinfo(reinterpret_cast<tagBITMAPINFOHEADER*>(&h), 0);
    EXPECT_EQ(-3, h.height);
    EXPECT_EQ(256u, h.clrUsed);
    Image four(4, 4, 3, IMG_PALETTE | IMG_CUBE236);
    four.FillBitmapinfo(reinterpret_cast<tagBITMAPINFOHEADER*>(&h), 0);
    EXPECT_EQ(16u, h.clrUsed);
}

TEST(Image, LoadBySignature)
{
    testkit::TempDir dir;
    Image source(8, 2, 2, IMG_PALETTE);
    std::string bmp = dir.File("a.bmp");
    ASSERT_EQ(0, source.Write_BMP(bmp.c_str(), nullptr));
    const std::string bytes = testkit::ReadFile(bmp);
    struct Case {
        std::string name, bytes;
        int result;
        bool loaded;
    };
    // The same BMP bytes fail under .tga and .TGA but load under .Tga, so the extension decides
    // only when its case is uniform; otherwise the signature does. The short PCX returns 0 and
    // still leaves the image empty, so a caller must check width as well as the result.
    const Case cases[] = {
        {"a.tga", bytes, -10, false},
        {"a.TGA", bytes, -10, false},
        {"a.Tga", bytes, 0, true},
        {"a.pcx", "\x0A\x05\x01", 0, false},
        {"a.xyz", "hello", -10, false},
        {"a.jpg", "\xFF\xD8\xFF\xD9", -5, false},
    };
    for (const Case& c : cases) {
        std::string path = dir.Write(c.name, c.bytes);
        Image image;
        EXPECT_EQ(c.result, image.Load(path.c_str(), 0)) << c.name;
        EXPECT_EQ(c.loaded ? 2 : 0, image.width) << c.name;
    }
    // A constructor has no result code, so a failed load shows only as width 0 and null pixels.
    // CreateImage likewise returns an object, not null, which still has to be deleted.
    Image missing(dir.File("missing.bmp").c_str(), 0);
    EXPECT_EQ(0, missing.width);
    EXPECT_EQ(nullptr, missing.pixels);
    EXPECT_EQ(215, missing.whiteIndex);
    EXPECT_EQ(0, missing.blackIndex);
    Image* created = CreateImage(dir.File("missing.bmp").c_str());
    ASSERT_NE(nullptr, created);
    EXPECT_EQ(0, created->width);
    DeleteImage(created);
    DeleteImage(nullptr);
    EXPECT_EQ(-1, WriteJPEG(nullptr, "x.jpg"));
    EXPECT_EQ(-1, WriteJPEG(&source, nullptr));
}

TEST(Image, CopiesAndCrops)
{
    Image src(24, 4, 3, IMG_BGR);
    Fill24(src, [](int x, int y, int& r, int& g, int& b) {
        r = x;
        g = y;
        b = 100 + x + 10 * y;
    });
    Image copy(src);
    // The copy must have its own buffer, or both destructors would release the same pixels.
    ASSERT_NE(src.pixels, copy.pixels);
    EXPECT_EQ(Rgb(src), Rgb(copy));
    Image empty, emptyCopy(empty);
    EXPECT_EQ(nullptr, emptyCopy.pixels);
    EXPECT_EQ(0, emptyCopy.width);

    // Column 4 is the first one past a source of width 4, so nothing overlaps and the crop is
    // empty.
    Image outside(4, 0, 2, 2, src);
    EXPECT_EQ(0, outside.width);
    // Only columns 2..3 and rows 1..2 exist in the source, yet the crop keeps the requested 3 x 3
    // size. Its first blue byte is 100 + 2 + 10 * 1 = 112.
    Image edge(2, 1, 3, 3, src);
    ASSERT_EQ(3, edge.width);
    ASSERT_EQ(3, edge.height);
    // Pixel (0, 0) of the crop is source pixel (2, 1); columns and rows past the edge stay zero.
    EXPECT_EQ(Bytes({112, 1, 2, 113, 1, 3, 0, 0, 0}), std::string(reinterpret_cast<char*>(edge.GetRow(0)), 9));
    EXPECT_EQ(std::string(9, '\0'), std::string(reinterpret_cast<char*>(edge.GetRow(2)), 9));

    Image bits(1, 12, 1, IMG_PALETTE);
    bits.GetRow(0)[0] = 0x0F;
    bits.GetRow(0)[1] = 0xA0;
    // The crop starts in the middle of a byte, so bits have to be shifted across the byte
    // boundary. The six pixels 011111 end up at the high end of the byte, followed by two zero
    // bits: 0x7C.
    Image packed(3, 0, 6, 1, bits);
    EXPECT_EQ(0x7C, packed.GetRow(0)[0]); // pixels 3..8 are 0 1 1 1 1 1
}

TEST(Image, PackedDibIsBorrowed)
{
    // BITMAPINFOHEADER, a full 256-entry table (biClrUsed 0), then 2 x 2 pixels.
    std::size_t size = 40 + 1024 + 8;
    auto* dib = static_cast<BYTE*>(picfilt::GlobalBytes(size));
    ASSERT_NE(nullptr, dib);
    picfilt::DibHeader h {};
    h.size = 40;
    h.width = 2;
    h.height = 2;
    h.planes = 1;
    h.bitCount = 8;
    std::memcpy(dib, &h, 40);
    dib[40 + 4 * 7] = 30; // entry 7: blue 30, green 20, red 10
    dib[40 + 4 * 7 + 1] = 20;
    dib[40 + 4 * 7 + 2] = 10;
    // The first stored row is the bottom one, so this index belongs to the lower left pixel and
    // appears third in the top-down list from Rgb.
    dib[40 + 1024] = 7;
    {
        Image image(static_cast<void*>(dib));
        ASSERT_EQ(2, image.width);
        EXPECT_EQ(IMG_PALETTE | IMG_BGR | IMG_BORROWED | IMG_BOTTOMUP, image.flags);
        EXPECT_EQ(dib + 40 + 1024, image.pixels);
        EXPECT_EQ(Bytes({0, 0, 0, 0, 0, 0, 10, 20, 30, 0, 0, 0}), Rgb(image));
        Image copy(image);
        EXPECT_EQ(0, copy.flags & IMG_BORROWED);
        // A converted result owns its pixels.
        Image wide(image, IMG_BGR, 24, 4, 4);
        ASSERT_EQ(4, wide.width);
        EXPECT_EQ(0, wide.flags & IMG_BORROWED);
        EXPECT_EQ(Bytes({30, 20, 10}), std::string(reinterpret_cast<char*>(wide.GetRow(3)), 3));
    }
    // The image has been destroyed by now; the block must still be readable, because a borrowed
    // buffer stays with the caller.
    EXPECT_EQ(7, dib[40 + 1024]);
    h.bitCount = 16;
    std::memcpy(dib, &h, 40);
    Image sixteen(static_cast<void*>(dib));
    EXPECT_EQ(0, sixteen.width);
    picfilt::FreeGlobalBytes(dib);
}

TEST(Image, FileStreams)
{
    testkit::TempDir dir;
    std::string path = dir.File("s.txt");
    {
        // The inner scope closes the stream before the file is read back. Numbers are written as
        // decimal text and a char as the character itself.
        tFileStream stream(path.c_str());
        ASSERT_TRUE(stream.IsOpen());
        stream << short(-5) << char(65) << long(123456) << "text";
        EXPECT_FALSE(stream.Failed());
    }
    EXPECT_EQ("-5A123456text", testkit::ReadFile(path));
    {
        // Opening the same path again replaces the earlier text instead of appending to it.
        tHFileStream stream(path.c_str());
        ASSERT_TRUE(stream.IsOpen());
        stream << short(-5) << char(66);
        EXPECT_EQ(3, stream.Write("xyz", 3));
    }
    EXPECT_EQ("-5Bxyz", testkit::ReadFile(path));
}

// A device that takes no bytes: every writer reports it.
TEST(Image, FullDeviceGivesOutputFailure)
{
#ifdef _WIN32
    const char* full = "Z:\\dev\\full";
#else
    // On Linux this device opens normally and fails on writing, so the error may surface only when
    // buffered data is flushed.
    const char* full = "/dev/full";
#endif
    Image colour(24, 64, 64, IMG_BGR), palette(8, 64, 64, IMG_PALETTE);
    std::srand(7);
    // A row of 64 pixels takes 192 bytes, a multiple of 4, so there is no padding and the loop
    // fills exactly the whole buffer. The fixed seed keeps the noise repeatable.
    for (int i = 0; i < 64 * 64 * 3; ++i)
        colour.pixels[i] = BYTE(std::rand());
    EXPECT_EQ(-8, palette.Write_BMP(full, nullptr));
    EXPECT_EQ(-8, palette.Write_GIF(full, nullptr));
    EXPECT_EQ(-8, palette.Write_PCX(full, nullptr));
    EXPECT_EQ(-8, palette.Write_MIC(full, nullptr));
    EXPECT_EQ(-8, colour.Write_JPEG(full, nullptr, 50, 1));
    EXPECT_EQ(-8, colour.Write_JPEG(full, nullptr, 50, 2));
}
