/*
 * Scales a raster by two, up or down, using rounded integer means, and returns a new raster with
 * the source unchanged. Doubling first widens each source row into an even output row, then fills
 * the odd rows from those, so it needs no scratch buffer.
 */
#include "Raster.h"

namespace pcd {
namespace {

// Doubles one row: even outputs copy, odd outputs average with the next pixel (the last repeats).
void DoubleRow(const std::uint8_t* in, int width, std::uint8_t* out)
{
    for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = in + x * 3;
        const std::uint8_t* q = x + 1 < width ? p + 3 : p;
        std::uint8_t* o = out + x * 6;
        for (int c = 0; c < 3; ++c) {
            o[c] = p[c];
            // Summed as int, so 255 + 255 + 1 cannot wrap; halves round up: 10 and 13 give 12.
            o[c + 3] = static_cast<std::uint8_t>((p[c] + q[c] + 1) >> 1);
        }
    }
}

} // namespace

Raster Doubled(const Raster& source)
{
    Raster out(source.width * 2, source.height * 2);
    const int rowBytes = out.width * 3;
    for (int y = 0; y < source.height; ++y)
        DoubleRow(source.Row(y), source.width, out.Row(2 * y));
    // The odd rows lie between two even rows already made.
    for (int y = 0; y < source.height; ++y) {
        const std::uint8_t* above = out.Row(2 * y);
        // The last row is averaged with itself, which copies it exactly.
        const std::uint8_t* below = y + 1 < source.height ? out.Row(2 * y + 2) : above;
        std::uint8_t* row = out.Row(2 * y + 1);
        for (int i = 0; i < rowBytes; ++i)
            row[i] = static_cast<std::uint8_t>((above[i] + below[i] + 1) >> 1);
    }
    return out;
}

Raster Halved(const Raster& source)
{
    // An odd size rounds down, dropping the last column or row, so row 2 * y + 1 always exists.
    Raster out(source.width / 2, source.height / 2);
    for (int y = 0; y < out.height; ++y) {
        const std::uint8_t* a = source.Row(2 * y);
        const std::uint8_t* b = source.Row(2 * y + 1);
        std::uint8_t* o = out.Row(y);
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 3; ++c) {
                int i = x * 6 + c;
                o[x * 3 + c] = static_cast<std::uint8_t>((a[i] + a[i + 3] + b[i] + b[i + 3] + 2) >> 2);
            }
    }
    return out;
}

} // namespace pcd
