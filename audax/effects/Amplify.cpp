/*
 * Scales samples by table lookup instead of arithmetic on each one. Process clamps a copy of the
 * settings, has Build fill a table for each channel's gain, then replaces every stored sample in
 * the range by its table entry. The tables outlive the call, so later blocks with the same gain
 * and sample size reuse them.
 */
#include "effects/Amplify.h"

void AmplifyProcessor::GainTable::Build(int newGain, unsigned newBytesPerSample)
{
    if (gain == newGain && bytesPerSample == newBytesPerSample)
        return;
    gain = newGain;
    bytesPerSample = newBytesPerSample;
    const int limit = bytesPerSample == 1 ? 128 : 32768;
    // 256 entries for one byte, 65536 for two, so any stored bit pattern is a valid index.
    result.resize(size_t(1) << (8 * bytesPerSample));
    for (size_t stored = 0; stored < result.size(); ++stored) {
        uint8_t in[2] = {uint8_t(stored & 0xFF), uint8_t(stored >> 8)}, out[2] = {};
        // At 50 percent a 16-bit -5 gives -250 / 100 = -2; at 200 percent 30000 gives 60000,
        // clamped below to 32767.
        const int v = LoadSampleInt(in, bytesPerSample) * gain / 100; // C++ division truncates toward zero
        StoreSampleInt(out, bytesPerSample, std::clamp(v, -limit, limit - 1));
        result[stored] = uint16_t(out[0] | (out[1] << 8));
    }
}

void AmplifyProcessor::Process(const FrameBlock& block, unsigned first, unsigned end)
{
    if (!IsEditableFormat(block.format) || first >= end)
        return;
    AmplifySettings s = settings;
    ClampSettings(s);
    const unsigned b = block.format.bytesPerSample, channels = block.format.channels;
    m_tables[0].Build(channels == 1 ? s.volume : s.left, b);
    if (channels == 2)
        m_tables[1].Build(s.right, b);
    const unsigned frameSize = block.format.FrameSize();
    uint8_t* const stop = block.data + size_t(end) * frameSize;
    for (uint8_t* frame = block.data + size_t(first) * frameSize; frame != stop; frame += frameSize) {
        for (unsigned c = 0; c < channels; ++c) {
            uint8_t* p = frame + c * b;
            if (b == 1) {
                p[0] = uint8_t(m_tables[c].result[p[0]]);
                continue;
            }
            const uint16_t v = m_tables[c].result[size_t(p[0] | (p[1] << 8))];
            p[0] = uint8_t(v & 0xFF);
            p[1] = uint8_t(v >> 8);
        }
    }
}
