// JPEG and TIFF/JPEG: the encoder's exact bits, reading our own and foreign files, and the dialect.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Fixtures.h"
#include "Jpeg.h"
#include "JpegIo.h"
#include "JpegJob.h"
#include "JpegTables.h"
#include "testkit/Judge.h"

using namespace fixtures;

namespace {

// A 24-bit picture whose sides fit neither 8 nor 16 pixels: 37 is 4 * 8 + 5 or 2 * 16 + 5, and 21
// is 2 * 8 + 5 or 16 + 5. The last block column and row are thus partly outside the picture at
// both MCU sizes, so tests on it also cover the padding of edge blocks. The flags choose how the
// pixels are stored, not what they show.
Image ProofImage(WORD flags)
{
    Image image(24, 37, 21, flags);
    Fill24(image, ProofPattern);
    return image;
}

} // namespace

// The encoder's arithmetic is fixed bit for bit: the bytes of the file and the pixels our decoder
// makes of it are known.
TEST(Jpeg, ProofImageCodesToKnownBits)
{
    testkit::TempDir dir;
    // Types 1 and 5 share one row of values because they must give the same file; type 3 halves
    // the chroma both ways and comes out 81 bytes shorter.
    struct Case {
        int type;
        std::size_t bytes;
        const char* file;
        const char* pixels;
    };
    const Case cases[] = {
        {1, 1114, "1b55e5099eeb2b0e", "1002d5e36f955161"},
        {5, 1114, "1b55e5099eeb2b0e", "1002d5e36f955161"},
        {3, 1033, "16f5420d2cbce394", "4dfd5dcf7e3c38a7"},
    };
    // Channel order and row order are matters of storage, so all three layouts have to reach the
    // same hashes. A swapped channel or a flipped picture in the writer would show up here.
    for (WORD flags : {WORD(0), IMG_BGR, WORD(IMG_BGR | IMG_BOTTOMUP)}) {
        Image image = ProofImage(flags);
        for (const Case& c : cases) {
            std::string path = dir.File("proof" + std::to_string(c.type) + ".jpg");
            ASSERT_EQ(0, image.Write_JPEG(path.c_str(), nullptr, 50, WORD(c.type)));
            // Size and hash are taken from the file itself, the second hash from its decoded
            // pixels. If the first two hold and the last fails, the decoder has changed and not
            // the encoder.
            std::string file = testkit::ReadFile(path);
            EXPECT_EQ(c.bytes, file.size()) << "type " << c.type;
            EXPECT_EQ(c.file, Sha16(dir, file)) << "type " << c.type;
            Image back(path.c_str(), 0);
            ASSERT_EQ(37, back.width);
            EXPECT_EQ(c.pixels, Sha16(dir, Bgr(back))) << "type " << c.type;
        }
    }
}

// Files of other encoders decode to within 4 levels of ImageMagick's decoder without fancy
// upsampling (which replicates chroma as this decoder does).
TEST(Jpeg, ForeignFilesMatchAReferenceDecoder)
{
    testkit::TempDir dir;
    struct Case {
        const char* name;
        std::string make; // convert arguments before the output path
    };
    // The small pictures test the edges: a 1 x 1 picture still fills a whole 16 x 16 MCU, and 17 x
    // 9 needs two MCUs across, the second with a single column in use. A lone grey component is
    // coded in single 8 x 8 blocks whatever its sampling factors, which the 2 x 2 grey case is
    // meant to confirm.
    const Case cases[] = {
        {"444", "rose: -sampling-factor 1x1 -quality 90"},
        {"422", "rose: -sampling-factor 2x1 -quality 90"},
        {"420", "rose: -sampling-factor 2x2 -quality 75"},
        {"411", "rose: -sampling-factor 4x1 -quality 90"},
        {"grey", "rose: -colorspace gray -quality 90"},
        {"grey22", "rose: -colorspace gray -sampling-factor 2x2 -quality 90"},
        {"one", "-size 1x1 xc:#3080c0 -sampling-factor 2x2"},
        {"odd", "rose: -resize 17x9! -sampling-factor 2x2"},
        {"logo", "logo: -sampling-factor 2x2 -quality 60"},
        {"text",
            "-size 128x32 xc:yellow -fill black -draw 'rectangle 8,8 100,20' -draw 'rectangle 3,3 5,28' "
            "-sampling-factor 2x2 -quality 50"},
        {"whiteonblue", "-size 64x32 xc:blue -fill white -draw 'rectangle 8,8 50,20' -sampling-factor 2x2 -quality 50"},
    };
    for (const Case& c : cases) {
        std::string path = dir.File(std::string(c.name) + ".jpg");
        ASSERT_TRUE(Convert(c.make + " " + Host(path))) << c.name;
        Image image(path.c_str(), 0);
        // The constructor returns no result, so a width of 0 is the sign of a failed load. It has
        // to be ruled out before the pixels are compared.
        ASSERT_NE(0, image.width) << c.name;
        std::string reference = MagickRgb(dir, path, "-define jpeg:fancy-upsampling=off");
        EXPECT_LE(MaxDifference(Rgb(image), reference), 4) << c.name;
    }
}

TEST(Jpeg, BytesAfterTheEndAndAMissingEndAreHarmless)
{
    testkit::TempDir dir;
    std::string path = dir.File("rose.jpg");
    ASSERT_TRUE(Convert("rose: -quality 80 " + Host(path)));
    std::string file = testkit::ReadFile(path);
    Image whole(path.c_str(), 0);
    ASSERT_NE(0, whole.width);
    // The length is given because the text is binary: 2 marker bytes, 18 letters and spaces and 2
    // more marker bytes make 22. The tail holds a second end marker and a start marker, so a
    // reader that went on after the first end would meet markers it might act on.
    std::string trailing = dir.Write("trailing.jpg", file + std::string("\xFF\xD9junk after the end\xFF\xD8", 22));
    // The two bytes cut off are the end marker; the entropy-coded data before it stays whole, so
    // no pixel may change.
    std::string noEnd = dir.Write("noend.jpg", file.substr(0, file.size() - 2));
    for (const std::string& p : {trailing, noEnd}) {
        Image image(p.c_str(), 0);
        EXPECT_EQ(Rgb(whole), Rgb(image)) << p;
    }
}

// What this decoder does not read loads as an empty image with a negative result.
TEST(Jpeg, UnsupportedVariantsLoadEmpty)
{
    testkit::TempDir dir;
    struct Case {
        const char* name;
        std::string make;
        int result;
    };
    const Case cases[] = {
        {"progressive", "rose: -interlace JPEG", -5},
        {"cmyk", "rose: -colorspace CMYK", -10},
        {"440", "rose: -sampling-factor 1x2", -10},
    };
    for (const Case& c : cases) {
        std::string path = dir.File(std::string(c.name) + ".jpg");
        ASSERT_TRUE(Convert(c.make + " " + Host(path))) << c.name;
        // An empty image and a call of Load, not the loading constructor, because the test needs
        // the result code as well as the width.
        Image image;
        EXPECT_EQ(c.result, image.Load(path.c_str(), 0)) << c.name;
        EXPECT_EQ(0, image.width) << c.name;
    }
}

// The TIFF form carries the same entropy-coded data as the JFIF form, behind its own header.
TEST(Jpeg, TiffFormHoldsTheJfifData)
{
    testkit::TempDir dir;
    Image image = ProofImage(IMG_BGR);
    struct Case {
        int tiff, jfif;
        std::size_t bytes;
    };
    // Even types are the TIFF form of the odd type before them. The sizes follow from the headers:
    // the TIFF form has 1202 bytes before the data and the JFIF form 635 plus a 2-byte end marker,
    // so it is 565 longer, as in 1679 against 1114 and 1598 against 1033.
    for (Case c : {Case {2, 1, 1679}, Case {4, 3, 1598}, Case {6, 5, 1679}}) {
        std::string t = dir.File("t" + std::to_string(c.tiff) + ".tif"), j = dir.File("j.jpg");
        ASSERT_EQ(0, image.Write_JPEG(t.c_str(), nullptr, 50, WORD(c.tiff)));
        ASSERT_EQ(0, image.Write_JPEG(j.c_str(), nullptr, 50, WORD(c.jfif)));
        std::string tiff = testkit::ReadFile(t), jfif = testkit::ReadFile(j);
        // This must stop the test on a mismatch: the substr below throws when the file is shorter
        // than the 1202 bytes it skips.
        ASSERT_EQ(c.bytes, tiff.size());
        // The 635 bytes are 48 up to the quantization tables, 134 for those, 19 for the frame
        // header, 420 for the Huffman tables and 14 for the scan header. Taking off the end marker
        // too leaves 477 bytes for type 1, the same as 1679 - 1202; the TIFF form ends without an
        // end marker.
        EXPECT_EQ(jfif.substr(635, jfif.size() - 635 - 2), tiff.substr(1202));
        Image fromTiff(t.c_str(), 0), fromJfif(j.c_str(), 0);
        ASSERT_EQ(37, fromTiff.width);
        EXPECT_EQ(Rgb(fromJfif), Rgb(fromTiff));
    }
}

// The reader takes the dialect strictly: a missing or changed entry refuses the file.
TEST(Jpeg, TiffReaderIsStrict)
{
    testkit::TempDir dir;
    Image image = ProofImage(IMG_BGR);
    std::string path = dir.File("good.tif");
    ASSERT_EQ(0, image.Write_JPEG(path.c_str(), nullptr, 50, 2));
    const std::string good = testkit::ReadFile(path);
    // The directory starts at byte 8 with a 2-byte count, so its 12-byte entries start at 10.
    // Within an entry the tag is at 0, the type at 2, the count at 4 and the value at 8. Here n
    // counts from zero while the remark below counts from one: its entry 21 is entry(20), at byte
    // 250.
    auto entry = [](int n) { return std::size_t(10 + 12 * n); };
    struct Case {
        const char* name;
        std::string bytes;
        int result;
    };
    // Each variant is its own copy of the good file, so one change never mixes with another.
    std::string noOrientation = good, noCompression = good, motorola = good, grey = good, wrongType = good;
    // Entry 21 (Orientation) becomes an unknown tag; entry 5 (Compression) likewise.
    noOrientation[entry(20)] = char(0x99);
    // Tags are stored low byte first, so these two writes make the tag 0x7F99. The entry count
    // stays right; the directory merely has no compression entry any more.
    noCompression[entry(4)] = char(0x99);
    noCompression[entry(4) + 1] = char(0x7F);
    // MM announces big-endian numbers while the rest of the file stays little-endian. The reader
    // has to refuse it at the mark and not try to read the numbers swapped.
    motorola[0] = motorola[1] = 'M';
    grey[entry(5) + 8] = 1; // photometric: grey
    // A width of 37 is stored as 25 00 00 00 in hexadecimal, and its first two bytes read as a
    // SHORT still give 37. A lenient reader would therefore get the right width, and the refusal
    // proves that the type itself is compared.
    wrongType[entry(1) + 2] = 3; // ImageWidth as SHORT
    const Case cases[] = {
        {"noorientation", noOrientation, 0},
        {"nocompression", noCompression, -10},
        {"motorola", motorola, -10},
        {"grey", grey, -10},
        {"wrongtype", wrongType, -10},
    };
    for (const Case& c : cases) {
        std::string p = dir.Write(std::string(c.name) + ".tif", c.bytes);
        Image loaded;
        int result = loaded.Load(p.c_str(), 0);
        // Orientation is the one entry tried here that may be absent. For the refused files a
        // negative result and an empty image are what counts.
        if (c.result == 0) {
            EXPECT_EQ(0, result) << c.name;
            EXPECT_EQ(37, loaded.width) << c.name;
        } else {
            EXPECT_GT(0, result) << c.name;
            EXPECT_EQ(0, loaded.width) << c.name;
        }
    }
}

// Our files are JPEG as others read it: ImageMagick decodes them close to the picture.
TEST(Jpeg, ReferenceDecoderReadsOurFiles)
{
    testkit::TempDir dir;
    // The picture goes through a BMP file so that both sides start from the same pixels: our
    // reader loads it for encoding, and ImageMagick later compares our JPEG with it.
    std::string source = dir.File("rose.bmp");
    ASSERT_TRUE(Convert("rose: bmp3:" + Host(source)));
    Image rose(source.c_str(), 0);
    ASSERT_EQ(70, rose.width);
    for (int type : {1, 3}) {
        std::string path = dir.File("ours" + std::to_string(type) + ".jpg");
        // The quality number scales the quantization tables, and 50 leaves them as they are. A
        // lower number means finer steps, so 10 is a good quality here, unlike the usual scale
        // where it would be poor.
        ASSERT_EQ(0, rose.Write_JPEG(path.c_str(), nullptr, 10, WORD(type)));
        // compare prints the figure on its error stream, hence the redirection, and null: drops
        // the difference picture. It exits with 1 for pictures that merely differ, so the exit
        // code is not tested; an error message instead of a number makes atof return 0 and fails
        // the limit of 28.
        auto psnr = testkit::RunJudge(
            "compare -regard-warnings -metric PSNR " + Host(path) + " " + Host(source) + " null: 2>&1");
        EXPECT_GE(std::atof(psnr.output.c_str()), 28.0) << psnr.output;
    }
}

TEST(Jpeg, WriterRefusesBeforeTouchingTheFile)
{
    testkit::TempDir dir;
    Image image = ProofImage(0);
    // The file exists beforehand with known content. Were it opened for writing before the
    // arguments are checked, it would be truncated, and the last comparison of this test would see
    // that.
    std::string path = dir.Write("kept.jpg", "precious");
    EXPECT_EQ(-1, image.Write_JPEG(path.c_str(), nullptr, 50, 7));
    // The writer's quality range excludes 1 and 256, although the table scaling itself accepts 1,
    // as the start check test shows.
    EXPECT_EQ(-1, image.Write_JPEG(path.c_str(), nullptr, 1, 1));
    EXPECT_EQ(-1, image.Write_JPEG(path.c_str(), nullptr, 256, 1));
    // One image with a depth the writer does not take, 4 bits with a palette, and one without any
    // pixels.
    Image packed(4, 8, 8, IMG_PALETTE), empty;
    EXPECT_EQ(-1, packed.Write_JPEG(path.c_str(), nullptr, 50, 1));
    EXPECT_EQ(-1, empty.Write_JPEG(path.c_str(), nullptr, 50, 1));
    EXPECT_EQ("precious", testkit::ReadFile(path));
}

// Y, Cb, Cr images (and their conversion on load) keep their colours through the writer.
TEST(Jpeg, ColourOrderFollowsTheFlags)
{
    testkit::TempDir dir;
    Image rgb = ProofImage(0), bgr = ProofImage(IMG_BGR);
    Image ycc = ProofImage(0);
    // The rows are converted in place, so no second buffer is passed.
    for (WORD y = 0; y < ycc.height; ++y)
        ycc.RgbToYCbCr(ycc.GetRow(y), nullptr, ycc.width);
    // The flag is set after the pixels are converted, because it tells the writer what the bytes
    // already are. Without it the writer would take Y, Cb, Cr for R, G, B and convert a second
    // time.
    ycc.flags = IMG_YCBCR;
    std::string a = dir.File("rgb.jpg"), b = dir.File("bgr.jpg"), c = dir.File("ycc.jpg");
    ASSERT_EQ(0, rgb.Write_JPEG(a.c_str(), nullptr, 50, 1));
    ASSERT_EQ(0, bgr.Write_JPEG(b.c_str(), nullptr, 50, 1));
    ASSERT_EQ(0, ycc.Write_JPEG(c.c_str(), nullptr, 50, 1));
    EXPECT_EQ(testkit::ReadFile(a), testkit::ReadFile(b));
    // The Y, Cb, Cr round trip costs a few levels before coding, never a swap of channels.
    Image back(c.c_str(), 0), reference(a.c_str(), 0);
    EXPECT_LE(MaxDifference(Rgb(back), Rgb(reference)), 16);
    // Asking for Y, Cb, Cr on load must set that flag and leave the B, G, R one clear; masking
    // both bits tests the two together.
    Image asYcc(a.c_str(), IMG_YCBCR);
    EXPECT_EQ(IMG_YCBCR, asYcc.flags & (IMG_YCBCR | IMG_BGR));
}

// With the tile size rounded to whole MCUs and the one tile's offset and count inline, as the TIFF
// standard has it, a general TIFF reader decodes the dialect's picture.
TEST(Jpeg, TiffDialectDecodesElsewhereOnceMadeStandard)
{
    testkit::TempDir dir;
    Image image = ProofImage(IMG_BGR);
    for (int type : {2, 4}) {
        std::string path = dir.File("dialect.tif");
        ASSERT_EQ(0, image.Write_JPEG(path.c_str(), nullptr, 50, WORD(type)));
        std::string d = testkit::ReadFile(path);
        // Writes a 16-bit number low byte first, the byte order of the dialect.
        auto put16 = [&d](std::size_t at, unsigned v) {
            d[at] = char(v & 255);
            d[at + 1] = char(v >> 8);
        };
        // The casts to BYTE matter: a char of 0xF0 may be negative, and its sign bits would then
        // overwrite the higher bytes when the parts are joined.
        auto get32 = [&d](std::size_t at) {
            return unsigned(BYTE(d[at]) | BYTE(d[at + 1]) << 8 | BYTE(d[at + 2]) << 16 | BYTE(d[at + 3]) << 24);
        };
        // Type 4 has chroma halved both ways and so MCUs of 16 x 16 pixels; type 2 has none halved
        // and MCUs of 8 x 8.
        unsigned mcu = type == 4 ? 16 : 8;
        // Rounds the tile width in entry 11 up to whole MCUs: 37 becomes 40 with MCUs of 8 and 48
        // with MCUs of 16. The tile height in entry 12 goes from 21 to 24 or 32. The values are
        // small, so writing the low half of the field is enough.
        put16(10 + 12 * 11 + 8, (37 + mcu - 1) / mcu * mcu);
        put16(10 + 12 * 12 + 8, (21 + mcu - 1) / mcu * mcu);
        // Entry 13 does not hold the tile's offset but the place where it is stored, with the byte
        // count 4 bytes after it.
        unsigned arrays = get32(10 + 12 * 13 + 8);
        unsigned offset = get32(arrays), count = get32(arrays + 4);
        // TIFF puts a value of up to 4 bytes into the entry itself. The offset goes into the value
        // field of entry 13 and the count into that of entry 14, low byte first.
        for (int i = 0; i < 4; ++i) {
            d[10 + 12 * 13 + 8 + i] = char(offset >> (8 * i));
            d[10 + 12 * 14 + 8 + i] = char(count >> (8 * i));
        }
        std::string standard = dir.Write("standard.tif", d), out = dir.File("rgba.tif");
        auto result = testkit::RunJudge("tiff2rgba " + Host(standard) + " " + Host(out) + " 2>&1");
        ASSERT_EQ(0, result.exitCode) << result.output;
        // Our side reads the unaltered file, since our reader expects the dialect and not the form
        // made for the other one.
        Image ours(path.c_str(), 0);
        std::string theirs = MagickRgb(dir, out, "-alpha off");
        EXPECT_LE(MaxDifference(Rgb(ours), theirs), 24) << "type " << type;
    }
}

// Restart intervals, as a sliced encoder writes them.
TEST(Jpeg, RestartIntervalsDecode)
{
    testkit::TempDir dir;
    std::string png = dir.File("logo.png"), jpg = dir.File("sliced.jpg");
    ASSERT_TRUE(Convert("logo: " + Host(png)));
    // Several slices make this encoder put restart markers between them, which lets the slices be
    // coded independently. The j in the pixel format means full-range samples, as JFIF uses.
    auto made = testkit::RunJudge("ffmpeg -v error -y -i " + Host(png)
        + " -threads 4 -slices 3 -pix_fmt yuvj420p "
          "-frames:v 1 "
        + Host(jpg) + " 2>&1");
    ASSERT_EQ(0, made.exitCode) << made.output;
    std::string file = testkit::ReadFile(jpg);
    // FF DD opens the segment that sets the restart interval. The check keeps the test honest: if
    // the encoder wrote no interval, the picture would decode well and prove nothing about
    // restarts.
    ASSERT_NE(std::string::npos, file.find("\xFF\xDD")) << "no restart interval in the fixture";
    Image image(jpg.c_str(), 0);
    ASSERT_EQ(640, image.width);
    EXPECT_LE(MaxDifference(Rgb(image), MagickRgb(dir, jpg, "-define jpeg:fancy-upsampling=off")), 4);
    // These two pixel formats from the same encoder are refused, though 4:2:2 and 4:4:4 files made
    // by ImageMagick load in the test of foreign files.
    for (const char* format : {"yuvj422p", "yuvj444p"}) {
        std::string other = dir.File(std::string(format) + ".jpg");
        ASSERT_EQ(0,
            testkit::RunJudge(
                "ffmpeg -v error -y -i " + Host(png) + " -pix_fmt " + format + " -frames:v 1 " + Host(other))
                .exitCode);
        Image refused(other.c_str(), 0);
        EXPECT_EQ(0, refused.width) << format;
    }
}

// Entropy data of two or three bytes is enough when no needed bit is missing.
TEST(Jpeg, TinyFilesOfOurOwnLoad)
{
    testkit::TempDir dir;
    Image grey(24, 8, 8, 0), white(24, 1, 1, 0);
    // Height times stride also covers any padding at the row ends. Mid grey is zero after the
    // level shift, so all coefficients vanish: luminance takes 2 + 4 bits and each chroma block 2
    // + 2, together 14 bits in 2 bytes.
    std::memset(grey.pixels, 128, std::size_t(grey.height) * grey.stride);
    // A single white pixel, filled out to a block, leaves one luminance coefficient, its DC. That
    // costs a few more bits than grey and comes to 3 bytes in all.
    std::memset(white.pixels, 255, 3);
    for (Image* image : {&grey, &white}) {
        std::string path = dir.File("tiny.jpg");
        ASSERT_EQ(0, image->Write_JPEG(path.c_str(), nullptr, 50, 1));
        // The limit is the 635-byte header, at most 3 bytes of data and the 2-byte end marker. A
        // decoder that insists on reading ahead further than that would fail on such a file.
        EXPECT_LE(testkit::ReadFile(path).size(), 635u + 3 + 2);
        Image back(path.c_str(), 0);
        ASSERT_EQ(image->width, back.width);
        EXPECT_LE(MaxDifference(Rgb(back), Rgb(*image)), 1);
    }
}

// Quantization tables defined one segment each, table 1 first: table 0 does not overwrite it.
TEST(Jpeg, TablesInSeparateSegmentsKeepTheirNumbers)
{
    testkit::TempDir dir;
    Image image = ProofImage(0);
    std::string path = dir.File("one.jpg");
    ASSERT_EQ(0, image.Write_JPEG(path.c_str(), nullptr, 50, 1));
    std::string file = testkit::ReadFile(path);
    // Where the tables start: 2 bytes of start marker, 18 of JFIF segment and two comments of 14
    // each.
    const std::size_t dqt = 48;
    // The length 0x84 is 132: 2 for itself and 65 for each of two tables. The last byte compared
    // is the number of the first table, 0.
    ASSERT_EQ(Bytes({0xFF, 0xDB, 0, 0x84, 0}), file.substr(dqt, 5));
    // A table is one number byte and 64 entries, and the cut keeps the number byte with its
    // entries. That byte, not the position in the file, must decide where the table goes.
    std::string table0 = file.substr(dqt + 4, 65), table1 = file.substr(dqt + 4 + 65, 65);
    std::string segment = Bytes({0xFF, 0xDB, 0, 0x43});
    // The one segment of 2 + 132 = 134 bytes is replaced by two of length 0x43, that is 2 + 65 =
    // 67, with table 1 in front. The file grows by 4 bytes, the marker and length of the second
    // segment.
    std::string split = file.substr(0, dqt) + segment + table1 + segment + table0 + file.substr(dqt + 134);
    std::string other = dir.Write("split.jpg", split);
    Image a(path.c_str(), 0), b(other.c_str(), 0);
    ASSERT_EQ(37, b.width);
    EXPECT_EQ(Rgb(a), Rgb(b));
}

// The encoder's forms that no export reaches: 4:2:2, Y alone, restart intervals, in both
// containers. Each decodes here and, for JFIF, in ImageMagick to within 4 levels of ours.
TEST(Jpeg, EncoderOptions)
{
    testkit::TempDir dir;
    std::string source = dir.File("rose.bmp");
    ASSERT_TRUE(Convert("rose: bmp3:" + Host(source)));
    Image rose(source.c_str(), 0);
    // Gathers what the encoder hands out, in order, so that a test can look at the bytes in memory
    // before any file exists.
    struct Collect final : picfilt::jpeg::ByteSink {
        std::string bytes;
        void Bytes(const void* d, std::size_t n) override { bytes.append(static_cast<const char*>(d), n); }
    };
    struct Case {
        const char* name;
        picfilt::jpeg::EncodeOptions options;
        // The depth the file must load with: grey comes back as 8 bits although the source has 24.
        WORD bits;
    };
    const Case cases[] = {
        {"4:2:2", {false, 2, 1, false, 0}, 24},
        {"grey", {false, 1, 1, true, 0}, 8},
        {"restart every MCU", {false, 1, 1, false, 1}, 24},
        {"restart every 7, 4:2:0", {false, 2, 2, false, 7}, 24},
        {"TIFF with restarts", {true, 2, 2, false, 3}, 24},
    };
    for (const Case& c : cases) {
        Collect out;
        ASSERT_EQ(0, picfilt::jpeg::Encode(rose, 30, c.options, out)) << c.name;
        std::string path = dir.Write(c.options.tiff ? "o.tif" : "o.jpg", out.bytes);
        if (c.options.restartInterval) {
            // FF D1 is the second restart marker, so finding it proves that the numbers advance.
            // With 4:2:0 the 70 x 46 picture has 5 x 3 = 15 MCUs, and an interval of 7 puts
            // markers after MCU 7 and MCU 14, just enough. Coded data cannot imitate it, since an
            // FF there is followed by a zero byte.
            EXPECT_NE(std::string::npos, out.bytes.find("\xFF\xD1")) << c.name;
        }
        Image back(path.c_str(), 0);
        ASSERT_EQ(70, back.width) << c.name;
        EXPECT_EQ(c.bits, back.bits) << c.name;
        if (!c.options.tiff) {
            std::string reference = MagickRgb(dir, path, "-define jpeg:fancy-upsampling=off");
            EXPECT_LE(MaxDifference(Rgb(back), reference), 4) << c.name;
        }
    }
    Collect refused;
    // Grey has no chroma to be reduced against, so the encoder refuses factors of 2 x 2 with it.
    // It also refuses 4 x 1, which the decoder does read from foreign files.
    EXPECT_GT(0, picfilt::jpeg::Encode(rose, 30, {false, 2, 2, true, 0}, refused));
    EXPECT_GT(0, picfilt::jpeg::Encode(rose, 30, {false, 4, 1, false, 0}, refused));
    // A bare stream is the JFIF file's entropy-coded data.
    picfilt::jpeg::EncodeOptions bareOptions;
    bareOptions.bare = true;
    bareOptions.hY = bareOptions.vY = 2;
    Collect bare, jfif;
    ASSERT_EQ(0, picfilt::jpeg::Encode(rose, 30, bareOptions, bare));
    // This overload takes a file type in place of options; type 3 has the same 2 x 2 factors as
    // the bare options above, so the coded data can be compared.
    ASSERT_EQ(0, picfilt::jpeg::Encode(rose, 30, 3, jfif));
    EXPECT_EQ(jfif.bytes.substr(635, jfif.bytes.size() - 637), bare.bytes);
}

// The start checks of a job, each fault refused with its own code, the first in order winning.
TEST(Jpeg, StartChecks)
{
    using namespace picfilt::jpeg;
    static const BYTE zeros[64] = {};
    auto writer = [](void*, BYTE**, int, unsigned*, int) { return 0; };
    auto reader = [](void*, BYTE**, int, unsigned*, short*) { return 0; };
    JpegParams base;
    JpgDefaultParams(&base);
    base.width = 100;
    base.height = 50;
    // Room for 8 rows of 100 pixels of 3 bytes, 2400 bytes in all. A case below cuts it to 100 and
    // gets -46.
    base.bandBytes = 100 * 3 * 8;
    base.writeSink = writer;
    base.readSource = reader;
    for (int c = 0; c < 3; ++c) {
        base.quantTables[c] = c ? kChromaQuant : kLumaQuant;
        base.dcTables[c] = c ? kChromaDc : kLumaDc;
        base.acTables[c] = c ? kChromaAc : kLumaAc;
    }
    struct Case {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers.
        void (*change)(JpegParams&);
        // The order here is running, then compress, while CheckStart takes them the other way
        // round. In the table the first flag means that a job is already running and the second
        // chooses the direction.
        bool running, compress;
        int result;
    };
    const Case cases[] = {
        {"defaults with a size", [](JpegParams&) {}, false, true, 0},
        {"decompression", [](JpegParams&) {}, false, false, 0},
        {"a job runs", [](JpegParams&) {}, true, true, -31},
        {"no sink", [](JpegParams& p) { p.writeSink = nullptr; }, false, true, -53},
        {"no source", [](JpegParams& p) { p.readSource = nullptr; }, false, false, -53},
        {"container 3", [](JpegParams& p) { p.container = 3; }, false, true, -9},
        {"factor 3", [](JpegParams& p) { p.hSamp[0] = 3; }, false, true, -48},
        {"2,2,1 by 2,1,1",
            [](JpegParams& p) {
                // The name lists the horizontal factors and then the vertical ones: luminance 2 x
                // 2, the second component 2 x 1 and the third 1 x 1. Both chroma components must
                // be reduced alike, so this is refused.
                p.hSamp[0] = p.hSamp[1] = 2;
                p.vSamp[0] = 2;
            },
            false, true, -48},
        {"4:4:0",
            [](JpegParams& p) {
                p.hSamp[0] = 1;
                p.vSamp[0] = 2;
            },
            false, false, -48},
        {"pixel class 3", [](JpegParams& p) { p.pixelClass = 3; }, false, true, -40},
        {"no bits", [](JpegParams& p) { p.sampleBits[0] = p.sampleBits[1] = p.sampleBits[2] = 0; }, false, true, -41},
        {"format 1 passes",
            [](JpegParams& p) {
                // Three samples of 5 bits and one bit of padding after the last make a 16-bit
                // pixel.
                p.sampleBits[0] = p.sampleBits[1] = p.sampleBits[2] = 5;
                p.samplePad[2] = 1;
            },
            false, true, 0},
        {"unknown format", [](JpegParams& p) { p.sampleBits[0] = 7; }, false, true, -41},
        {"layout 2", [](JpegParams& p) { p.layout = 2; }, false, true, -38},
        {"grey, any factors",
            [](JpegParams& p) {
                // With one component there is nothing its factors could be relative to, so a
                // decoding job accepts values that the encoder refuses for grey.
                p.layout = 1;
                p.hSamp[0] = 2;
                p.vSamp[0] = 2;
            },
            false, false, 0},
        {"width 0", [](JpegParams& p) { p.width = 0; }, false, true, -44},
        {"tile of 20 with 16-pixel MCUs", [](JpegParams& p) { p.tileWidth = 20; }, false, true, -45},
        {"tile of 32", [](JpegParams& p) { p.tileWidth = 32; }, false, true, 0},
        {"band below an MCU",
            [](JpegParams& p) {
                // A band of 8 x 8 pixels cannot hold one MCU, which is 16 pixels wide here.
                p.bandWidth = 8;
                p.bandHeight = 8;
            },
            false, true, -46},
        {"budget below an MCU row", [](JpegParams& p) { p.bandBytes = 100; }, false, true, -46},
        {"quality 0", [](JpegParams& p) { p.quality = 0; }, false, true, -36},
        {"no quantization", [](JpegParams& p) { p.quantTables[1] = nullptr; }, false, false, -49},
        {"zero quantization", [](JpegParams& p) { p.quantTables[2] = zeros; }, false, false, -49},
        {"no DC table", [](JpegParams& p) { p.dcTables[0] = nullptr; }, false, false, -50},
        {"no AC table", [](JpegParams& p) { p.acTables[2] = nullptr; }, false, false, -51},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that an earlier fault cannot hide or cause a later one.
        JpegParams p = base;
        c.change(p);
        EXPECT_EQ(c.result, CheckStart(p, c.compress, c.running)) << c.name;
    }
    // Three components on K.2 share one table; equal contents count as one.
    BYTE copy[64];
    // The same contents at another address: tables have to be compared by their bytes, since a
    // comparison of pointers would count two here.
    std::memcpy(copy, kChromaQuant, 64);
    const BYTE* tables[3] = {kChromaQuant, kChromaQuant, copy};
    int index[3];
    EXPECT_EQ(1, NumberTables(tables, 3, 0, index));
    const BYTE* three[3] = {kLumaDc, kChromaDc, zeros};
    EXPECT_EQ(3, NumberTables(three, 3, 1, index));
    EXPECT_EQ(-32, NumberTables(three, 3, 5, index));
    // Quality 50 gives the tables themselves, 1 makes every entry 2, 255 turns 50 and more into 255.
    BYTE scaled[64];
    ScaleQuant(kLumaQuant, 50, scaled);
    // The scaled table comes out in zigzag order while the source is in row order, so entry 10 has
    // to be looked up through kZigZag. At position 63 the two orders agree, which is why the
    // checks below need no lookup.
    EXPECT_EQ(kLumaQuant[kZigZag[10]], scaled[10]);
    ScaleQuant(kLumaQuant, 1, scaled);
    EXPECT_EQ(2, scaled[63]);
    ScaleQuant(kLumaQuant, 255, scaled);
    EXPECT_EQ(255, scaled[63]);
}

// Tiles are coded apart but on the same block grid: a tiled file gives the pixels of a one-tile one.
TEST(Jpeg, TiledTiffAssemblesTheSamePicture)
{
    testkit::TempDir dir;
    Image image = ProofImage(IMG_BGR);
    struct Collect final : picfilt::jpeg::ByteSink {
        std::string bytes;
        void Bytes(const void* d, std::size_t n) override { bytes.append(static_cast<const char*>(d), n); }
    };
    struct Case {
        int h, v, tileW, tileH;
    };
    // On the 37 x 21 picture these make 3 x 3, 5 x 1, 2 x 2 and 3 x 1 tiles. The sides are
    // multiples of the MCU, 8 or 16 pixels, so the tiles cut no block in two and the same
    // coefficients result, just grouped differently.
    for (Case c : {Case {1, 1, 16, 8}, Case {1, 1, 8, 24}, Case {2, 2, 32, 16}, Case {2, 2, 16, 32}}) {
        picfilt::jpeg::EncodeOptions whole {true, c.h, c.v, false, 0}, tiled = whole;
        tiled.tileWidth = c.tileW;
        tiled.tileHeight = c.tileH;
        Collect a, b;
        ASSERT_EQ(0, picfilt::jpeg::Encode(image, 50, whole, a));
        ASSERT_EQ(0, picfilt::jpeg::Encode(image, 50, tiled, b));
        std::string pa = dir.Write("whole.tif", a.bytes), pb = dir.Write("tiled.tif", b.bytes);
        Image one(pa.c_str(), 0), many(pb.c_str(), 0);
        ASSERT_EQ(37, many.width) << c.tileW << "x" << c.tileH;
        EXPECT_EQ(Rgb(one), Rgb(many)) << c.tileW << "x" << c.tileH;
    }
    picfilt::jpeg::EncodeOptions odd {true, 1, 1, false, 0};
    // 12 is no multiple of the 8-pixel MCU, so a tile edge would run through a block; the encoder
    // must refuse this.
    odd.tileWidth = 12;
    odd.tileHeight = 8;
    Collect refused;
    EXPECT_GT(0, picfilt::jpeg::Encode(image, 50, odd, refused));
}

// The client's segments go into the header; a reading client sees every APPn and COM payload; a
// region decodes only its pixels.
TEST(Jpeg, HooksAndRegions)
{
    testkit::TempDir dir;
    Image image = ProofImage(IMG_BGR);
    struct Collect final : picfilt::jpeg::ByteSink {
        std::string bytes;
        void Bytes(const void* d, std::size_t n) override { bytes.append(static_cast<const char*>(d), n); }
    };
    picfilt::jpeg::EncodeOptions options;
    // The hook fills the payload and returns its length. For 0xE0 it gives the JFIF thumbnail:
    // width 2, height 1, then two pixels of 3 bytes, red and blue. For 0xE1 it gives 10 bytes with
    // zeros inside, hence the explicit length, and for the remaining marker a comment. Data larger
    // than the room is not copied.
    options.segmentHook = [](void*, int marker, BYTE* payload, unsigned room) -> unsigned {
        std::string data = marker == 0xE0 ? Bytes({2, 1, 255, 0, 0, 0, 0, 255})
            : marker == 0xE1              ? std::string("Exif\0\0test", 10)
                                          : std::string("hello");
        if (data.size() > room)
            return 0;
        std::memcpy(payload, data.data(), data.size());
        return unsigned(data.size());
    };
    Collect out;
    ASSERT_EQ(0, picfilt::jpeg::Encode(image, 50, options, out));
    std::string path = dir.Write("hooked.jpg", out.bytes);
    Image back(path.c_str(), 0);
    ASSERT_EQ(37, back.width);
    EXPECT_LE(MaxDifference(Rgb(back), MagickRgb(dir, path, "-define jpeg:fancy-upsampling=off")), 4);

    std::string seen;
    picfilt::jpeg::DecodeOptions reading;
    reading.hookContext = &seen;
    // Writes the marker number before the piece it gets, so the collected text shows the order of
    // the calls as well as the payloads.
    reading.markerHook = [](void* context, int marker, const BYTE* piece, unsigned length) {
        auto& text = *static_cast<std::string*>(context);
        text += "[" + std::to_string(marker) + "]" + std::string(reinterpret_cast<const char*>(piece), length);
    };
    // The caller provides the target, already of the size of the picture in the file.
    Image target(24, 37, 21, IMG_BGR);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(0, picfilt::jpeg::Decode(file, false, target, reading));
    // 224 is APP0, 225 APP1 and 254 a comment. The fixed JFIF part is 14 bytes and ends with the
    // thumbnail's size, 2 by 1, taken from the hook's first two bytes; the six bytes of its pixels
    // follow. The encoder's own two comments come before the segments of the client.
    EXPECT_EQ("[224]" + std::string("JFIF\0\1\0\0\0\1\0\1\2\1", 14) + Bytes({255, 0, 0, 0, 0, 255}) + "[254]"
            + std::string("JPEG JFIF\0", 10) + "[254]" + std::string("JPEG JFIF\0", 10) + "[225]"
            + std::string("Exif\0\0test", 10) + "[254]hello",
        seen);

    picfilt::jpeg::DecodeOptions region;
    // All four edges belong to the region: columns 10 to 30 and rows 5 to 15 are 21 x 11 = 231
    // pixels.
    region.regionLeft = 10;
    region.regionTop = 5;
    region.regionRight = 30;
    region.regionBottom = 15;
    Image part(24, 37, 21, IMG_BGR);
    // The first decode has moved the file position, and this one has to start at the beginning
    // again.
    std::rewind(file);
    EXPECT_EQ(0, picfilt::jpeg::Decode(file, false, part, region));
    for (WORD y = 0; y < 21; ++y)
        for (int x = 0; x < 37; ++x) {
            bool inside = x >= 10 && x <= 30 && y >= 5 && y <= 15;
            // Inside the region the pixels must equal those of the full decode; outside they must
            // still be zero, so whole MCUs may not spill over the region's edges.
            std::string expected
                = inside ? std::string(reinterpret_cast<char*>(target.GetRow(y)) + 3 * x, 3) : std::string(3, '\0');
            ASSERT_EQ(expected, std::string(reinterpret_cast<char*>(part.GetRow(y)) + 3 * x, 3)) << x << "," << y;
        }
    // Column 37 is one past the last, 36, so the region holds no pixel of the picture.
    region.regionLeft = 37;
    std::rewind(file);
    EXPECT_EQ(-56, picfilt::jpeg::Decode(file, false, part, region));
    std::fclose(file);
}

// Reading and writing run the start checks on the job they are about to run: a decode checks what
// the stream's headers say, each fault refused with its own code, and neither direction starts
// while another job runs.
TEST(Jpeg, RealPathsRunTheStartChecks)
{
    testkit::TempDir dir;
    Image image = ProofImage(IMG_BGR);
    std::string path = dir.File("good.jpg");
    ASSERT_EQ(0, image.Write_JPEG(path.c_str(), nullptr, 50, 1));
    const std::string good = testkit::ReadFile(path);
    // Calls Decode directly on a file with the given bytes, because the exact result code is what
    // the cases compare.
    auto decode = [&](const std::string& bytes) {
        std::string changed = dir.Write("changed.jpg", bytes);
        Image target(24, 37, 21, IMG_BGR);
        std::FILE* file = std::fopen(changed.c_str(), "rb");
        int result = picfilt::jpeg::Decode(file, false, target);
        std::fclose(file);
        return result;
    };
    const std::size_t dqt = good.find("\xFF\xDB"), dht = good.find("\xFF\xC4"), sof = good.find("\xFF\xC0");
    ASSERT_NE(std::string::npos, sof);
    std::string zeroQuant = good, noHuffman = good, sampling = good, scanLength = good, restartLength = good;
    // The scan header's length is at bytes 2 and 3 after the marker's start: 2 for itself, 1 for
    // the component count, 2 for each of three components and 3 at the end give 12.
    const std::size_t sos = good.find("\xFF\xDA");
    scanLength[sos + 3] = 11; // three components need 12
    // A restart segment has length 4. This one says 5 and really carries the extra byte, so the
    // segments after it are still found and the length alone is at fault.
    restartLength.insert(sof, std::string("\xFF\xDD\x00\x05\x00\x01\x00", 7));
    // Skips the marker, the length and the table number, 2 + 2 + 1 bytes, and clears the 64
    // entries of table 0.
    zeroQuant.replace(dqt + 5, 64, std::string(64, '\0'));
    // The stored length does not count the marker, so 2 is added to remove the segment whole.
    noHuffman.erase(dht, std::size_t(BYTE(good[dht + 2]) << 8 | BYTE(good[dht + 3])) + 2);
    // In the frame header 10 bytes precede the first component: marker, length, precision, height,
    // width and count. Its number is at 10 and its factors at 11, horizontal in the high half.
    sampling[sof + 11] = 0x12; // luminance 1 x 2: 4:4:0
    struct Case {
        const char* name;
        const std::string& bytes;
        int result;
    };
    const Case cases[] = {
        {"as written", good, 0},
        {"all-zero quantization table", zeroQuant, -49},
        {"no Huffman tables", noHuffman, -50},
        {"4:4:0", sampling, -48},
        {"scan length off its content", scanLength, -52},
        {"restart segment of 5 bytes", restartLength, -52},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, decode(c.bytes)) << c.name;

    struct Collect final : picfilt::jpeg::ByteSink {
        std::string bytes;
        void Bytes(const void* d, std::size_t n) override { bytes.append(static_cast<const char*>(d), n); }
    } out;
    {
        // A job counts as running for as long as this object lives. The inner block ends it, so
        // the encode after the block has to succeed again.
        picfilt::jpeg::Job running;
        EXPECT_EQ(-31, decode(good));
        EXPECT_EQ(-31, picfilt::jpeg::Encode(image, 50, 1, out));
        // The refusal must come before the first header byte goes out; leftover bytes would also
        // spoil the comparison with the good file below.
        EXPECT_TRUE(out.bytes.empty());
    }
    EXPECT_EQ(0, picfilt::jpeg::Encode(image, 50, 1, out));
    EXPECT_EQ(good, out.bytes);
}

// A bare stream decodes from the frame its caller names to the pixels of the same data in JFIF.
TEST(Jpeg, BareStreamDecodesFromTheCallersFrame)
{
    using namespace picfilt::jpeg;
    testkit::TempDir dir;
    std::string source = dir.File("rose.bmp");
    ASSERT_TRUE(Convert("rose: bmp3:" + Host(source)));
    Image rose(source.c_str(), 0);
    struct Collect final : ByteSink {
        std::string bytes;
        void Bytes(const void* d, std::size_t n) override { bytes.append(static_cast<const char*>(d), n); }
    };
    struct Case {
        const char* name;
        int h, v;
        bool grey;
        int restart, quality;
    };
    for (const Case& c : {Case {"4:2:0", 2, 2, false, 0, 30}, Case {"4:4:4 at the Annex K tables", 1, 1, false, 0, 50},
             Case {"grey with restarts", 1, 1, true, 5, 20}}) {
        EncodeOptions options;
        options.hY = c.h;
        options.vY = c.v;
        options.grey = c.grey;
        options.restartInterval = c.restart;
        Collect jfif, bare;
        ASSERT_EQ(0, Encode(rose, c.quality, options, jfif)) << c.name;
        // Nothing but the container changes between the two encodes, so both hold the same coded
        // data.
        options.bare = true;
        ASSERT_EQ(0, Encode(rose, c.quality, options, bare)) << c.name;
        std::string jfifPath = dir.Write("a.jpg", jfif.bytes), barePath = dir.Write("a.bin", bare.bytes);
        Image expected(jfifPath.c_str(), 0);
        ASSERT_EQ(70, expected.width) << c.name;

        // A bare stream has no headers, so the frame must supply what they would say: size,
        // layout, factors, restart interval and quantization tables. A wrong value here would give
        // wrong pixels or an error.
        JpegParams frame;
        JpgDefaultParams(&frame);
        frame.width = 70;
        frame.height = 46;
        frame.layout = c.grey ? 1 : 0;
        frame.hSamp[0] = WORD(c.h);
        frame.vSamp[0] = WORD(c.v);
        frame.restartInterval = WORD(c.restart);
        BYTE quant[2][64];
        ScaleQuant(kLumaQuant, c.quality, quant[0]);
        ScaleQuant(kChromaQuant, c.quality, quant[1]);
        // At quality 50 the default tables are left in place, so that case tests them as well. The
        // frame keeps pointers to the scaled ones, so the arrays must stay alive until the decode
        // is done.
        if (c.quality != 50)
            frame.quantTables[0] = quant[0], frame.quantTables[1] = frame.quantTables[2] = quant[1];
        DecodeOptions reading;
        reading.bare = &frame;
        // The target has to suit the stream: 8 bits with a grey palette for one component, 24 bits
        // for three.
        Image got(WORD(c.grey ? 8 : 24), 70, 46, WORD(c.grey ? IMG_PALETTE | IMG_GREY : IMG_BGR));
        std::FILE* file = std::fopen(barePath.c_str(), "rb");
        ASSERT_NE(nullptr, file);
        EXPECT_EQ(0, Decode(file, false, got, reading)) << c.name;
        std::fclose(file);
        EXPECT_EQ(Rgb(expected), Rgb(got)) << c.name;
    }
}

// The reader reaches its file only through the installed low-level functions, where a short read is
// no end of data; a null argument keeps what was installed, and loading installs the run time's own.
TEST(Jpeg, ReadsThroughTheInstalledFileFunctions)
{
    using namespace picfilt::jpeg;
    testkit::TempDir dir;
    Image image = ProofImage(IMG_BGR);
    std::string path = dir.File("p.jpg");
    ASSERT_EQ(0, image.Write_JPEG(path.c_str(), nullptr, 50, 3));
    // Loaded before the functions are replaced, because loading an image installs the run time's
    // own and would undo the replacement.
    Image expected(path.c_str(), 0);
    // Static because the read function below may capture nothing if it is to be a plain function
    // pointer. Both are set again before use, since statics keep their values when a test is
    // repeated in one run.
    static int reads;
    static bool failing;
    reads = 0;
    failing = false;
    // Gives one byte at most, however many are asked for, and a request for none still gets none.
    // A reader that took a short count for the end of the file would stop after the first byte.
    auto trickle = [](int handle, void* buffer, unsigned count) -> int {
        ++reads;
        return failing ? -1 : RuntimeFileFunctions().read(handle, buffer, count ? 1 : 0);
    };
    JpegSetIO(nullptr, trickle, nullptr, nullptr, nullptr);
    EXPECT_EQ(RuntimeFileFunctions().seek, JpegIO().seek);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(nullptr, file);
    JpegInfo info = Probe(file);
    EXPECT_EQ(10, info.format);
    EXPECT_EQ(37, info.width);
    Image got(24, 37, 21, IMG_BGR);
    // Clears what Probe has counted, so that the number below is the decode's alone.
    reads = 0;
    EXPECT_EQ(0, Decode(file, false, got));
    EXPECT_GE(reads, 1033); // every byte of the file, one a call
    EXPECT_EQ(Rgb(expected), Rgb(got));
    failing = true;
    // A read that returns -1 is an error and not the end of the data, and it has its own result
    // code.
    EXPECT_EQ(-12, Decode(file, false, got));
    std::fclose(file);
    // The failing function is still installed at this point; the load succeeds because it puts the
    // run time's functions back first.
    Image loaded(path.c_str(), 0);
    EXPECT_EQ(Rgb(expected), Rgb(loaded));
    EXPECT_EQ(RuntimeFileFunctions().read, JpegIO().read);
}
