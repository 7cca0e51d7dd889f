#pragma once
// Fade and crossfade: the level runs in a straight line from the initial to the final percentage
// across the range [start, end) of the sound, and in a stereo sound each channel's pan gain runs in a
// straight line from its value at the initial pan to its value at the final pan.
#include "effects/EffectProcessor.h"
#include "effects/EffectSettings.h"

struct FadeSettings {
    int initialLevel; // percent
    int finalLevel;
    int initialPan; // -100 left only .. 0 both .. 100 right only
    int finalPan;
};

template<> struct SettingsParams<FadeSettings> {
    static constexpr std::array<ParamSpec<FadeSettings>, 4> list {{
        {&FadeSettings::initialLevel, 0, 100, 0},
        {&FadeSettings::finalLevel, 0, 100, 100},
        {&FadeSettings::initialPan, -100, 100, 0},
        {&FadeSettings::finalPan, -100, 100, 0},
    }};
};

class FadeProcessor : public EffectProcessor {
public:
    FadeSettings settings = DefaultSettings<FadeSettings>();
    // The fade range in frames of the sound; a range of length 0 processes nothing.
    uint64_t start = 0, end = 0;

    // Each call works from the block's own position in the sound: nothing runs on.
    void Reset(const SampleFormat& format) override { m_format = format; }
    void Process(const FrameBlock& block, unsigned first, unsigned end) override;

    // The gains of the left and right channel at pan position `pan`.
    static double LeftGain(int pan) { return 1 - std::max(pan, 0) / 100.0; }
    static double RightGain(int pan) { return 1 + std::min(pan, 0) / 100.0; }

private:
    SampleFormat m_format;
};
