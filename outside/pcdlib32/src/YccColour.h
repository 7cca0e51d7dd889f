#pragma once
// The Photo CD colour conversion from its luma and two chroma bytes to display RGB:
//   L = 1.3584 Y
//   R = L + 1.8215 (C2 - 137)
//   G = L - 0.4303 (C1 - 156) - 0.9271 (C2 - 137)
//   B = L + 2.2179 (C1 - 156)
// each rounded to the nearest integer and held to 0..255.
#include <cstdint>

namespace pcd {

namespace ycc {
constexpr double kLuma = 1.3584;
constexpr double kRedC2 = 1.8215;
constexpr double kGreenC1 = -0.4303;
constexpr double kGreenC2 = -0.9271;
constexpr double kBlueC1 = 2.2179;
constexpr int kC1Zero = 156;
constexpr int kC2Zero = 137;
} // namespace ycc

class YccColour {
public:
    // The tables are made once, on first use, and shared.
    static const YccColour& Get();

    // The chroma part of one chroma pair, added to each of the pixels that share it.
    struct Chroma {
        std::int32_t r, g, b;
    };
    Chroma ChromaOf(std::uint8_t c1, std::uint8_t c2) const
    {
        return {m_redC2[c2], m_greenC1[c1] + m_greenC2[c2], m_blueC1[c1]};
    }
    // Writes blue, green, red.
    void Pixel(std::uint8_t y, const Chroma& c, std::uint8_t* bgr) const
    {
        std::int32_t l = m_luma[y];
        bgr[0] = Clamp(l + c.b);
        bgr[1] = Clamp(l + c.g);
        bgr[2] = Clamp(l + c.r);
    }

private:
    YccColour();
    // Terms are in 1/65536 units; half a unit is added once, in the luma term, for rounding.
    static std::uint8_t Clamp(std::int32_t v)
    {
        v >>= 16;
        return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    }

    std::int32_t m_luma[256];
    std::int32_t m_redC2[256];
    std::int32_t m_greenC1[256];
    std::int32_t m_greenC2[256];
    std::int32_t m_blueC1[256];
};

} // namespace pcd
