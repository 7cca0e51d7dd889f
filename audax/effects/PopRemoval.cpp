#include "effects/PopRemoval.h"

#include <algorithm>

void PopRemovalProcessor::Reset(const SampleFormat& format)
{
    m_format = format;
    m_filled = false;
}

void PopRemovalProcessor::Fill(Channel& channel, double x, int window)
{
    channel.ring.assign(size_t(window), x);
    channel.sorted.assign(size_t(window), x);
    channel.next = 0;
}

// Replaces the oldest value by x in both orders and answers the trimmed mean of the window.
double PopRemovalProcessor::Push(Channel& channel, double x, int popWidth)
{
    std::vector<double>& sorted = channel.sorted;
    const double oldest = channel.ring[channel.next];
    channel.ring[channel.next] = x;
    channel.next = channel.next + 1 == channel.ring.size() ? 0 : channel.next + 1;
    auto slot = std::lower_bound(sorted.begin(), sorted.end(), oldest);
    // Slide the neighbours over the freed slot until x fits.
    while (slot + 1 != sorted.end() && *(slot + 1) < x) {
        *slot = *(slot + 1);
        ++slot;
    }
    while (slot != sorted.begin() && *(slot - 1) > x) {
        *slot = *(slot - 1);
        --slot;
    }
    *slot = x;
    const int window = int(sorted.size()), kept = window - 2 * popWidth;
    // No value left to average (W = 1, or P = W / 2 with an even W): the sample passes.
    if (kept < 1)
        return x;
    double sum = 0;
    for (int i = popWidth; i < window - popWidth; ++i)
        sum += sorted[size_t(i)];
    return sum / kept;
}

void PopRemovalProcessor::Process(const FrameBlock& block, unsigned first, unsigned end)
{
    if (!IsEditableFormat(m_format) || block.format.FrameSize() != m_format.FrameSize() || first >= end)
        return;
    PopRemovalSettings s = settings;
    ClampSettings(s);
    const unsigned bps = m_format.bytesPerSample, channels = m_format.channels, frameSize = m_format.FrameSize();
    // The window starts full of the run's first sample, and starts again so when it is resized.
    if (!m_filled || s.window != m_window) {
        for (unsigned c = 0; c < channels; ++c)
            Fill(m_channels[c], LoadSample(block.data + size_t(first) * frameSize + c * bps, bps), s.window);
        m_window = s.window;
        m_filled = true;
    }
    for (unsigned f = first; f < end; ++f) {
        uint8_t* p = block.data + size_t(f) * frameSize;
        for (unsigned c = 0; c < channels; ++c, p += bps)
            StoreSample(p, bps, Push(m_channels[c], LoadSample(p, bps), s.popWidth));
    }
}
