#include "effects/Flange.h"

#include <cmath>

namespace {

struct SweepBounds {
    int64_t upper; // U = size - 2 - D, whole frames
    int64_t lower; // Lo = U - W
};

SweepBounds Bounds(size_t size, uint32_t rate, const FlangeSettings& s)
{
    const int64_t d = int64_t(std::trunc(double(rate) * s.delayMs * 0.001));
    const int64_t w = int64_t(std::trunc(double(rate) * s.sweepDepthMs * 0.001));
    const int64_t upper = int64_t(size) - 2 - d;
    return {upper, upper - w};
}

} // namespace

void FlangeProcessor::Reset(const SampleFormat& format)
{
    m_format = format;
    m_write = 0;
    m_direction = 1;
    m_sweepStarted = false;
    m_size = 0;
    if (!IsEditableFormat(format))
        return;
    // The longest tap (D + W + 3 frames at the largest settings) must stay inside the line.
    const auto& p = SettingsParams<FlangeSettings>::list;
    const double longest = double(format.rate) * (p[2].max + p[5].max) * 0.001 + 4;
    m_size = 32768;
    while (double(m_size) < longest)
        m_size *= 2;
    m_lines.assign(m_size * format.channels, 0.0);
}

double FlangeProcessor::TapDelay() const
{
    // r0 = P + w, r1 = r0 - 1, weighted by the fraction: the tap sits between them.
    const double position = double(m_sweep) / 65536.0;
    return double(m_size) - position + 1.0;
}

void FlangeProcessor::Process(const FrameBlock& block, unsigned first, unsigned end)
{
    if (m_size == 0 || block.format.FrameSize() != m_format.FrameSize() || block.format.rate != m_format.rate)
        return;
    FlangeSettings s = settings;
    ClampSettings(s);
    const unsigned bps = m_format.bytesPerSample, channels = m_format.channels, frameSize = m_format.FrameSize();
    const SweepBounds bounds = Bounds(m_size, m_format.rate, s);
    if (!m_sweepStarted) {
        m_sweep = bounds.upper * 65536;
        m_sweepStarted = true;
    }
    const int64_t step = int64_t(std::trunc(s.sweepRate * 65.536));
    const double dry = s.dry * 0.01, wet = s.wet * 0.01, feedback = s.feedback * 0.01;
    const size_t mask = m_size - 1;
    for (unsigned f = first; f < end; ++f) {
        const int64_t whole = m_sweep >> 16;
        const double frac = double(m_sweep & 0xFFFF) / 65536.0;
        const size_t r0 = size_t(whole + int64_t(m_write)) & mask, r1 = (r0 - 1) & mask;
        uint8_t* p = block.data + size_t(f) * frameSize;
        for (unsigned c = 0; c < channels; ++c, p += bps) {
            double* line = &m_lines[c * m_size];
            const double d = (1 - frac) * line[r1] + frac * line[r0];
            const double x = LoadSample(p, bps);
            line[m_write] = feedback * d + x;
            StoreSample(p, bps, wet * d + dry * x);
        }
        m_sweep += m_direction * step;
        m_write = (m_write + 1) & mask;
        const int64_t now = m_sweep >> 16;
        // Turned by the bound it crossed, so that a sweep left outside by changed settings comes back.
        if (now > bounds.upper)
            m_direction = -1;
        else if (now < bounds.lower)
            m_direction = 1;
    }
}
