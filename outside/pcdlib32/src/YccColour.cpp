/*
 * Builds the five 256-entry fixed-point tables that reduce the colour conversion of a pixel to
 * look-ups, additions and a clamp.
 */
#include "YccColour.h"

#include <cmath>

namespace pcd {
namespace {

std::int32_t Fixed(double v)
{
    return static_cast<std::int32_t>(std::lround(v * 65536.0));
}

} // namespace

const YccColour& YccColour::Get()
{
    static const YccColour tables;
    return tables;
}

YccColour::YccColour()
{
    for (int i = 0; i < 256; ++i) {
        // For i = 100 this stores 136.34, which shifts down to 136.
        m_luma[i] = Fixed(ycc::kLuma * i + 0.5);
        m_redC2[i] = Fixed(ycc::kRedC2 * (i - ycc::kC2Zero));
        m_greenC1[i] = Fixed(ycc::kGreenC1 * (i - ycc::kC1Zero));
        m_greenC2[i] = Fixed(ycc::kGreenC2 * (i - ycc::kC2Zero));
        m_blueC1[i] = Fixed(ycc::kBlueC1 * (i - ycc::kC1Zero));
    }
}

} // namespace pcd
