#pragma once
// DC offset: a constant added to every sample, one amount for a mono sound and one for each channel
// of a stereo sound, the result clamped to the sample's range. Nothing is measured.
#include "effects/EffectProcessor.h"
#include "effects/EffectSettings.h"

#include <climits>

struct DcOffsetSettings {
    int amount; // mono sound
    int left; // stereo sound
    int right;
};

// Any typed integer is taken; the sum is worked out in 64 bits and clamped.
template<> struct SettingsParams<DcOffsetSettings> {
    static constexpr std::array<ParamSpec<DcOffsetSettings>, 3> list {{
        {&DcOffsetSettings::amount, INT_MIN, INT_MAX, 0},
        {&DcOffsetSettings::left, INT_MIN, INT_MAX, 0},
        {&DcOffsetSettings::right, INT_MIN, INT_MAX, 0},
    }};
};

class DcOffsetProcessor : public EffectProcessor {
public:
    DcOffsetSettings settings = DefaultSettings<DcOffsetSettings>();

    void Reset(const SampleFormat& format) override { m_format = format; }
    void Process(const FrameBlock& block, unsigned first, unsigned end) override;

private:
    SampleFormat m_format;
};
