// The decoder itself, natively under the sanitizers: against ImageMagick's reading of the files it
// writes, against the colour formula, and against files cut short, damaged or of another kind.
#include "DiscInfo.h"
#include "ImageFile.h"
#include "OverviewFile.h"
#include "PackDecoder.h"
#include "Reference.h"

#include "testkit/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

using reference::Picture;

namespace {

// The status starts as an error, so a result that no step has filled in cannot pass for a success.
// On failure the picture and the DIB bytes stay empty.
struct Decoded {
    PCDSTATUS status = PCD_ERR_INTERNAL;
    Picture picture;
    std::vector<std::uint8_t> dib;
};

pcd::ImageFile ImageOf(const std::vector<std::uint8_t>& bytes)
{
    return pcd::ImageFile(std::make_unique<pcd::MemorySource>(bytes));
}

// Takes the steps in the order a caller would: resolution, format, rectangle, load. A null area
// means the whole picture.
Decoded Load(pcd::ImageFile& file, int resolution, int format = PCD_FORMAT_RGB24, const PCDRECT* area = nullptr)
{
    Decoded out;
    PCDRECT rect {};
    // Each step's status is stored and tested in one go. PCD_OK counts as false here, so the first
    // failing step ends the chain and its status is what the test sees.
    if ((out.status = file.SetResolution(resolution)) || (out.status = file.SetFormat(format))
        || (out.status = file.GetRect(rect)))
        return out;
    pcd::VectorAllocator memory;
    // The file's own rectangle is asked for even when an area is given, so a bad header is
    // reported before the area is judged.
    out.status = file.Load(area ? *area : rect, memory);
    if (out.status == PCD_OK) {
        out.dib = memory.dib;
        out.picture = reference::FromDib(memory.dib.data(), memory.dib.size());
    }
    return out;
}

// The ImageMagick fixtures, made once for the whole test program.
struct Fixtures {
    // Members are initialised in the order they are declared: the folder has to come first, then
    // the paths written into it, then the bytes read back from those paths.
    testkit::TempDir dir;
    std::string landscape = reference::MakeFourColourPcd(dir, "land.pcd", false);
    std::string portrait = reference::MakeFourColourPcd(dir, "port.pcd", true);
    std::vector<std::uint8_t> landBytes = reference::Bytes(testkit::ReadFile(landscape));
    std::vector<std::uint8_t> portBytes = reference::Bytes(testkit::ReadFile(portrait));
};

const Fixtures& Files()
{
    // Made at the first call, so a run of the colour tests alone does not make the fixtures.
    static const Fixtures* fixtures = new Fixtures; // kept for the program's life
    return *fixtures;
}

TEST(Colour, FollowsTheFormulaToTheNearestValue)
{
    // A pack 34 pixels wide: 16 chroma pairs take the wide path, the 17th the narrow one. Extremes
    // first, then random values.
    const int width = 34, pairs = 17;
    // Each entry is Y, C1, C2. {128, 156, 137} has both chroma terms at zero and gives grey 174.
    // {0, 0, 0} drives red and blue below zero while green comes to 67.1 + 127.0 = 194. {250, 156,
    // 137} has a luma of 339.6, which must be held to 255.
    const int extremes[][3] = {{0, 0, 0}, {255, 255, 255}, {128, 156, 137}, {84, 72, 255}, {32, 255, 105}, {164, 0, 0},
        {250, 156, 137}, {97, 13, 222}};
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        // Two luma rows of 34 bytes, then 17 C1 bytes, then 17 C2 bytes: 102 bytes, or three per
        // column.
        std::vector<std::uint8_t> pack(width * 3);
        for (auto& b : pack)
            b = static_cast<std::uint8_t>(random());
        if (round == 0)
            for (int i = 0; i < 8; ++i) {
                // One chroma pair covers two columns in both rows, so the luma of extreme i goes
                // into all four pixels of its block. Otherwise random luma would be mixed with the
                // chosen chroma.
                std::fill_n(&pack[2 * i], 2, extremes[i][0]);
                std::fill_n(&pack[width + 2 * i], 2, extremes[i][0]);
                pack[2 * width + i] = static_cast<std::uint8_t>(extremes[i][1]);
                pack[2 * width + pairs + i] = static_cast<std::uint8_t>(extremes[i][2]);
            }
        pcd::MemorySource source(pack);
        pcd::Raster raster;
        ASSERT_EQ(pcd::DecodePack(source, pcd::PackGeometry {0, width, 2}, raster, nullptr), PCD_OK);
        for (int row = 0; row < 2; ++row)
            for (int x = 0; x < width; ++x) {
                // Halving x finds the chroma pair: columns 32 and 33 both use pair 16, the last
                // one. The row plays no part, as both rows share the chroma.
                const int y = pack[row * width + x], c1 = pack[2 * width + x / 2], c2 = pack[2 * width + pairs + x / 2];
                std::uint8_t want[3];
                reference::YccToRgb(y, c1, c2, want);
                const std::uint8_t* bgr = raster.Row(row) + x * 3;
                // The raster holds blue, green, red while the reference gives red, green, blue,
                // hence the crossed indices. One level of difference is allowed because the wide
                // path works with coarser terms than the formula.
                ASSERT_NEAR(bgr[2], want[0], 1) << y << " " << c1 << " " << c2 << " at " << x;
                ASSERT_NEAR(bgr[1], want[1], 1) << y << " " << c1 << " " << c2 << " at " << x;
                ASSERT_NEAR(bgr[0], want[2], 1) << y << " " << c1 << " " << c2 << " at " << x;
            }
    }
}

// The wide paths' fixed-point arithmetic, bit for bit: terms in 1/32 of a level from 16-bit
// high products, the luma term unsigned, each channel the sum shifted down by 5 and held to a byte.
// 24 chroma pairs: sixteen at a time where the processor has AVX2, then eight.
TEST(Colour, WidePathKeepsItsFixedPointBits)
{
    // Scales a coefficient to 1/32 of a level and makes up for the 16 bits the high product drops.
    // The inputs are shifted left by 8 or 7 first, so the scale is 256 or 512, which makes 65536
    // in both cases. Halves round away from zero.
    auto k = [](double coefficient, double scale) {
        const double v = coefficient * 32 * scale;
        return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5);
    };
    // The blue factor 2.2179 would become 36338 at this scale, too large for a signed 16-bit
    // value. Only its part above 2 is multiplied, as 3570, and the whole part is added by a shift.
    // Red still fits, as 29843.
    const int luma = k(1.3584, 256), red = k(1.8215, 512), green1 = k(-0.4303, 512), green2 = k(-0.9271, 512),
              blueRest = k(2.2179 - 2.0, 512);
    // The shift rounds down for negative products too: for a chroma of -1 the rest of blue is
    // -456960 / 65536 = -6.97, which becomes -7. Rounding towards zero here would give different
    // bits.
    auto high = [](int a, int b) { return (a * b) >> 16; };
    // The sum passes through 16 bits as in a vector lane. The largest, blue at Y = 255 and C1 =
    // 255, is 11084 + 6336 + 690 + 16 = 18126, so it does not wrap; shifted down it is 566, held
    // to 255.
    auto byte = [](int sum) { return std::clamp(static_cast<std::int16_t>(sum) >> 5, 0, 255); };
    const int width = 48, pairs = 24;
    std::mt19937 random(11);
    for (int round = 0; round < 20; ++round) {
        std::vector<std::uint8_t> pack(width * 3);
        for (auto& b : pack)
            b = static_cast<std::uint8_t>(random());
        pcd::MemorySource source(pack);
        pcd::Raster raster;
        ASSERT_EQ(pcd::DecodePack(source, pcd::PackGeometry {0, width, 2}, raster, nullptr), PCD_OK);
        for (int row = 0; row < 2; ++row)
            for (int x = 0; x < width; ++x) {
                const int c1 = pack[2 * width + x / 2] - 156, c2 = pack[2 * width + pairs + x / 2] - 137;
                // The luma is multiplied unsigned because Y << 8 reaches 65280, past the signed
                // 16-bit range. For Y = 128 it gives 32768 * 11128 >> 16 = 5564, and with neutral
                // chroma (5564 + 16) >> 5 = 174.
                const int l = static_cast<int>((static_cast<unsigned>(pack[row * width + x]) << 8) * luma >> 16);
                // Shifting by 6 is the factor 2 in 1/32 units. The 16 is half a level and is added
                // once per channel, so that the final shift rounds instead of cutting off.
                const int b = (c1 << 6) + high(c1 << 7, blueRest) + 16;
                const int g = high(c1 << 7, green1) + high(c2 << 7, green2) + 16;
                const int r = high(c2 << 7, red) + 16;
                const std::uint8_t* bgr = raster.Row(row) + x * 3;
                // Equality is asked for here, unlike in the formula test, so a change of rounding
                // or of the order of the operations shows up even when the picture would look the
                // same.
                ASSERT_EQ(bgr[0], byte(l + b)) << x;
                ASSERT_EQ(bgr[1], byte(l + g)) << x;
                ASSERT_EQ(bgr[2], byte(l + r)) << x;
            }
    }
}

TEST(ImageFile, DecodesWhatImageMagickReadsAtEachResolution)
{
    for (bool portrait : {false, true})
        for (int resolution : {1, 2, 3}) {
            // Names the case in each failure message, since the same checks run for six
            // combinations.
            SCOPED_TRACE((portrait ? "portrait, resolution " : "landscape, resolution ") + std::to_string(resolution));
            pcd::ImageFile file = ImageOf(portrait ? Files().portBytes : Files().landBytes);
            std::uint8_t info[PCD_IMAGE_INFO_SIZE];
            ASSERT_EQ(file.ReadInfo(info), PCD_OK);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(info), 7), "PCD_IPI");
            const Decoded ours = Load(file, resolution);
            ASSERT_EQ(ours.status, PCD_OK);
            const Picture theirs
                = reference::ImageMagickPicture(portrait ? Files().portrait : Files().landscape, resolution);
            // The long side is 192, 384 or 768. A portrait picture is turned upright, so its width
            // is the short side, two thirds of that: 128, 256 or 512.
            const int base = 192 << (resolution - 1);
            EXPECT_EQ(ours.picture.width, portrait ? base * 2 / 3 : base);
            EXPECT_EQ(reference::MismatchesAwayFromSeams(ours.picture, theirs, 2, 4), 0);
        }
}

TEST(ImageFile, FourthResolutionIsTheThirdDoubled)
{
    // One file object serves both loads, so this also covers a change of resolution between two
    // loads.
    pcd::ImageFile file = ImageOf(Files().portBytes);
    const Decoded base = Load(file, 3);
    const Decoded doubled = Load(file, 4);
    ASSERT_EQ(doubled.status, PCD_OK);
    ASSERT_EQ(doubled.picture.width, 1024);
    ASSERT_EQ(doubled.picture.height, 1536);
    // Samples every 7th row and 5th column, steps that fall on odd and even positions alike. Only
    // the doubled pixels at even coordinates are compared; the values between them are not pinned
    // down here.
    for (int y = 0; y < base.picture.height; y += 7)
        for (int x = 0; x < base.picture.width; x += 5)
            ASSERT_EQ(0, std::memcmp(doubled.picture.At(2 * x, 2 * y), base.picture.At(x, y), 3)) << x << "," << y;
}

TEST(ImageFile, TurnsByTheOrientationBitsAlone)
{
    std::vector<std::uint8_t> bytes = Files().landBytes;
    pcd::ImageFile upright = ImageOf(bytes);
    // This is the reference for all the turns, so it relies on the landscape fixture having its
    // two orientation bits at zero.
    const Picture stored = Load(upright, 2).picture;
    // The last two values carry other bits as well: 0xFD has the low bits 01 and must act as 1,
    // 0x42 has 10 and must act as 2.
    for (int value : {0, 1, 2, 3, 0xFD, 0x42}) {
        bytes[0xE02] = static_cast<std::uint8_t>(value);
        pcd::ImageFile file = ImageOf(bytes);
        const Decoded turned = Load(file, 2);
        ASSERT_EQ(turned.status, PCD_OK);
        const Picture want = reference::Turned(stored, value & 3);
        // The width is checked apart from the pixels, since two pictures of different shape can
        // hold equally many bytes.
        EXPECT_EQ(turned.picture.width, want.width) << value;
        EXPECT_TRUE(turned.picture.rgb == want.rgb) << "orientation byte " << value;
    }
}

TEST(ImageFile, LoadsAnAreaWithPaddedRowsAndRefusesOthers)
{
    pcd::ImageFile file = ImageOf(Files().portBytes);
    const Picture whole = Load(file, 1).picture;
    // Right and bottom are exclusive: columns 5 to 9 and rows 7 and 8.
    const PCDRECT area {5, 7, 10, 9}; // 5 pixels: 15 bytes padded to 16
    const Decoded part = Load(file, 1, PCD_FORMAT_RGB24, &area);
    ASSERT_EQ(part.status, PCD_OK);
    ASSERT_EQ(part.dib.size(), 40u + 16 * 2);
    // DIB rows are stored bottom up, each filled to a multiple of four bytes. The 16th byte of
    // each row belongs to no pixel and must be written as zero rather than left as the allocator
    // gave it.
    EXPECT_EQ(part.dib[40 + 15], 0); // padding of the bottom row
    EXPECT_EQ(part.dib[40 + 31], 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(0, std::memcmp(part.picture.At(x, y), whole.At(5 + x, 7 + y), 3));

    // The picture is 128 x 192 at this resolution. In turn: no width, right before left, a
    // negative left, one column too many, one row too many, a start just below the last row, and a
    // wholly empty rectangle.
    const PCDRECT refused[] = {{0, 0, 0, 10}, {3, 0, 2, 10}, {-1, 0, 10, 10}, {0, 0, 129, 10}, {0, 0, 10, 193},
        {0, 192, 10, 193}, {0, 0, 0, 0}};
    for (const PCDRECT& r : refused)
        EXPECT_EQ(Load(file, 1, PCD_FORMAT_RGB24, &r).status, PCD_ERR_RECT) << r.left << " " << r.top;
    // The setters judge their argument at once, so these errors do not wait for a load.
    EXPECT_EQ(file.SetResolution(0), PCD_ERR_ARGUMENT);
    EXPECT_EQ(file.SetResolution(5), PCD_ERR_ARGUMENT);
    EXPECT_EQ(file.SetFormat(14), PCD_ERR_ARGUMENT);
}

TEST(ImageFile, PaletteFormatDithersOntoTheColourCube)
{
    pcd::ImageFile file = ImageOf(Files().landBytes);
    const Decoded full = Load(file, 1);
    const Decoded cube = Load(file, 1, PCD_FORMAT_PALETTE8);
    ASSERT_EQ(cube.status, PCD_OK);
    // Byte 14 is the low byte of the bit count in the DIB header.
    EXPECT_EQ(cube.dib[14], 8);
    // A header of 40 bytes, 256 palette entries of 4 bytes and one byte per pixel. Rows of 192
    // bytes need no padding.
    EXPECT_EQ(cube.dib.size(), 40u + 1024 + 192 * 128);
    // The index is 36 * red + 6 * green + blue with six levels each, 51 apart. Entry 100 has
    // levels 2, 4 and 4, so red 102, green 204 and blue 204. Palette entries are stored blue
    // first.
    for (int i = 0; i < 216; ++i) {
        const std::uint8_t* entry = &cube.dib[40 + i * 4];
        EXPECT_EQ(entry[2], i / 36 * 51);
        EXPECT_EQ(entry[1], i / 6 % 6 * 51);
        EXPECT_EQ(entry[0], i % 6 * 51);
    }
    // Each pixel takes a neighbouring cube level, and an 8 x 8 block averages to the true colour.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 192; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_LT(std::abs(cube.picture.At(x, y)[c] - full.picture.At(x, y)[c]), 51);
    // The average over 64 pixels is compared with a single pixel of the 24-bit picture. That works
    // because the block lies well inside one quadrant of the four-colour fixture, where the colour
    // is even.
    for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int y = 8; y < 16; ++y)
            for (int x = 8; x < 16; ++x)
                sum += cube.picture.At(x, y)[c];
        EXPECT_NEAR(sum / 64.0, full.picture.At(12, 12)[c], 4.0);
    }
}

TEST(ImageFile, CutShortOrForeignFilesFailWithAStatus)
{
    struct Case {
        std::size_t length;
        PCDSTATUS info, res1, res2, res3;
    };
    // Each limit is tried from both sides. The signature ends at 0x807 and the orientation byte is
    // at 0xE02. The packs end at 0xB000, 0x2F800 and 0xC0000, each holding one and a half bytes
    // per pixel: 192 * 128 * 1.5 = 0x9000, added to a start of 0x2000. A file too short for its
    // signature is a format error; one cut after it is a read error.
    const Case cases[] = {
        {0, PCD_ERR_FORMAT, PCD_ERR_FORMAT, PCD_ERR_FORMAT, PCD_ERR_FORMAT},
        {0x806, PCD_ERR_FORMAT, PCD_ERR_FORMAT, PCD_ERR_FORMAT, PCD_ERR_FORMAT},
        {0x807, PCD_ERR_READ, PCD_ERR_READ, PCD_ERR_READ, PCD_ERR_READ},
        {0xE02, PCD_ERR_READ, PCD_ERR_READ, PCD_ERR_READ, PCD_ERR_READ},
        {0xE03, PCD_OK, PCD_ERR_READ, PCD_ERR_READ, PCD_ERR_READ},
        {0xAFFF, PCD_OK, PCD_ERR_READ, PCD_ERR_READ, PCD_ERR_READ},
        {0xB000, PCD_OK, PCD_OK, PCD_ERR_READ, PCD_ERR_READ},
        {0x2F7FF, PCD_OK, PCD_OK, PCD_ERR_READ, PCD_ERR_READ},
        {0x2F800, PCD_OK, PCD_OK, PCD_OK, PCD_ERR_READ},
        {0xBFFFF, PCD_OK, PCD_OK, PCD_OK, PCD_ERR_READ},
        {0xC0000, PCD_OK, PCD_OK, PCD_OK, PCD_OK},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes(Files().landBytes.begin(), Files().landBytes.begin() + c.length);
        pcd::ImageFile file = ImageOf(bytes);
        std::uint8_t info[PCD_IMAGE_INFO_SIZE];
        EXPECT_EQ(file.ReadInfo(info), c.info) << std::hex << c.length;
        EXPECT_EQ(Load(file, 1).status, c.res1) << std::hex << c.length;
        EXPECT_EQ(Load(file, 2).status, c.res2) << std::hex << c.length;
        EXPECT_EQ(Load(file, 3).status, c.res3) << std::hex << c.length;
        // The fourth resolution is made from the third pack, so it fails and succeeds with the
        // third.
        EXPECT_EQ(Load(file, 4).status, c.res3) << std::hex << c.length;
    }
    // A picture of another kind, long enough to hold every pack.
    std::vector<std::uint8_t> other(0xC0000, 'x');
    std::copy_n("\x89PNG", 4, other.begin());
    pcd::ImageFile file = ImageOf(other);
    std::uint8_t info[PCD_IMAGE_INFO_SIZE];
    EXPECT_EQ(file.ReadInfo(info), PCD_ERR_FORMAT);
    EXPECT_EQ(Load(file, 3).status, PCD_ERR_FORMAT);
}

// The status alone would not reveal an access outside a buffer; the sanitizers this program runs
// under turn one into a failure.
TEST(ImageFile, DamagedBytesDecodeOrFailButNeverOverrun)
{
    std::mt19937 random(12);
    for (int round = 0; round < 40; ++round) {
        std::vector<std::uint8_t> bytes = Files().portBytes;
        bytes.resize(std::uniform_int_distribution<std::size_t>(0x800, bytes.size())(random));
        for (int i = 0; i < 64; ++i)
            bytes[std::uniform_int_distribution<std::size_t>(0x807, bytes.size() - 1)(random)]
                = static_cast<std::uint8_t>(random());
        pcd::ImageFile file = ImageOf(bytes);
        // Even rounds load resolutions 1 and 3 in 24 bits, odd rounds 2 and 4 with the palette.
        const Decoded out = Load(file, 1 + round % 4, round % 2 ? PCD_FORMAT_PALETTE8 : PCD_FORMAT_RGB24);
        EXPECT_TRUE(out.status == PCD_OK || out.status == PCD_ERR_READ) << out.status;
    }
}

struct Seen {
    std::vector<std::pair<int, int>> calls;
};

// The data pointer is the one given to SetProgress, so the Seen behind it must outlive the loads
// that report to it.
void PCDAPI Record(int position, int range, void* data)
{
    static_cast<Seen*>(data)->calls.emplace_back(position, range);
}

TEST(ImageFile, ProgressRunsFromZeroToItsRange)
{
    Seen seen;
    pcd::ImageFile file = ImageOf(Files().landBytes);
    file.SetProgress({Record, &seen});
    ASSERT_EQ(Load(file, 4).status, PCD_OK);
    ASSERT_GT(seen.calls.size(), 10u);
    const int range = seen.calls.front().second;
    // The range stays within a signed 16-bit number, so a callback may keep it in one.
    EXPECT_LT(range, 32768);
    EXPECT_EQ(seen.calls.front().first, 0);
    EXPECT_EQ(seen.calls.back().first, range);
    for (std::size_t i = 1; i < seen.calls.size(); ++i) {
        EXPECT_EQ(seen.calls[i].second, range);
        // Equal positions in a row are allowed; only a step backwards is an error.
        EXPECT_GE(seen.calls[i].first, seen.calls[i - 1].first);
    }
    // Cleared first, so that an empty list after the next load proves that an empty progress
    // setting stops the calls.
    seen.calls.clear();
    file.SetProgress({});
    ASSERT_EQ(Load(file, 1).status, PCD_OK);
    EXPECT_TRUE(seen.calls.empty());
}

// An overview file of the given pictures' 192 x 128 packs, `declared` in its count.
std::vector<std::uint8_t> MakeOverview(const std::vector<const std::vector<std::uint8_t>*>& sources, int declared)
{
    // The header takes 0x2800 bytes and the packs follow without gaps, the second at 0x2800 +
    // 0x9000 = 0xB800.
    std::vector<std::uint8_t> bytes(0x2800, 0);
    std::copy_n("PCD_OPA", 7, bytes.begin());
    // The count is stored high byte first. It may differ from the number of packs added, which
    // lets a test declare pictures that are not there.
    bytes[10] = static_cast<std::uint8_t>(declared >> 8);
    bytes[11] = static_cast<std::uint8_t>(declared);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        // From byte 12 on there is one orientation byte per picture, taken from the place where
        // the image file keeps its own.
        bytes[12 + i] = (*sources[i])[0xE02];
        bytes.insert(bytes.end(), sources[i]->begin() + 0x2000, sources[i]->begin() + 0x2000 + 0x9000);
    }
    return bytes;
}

Decoded LoadOverview(pcd::OverviewFile& overview, int number, int resolution, int format = PCD_FORMAT_RGB24)
{
    Decoded out;
    pcd::VectorAllocator memory;
    // As in Load above, the first step that fails gives the status and the later ones are not
    // tried.
    if ((out.status = overview.Select(number)) || (out.status = overview.SetResolution(resolution))
        || (out.status = overview.SetFormat(format)) || (out.status = overview.Load(memory)))
        return out;
    out.dib = memory.dib;
    out.picture = reference::FromDib(memory.dib.data(), memory.dib.size());
    return out;
}

TEST(Overview, ServesEachPictureUprightAtBothSizes)
{
    std::unique_ptr<pcd::OverviewFile> overview;
    ASSERT_EQ(
        pcd::OverviewFile::Open(
            std::make_unique<pcd::MemorySource>(MakeOverview({&Files().landBytes, &Files().portBytes}, 2)), overview),
        PCD_OK);
    EXPECT_EQ(overview->Count(), 2);
    EXPECT_EQ(overview->Selected(), 1);
    for (int number : {1, 2}) {
        pcd::ImageFile image = ImageOf(number == 1 ? Files().landBytes : Files().portBytes);
        // The overview holds a copy of the image file's first pack, so both classes must give the
        // same pixels.
        const Picture same = Load(image, 1).picture;
        const Decoded large = LoadOverview(*overview, number, PCD_OVERVIEW_LARGE);
        ASSERT_EQ(large.status, PCD_OK);
        EXPECT_TRUE(large.picture.rgb == same.rgb) << number;
        PCDRECT rect;
        ASSERT_EQ(overview->GetRect(rect), PCD_OK);
        EXPECT_EQ(rect.right, same.width);

        const Decoded small = LoadOverview(*overview, number, PCD_OVERVIEW_SMALL, PCD_FORMAT_PALETTE8);
        ASSERT_EQ(small.status, PCD_OK);
        // The small size halves both sides of the upright picture: 96 x 64 for the landscape, 64 x
        // 96 for the portrait.
        EXPECT_EQ(small.picture.width, same.width / 2);
        EXPECT_EQ(small.picture.height, same.height / 2);
        EXPECT_EQ(small.dib[14], 8);
        ASSERT_EQ(overview->GetRect(rect), PCD_OK);
        EXPECT_EQ(rect.bottom, same.height / 2);
    }
    EXPECT_EQ(overview->Select(0), PCD_ERR_ARGUMENT);
    EXPECT_EQ(overview->Select(3), PCD_ERR_ARGUMENT);
    EXPECT_EQ(overview->SetResolution(2), PCD_ERR_ARGUMENT);
    // The refused selections must leave the last good one in place.
    EXPECT_EQ(overview->Selected(), 2);
}

TEST(Overview, FirstPictureLiesWhereFfmpegFindsIt)
{
    testkit::TempDir dir;
    const std::vector<std::uint8_t> bytes = MakeOverview({&Files().landBytes, &Files().portBytes}, 2);
    // Built from a pair of iterators, so the many zero bytes are kept.
    const std::string path = dir.Write("overview.pcd", std::string(bytes.begin(), bytes.end()));
    std::unique_ptr<pcd::OverviewFile> overview;
    ASSERT_EQ(pcd::OverviewFile::Open(std::make_unique<pcd::MemorySource>(bytes), overview), PCD_OK);
    const Decoded ours = LoadOverview(*overview, 1, PCD_OVERVIEW_LARGE);
    ASSERT_EQ(ours.status, PCD_OK);
    // ffmpeg turns YCC into RGB its own way, far from the formula in saturated colours, so only the
    // picture's place and how it stands are judged here: each quadrant of ffmpeg's picture is
    // nearest in colour to the same quadrant of ours. Colour is judged against ImageMagick's values.
    const Picture theirs = reference::FfmpegFirstPicture(path);
    ASSERT_EQ(theirs.width, ours.picture.width);
    // The picture is 192 x 128, so each quadrant is 96 x 64 and these are the quadrants' middle
    // pixels, far from the seams.
    const int centres[4][2] = {{48, 32}, {144, 32}, {48, 96}, {144, 96}};
    for (int q = 0; q < 4; ++q) {
        // The starting distance is above any possible one, as three channels differ by at most 3 *
        // 255 * 255 = 195075.
        int nearest = -1, best = 1 << 30;
        for (int k = 0; k < 4; ++k) {
            int distance = 0;
            for (int c = 0; c < 3; ++c) {
                const int d
                    = theirs.At(centres[q][0], centres[q][1])[c] - ours.picture.At(centres[k][0], centres[k][1])[c];
                distance += d * d;
            }
            if (distance < best) {
                best = distance;
                nearest = k;
            }
        }
        // A pack read from the wrong place, or a picture turned or mirrored, would pair some
        // quadrant with another one.
        EXPECT_EQ(nearest, q);
    }
}

TEST(Overview, RefusesForeignFilesAndPicturesPastItsEnd)
{
    std::unique_ptr<pcd::OverviewFile> overview;
    auto open = [&](std::vector<std::uint8_t> bytes) {
        return pcd::OverviewFile::Open(std::make_unique<pcd::MemorySource>(std::move(bytes)), overview);
    };
    EXPECT_EQ(open(reference::Bytes("PCD_OPA\0\0\0")), PCD_ERR_FORMAT); // no count
    // An image file does not begin with the overview signature.
    EXPECT_EQ(open(Files().landBytes), PCD_ERR_FORMAT);
    EXPECT_EQ(open({}), PCD_ERR_FORMAT);

    // Three declared, two present, the second one cut short.
    std::vector<std::uint8_t> bytes = MakeOverview({&Files().landBytes, &Files().landBytes}, 3);
    bytes.resize(bytes.size() - 1);
    // Opening accepts a count the file cannot back up; the shortage only shows when the picture
    // concerned is loaded. The first one is whole and still decodes.
    ASSERT_EQ(open(bytes), PCD_OK);
    EXPECT_EQ(LoadOverview(*overview, 1, 1).status, PCD_OK);
    EXPECT_EQ(LoadOverview(*overview, 2, 1).status, PCD_ERR_READ);
    EXPECT_EQ(LoadOverview(*overview, 3, 0).status, PCD_ERR_READ);

    // An overview of no pictures is valid. Nothing is selected then, so there is no rectangle to
    // give.
    ASSERT_EQ(open(MakeOverview({}, 0)), PCD_OK);
    PCDRECT rect;
    EXPECT_EQ(overview->Selected(), 0);
    EXPECT_EQ(overview->GetRect(rect), PCD_ERR_ARGUMENT);
}

TEST(Overview, DamagedHeadersNeverReachPastTheFile)
{
    std::mt19937 random(5);
    const std::vector<std::uint8_t> good = MakeOverview({&Files().landBytes, &Files().portBytes}, 2);
    for (int round = 0; round < 30; ++round) {
        std::vector<std::uint8_t> bytes = good;
        // At least 12 bytes remain, so the signature and the count are present and opening has to
        // succeed.
        bytes.resize(std::uniform_int_distribution<std::size_t>(12, bytes.size())(random));
        for (std::size_t at = 10; at < 16 && at < bytes.size(); ++at) // the count and the first orientations
            bytes[at] = static_cast<std::uint8_t>(random());
        std::unique_ptr<pcd::OverviewFile> overview;
        ASSERT_EQ(pcd::OverviewFile::Open(std::make_unique<pcd::MemorySource>(bytes), overview), PCD_OK);
        // The last number is the last declared picture. With a random count of up to 65535 its
        // pack can start about 2.4 thousand million bytes in, beyond a signed 32-bit offset, and
        // must give a read error.
        for (int number : {1, 2, 3, overview->Count()}) {
            const Decoded out
                = LoadOverview(*overview, number, round % 2, round % 3 ? PCD_FORMAT_RGB24 : PCD_FORMAT_PALETTE8);
            if (number < 1 || number > overview->Count())
                EXPECT_EQ(out.status, PCD_ERR_ARGUMENT);
            else
                EXPECT_TRUE(out.status == PCD_OK || out.status == PCD_ERR_READ) << out.status;
        }
    }
}

TEST(DiscInfo, GivesSerialTimeAndCountInTheCallersOrder)
{
    // The zero byte is added as a char, and the count with its length, because a plain literal
    // would end at a zero. The parts come to 8 + 2 + 12 + 4 + 4 + 2 = 32 bytes, filled up to 2048.
    std::string file = std::string("PHOTO_CD") + '\x01' + '\x00' + "0123456789AB" + "\x38\x6D\x43\x80"
        + "\x38\x6D\x43\x81" + std::string("\x00\x2A", 2) + std::string(2016, '\0');
    pcd::MemorySource source(reference::Bytes(file));
    PCDDISCINFO info {};
    ASSERT_EQ(pcd::ReadDiscInfo(source, info), PCD_OK);
    EXPECT_EQ(std::string(info.signature, 8), "PHOTO_CD");
    EXPECT_EQ(std::string(info.serial, 12), "0123456789AB");
    EXPECT_EQ(info.version[0], 1);
    EXPECT_EQ(info.unused22[0], 0);
    // The file has 38 6D 43 80, high byte first; 0x386D4380 is 946684800.
    EXPECT_EQ(info.created, 946684800u); // 2000-01-01
    EXPECT_EQ(info.imageCount, 42);

    pcd::MemorySource wrong(reference::Bytes("PHOTO_CX" + file.substr(8)));
    EXPECT_EQ(pcd::ReadDiscInfo(wrong, info), PCD_ERR_FORMAT);
    // The count is in bytes 30 and 31, so 31 bytes cut it in half.
    pcd::MemorySource shortFile(reference::Bytes(file.substr(0, 31)));
    EXPECT_EQ(pcd::ReadDiscInfo(shortFile, info), PCD_ERR_READ);
    EXPECT_EQ(info.imageCount, 42); // left as it was
}

} // namespace
