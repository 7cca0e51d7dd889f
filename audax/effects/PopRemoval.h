#pragma once
// Pop removal: every sample becomes the trimmed mean of the window of W samples that ends at it,
// the P largest and P smallest dropped: a low-pass delayed by (W - 1) / 2 frames that stops clicks.
#include "effects/EffectProcessor.h"
#include "effects/EffectSettings.h"

#include <vector>

struct PopRemovalSettings {
    int window; // W, frames
    int popWidth; // P, values dropped at each end, 1 .. max(1, W / 2)
};

template<> struct SettingsParams<PopRemovalSettings> {
    static constexpr std::array<ParamSpec<PopRemovalSettings>, 2> list {{
        {&PopRemovalSettings::window, 1, 25, 25},
        {&PopRemovalSettings::popWidth, 1, 12, 2},
    }};
};

// The pop width's range follows the window.
inline int MaxPopWidth(int window)
{
    return window / 2 > 1 ? window / 2 : 1;
}
template<> inline void FitSettings(PopRemovalSettings& s)
{
    s.popWidth = std::clamp(s.popWidth, 1, MaxPopWidth(s.window));
}

class PopRemovalProcessor : public EffectProcessor {
public:
    PopRemovalSettings settings = DefaultSettings<PopRemovalSettings>();

    void Reset(const SampleFormat& format) override;
    void Process(const FrameBlock& block, unsigned first, unsigned end) override;

private:
    struct Channel {
        std::vector<double> ring; // the last W values in arrival order
        std::vector<double> sorted; // the same values, ascending
        size_t next = 0; // ring slot of the oldest value
    };
    void Fill(Channel& channel, double x, int window);
    static double Push(Channel& channel, double x, int popWidth);

    SampleFormat m_format;
    int m_window = 0; // the window the rings hold now
    bool m_filled = false;
    Channel m_channels[kMaxEffectChannels];
};
