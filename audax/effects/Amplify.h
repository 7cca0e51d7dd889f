#pragma once
// Amplify: every sample scaled by a percentage from 0 to 200, one gain for a mono sound and one for
// each channel of a stereo sound, in integers truncated toward zero and clamped.
#include "effects/EffectProcessor.h"
#include "effects/EffectSettings.h"

#include <vector>

struct AmplifySettings {
    int left; // stereo sound, percent
    int right;
    int volume; // mono sound, percent
};

template<> struct SettingsParams<AmplifySettings> {
    static constexpr std::array<ParamSpec<AmplifySettings>, 3> list {{
        {&AmplifySettings::left, 0, 200, 200},
        {&AmplifySettings::right, 0, 200, 200},
        {&AmplifySettings::volume, 0, 200, 200},
    }};
};

class AmplifyProcessor : public EffectProcessor {
public:
    AmplifySettings settings = DefaultSettings<AmplifySettings>();

    void Reset(const SampleFormat& format) override { m_format = format; }
    void Process(const FrameBlock& block, unsigned first, unsigned end) override;

private:
    // Every possible sample's result at one gain: one lookup a sample instead of a division.
    struct GainTable {
        int gain = -1;
        unsigned bytesPerSample = 0;
        std::vector<uint16_t> result; // indexed by the stored sample (the byte, or the 16-bit word)
        void Build(int gain, unsigned bytesPerSample);
    };

    SampleFormat m_format;
    GainTable m_tables[2]; // mono: the volume; stereo: left and right
};
