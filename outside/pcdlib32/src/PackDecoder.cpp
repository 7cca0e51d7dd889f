#include "PackDecoder.h"

#include "Progress.h"
#include "YccColour.h"

namespace pcd {

Raster DecodePack(const std::uint8_t* pack, int width, int height, const Progress* progress)
{
    const YccColour& colour = YccColour::Get();
    Raster out(width, height);
    const int half = width / 2;
    const std::uint8_t* in = pack;
    for (int pair = 0; pair < height / 2; ++pair) {
        const std::uint8_t* upper = in;
        const std::uint8_t* lower = in + width;
        const std::uint8_t* c1 = in + 2 * width;
        const std::uint8_t* c2 = c1 + half;
        std::uint8_t* top = out.Row(2 * pair);
        std::uint8_t* bottom = out.Row(2 * pair + 1);
        // Each chroma pair covers a 2 x 2 block of luma.
        for (int c = 0; c < half; ++c) {
            const YccColour::Chroma chroma = colour.ChromaOf(c1[c], c2[c]);
            const int x = 2 * c;
            colour.Pixel(upper[x], chroma, top + x * 3);
            colour.Pixel(upper[x + 1], chroma, top + x * 3 + 3);
            colour.Pixel(lower[x], chroma, bottom + x * 3);
            colour.Pixel(lower[x + 1], chroma, bottom + x * 3 + 3);
        }
        in += 3 * width;
        if (progress)
            progress->Report(pair + 1);
    }
    return out;
}

} // namespace pcd
