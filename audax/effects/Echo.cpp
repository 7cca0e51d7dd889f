/*
 * Runs each channel through its own circular delay line, storing the input plus a share of the
 * delayed value. Reset must come first to size and clear the lines; Process ignores a block whose
 * frame size or rate differs. All channels share one write position, which carries on across
 * blocks.
 */
#include "effects/Echo.h"

namespace {
const int kLongestDelayMs = SettingsParams<EchoSettings>::list[2].max;
}

void EchoProcessor::Reset(const SampleFormat& format)
{
    m_format = format;
    m_write = 0;
    // The extra frame keeps the read slot off the write slot: at 44100 Hz the longest delay is
    // 88203 frames in a line of 88204.
    m_size = IsEditableFormat(format) ? size_t(DelayFrames(format.rate, kLongestDelayMs)) + 1 : 0;
    m_lines.assign(m_size * format.channels, 0.0);
}

void EchoProcessor::Process(const FrameBlock& block, unsigned first, unsigned end)
{
    if (m_size == 0 || block.format.FrameSize() != m_format.FrameSize() || block.format.rate != m_format.rate)
        return;
    EchoSettings s = settings;
    ClampSettings(s);
    const unsigned bps = m_format.bytesPerSample, channels = m_format.channels, frameSize = m_format.FrameSize();
    // The line holds the last m_size frames written; the tap lies `delay` frames behind the write.
    const size_t delay = size_t(DelayFrames(m_format.rate, s.delayMs));
    const double dry = s.dry * 0.01, mix = s.mix * 0.01, feedback = s.feedback * 0.01;
    for (unsigned f = first; f < end; ++f) {
        // Adding m_size first keeps the unsigned difference from wrapping below zero.
        const size_t read = (m_write + m_size - delay) % m_size;
        uint8_t* p = block.data + size_t(f) * frameSize;
        for (unsigned c = 0; c < channels; ++c, p += bps) {
            double* line = &m_lines[c * m_size];
            const double x = LoadSample(p, bps);
            const double d = line[read];
            line[m_write] = x + feedback * d;
            StoreSample(p, bps, mix * d + dry * x);
        }
        m_write = m_write + 1 == m_size ? 0 : m_write + 1;
    }
}
