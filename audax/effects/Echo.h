#pragma once
// Echo: each sample mixed with a copy delayed by the delay time plus three frames, fed back into
// its own delay line so that it repeats and decays.
#include "effects/EffectProcessor.h"
#include "effects/EffectSettings.h"

#include <vector>

struct EchoSettings {
    int dry; // percent of the input in the output
    int mix; // percent of the delayed signal in the output
    int delayMs;
    int feedback; // percent of the delayed signal fed back
};

template<> struct SettingsParams<EchoSettings> {
    static constexpr std::array<ParamSpec<EchoSettings>, 4> list {{
        {&EchoSettings::dry, 0, 100, 100},
        {&EchoSettings::mix, 0, 100, 80},
        {&EchoSettings::delayMs, 0, 2000, 1000},
        {&EchoSettings::feedback, 0, 100, 60},
    }};
};

class EchoProcessor : public EffectProcessor {
public:
    EchoSettings settings = DefaultSettings<EchoSettings>();

    void Reset(const SampleFormat& format) override;
    void Process(const FrameBlock& block, unsigned first, unsigned end) override;

    // The echo sounds this many frames after what caused it.
    static uint64_t DelayFrames(uint32_t rate, int delayMs) { return uint64_t(rate) * unsigned(delayMs) / 1000 + 3; }

private:
    SampleFormat m_format;
    size_t m_size = 0; // frames in each line: room for the longest delay at the run's rate
    size_t m_write = 0;
    std::vector<double> m_lines; // the channels' lines, one after the other
};
