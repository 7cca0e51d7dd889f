// Hostile input: every truncation and seeded mutations of one small file of each format load
// without a crash, a hang or a read outside the file (the native build runs this under the
// sanitizers), and a good file still loads afterwards.
#include <gtest/gtest.h>

#include <vector>

#include "Fixtures.h"
#include "testkit/Judge.h"

using namespace fixtures;

namespace {

// One whole valid file, with the name that failure messages show.
struct Sample {
    std::string name, bytes;
};

// Checks here are EXPECT because ASSERT cannot be used in a function that returns a value. A
// sample that could not be made is caught by the test, which asserts that the bytes are not empty
// and that the file loads.
std::vector<Sample> Samples(const testkit::TempDir& dir)
{
    std::vector<Sample> samples;
    std::string bmp = dir.File("rose.bmp");
    // The exclamation mark forces exactly 24 x 16, where a plain size would keep the picture's
    // proportions.
    EXPECT_TRUE(Convert("rose: -resize 24x16! bmp3:" + Host(bmp)));
    Image rose(bmp.c_str(), 0);
    EXPECT_EQ(24, rose.width);
    samples.push_back({"bmp24", testkit::ReadFile(bmp)});
    std::string rle = dir.File("rle.bmp");
    EXPECT_TRUE(Convert("rose: -resize 24x16! -colors 60 -compress RLE bmp3:" + Host(rle)));
    samples.push_back({"bmp8rle", testkit::ReadFile(rle)});
    std::string four = dir.File("four.bmp");
    EXPECT_TRUE(Convert("rose: -resize 24x16! -colors 12 -compress RLE bmp3:" + Host(four)));
    samples.push_back({"bmp4", testkit::ReadFile(four)});
    Image indexed(rose, IMG_PALETTE, 8, 0, 0);
    struct Written {
        const char* name;
        int (Image::*write)(const char*, tStreamAble*);
        Image* image;
    };
    // The two writers share one signature, so member pointers can drive them in a loop. Write_JPEG
    // takes two more arguments and has its own loop below.
    for (Written w : {Written {"gif", &Image::Write_GIF, &indexed}, Written {"mic", &Image::Write_MIC, &indexed}}) {
        std::string path = dir.File(std::string("w.") + w.name);
        EXPECT_EQ(0, (w.image->*w.write)(path.c_str(), nullptr));
        samples.push_back({w.name, testkit::ReadFile(path)});
    }
    Image colour(bmp.c_str(), 0);
    for (int type : {1, 3, 2, 4}) {
        std::string path = dir.File("w" + std::to_string(type) + ".jpg");
        EXPECT_EQ(0, colour.Write_JPEG(path.c_str(), nullptr, 40, WORD(type)));
        samples.push_back({"jpeg type " + std::to_string(type), testkit::ReadFile(path)});
    }
    std::string foreign = dir.File("im.jpg");
    EXPECT_TRUE(Convert("rose: -resize 24x16! -sampling-factor 2x1 " + Host(foreign)));
    samples.push_back({"jpeg 4:2:2", testkit::ReadFile(foreign)});
    return samples;
}

} // namespace

TEST(Robustness, TruncatedAndMutatedFilesFailCleanly)
{
    testkit::TempDir dir;
    const std::vector<Sample> samples = Samples(dir);
    std::string path = dir.File("hostile.bin");
    unsigned seed = 2024;
    // A fixed seed gives the same mutations in each run, so a failure can be repeated from its
    // sample name and number. The product wraps modulo 2^32, and the low 8 bits are dropped
    // because in such a generator they repeat after short periods.
    auto random = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (const Sample& s : samples) {
        // An empty sample would also make the mutation loop below take a remainder by zero.
        ASSERT_FALSE(s.bytes.empty()) << s.name;
        std::string good = dir.Write("good.bin", s.bytes);
        Image reference(good.c_str(), 0);
        ASSERT_NE(0, reference.width) << s.name;
        // Tries each proper prefix, starting with the empty file.
        for (std::size_t n = 0; n < s.bytes.size(); ++n) {
            dir.Write("hostile.bin", s.bytes.substr(0, n));
            Image image;
            int result = image.Load(path.c_str(), 0);
            // A cut or changed file may still load, for example when the damage misses what the
            // reader needs. What is required is that a negative result leaves the image empty.
            if (result < 0) {
                ASSERT_EQ(0, image.width) << s.name << " cut at " << n;
            }
        }
        for (int m = 0; m < 400; ++m) {
            std::string bytes = s.bytes;
            // random() % 4 is 0 to 3 and the loop runs down through 0, so one to four bytes are
            // overwritten; the same place may be hit twice.
            for (int k = int(random() % 4); k >= 0; --k) {
                std::size_t at = random() % bytes.size();
                // About one byte in three becomes 0xFF, the value that starts a JPEG marker, so
                // marker parsing is disturbed more often than by evenly spread values.
                bytes[at] = char(random() % 3 == 0 ? 0xFF : random());
            }
            dir.Write("hostile.bin", bytes);
            Image image;
            int result = image.Load(path.c_str(), 0);
            if (result < 0) {
                ASSERT_EQ(0, image.width) << s.name << " mutation " << m;
            }
        }
        // The codec's one job was released on every path: a good file still loads.
        Image again(good.c_str(), 0);
        EXPECT_EQ(Rgb(reference), Rgb(again)) << s.name;
    }
}

// The frame search stops at the end of the data instead of going round for ever.
TEST(Robustness, MarkerOnlyFilesEnd)
{
    testkit::TempDir dir;
    // In turn: start and end markers alone, fill bytes up to the end, a segment whose length of 0
    // is less than its own two length bytes, and a frame header that promises 17 bytes but ends
    // after its component count.
    for (std::string bytes : {Bytes({0xFF, 0xD8, 0xFF, 0xD9}), Bytes({0xFF, 0xD8, 0xFF, 0xFF, 0xFF}),
             Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 0}), Bytes({0xFF, 0xD8, 0xFF, 0xC0, 0, 17, 8, 0, 1, 0, 1, 3})}) {
        std::string path = dir.Write("m.jpg", bytes);
        Image image;
        // Any negative code will do here; only success or an endless loop would be wrong.
        EXPECT_GT(0, image.Load(path.c_str(), 0));
        EXPECT_EQ(0, image.width);
    }
}

// A few bytes that claim a huge picture are refused for the data they lack, before the picture's
// memory is asked for (which would give -5 where the memory is not there, and take it where it is).
TEST(Robustness, ShortFilesCannotClaimHugePictures)
{
    testkit::TempDir dir;
    // The argument must fit 16 bits, since the high part goes out as one byte.
    auto le16 = [](unsigned v) { return Bytes({int(v & 0xFF), int(v >> 8)}); };
    auto le32 = [&](unsigned v) { return le16(v & 0xFFFF) + le16(v >> 16); };
    // Pixel data is declared at 14 + 40 = 54, or at 1078 when the 1024-byte palette of an 8-bit
    // file comes first. Just 64 bytes of it follow, whatever size is claimed.
    auto bmp = [&](unsigned width, unsigned height, unsigned bits) {
        std::string palette = bits == 8 ? std::string(1024, '\0') : std::string();
        return "BM" + le32(0) + le32(0) + le32(54 + unsigned(palette.size())) + le32(40) + le32(width) + le32(height)
            + le16(1) + le16(bits) + le32(0) + le32(0) + le32(0) + le32(0) + le32(0) + le32(0) + palette
            + std::string(64, '\x11');
    };
    // The top bit of 0xF7 announces a global colour table and its low three bits, 7, give 2^8 =
    // 256 entries, hence the 768 bytes. The image data is one block of 4 bytes and a zero
    // terminator.
    auto gif = [&](unsigned width, unsigned height) {
        return "GIF89a" + le16(width) + le16(height) + Bytes({0xF7, 0, 0}) + std::string(768, '\0') + "," + le16(0)
            + le16(0) + le16(width) + le16(height) + Bytes({0, 8, 4, 0x00, 0x01, 0x04, 0x04, 0}) + std::string(40, '\0')
            + ";";
    };
    // The width is given in bits, so 65535 means 65535 / 8 = 8191 whole pixels.
    auto mic = [&](char kind, unsigned widthBits, unsigned height) {
        return Bytes({0x99, 0, 1, 8}) + le32(0) + Bytes({0, 0, 0, BYTE(kind)}) + le32(0) + le16(widthBits)
            + le16(height) + std::string(64, '\x40');
    };
    // The frame length is 8 + 3 * components, 17 for colour, and height comes before width, high
    // byte first. Filler follows where the scan would be.
    auto jfif = [&](unsigned width, unsigned height, int components) {
        std::string frame = Bytes({0xFF, 0xD8, 0xFF, 0xC0, 0, 8 + 3 * components, 8, int(height >> 8),
            int(height & 0xFF), int(width >> 8), int(width & 0xFF), components});
        for (int c = 0; c < components; ++c)
            frame += Bytes({c + 1, 0x11, c ? 1 : 0});
        return frame + std::string(200, '\x55') + Bytes({0xFF, 0xD9});
    };
    // Several sizes sit near integer limits: 65532 * 40000 = 2621280000 is above the signed 32-bit
    // range, and 65532 * 65535 = 4294639620 is just below 2^32. The BMP reader answers -1 for
    // missing data, the others -12.
    struct Case {
        const char* name;
        std::string bytes;
        int result;
    } cases[] = {
        {"colour JPEG of 20000 x 20000", jfif(20000, 20000, 3), -12},
        {"grey JPEG of 60000 x 60000", jfif(60000, 60000, 1), -12},
        {"8-bit BMP of 65532 x 40000", bmp(65532, 40000, 8), -1},
        {"24-bit BMP of 20000 x 20000", bmp(20000, 20000, 24), -1},
        {"GIF of 65532 x 65535", gif(65532, 65535), -12},
        {"GIF of 30000 x 30000", gif(30000, 30000), -12},
        {"colour MIC of 8191 x 65535", mic('D', 65535, 65535), -12},
        {"grey MIC of 8191 x 65535", mic('G', 65535, 65535), -12},
    };
    for (const Case& c : cases) {
        std::string path = dir.Write("huge.bin", c.bytes);
        Image image;
        EXPECT_EQ(c.result, image.Load(path.c_str(), 0)) << c.name;
        EXPECT_EQ(0, image.width) << c.name;
        // A null pointer shows that no pixel memory is left attached to the refused image.
        EXPECT_EQ(nullptr, image.pixels) << c.name;
    }
}
