#pragma once
// What the decoder's tests judge against: Photo CD files that ImageMagick writes, the raw YCC
// values ImageMagick reads back from them turned into RGB with the published formula, and a plain
// reading of a packed DIB.
#include <cstdint>
#include <string>
#include <vector>

#include "testkit/TempDir.h"

namespace reference {

// An upright picture, rows top to bottom, three bytes a pixel: red, green, blue.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    const std::uint8_t* At(int x, int y) const { return rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3; }
};

// A 768 x 512 picture of four flat quadrants (turned to 512 x 768 when portrait), written by
// ImageMagick as a Photo CD image file. Returns its path.
std::string MakeFourColourPcd(const testkit::TempDir& dir, const std::string& name, bool portrait);

// ImageMagick's picture at a resolution (1 to 3), from the YCC bytes it reads and the formula.
Picture ImageMagickPicture(const std::string& pcdPath, int resolution);

// ffmpeg's reading of the first picture of an overview file, 192 x 128 as stored.
Picture FfmpegFirstPicture(const std::string& overviewPath);

// The formula, rounded and held to 0..255.
void YccToRgb(int y, int c1, int c2, std::uint8_t* rgb);

// Reads a packed DIB of 24 or 8 bits; fails the calling test on anything else.
Picture FromDib(const std::uint8_t* dib, std::size_t size);

// Pixels that differ by more than `tolerance` in a channel, leaving out those within `seam`
// pixels of the middle lines, where the quadrants meet and chroma is shared across the edge.
int MismatchesAwayFromSeams(const Picture& ours, const Picture& theirs, int tolerance, int seam);

// The picture turned `turns` quarter turns anticlockwise.
Picture Turned(const Picture& picture, int turns);

std::vector<std::uint8_t> Bytes(const std::string& text);

} // namespace reference
