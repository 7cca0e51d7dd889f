#include "effects/Amplify.h"

namespace {

void Scale(uint8_t* p, unsigned bytesPerSample, int percent)
{
    const int limit = bytesPerSample == 1 ? 128 : 32768;
    const int v = LoadSampleInt(p, bytesPerSample) * percent / 100; // C++ division truncates toward zero
    StoreSampleInt(p, bytesPerSample, std::clamp(v, -limit, limit - 1));
}

} // namespace

void AmplifyProcessor::Process(const FrameBlock& block, unsigned first, unsigned end)
{
    if (!IsEditableFormat(block.format) || first >= end)
        return;
    AmplifySettings s = settings;
    ClampSettings(s);
    const unsigned b = block.format.bytesPerSample, frameSize = block.format.FrameSize();
    const bool mono = block.format.channels == 1;
    for (unsigned f = first; f < end; ++f) {
        uint8_t* frame = block.data + size_t(f) * frameSize;
        Scale(frame, b, mono ? s.volume : s.left);
        if (!mono)
            Scale(frame + b, b, s.right);
    }
}
