#pragma once
// What the image tests share: small pictures made in code, files of given bytes, and ImageMagick
// as the judge of what the library wrote.
#include <initializer_list>
#include <string>

#include "picfilt/Image.h"
#include "testkit/TempDir.h"

namespace fixtures {

std::string Bytes(std::initializer_list<int> bytes);
void Le16(std::string& s, unsigned v);
void Le32(std::string& s, unsigned v);

// A 24-bit image filled from f(x, y) -> (r, g, b), stored as `flags` says (R, G, B or B, G, R).
template<class F> void Fill24(Image& image, F f)
{
    for (WORD y = 0; y < image.height; ++y) {
        BYTE* row = image.GetRow(y);
        for (WORD x = 0; x < image.width; ++x) {
            int r, g, b;
            f(x, y, r, g, b);
            BYTE* p = row + 3 * x;
            if (image.flags & IMG_BGR) {
                p[0] = BYTE(b);
                p[1] = BYTE(g);
                p[2] = BYTE(r);
            } else {
                p[0] = BYTE(r);
                p[1] = BYTE(g);
                p[2] = BYTE(b);
            }
        }
    }
}

// The proof picture: R = (7x + 3y) & 255, G = (x y) & 255, B = 255 ((x/4 + y/4) & 1).
void ProofPattern(int x, int y, int& r, int& g, int& b);

// R, G, B of every pixel, top row first, unpadded (R, G, B or B, G, R images; palette images of
// any depth through their palette).
std::string Rgb(const Image& image);
std::string Bgr(const Image& image);

// ImageMagick's decoding of a file as R, G, B bytes; empty when it refuses the file.
std::string MagickRgb(const testkit::TempDir& dir, const std::string& path, const std::string& options = "");
// Runs ImageMagick's convert with the arguments (paths already quoted); true on success.
bool Convert(const std::string& arguments);
// The largest difference of two byte strings of equal length (256 when the lengths differ).
int MaxDifference(const std::string& a, const std::string& b);
// The first 16 hex digits of the SHA-256 of the bytes.
std::string Sha16(const testkit::TempDir& dir, const std::string& bytes);
std::string Host(const std::string& path);

} // namespace fixtures
