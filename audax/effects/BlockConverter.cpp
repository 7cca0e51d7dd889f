/*
 * Converts a sound's channel count or sample size block by block, and decides beforehand whether a
 * conversion may start. Convert runs the input through Unit into the one buffer m_out and passes
 * it to the sink: a growing step splits an input block over two outputs, a shrinking step gathers
 * two inputs into one. Because m_out is refilled, the sink must be finished with the data when it
 * returns.
 */
#include "effects/BlockConverter.h"

#include "effects/SampleConvert.h"

BlockConverter::BlockConverter(ConversionStep step, const SampleFormat& from, size_t blockSize, uint64_t lastBlock)
    : m_step(step)
    , m_from(from)
    , m_blockSize(blockSize)
    , m_lastInput(lastBlock)
    , m_lastBlock(lastBlock)
    , m_out(blockSize)
{
}

SampleFormat BlockConverter::Target() const
{
    SampleFormat to = m_from;
    switch (m_step) {
    case ConversionStep::MonoToStereo:
        to.channels = 2;
        break;
    case ConversionStep::StereoToMono:
        to.channels = 1;
        break;
    case ConversionStep::EightToSixteen:
        to.bytesPerSample = 2;
        break;
    case ConversionStep::SixteenToEight:
        to.bytesPerSample = 1;
        break;
    }
    return to;
}

size_t BlockConverter::Unit(const uint8_t* in, size_t bytes, uint8_t* out) const
{
    switch (m_step) {
    case ConversionStep::MonoToStereo:
        MonoToStereo(in, bytes, m_from.bytesPerSample, out);
        return 2 * bytes;
    case ConversionStep::EightToSixteen:
        EightToSixteen(in, bytes, out);
        return 2 * bytes;
    case ConversionStep::StereoToMono:
        StereoToMono(in, bytes, m_from.bytesPerSample, out);
        return bytes / 2;
    case ConversionStep::SixteenToEight:
        SixteenToEight(in, bytes, out);
        return bytes / 2;
    }
    return 0;
}

void BlockConverter::Convert(uint64_t index, const uint8_t* data, size_t length, const OutputBlockSink& sink)
{
    const size_t b = m_blockSize, half = b / 2;
    const bool last = index == m_lastInput;
    if (Grows()) {
        // The upper half first: it lands in the block after the lower half's.
        if (!last || 2 * length > b) {
            // Every block but the last must be full, or length - half would wrap. With 4096-byte
            // blocks and 3000 bytes in last block 5, the upper 952 bytes become 1904 in block 11
            // and the lower 2048 fill block 10.
            const size_t upper = Unit(data + half, length - half, m_out.data());
            sink(2 * index + 1, m_out.data(), upper);
            if (last) {
                m_lastBlock = 2 * index + 1;
                m_lastLength = upper;
            }
            sink(2 * index, m_out.data(), Unit(data, half, m_out.data()));
            return;
        }
        m_lastBlock = 2 * index;
        m_lastLength = Unit(data, length, m_out.data());
        sink(m_lastBlock, m_out.data(), m_lastLength);
        return;
    }
    // An even block opens a new output block; the odd one after it is appended at m_lastLength. If
    // the last input block is even it has no partner, so the output goes out partly filled.
    if (index % 2 == 0)
        m_lastLength = 0;
    m_lastBlock = index / 2;
    m_lastLength += Unit(data, length, m_out.data() + m_lastLength);
    if (index % 2 == 1 || last)
        sink(m_lastBlock, m_out.data(), m_lastLength);
}

bool ConversionAllowed(
    const SampleFormat& from, uint64_t dataBytes, const SampleFormat& to, size_t blockSize, const char** reason)
{
    // The divisions by frame size and rate below rely on this check coming first.
    if (!IsEditableFormat(from) || !IsEditableFormat(to)) {
        *reason = "only PCM of 8 or 16 bits in one or two channels, at a rate of at least 1 Hz, converts";
        return false;
    }
    // The largest frame is 4 bytes, two channels of 16 bits. A multiple of 4 also lets Convert cut
    // a growing step's input at half a block without splitting a frame.
    if (blockSize == 0 || blockSize % 4 != 0) {
        *reason = "the block size holds no whole number of frames of every format";
        return false;
    }
    // Each step scales the frame count or the frame size; the rate step adds at most a frame a chunk.
    const uint64_t frames = dataBytes / from.FrameSize();
    // 100000 frames from 44100 to 48000 Hz round up to 108844, plus 2 + 1 spare frames: 108847.
    const uint64_t resampled = (frames * to.rate + from.rate - 1) / from.rate + frames / from.rate + 1;
    const uint64_t bytes = resampled * to.FrameSize();
    constexpr uint64_t kLargest = 0x7FFFFFFF - 4096; // room for the header under 2 GB
    if (bytes > kLargest) {
        *reason = "the converted sound would not fit in a WAVE file under 2 GB";
        return false;
    }
    return true;
}
