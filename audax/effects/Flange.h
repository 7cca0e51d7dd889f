#pragma once
// Flange: each sample mixed with a copy delayed by a few milliseconds, the delay sweeping up and
// down between D + 2 and D + W + 3 frames, with feedback into the delay line. One sweep up and down
// takes 2 x depth / rate seconds.
#include "effects/EffectProcessor.h"
#include "effects/EffectSettings.h"

#include <vector>

struct FlangeSettings {
    int dry; // percent
    int wet; // percent
    int delayMs; // base delay D
    int feedback; // percent
    int sweepRate; // the sweep moves rate / 1000 frames per frame
    int sweepDepthMs; // sweep width W
};

template<> struct SettingsParams<FlangeSettings> {
    static constexpr std::array<ParamSpec<FlangeSettings>, 6> list {{
        {&FlangeSettings::dry, 0, 100, 100},
        {&FlangeSettings::wet, 0, 100, 50},
        {&FlangeSettings::delayMs, 0, 15, 5},
        {&FlangeSettings::feedback, 0, 100, 75},
        {&FlangeSettings::sweepRate, 0, 5, 2},
        {&FlangeSettings::sweepDepthMs, 0, 10, 6},
    }};
};

class FlangeProcessor : public EffectProcessor {
public:
    FlangeSettings settings = DefaultSettings<FlangeSettings>();

    void Reset(const SampleFormat& format) override;
    void Process(const FrameBlock& block, unsigned first, unsigned end) override;

    // How far the tap lies behind the newest frame, in frames, for the frame processed next.
    double TapDelay() const;

private:
    SampleFormat m_format;
    size_t m_size = 0; // frames in each line, a power of two
    size_t m_write = 0;
    // The sweep position P in 1/65536 frames: the tap reads (P + write) mod size. It starts at the
    // upper bound U and bounces between Lo = U - W and U.
    int64_t m_sweep = 0;
    bool m_sweepStarted = false;
    int m_direction = 1;
    std::vector<double> m_lines;
};
