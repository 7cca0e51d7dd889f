#pragma once
// Pitch shift: the delay line is read through two taps that move 1 + rho frames per frame; when a
// tap has drifted far enough it restarts at a fresh place while the two taps crossfade with
// equal-power gains over 12 ms. The length of the sound does not change.
#include "effects/EffectProcessor.h"
#include "effects/EffectSettings.h"

#include <vector>

struct PitchSettings {
    int dry; // percent
    int wet; // percent
    int semitones;
};

template<> struct SettingsParams<PitchSettings> {
    static constexpr std::array<ParamSpec<PitchSettings>, 3> list {{
        {&PitchSettings::dry, 0, 100, 0},
        {&PitchSettings::wet, 0, 100, 100},
        {&PitchSettings::semitones, -12, 12, 0},
    }};
};

class PitchProcessor : public EffectProcessor {
public:
    PitchSettings settings = DefaultSettings<PitchSettings>();

    void Reset(const SampleFormat& format) override;
    void Process(const FrameBlock& block, unsigned first, unsigned end) override;

    // The frequency ratio minus 1, as the effect uses it (six decimals).
    static double SpeedOffset(int semitones);

private:
    struct Tap {
        size_t position = 0;
        size_t previous = 0;
        void Advance(size_t mask)
        {
            previous = position;
            position = (position + 1) & mask;
        }
    };
    void Restart(bool up);

    SampleFormat m_format;
    size_t m_size = 0; // frames in each line, a power of two
    size_t m_mask = 0;
    unsigned m_window = 0; // L: 35 ms
    unsigned m_fadeLength = 0; // N: 12 ms
    std::vector<double> m_sine, m_cosine; // the crossfade tables, N entries each
    std::vector<double> m_lines;
    size_t m_write = 0;
    Tap m_taps[2];
    const std::vector<double>* m_gainTable[2] = {}; // the table each tap's gain follows
    double m_gain[2] = {1, 0};
    unsigned m_fade = 0; // frames left in the running crossfade
    int64_t m_untilRestart = 0;
    int m_nextRestart = 1; // the tap that restarts next
    uint32_t m_fraction = 0; // the speed accumulator's lower 16 bits
    bool m_started = false;
};
