/*
 * Feeds each sample to a set of parallel band-pass sections and adds their weighted outputs to a
 * quarter of the input. Reset chooses the coefficients for the rate and clears the histories;
 * Process derives the weights from the gains once a call. Each channel has its own history, which
 * runs on between blocks.
 */
#include "effects/GraphicEq.h"

#include <cmath>
#include <numbers>

namespace {

// The sections at 44100 Hz.
constexpr EqBandCoefficients kAt44100[kEqBands] = {
    {0.0007706594, 0.4984587, 0.9984491},
    {0.001562013, 0.496876, 0.9968368},
    {0.003129769, 0.4937405, 0.9935817},
    {0.006182143, 0.4876357, 0.9870087},
    {0.01213592, 0.4757282, 0.9732514},
    {0.02340247, 0.4531951, 0.9435273},
    {0.04357446, 0.4128511, 0.8760584},
    {0.07625358, 0.3474929, 0.7136286},
    {0.1199464, 0.2601072, 0.3176087},
    {0.159503, 0.180994, -0.4435172},
};

constexpr double kOutputFactor = 0.9999;

} // namespace

const int GraphicEqProcessor::kCentreHz[kEqBands] = {31, 62, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};

bool GraphicEqProcessor::BandCoefficients(int band, uint32_t rate, EqBandCoefficients* out)
{
    // A band acts only below half the rate, with a margin of a hertz (4 kHz needs 8002 Hz).
    if (uint64_t(rate) < 2 * uint64_t(kCentreHz[band]) + 2)
        return false;
    const EqBandCoefficients& base = kAt44100[band];
    if (rate == 44100) {
        *out = base;
        return true;
    }
    // The bandwidth term t = (1 - 2 beta) / (1 + 2 beta) scales with 44100 / rate; the centre moves
    // to the band's own frequency at this rate.
    const double t = (1 - 2 * base.beta) / (1 + 2 * base.beta) * 44100.0 / rate;
    // Solves t for beta. The 1000 Hz band at 22050 Hz doubles t from 0.0491 to 0.0982, so beta
    // falls from 0.4532 to about 0.4106.
    const double beta = (1 - t) / (2 + 2 * t);
    *out = {(0.5 - beta) / 2, beta, (0.5 + beta) * std::cos(2 * std::numbers::pi * kCentreHz[band] / rate)};
    return true;
}

void GraphicEqProcessor::Reset(const SampleFormat& format)
{
    m_format = format;
    for (History& h : m_history)
        h = History {};
    // A band too high for the rate stays in the loop but gets weight 0, so it adds nothing to the
    // output.
    for (int b = 0; b < kEqBands; ++b)
        m_enabled[b] = IsEditableFormat(format) && BandCoefficients(b, format.rate, &m_bands[b]);
}

void GraphicEqProcessor::Process(const FrameBlock& block, unsigned first, unsigned end)
{
    if (!IsEditableFormat(m_format) || block.format.FrameSize() != m_format.FrameSize()
        || block.format.rate != m_format.rate)
        return;
    GraphicEqSettings s = settings;
    ClampSettings(s);
    double weight[kEqBands];
    // A section passes its centre frequency at gain 1, so the band alone yields 4 * (0.25 +
    // weight) there: +6 dB is a factor of 1.995, weight 0.2488. The clamp limits that factor to
    // about 0.2 .. 5, or 14 dB either way.
    for (int b = 0; b < kEqBands; ++b)
        weight[b] = m_enabled[b] ? std::clamp((std::pow(10.0, 0.05 * s.gainDb[b]) - 1) * 0.25, -0.1999, 0.9999) : 0;
    const unsigned bps = m_format.bytesPerSample, channels = m_format.channels, frameSize = m_format.FrameSize();
    const double scale = bps == 1 ? 0.0078125 : 1.0 / 32768.0, full = bps == 1 ? 128.0 : 32768.0;
    for (unsigned f = first; f < end; ++f) {
        uint8_t* p = block.data + size_t(f) * frameSize;
        for (unsigned c = 0; c < channels; ++c, p += bps) {
            History& h = m_history[c];
            const double u = 256 * LoadSample(p, bps) * scale;
            double sum = 0.25 * u;
            for (int b = 0; b < kEqBands; ++b) {
                const EqBandCoefficients& k = m_bands[b];
                // u - u2 is the input against the one two frames back, the same for all bands, so
                // the input history may move on only after this loop.
                const double y = 2 * (k.alpha * (u - h.u2) + k.gamma * h.v1[b] - k.beta * h.v2[b]);
                h.v2[b] = h.v1[b];
                h.v1[b] = y;
                sum += weight[b] * y;
            }
            h.u2 = h.u1;
            h.u1 = u;
            // The 4 undoes the quarter and 0.00390625 the 256, so with all gains at 0 dB a sample
            // of 10000 comes out as 9999.
            StoreSample(p, bps, kOutputFactor * sum * 4 * 0.00390625 * full);
        }
    }
}
