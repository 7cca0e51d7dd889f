// The decoder's colour output: eight pixels at once give what the chroma tables give pixel by pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "JpegColour.h"

using namespace picfilt::jpeg;

namespace {

// Eight pixels both ways; false, with the pixels told, when they differ.
::testing::AssertionResult Same(
    const ChromaTables& t, const std::int16_t* y, const std::int16_t* cb, const std::int16_t* cr, int h)
{
    std::uint8_t fast[24], slow[24];
    ColourEight(t, y, cb, cr, h, fast);
    for (int i = 0; i < 8; ++i)
        ColourPixel(t, y[i], cb[i / h], cr[i / h], slow + 3 * i);
    if (std::memcmp(fast, slow, sizeof fast) == 0)
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "h " << h;
    for (int i = 0; i < 8; ++i)
        failure << "; Y " << y[i] << " Cb " << cb[i / h] << " Cr " << cr[i / h] << ": " << int(fast[3 * i]) << ","
                << int(fast[3 * i + 1]) << "," << int(fast[3 * i + 2]) << " for " << int(slow[3 * i]) << ","
                << int(slow[3 * i + 1]) << "," << int(slow[3 * i + 2]);
    return failure;
}

} // namespace

TEST(JpegColour, EightAtOnceAsTheChromaTables)
{
    ChromaTables t;
    BuildChroma(t);
    std::mt19937 rng(5);
    auto word = [&] { return std::int16_t(rng() & 0xFFFF); };
    for (int h : {1, 2, 4}) {
        // Every chroma sample word for Cb, then for Cr, against random others.
        for (int which = 0; which < 2; ++which)
            for (int s = -32768; s < 32768; s += 8) {
                std::int16_t y[8], c[8], other[8];
                for (int i = 0; i < 8; ++i) {
                    y[i] = word();
                    c[i] = std::int16_t(s + i);
                    other[i] = word();
                }
                // Each chroma value once in the pixels that it spans.
                for (int part = 0; part < h; ++part) {
                    std::int16_t spread[8];
                    for (int i = 0; i < 8; ++i)
                        spread[i] = c[(part * 8 + i) / h];
                    ASSERT_TRUE(which ? Same(t, y, other, spread, h) : Same(t, y, spread, other, h));
                }
            }
        // Levels at the ends of their range, and anything.
        for (int n = 0; n < 20000; ++n) {
            std::int16_t y[8], cb[8], cr[8];
            for (int i = 0; i < 8; ++i) {
                y[i] = n % 3 == 0 ? std::int16_t(rng() % 2 ? 32767 - int(rng() % 512) : -32768 + int(rng() % 512))
                                  : word();
                cb[i] = word();
                cr[i] = word();
            }
            ASSERT_TRUE(Same(t, y, cb, cr, h));
        }
    }
}

// A whole MCU of each sampling, pixel by pixel through the tables: luminance block (py / 8) h +
// px / 8, chroma sample (py / v, px / h).
TEST(JpegColour, WholeMcusAsTheChromaTables)
{
    ChromaTables t;
    BuildChroma(t);
    std::mt19937 rng(6);
    const int samplings[4][2] = {{1, 1}, {2, 1}, {2, 2}, {4, 1}};
    for (int n = 0; n < 400; ++n)
        for (const auto& hv : samplings) {
            const int h = hv[0], v = hv[1];
            std::int16_t samples[6][64];
            for (auto& block : samples)
                for (std::int16_t& s : block)
                    s = std::int16_t(rng() & 0xFFFF);
            std::uint8_t fast[16][32 * 3], slow[16][32 * 3];
            std::uint8_t* rows[16];
            for (int py = 0; py < 8 * v; ++py) {
                rows[py] = fast[py];
                for (int px = 0; px < 8 * h; ++px) {
                    const int chroma = (py / v) * 8 + px / h;
                    ColourPixel(t, samples[(py / 8) * h + px / 8][(py % 8) * 8 + px % 8], samples[h * v][chroma],
                        samples[h * v + 1][chroma], slow[py] + 3 * px);
                }
            }
            ColourMcu(t, samples, h, v, rows);
            for (int py = 0; py < 8 * v; ++py)
                ASSERT_EQ(0, std::memcmp(fast[py], slow[py], std::size_t(24 * h))) << h << "x" << v << ", row " << py;
        }
}
