#pragma once
// One block of interleaved samples: the unit of every read, write, playback, recording and effect.
// A frame holds one sample per channel, left first; 8-bit samples are unsigned around 0x80, 16-bit
// samples signed little-endian around 0.
#include "sound/ClassLibrary.h"

#include <cstdint>

struct CBlockFormat {
    uint32_t rate = 0; // samples per second, all 32 bits (96000 Hz stays 96000)
    uint16_t bytesPerSample = 0; // one sample of one channel: 1 or 2 for the editable formats
    uint16_t channels = 0;

    CBlockFormat() = default;
    CBlockFormat(uint32_t rate, uint16_t bytesPerSample, uint16_t channels)
        : rate(rate)
        , bytesPerSample(bytesPerSample)
        , channels(channels)
    {
    }
};

// The byte that means silence for samples of this many bytes.
inline uint8_t SilenceByte(unsigned bytesPerSample)
{
    return bytesPerSample == 1 ? 0x80 : 0x00;
}

class CDataBlock : public CObject {
    DECLARE_DYNCREATE(CDataBlock)
public:
    CDataBlock() = default;
    // Same index, format and capacity; the new buffer receives the source's valid bytes.
    CDataBlock(const CDataBlock& source);
    // length = capacity = size; `source` (may be null) supplies `size` bytes, else the buffer is
    // zero-filled. Raises the memory exception when the buffer cannot be allocated.
    CDataBlock(unsigned index, const CBlockFormat& format, unsigned size, const void* source);
    ~CDataBlock() override;

    // Takes the source's index, format, length and samples into this block's own buffer, which
    // must hold the source's length; bytes it held beyond that up to its old length become silence.
    CDataBlock& operator=(const CDataBlock& source);
    // Takes index and format; when the source is longer, its bytes past this block's length follow
    // this block's own bytes. Recording over older sound keeps the older tail this way.
    CDataBlock& CopyTail(const CDataBlock& source);

    int IsStereo() const { return format.channels == 2; }
    int IsMono() const { return format.channels == 1; }
    int Is8Bit() const { return format.bytesPerSample == 1; }
    int Is16Bit() const { return format.bytesPerSample == 2; }
    unsigned GetFrameSize() const { return unsigned(format.bytesPerSample) * format.channels; }
    // Whole frames in the valid bytes; 0 for a block without a format.
    unsigned GetFrameCount() const { return GetFrameSize() ? length / GetFrameSize() : 0; }
    uint16_t GetBytesPerSample() const { return format.bytesPerSample; }
    uint16_t GetChannels() const { return format.channels; }

    // Sets the bytes from `from` up to the capacity to silence of the block's own sample size.
    void SilenceFrom(unsigned from);

    uint32_t index = 0;
    CBlockFormat format;
    uint32_t length = 0;
    uint32_t capacity = 0;
    uint8_t* buffer = nullptr; // capacity bytes of locked global memory, owned by the block
};
