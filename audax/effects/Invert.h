#pragma once
// Invert: the bitwise complement of each chosen sample (an 8-bit v becomes 255 - v, a 16-bit v
// becomes -v - 1), optionally followed by swapping the two channels.
#include "effects/EffectProcessor.h"
#include "effects/EffectSettings.h"

struct InvertSettings {
    int invertData; // mono sound
    int invertLeft; // stereo sound
    int invertRight;
    int swap;
};

template<> struct SettingsParams<InvertSettings> {
    static constexpr std::array<ParamSpec<InvertSettings>, 4> list {{
        {&InvertSettings::invertData, 0, 1, 1},
        {&InvertSettings::invertLeft, 0, 1, 1},
        {&InvertSettings::invertRight, 0, 1, 1},
        {&InvertSettings::swap, 0, 1, 0},
    }};
};

class InvertProcessor : public EffectProcessor {
public:
    InvertSettings settings = DefaultSettings<InvertSettings>();

    void Reset(const SampleFormat& format) override { m_format = format; }
    void Process(const FrameBlock& block, unsigned first, unsigned end) override;

private:
    SampleFormat m_format;
};
