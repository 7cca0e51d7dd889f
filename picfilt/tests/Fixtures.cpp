/*
 * Builds test input as byte strings and turns images and files into plain pixel bytes that can be
 * compared directly. Images of each supported depth and channel order go through one decoder, so
 * its output lines up byte for byte with what ImageMagick decodes from a file. External tools run
 * through testkit::RunJudge, with file paths mapped and quoted by Host. Scratch files have fixed
 * names in the caller's directory, so a later call overwrites the file of an earlier one.
 */
#include "Fixtures.h"

#include <cstdlib>

#include "testkit/HostPath.h"
#include "testkit/Judge.h"

namespace fixtures {

// Takes values 0 to 255. Unlike a string literal, the result keeps zero bytes and knows its
// length.
std::string Bytes(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes)
        s += char(b);
    return s;
}

void Le16(std::string& s, unsigned v)
{
    s += char(v & 255);
    s += char(v >> 8 & 255);
}

// Low half first: 0x12345678 becomes 78 56 34 12.
void Le32(std::string& s, unsigned v)
{
    Le16(s, v & 0xFFFF);
    Le16(s, v >> 16);
}

void ProofPattern(int x, int y, int& r, int& g, int& b)
{
    r = (7 * x + 3 * y) & 255;
    g = (x * y) & 255;
    b = 255 * ((x / 4 + y / 4) & 1);
}

namespace {

std::string Pixels(const Image& image, bool bgr)
{
    std::string out;
    for (WORD y = 0; y < image.height; ++y) {
        const BYTE* row = image.GetRow(y);
        for (WORD x = 0; x < image.width; ++x) {
            BYTE rgb[3];
            if (image.bits == 24) {
                const BYTE* p = row + 3 * x;
                bool stored = image.flags & IMG_BGR;
                rgb[0] = stored ? p[2] : p[0];
                rgb[1] = p[1];
                rgb[2] = stored ? p[0] : p[2];
            } else {
                // The leftmost pixel sits in the highest bits: in a 4-bit row the byte 0x5A is
                // pixel 5, then 10, and in a 1-bit row x = 9 is bit 6 of byte 1. Without a palette
                // the index is scaled to 0..255, so 4-bit 7 gives 7 x 255 / 15 = 119.
                int index = image.bits == 8 ? row[x]
                    : image.bits == 4       ? (x & 1 ? row[x / 2] & 15 : row[x / 2] >> 4)
                                            : (row[x / 8] >> (7 - x % 8)) & 1;
                // Without a palette, indices are grey levels of the depth.
                for (int c = 0; c < 3; ++c)
                    rgb[c] = (image.flags & IMG_PALETTE) ? image.palette[index][c]
                                                         : BYTE(index * 255 / ((1 << image.bits) - 1));
            }
            if (bgr)
                out += {char(rgb[2]), char(rgb[1]), char(rgb[0])};
            else
                out += {char(rgb[0]), char(rgb[1]), char(rgb[2])};
        }
    }
    return out;
}

} // namespace

std::string Rgb(const Image& image)
{
    return Pixels(image, false);
}
std::string Bgr(const Image& image)
{
    return Pixels(image, true);
}

std::string Host(const std::string& path)
{
    return testkit::Quote(testkit::HostPath(path));
}

bool Convert(const std::string& arguments)
{
    return testkit::RunJudge("convert " + arguments).exitCode == 0;
}

std::string MagickRgb(const testkit::TempDir& dir, const std::string& path, const std::string& options)
{
    std::string out = dir.File("magick.rgb");
    // "[0]" takes only the first frame, and rgb: output has no header, just three bytes per pixel.
    auto result = testkit::RunJudge("convert " + options + " " + Host(path) + "[0] -depth 8 rgb:" + Host(out));
    if (result.exitCode != 0 || !testkit::FileExists(out))
        return {};
    return testkit::ReadFile(out);
}

int MaxDifference(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return 256;
    int most = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The BYTE casts matter where char is signed: 0xFF against 0 must count as 255, not 1.
        int d = std::abs(int(BYTE(a[i])) - int(BYTE(b[i])));
        if (d > most)
            most = d;
    }
    return most;
}

std::string Sha16(const testkit::TempDir& dir, const std::string& bytes)
{
    std::string path = dir.Write("hashed.bin", bytes);
    auto result = testkit::RunJudge("sha256sum " + Host(path));
    return result.output.substr(0, 16);
}

} // namespace fixtures
