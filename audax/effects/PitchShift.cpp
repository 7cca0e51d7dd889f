/*
 * Process stores each input frame in a circular line per channel and replaces it by a mix of the
 * dry sample and two interpolated reads at the taps. Reset sizes the lines and tables and has to
 * come first: until then Process leaves the sound alone. A fraction accumulator decides how far
 * the taps advance per frame, and its carries count down to Restart, which starts the next
 * crossfade.
 */
#include "effects/PitchShift.h"

#include <cmath>
#include <numbers>

namespace {

// Frequency ratio - 1 for 0 .. 12 semitones up and down.
constexpr double kUp[13] = {0.0, 0.059463, 0.122462, 0.189207, 0.259921, 0.33484, 0.414214, 0.498307, 0.587401,
    0.681793, 0.781797, 0.887749, 1.0};
constexpr double kDown[13] = {0.0, -0.056126, -0.109101, -0.159104, -0.206299, -0.250846, -0.292893, -0.33258,
    -0.370039, -0.405396, -0.438769, -0.470268, -0.5};

} // namespace

double PitchProcessor::SpeedOffset(int semitones)
{
    // Restart passes the setting unclamped, so this clamp is what keeps both table indices within
    // 0 .. 12.
    semitones = std::clamp(semitones, -12, 12);
    return semitones >= 0 ? kUp[semitones] : kDown[-semitones];
}

void PitchProcessor::Reset(const SampleFormat& format)
{
    m_format = format;
    m_size = 0;
    m_started = false;
    if (!IsEditableFormat(format))
        return;
    // At 44100 Hz the window is 1543 frames and the fade 529.
    m_window = unsigned(std::trunc(0.035 * format.rate));
    m_fadeLength = unsigned(std::trunc(0.012 * format.rate));
    m_sine.resize(m_fadeLength);
    m_cosine.resize(m_fadeLength);
    for (unsigned k = 0; k < m_fadeLength; ++k) {
        const double angle = double(k) / m_fadeLength * std::numbers::pi / 2;
        m_sine[k] = std::sin(angle);
        m_cosine[k] = std::cos(angle);
    }
    // A tap never lies more than about 2 L + 2 frames behind the write position.
    m_size = 32768;
    // Doubling keeps the size a power of two, so that m_mask can wrap a position with one AND.
    while (m_size < 4 * size_t(m_window) + 16)
        m_size *= 2;
    m_mask = m_size - 1;
    m_lines.assign(m_size * format.channels, 0.0);
    m_write = 0;
    m_gain[0] = 1;
    m_gain[1] = 0;
    m_gainTable[0] = &m_sine;
    m_gainTable[1] = &m_cosine;
    m_fade = 0;
    m_nextRestart = 1;
    m_fraction = 0;
}

void PitchProcessor::Restart(bool up)
{
    const double rho = SpeedOffset(settings.semitones);
    const int64_t n = int64_t(std::trunc(m_fadeLength * rho));
    m_fade = m_fadeLength;
    // Counted in carries, less the drift during the fade, so the old tap stays behind the write
    // position while it fades: at 44100 Hz and +12 semitones, 1543 - 2 - 529 = 1012.
    m_untilRestart = int64_t(m_window) - 2 - n;
    Tap& tap = m_taps[m_nextRestart];
    // A rising tap gains on the write position and needs the window ahead of it; a falling one
    // drops back and starts close.
    tap.position = (m_write + m_size - (up ? m_window + 2 : 2)) & m_mask;
    // The restarted tap's gain rises along the cosine table, the other's falls along the sine.
    m_gainTable[m_nextRestart] = &m_cosine;
    m_gainTable[1 - m_nextRestart] = &m_sine;
    m_nextRestart = 1 - m_nextRestart;
}

void PitchProcessor::Process(const FrameBlock& block, unsigned first, unsigned end)
{
    if (m_size == 0 || block.format.FrameSize() != m_format.FrameSize() || block.format.rate != m_format.rate)
        return;
    PitchSettings s = settings;
    ClampSettings(s);
    const double rho = SpeedOffset(s.semitones);
    const bool up = rho > 0;
    const uint32_t speed = uint32_t(int32_t(std::trunc(rho * 65535)));
    if (!m_started) {
        // The first tap starts L + 2 frames behind when rising, 2 behind otherwise.
        m_taps[0].position = m_taps[0].previous = up ? m_size - 2 - m_window : m_size - 2;
        m_taps[1] = Tap {};
        m_untilRestart = int64_t(m_window) - 2 - int64_t(std::trunc(m_fadeLength * rho));
        m_started = true;
    }
    const unsigned bps = m_format.bytesPerSample, channels = m_format.channels, frameSize = m_format.FrameSize();
    const double dry = s.dry * 0.01, wet = s.wet * 0.01;
    for (unsigned f = first; f < end; ++f) {
        const double w = double(m_fraction) / 65536.0;
        uint8_t* p = block.data + size_t(f) * frameSize;
        for (unsigned c = 0; c < channels; ++c, p += bps) {
            double* line = &m_lines[c * m_size];
            double d = 0;
            for (int t = 0; t < 2; ++t)
                d += m_gain[t] * ((1 - w) * line[m_taps[t].previous] + w * line[m_taps[t].position]);
            // The line receives the dry input, never the mix, so the effect has no feedback.
            const double x = LoadSample(p, bps);
            line[m_write] = x;
            StoreSample(p, bps, wet * d + dry * x);
        }
        if (m_fade > 0) {
            // Counting down reads the tables backwards: at index 0 the cosine gives exactly 1 and
            // the sine 0, and those gains hold until the next restart.
            --m_fade;
            m_gain[0] = (*m_gainTable[0])[m_fade];
            m_gain[1] = (*m_gainTable[1])[m_fade];
        }
        m_write = (m_write + 1) & m_mask;
        // The accumulator's carry (bit 16) marks a whole frame gained (rising) or lost (falling).
        m_fraction += speed;
        // A falling speed is a negative number wrapped to 32 bits: -32767 added to 0 gives
        // 0xFFFF8001, whose upper half is set, so the taps stand still for this frame.
        const bool carry = (m_fraction >> 16) != 0;
        m_fraction &= 0xFFFF;
        if (up || !carry) {
            m_taps[0].Advance(m_mask);
            m_taps[1].Advance(m_mask);
        }
        if (up && carry) {
            m_taps[0].Advance(m_mask);
            m_taps[1].Advance(m_mask);
        }
        if (carry) {
            if (m_untilRestart <= 0)
                Restart(up);
            else
                --m_untilRestart;
        }
    }
}
