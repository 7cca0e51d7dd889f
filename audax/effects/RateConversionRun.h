#pragma once
// The sample-rate step of a format conversion over a whole sound, in place in its own blocks. The
// sound is taken in chunks of whole seconds (at least one block); a lower rate walks the chunks from
// the first, a higher rate from the last, so that no output overwrites input still to be read. Only
// the sound's new last block is cut to its new length; every other block written keeps or gains length.
#include "effects/Samples.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The sound's blocks as the step reads and writes them; both may raise (a failed write ends the step).
class SoundBlocks {
public:
    virtual ~SoundBlocks() = default;
    // Fills `into` (room for a block) with block `index`; answers its valid bytes, 0 past the end.
    virtual size_t Read(uint64_t index, uint8_t* into) = 0;
    virtual void Write(uint64_t index, const uint8_t* data, size_t length) = 0;
};

struct RateConversionResult {
    uint64_t lastBlock = 0; // the new sound is lastBlock x block size + lastLength bytes
    size_t lastLength = 0;
};

// The memory of the step: one block, one input chunk and one output chunk. A caller that must not
// start what it cannot finish takes it before it writes anything.
class RateConversionBuffers {
public:
    // False when the chunks of this conversion do not fit in memory.
    bool Allocate(const SampleFormat& from, uint32_t newRate, size_t blockSize);

private:
    friend RateConversionResult ConvertSampleRate(
        SoundBlocks&, const SampleFormat&, uint32_t, uint64_t, size_t, RateConversionBuffers*);
    std::vector<uint8_t> m_block, m_in, m_out;
};

// Converts `dataBytes` bytes of sound in `from` to `newRate`; the caller checked the conversion
// (ConversionAllowed) and that the rate differs. Without `buffers` the step takes its own memory
// and raises std::bad_alloc when there is none.
RateConversionResult ConvertSampleRate(SoundBlocks& blocks, const SampleFormat& from, uint32_t newRate,
    uint64_t dataBytes, size_t blockSize, RateConversionBuffers* buffers = nullptr);
