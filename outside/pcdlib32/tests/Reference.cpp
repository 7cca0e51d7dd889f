/*
 * Builds test pictures by running outside tools and brings their output, and a DIB in memory, to
 * one form so that pixels can be compared. ImageMagick and ffmpeg write headerless raw bytes to a
 * temporary file, whose length is checked against the expected dimensions before the pixels are
 * used. Problems are recorded as non-fatal gtest failures and the functions still return, so a
 * caller may receive an empty or incomplete picture. Pictures can then be turned to a common
 * orientation and compared pixel by pixel.
 */
#include "Reference.h"

#include "testkit/HostPath.h"
#include "testkit/Judge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace reference {
namespace {

// Assembles a little-endian value, so 28 00 00 00 gives 40. The top byte is widened to unsigned
// first, because shifting it as an int could reach the sign bit.
std::uint32_t Le32(const std::uint8_t* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t {p[3]} << 24;
}

// Rounds before limiting, and limits before narrowing: 346.4 becomes 255 instead of wrapping to
// 90.
std::uint8_t Clamp(double v)
{
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

} // namespace

// Goes by the string's length, so embedded zero bytes are kept.
std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

// C1 = 156 and C2 = 137 are neutral: with y = 100 all three channels are 135.84, stored as 136.
// Raising C2 to 147 gives 154, 127, 136.
void YccToRgb(int y, int c1, int c2, std::uint8_t* rgb)
{
    const double l = 1.3584 * y;
    rgb[0] = Clamp(l + 1.8215 * (c2 - 137));
    rgb[1] = Clamp(l - 0.4303 * (c1 - 156) - 0.9271 * (c2 - 137));
    rgb[2] = Clamp(l + 2.2179 * (c1 - 156));
}

std::string MakeFourColourPcd(const testkit::TempDir& dir, const std::string& name, bool portrait)
{
    const std::string path = dir.File(name);
    // Each +append joins two 384x256 tiles into a 768x256 row, and -append stacks the rows to
    // 768x512. The turn comes after that, so it moves whole quadrants.
    const std::string command = "convert -size 384x256 xc:'#b04030' xc:'#40a060' +append "
                                "\\( -size 384x256 xc:'#3050b0' xc:'#c8c8c8' +append \\) -append "
        + std::string(portrait ? "-rotate 90 " : "") + "+repage " + testkit::Quote(testkit::HostPath(path));
    const testkit::JudgeResult made = testkit::RunJudge(command);
    EXPECT_EQ(made.exitCode, 0) << made.output;
    return path;
}

Picture ImageMagickPicture(const std::string& pcdPath, int resolution)
{
    testkit::TempDir dir;
    const std::string raw = dir.File("ycc.raw");
    // Relabelled as RGB so that the bytes written are the Y, C1 and C2 that ImageMagick read.
    const std::string host = testkit::HostPath(pcdPath) + "[" + std::to_string(resolution) + "]";
    // The raw output carries no dimensions, so they are asked for separately.
    const testkit::JudgeResult size = testkit::RunJudge("identify -format '%w %h' " + testkit::Quote(host));
    const testkit::JudgeResult read = testkit::RunJudge("convert " + testkit::Quote(host)
        + " -set colorspace sRGB -depth 8 " + testkit::Quote("rgb:" + testkit::HostPath(raw)));
    Picture picture;
    EXPECT_EQ(read.exitCode, 0) << read.output;
    if (std::sscanf(size.output.c_str(), "%d %d", &picture.width, &picture.height) != 2) {
        ADD_FAILURE() << "identify said: " << size.output;
        return picture;
    }
    const std::string ycc = testkit::ReadFile(raw);
    picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
    if (ycc.size() != picture.rgb.size()) {
        ADD_FAILURE() << "ImageMagick gave " << ycc.size() << " bytes";
        return picture;
    }
    // The casts matter where char is signed: a byte C8 would otherwise reach the formula as -56,
    // not 200.
    for (std::size_t i = 0; i < ycc.size(); i += 3)
        YccToRgb(static_cast<std::uint8_t>(ycc[i]), static_cast<std::uint8_t>(ycc[i + 1]),
            static_cast<std::uint8_t>(ycc[i + 2]), &picture.rgb[i]);
    return picture;
}

Picture FfmpegFirstPicture(const std::string& overviewPath)
{
    testkit::TempDir dir;
    const std::string raw = dir.File("first.rgb");
    const testkit::JudgeResult read = testkit::RunJudge("ffmpeg -hide_banner -nostdin -loglevel error -i "
        + testkit::Quote(testkit::HostPath(overviewPath)) + " -frames:v 1 -f rawvideo -pix_fmt rgb24 -y "
        + testkit::Quote(testkit::HostPath(raw)));
    EXPECT_EQ(read.exitCode, 0) << read.output;
    Picture picture;
    const std::string bytes = testkit::ReadFile(raw);
    if (bytes.size() != 192 * 128 * 3) {
        ADD_FAILURE() << "ffmpeg gave " << bytes.size() << " bytes";
        return picture;
    }
    picture.width = 192;
    picture.height = 128;
    picture.rgb.assign(bytes.begin(), bytes.end());
    return picture;
}

Picture FromDib(const std::uint8_t* dib, std::size_t size)
{
    Picture picture;
    // The length is tested first, so that no header field is read beyond the buffer.
    if (size < 40 || Le32(dib) != 40) {
        ADD_FAILURE() << "not a BITMAPINFOHEADER";
        return picture;
    }
    const int width = static_cast<int>(Le32(dib + 4));
    const int height = static_cast<int>(Le32(dib + 8));
    const int bits = dib[14] | dib[15] << 8;
    const std::uint32_t used = Le32(dib + 32);
    // At 8 bits a colour count of zero means the full 256 entries; at 24 bits no palette is
    // skipped.
    const std::size_t colours = bits == 8 ? (used ? used : 256) : 0;
    // Rows are padded to four bytes: 5 pixels at 24 bits take 15 bytes and a stride of 16.
    const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    const std::size_t bitsAt = 40 + colours * 4;
    EXPECT_TRUE(bits == 8 || bits == 24) << bits;
    EXPECT_EQ(dib[12] | dib[13] << 8, 1) << "planes";
    EXPECT_EQ(Le32(dib + 16), 0u) << "compression";
    EXPECT_GE(size, bitsAt + stride * height);
    // The expectations above don't stop the function, so the conditions that pixel access depends
    // on are tested again here.
    if ((bits != 8 && bits != 24) || width <= 0 || height <= 0 || size < bitsAt + stride * height)
        return picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = dib + bitsAt + stride * (height - 1 - y); // bottom-up
        for (int x = 0; x < width; ++x) {
            // Palette entries are four bytes, blue first like the 24-bit pixels, so both cases
            // share the swap below.
            const std::uint8_t* bgr = bits == 24 ? row + x * 3 : dib + 40 + row[x] * 4;
            std::uint8_t* out = &picture.rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            out[0] = bgr[2];
            out[1] = bgr[1];
            out[2] = bgr[0];
        }
    }
    return picture;
}

// Counts pixels, not channels, and returns -1 when the sizes differ, so that 0 always means a
// comparison was made.
int MismatchesAwayFromSeams(const Picture& ours, const Picture& theirs, int tolerance, int seam)
{
    if (ours.width != theirs.width || ours.height != theirs.height) {
        ADD_FAILURE() << ours.width << "x" << ours.height << " against " << theirs.width << "x" << theirs.height;
        return -1;
    }
    int bad = 0;
    for (int y = 0; y < ours.height; ++y)
        for (int x = 0; x < ours.width; ++x) {
            // With width 768 and seam 4, columns 380 to 388 are skipped; a seam of 0 still skips
            // the middle column and row.
            if (std::abs(x - ours.width / 2) <= seam || std::abs(y - ours.height / 2) <= seam)
                continue;
            for (int c = 0; c < 3; ++c)
                if (std::abs(ours.At(x, y)[c] - theirs.At(x, y)[c]) > tolerance) {
                    // Only the first three mismatches are reported, but counting goes on.
                    if (++bad <= 3)
                        ADD_FAILURE() << "at " << x << "," << y << ": ours " << int(ours.At(x, y)[0]) << " "
                                      << int(ours.At(x, y)[1]) << " " << int(ours.At(x, y)[2]) << ", theirs "
                                      << int(theirs.At(x, y)[0]) << " " << int(theirs.At(x, y)[1]) << " "
                                      << int(theirs.At(x, y)[2]);
                    break;
                }
        }
    return bad;
}

Picture Turned(const Picture& picture, int turns)
{
    Picture out = picture;
    // The mask reduces whole turns: 5 acts as 1, and -1 as 3, which is one turn clockwise. For a
    // 3x2 picture one turn gives 2x3, its top left pixel taken from the old (2, 0).
    for (int t = 0; t < (turns & 3); ++t) {
        Picture next;
        next.width = out.height;
        next.height = out.width;
        next.rgb.resize(out.rgb.size());
        // Anticlockwise: the new (x, y) shows the old (width - 1 - y, x).
        for (int y = 0; y < next.height; ++y)
            for (int x = 0; x < next.width; ++x)
                std::memcpy(
                    &next.rgb[(static_cast<std::size_t>(y) * next.width + x) * 3], out.At(out.width - 1 - y, x), 3);
        out = std::move(next);
    }
    return out;
}

} // namespace reference
