/*
 * Turns sound into a meter reading in two independent steps. MeasureLevels reads the one block
 * that holds the frame and averages a few frames of it into a level per channel. CLevelScale then
 * divides a level by its step to get a number of segments; it needs its segment count before its
 * range, since the step is worked out only when the range is set.
 */
#include "devices/LevelScale.h"

#include "sound/AudioSequence.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

ChannelLevels MeasureLevels(CAudioSequence& sequence, uint32_t frame, CDataBlock* scratch)
{
    const unsigned frameSize = sequence.GetBlockAlign();
    const unsigned channels = sequence.GetChannels();
    const unsigned blockSize = sequence.m_nBlockSize;
    if (frameSize == 0 || channels == 0 || blockSize == 0)
        return {};
    const unsigned bytesPerSample = frameSize / channels;
    const uint64_t byte = uint64_t(frame) * frameSize;
    std::unique_ptr<CDataBlock> own;
    if (!scratch || scratch->capacity < blockSize) {
        own = std::make_unique<CDataBlock>(0, sequence.GetBlockFormat(), blockSize, nullptr);
        scratch = own.get();
    }
    CDataBlock& block = *scratch;
    block.index = uint32_t(byte / blockSize);
    block.length = blockSize;
    sequence.ReadBlock(&block);
    const auto offset = unsigned(byte - uint64_t(block.index) * blockSize);
    // Frames past this block are not fetched: at offset 32760 of 32768 bytes with 4-byte frames, 2
    // are averaged instead of 25.
    const unsigned available = offset < block.length ? (block.length - offset) / frameSize : 0;
    const unsigned count = std::min<unsigned>(CLevelScale::kFramesMeasured, available);
    if (count == 0)
        return {};
    long sums[2] = {0, 0};
    for (unsigned f = 0; f < count; ++f) {
        const uint8_t* at = block.buffer + offset + f * frameSize;
        for (unsigned c = 0; c < std::min(channels, 2u); ++c) {
            const uint8_t* sample = at + c * bytesPerSample;
            if (bytesPerSample == 1)
                sums[c] += std::abs(int(sample[0]) - 128);
            else
                sums[c] += std::abs(int(int16_t(uint16_t(sample[0] | sample[1] << 8))));
        }
    }
    ChannelLevels levels;
    levels.left = int(sums[0] / long(count));
    levels.right = channels == 1 ? levels.left : int(sums[1] / long(count));
    return levels;
}

void CLevelScale::SetRange(int minimum, int maximum)
{
    m_nMin = minimum;
    m_nMax = maximum;
    // Whole division: 0 to 128 over 10 segments gives a step of 12. A range smaller than the count
    // gives 0, which counts as no range.
    m_nStep = m_nLeds > 0 ? (maximum - minimum) / m_nLeds : 0;
}

int CLevelScale::LitCount(int level) const
{
    if (m_nStep <= 0)
        return -1;
    return std::clamp(level / m_nStep, 0, m_nLeds);
}
