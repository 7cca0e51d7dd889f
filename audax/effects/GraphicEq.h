#pragma once
// Graphic equalizer: ten second-order band-pass sections (31 Hz to 16 kHz) whose weighted outputs
// are added to the input; a band's gain in dB is reached at its centre frequency at any rate.
#include "effects/EffectProcessor.h"
#include "effects/EffectSettings.h"

#include <vector>

inline constexpr int kEqBands = 10;

struct GraphicEqSettings {
    int gainDb[kEqBands]; // 31, 62, 125, 250, 500 Hz, 1, 2, 4, 8, 16 kHz
};

// Every gain has the range -14 .. 14 dB and the default 0. The gains are one array member, so the
// equalizer spells out the list operations itself, in band order.
template<> struct SettingsParams<GraphicEqSettings> {
    static constexpr int kMin = -14, kMax = 14;
};

template<> inline void ClampSettings(GraphicEqSettings& s)
{
    for (int& g : s.gainDb)
        g = std::clamp(g, SettingsParams<GraphicEqSettings>::kMin, SettingsParams<GraphicEqSettings>::kMax);
}
template<> inline GraphicEqSettings DefaultSettings()
{
    return GraphicEqSettings {};
}
template<> inline std::vector<int32_t> SettingsValues(const GraphicEqSettings& s)
{
    return std::vector<int32_t>(std::begin(s.gainDb), std::end(s.gainDb));
}
template<> inline GraphicEqSettings SettingsFromValues(const int32_t* values, size_t count)
{
    GraphicEqSettings s {};
    for (size_t i = 0; i < count && i < kEqBands; ++i)
        s.gainDb[i] = values[i];
    ClampSettings(s);
    return s;
}

struct EqBandCoefficients {
    double alpha, beta, gamma;
};

class GraphicEqProcessor : public EffectProcessor {
public:
    GraphicEqSettings settings = DefaultSettings<GraphicEqSettings>();

    void Reset(const SampleFormat& format) override;
    void Process(const FrameBlock& block, unsigned first, unsigned end) override;

    static const int kCentreHz[kEqBands];
    // The band's section at `rate`; false when the band lies too close to half the rate to act.
    static bool BandCoefficients(int band, uint32_t rate, EqBandCoefficients* out);

private:
    struct History {
        double u1 = 0, u2 = 0; // the channel's scaled input, one and two frames back
        double v1[kEqBands] = {}, v2[kEqBands] = {}; // each band's own last two outputs
    };

    SampleFormat m_format;
    EqBandCoefficients m_bands[kEqBands] = {};
    bool m_enabled[kEqBands] = {};
    History m_history[kMaxEffectChannels];
};
