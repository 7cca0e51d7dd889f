#include "effects/Fade.h"

void FadeProcessor::Process(const FrameBlock& block, unsigned first, unsigned endFrame)
{
    if (!IsEditableFormat(block.format) || end <= start || first >= endFrame)
        return;
    FadeSettings s = settings;
    ClampSettings(s);
    const double span = double(end - start);
    const double levelStep = (s.finalLevel - s.initialLevel) / span * 0.01;
    const double left0 = LeftGain(s.initialPan), right0 = RightGain(s.initialPan);
    const double leftStep = (LeftGain(s.finalPan) - left0) / span, rightStep = (RightGain(s.finalPan) - right0) / span;
    // The values at the block's first frame; a block that starts before the range starts one step in.
    const uint64_t w = block.soundFrame;
    const double k = w >= start ? double(w - start) : 1.0;
    double level = s.initialLevel * 0.01 + k * levelStep;
    double gain[2] = {left0 + k * leftStep, right0 + k * rightStep};
    const bool pan = block.format.channels == 2 && (s.initialPan != 0 || s.finalPan != 0);
    const unsigned bps = block.format.bytesPerSample, channels = block.format.channels;
    const unsigned frameSize = block.format.FrameSize();
    // Steps are counted from the block's first frame, so the frames before `first` count too.
    if (w >= start) {
        level += first * levelStep;
        gain[0] += first * leftStep;
        gain[1] += first * rightStep;
    }
    for (unsigned f = first; f < endFrame; ++f) {
        uint8_t* p = block.data + size_t(f) * frameSize;
        for (unsigned c = 0; c < channels; ++c, p += bps) {
            double y = LoadSample(p, bps) * level;
            if (pan)
                y *= gain[c];
            StoreSample(p, bps, y);
        }
        level += levelStep;
        gain[0] += leftStep;
        gain[1] += rightStep;
    }
}
