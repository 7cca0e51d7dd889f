#pragma once
// Channel and sample-size conversion of a whole sound, one input block at a time, in place in the
// sound's own blocks: a step that doubles the data turns input block i into output blocks 2i and
// 2i + 1 and walks from the last block to the first; a step that halves it fills output block k
// from input blocks 2k and 2k + 1 and walks from the first. Either way no output block overwrites
// input that is still to be read. Afterwards the sound is LastBlock() x B + LastLength() bytes.
#include "effects/Samples.h"

#include <cstdint>
#include <functional>
#include <vector>

enum class ConversionStep { MonoToStereo, StereoToMono, EightToSixteen, SixteenToEight };

// Receives output block `index`, `length` bytes long; may raise (a failed write ends the step).
using OutputBlockSink = std::function<void(uint64_t index, const uint8_t* data, size_t length)>;

class BlockConverter {
public:
    // `from` is the sound's format before the step; `lastBlock` its last block index.
    BlockConverter(ConversionStep step, const SampleFormat& from, size_t blockSize, uint64_t lastBlock);

    bool Grows() const { return m_step == ConversionStep::MonoToStereo || m_step == ConversionStep::EightToSixteen; }
    // The format after the step.
    SampleFormat Target() const;
    // Converts input block `index` (`length` valid bytes) and hands on the output blocks it completes.
    void Convert(uint64_t index, const uint8_t* data, size_t length, const OutputBlockSink& sink);

    uint64_t LastBlock() const { return m_lastBlock; }
    size_t LastLength() const { return m_lastLength; }

private:
    // Converts `bytes` input bytes at `in` to out; answers the bytes written.
    size_t Unit(const uint8_t* in, size_t bytes, uint8_t* out) const;

    ConversionStep m_step;
    SampleFormat m_from;
    size_t m_blockSize;
    uint64_t m_lastInput;
    uint64_t m_lastBlock;
    size_t m_lastLength = 0;
    std::vector<uint8_t> m_out; // the output block being filled
};

// Whether a conversion from `from` holding `dataBytes` bytes to `to` may start, with the reason when
// not: both formats editable, a rate of at least 1, a block size of whole frames of every format,
// and a result that a WAVE file's 32-bit sizes and the editor's offsets can hold (under 2 GB).
bool ConversionAllowed(
    const SampleFormat& from, uint64_t dataBytes, const SampleFormat& to, size_t blockSize, const char** reason);
