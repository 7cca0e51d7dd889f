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
        m_luma[i] = Fixed(1.3584 * i + 0.5);
        m_redC2[i] = Fixed(1.8215 * (i - 137));
        m_greenC1[i] = Fixed(-0.4303 * (i - 156));
        m_greenC2[i] = Fixed(-0.9271 * (i - 137));
        m_blueC1[i] = Fixed(2.2179 * (i - 156));
    }
}

} // namespace pcd
