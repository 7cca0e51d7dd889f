// The 16-bit transforms: the fast passes give the model's bits on any block, and both stay close to
// the DCT of T.81 computed in floating point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>

#include "JpegDct.h"
#include "JpegTables.h"

using namespace picfilt::jpeg;

namespace {

// Random coefficients or samples of every kind: anything in 16 bits, the extremes only, sparse
// blocks as a photograph gives, and moderate values throughout.
void RandomBlock(std::mt19937& rng, int kind, std::int16_t* block)
{
    for (int i = 0; i < 64; ++i) {
        int v = 0;
        switch (kind % 4) {
        case 0:
            v = int(rng() & 0xFFFF) - 32768;
            break;
        case 1:
            v = rng() % 2 ? 32767 : -32768;
            break;
        case 2:
            v = rng() % 8 == 0 ? int(rng() % 4001) - 2000 : 0;
            break;
        default:
            v = int(rng() % 2049) - 1024;
        }
        block[i] = std::int16_t(v);
    }
}

double C(int u)
{
    return u ? 1.0 : std::sqrt(0.5);
}

double Basis(int x, int u)
{
    return std::cos((2 * x + 1) * u * std::numbers::pi / 16);
}

// A quantization table in zig-zag order: Annex K's, small steps, or any steps the quality scaling
// can give (2..255).
void RandomTable(std::mt19937& rng, int kind, std::uint8_t* table)
{
    for (int j = 0; j < 64; ++j)
        table[j] = kind % 3 == 0 ? DefaultQuant(false)[j]
            : kind % 3 == 1      ? std::uint8_t(2 + rng() % 40)
                                 : std::uint8_t(2 + rng() % 254);
}

} // namespace

TEST(JpegDct, FastPassesGiveTheModelsBits)
{
    std::mt19937 rng(1);
    for (int n = 0; n < 40000; ++n) {
        std::int16_t a[64], b[64], fast[64], slow[64];
        RandomBlock(rng, n, a);
        std::memcpy(b, a, sizeof a);
        InverseDct(a, fast);
        model::InverseDct(b, slow);
        ASSERT_EQ(0, std::memcmp(fast, slow, sizeof fast)) << "inverse, block " << n;

        RandomBlock(rng, n, a);
        std::memcpy(b, a, sizeof a);
        ForwardDctShifted(a);
        model::ForwardDctShifted(b);
        ASSERT_EQ(0, std::memcmp(a, b, sizeof a)) << "forward, block " << n;

        std::uint8_t table[64];
        RandomTable(rng, n, table);
        std::uint32_t form[64];
        std::int16_t multipliers[64], qFast[64], qSlow[64];
        EncoderQuant(table, form);
        QuantMultipliers(form, multipliers);
        const std::uint64_t maskFast = Quantize(a, multipliers, qFast), maskSlow = model::Quantize(a, form, qSlow);
        ASSERT_EQ(0, std::memcmp(qFast, qSlow, sizeof qFast)) << "quantized, block " << n;
        ASSERT_EQ(maskSlow, maskFast) << "block " << n;
        for (int j = 0; j < 64; ++j)
            ASSERT_EQ(qSlow[kZigZag[j]] != 0, (maskSlow >> j & 1) != 0) << "block " << n << ", position " << j;
    }
}

// Blocks of the DC alone, of a first row or a first column, or of a few coefficients anywhere,
// with their masks: the same bits as the whole transform.
TEST(JpegDct, SparseBlocksGiveTheWholeTransformsBits)
{
    std::mt19937 rng(4);
    for (int n = 0; n < 40000; ++n) {
        std::int16_t block[64] = {}, copy[64], fast[64], slow[64];
        const int kind = n % 4, count = int(rng() % 4);
        block[0] = std::int16_t(rng() & 0xFFFF);
        unsigned rows = 0, columns = 0;
        for (int k = 0; k < count; ++k) {
            const int r = kind == 1 ? 0 : int(rng() % 8), c = kind == 2 ? 0 : int(rng() % 8);
            if ((r | c) == 0 || kind == 0)
                continue;
            block[8 * r + c] = std::int16_t(n % 8 == 3 ? (rng() % 2 ? 32767 : -32768) : int(rng() % 8001) - 4000);
            rows |= 1u << r;
            columns |= 1u << c;
        }
        std::memcpy(copy, block, sizeof block);
        InverseDct(block, fast, rows, columns);
        model::InverseDct(copy, slow);
        ASSERT_EQ(0, std::memcmp(fast, slow, sizeof fast))
            << "block " << n << ", rows " << rows << ", columns " << columns;
    }
}

// Dequantized by the decoder form and transformed, a block of coefficients gives the pixels of
// the real inverse DCT within one level.
TEST(JpegDct, InverseIsCloseToTheRealTransform)
{
    std::mt19937 rng(2);
    double worst = 0;
    int blocks = 0;
    for (int n = 0; blocks < 3000; ++n) {
        std::uint8_t table[64];
        RandomTable(rng, n, table);
        std::int16_t form[128];
        DecoderQuant(table, form);
        int coefficient[64] = {};
        coefficient[0] = (int(rng() % 161) - 80) * 8 / table[0];
        for (int k = 0; k < 6; ++k)
            coefficient[1 + rng() % 63] = int(rng() % 9) - 4;
        double F[64];
        std::int16_t block[64], samples[64];
        for (int j = 0; j < 64; ++j) {
            const int i = kZigZag[j];
            F[i] = coefficient[j] * double(table[j]);
            // ((c << shift) D + 16384) >> 15 on 16-bit operands, as the decoder dequantizes.
            block[i] = std::int16_t((std::int16_t(coefficient[j] * (1 << form[64 + i])) * form[i] + 16384) >> 15);
        }
        double real[64];
        bool inside = true;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                double sum = 0;
                for (int v = 0; v < 8; ++v)
                    for (int u = 0; u < 8; ++u)
                        sum += C(u) * C(v) * F[8 * v + u] * Basis(x, u) * Basis(y, v);
                real[8 * y + x] = sum / 4;
                inside &= std::fabs(sum / 4) < 120; // no saturation
            }
        if (!inside)
            continue;
        ++blocks;
        InverseDct(block, samples);
        for (int i = 0; i < 64; ++i)
            worst = std::fmax(worst, std::fabs(samples[i] / 256.0 - real[i]));
    }
    EXPECT_LT(worst, 1.0);
}

// Pixels through the colour conversion's sample words, the forward transform and the quantizer
// give the rounded quotients of the real DCT: within a step and a half always, and rounded right
// but for a few.
TEST(JpegDct, ForwardIsCloseToTheRealTransform)
{
    std::mt19937 rng(3);
    double worst = 0;
    int off = 0, total = 0;
    for (int n = 0; n < 3000; ++n) {
        int pixels[64];
        for (int i = 0; i < 64; ++i) {
            const int smooth = 128 + 9 * (i % 8) + 5 * (i / 8) - 40 + int(rng() % 21);
            pixels[i] = n % 2 ? int(rng() % 256) : smooth;
        }
        std::int16_t block[64];
        for (int i = 0; i < 64; ++i)
            block[i] = std::int16_t(std::int16_t(128 * (pixels[i] - 128)) >> 5);
        ForwardDctShifted(block);
        std::uint8_t table[64];
        RandomTable(rng, n, table);
        std::uint32_t form[64];
        std::int16_t multipliers[64], quantized[64];
        EncoderQuant(table, form);
        QuantMultipliers(form, multipliers);
        Quantize(block, multipliers, quantized);
        for (int j = 0; j < 64; ++j) {
            const int u = kZigZag[j] % 8, v = kZigZag[j] / 8, q = quantized[kZigZag[j]];
            double sum = 0;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    sum += (pixels[8 * y + x] - 128) * Basis(x, u) * Basis(y, v);
            const double quotient = sum * C(u) * C(v) / 4 / table[j];
            worst = std::fmax(worst, std::fabs(q - quotient));
            off += std::lround(quotient) != q;
            ++total;
        }
    }
    EXPECT_LE(worst, 1.5);
    EXPECT_LT(off, total / 50);
}
