/*
 * Walks the blocks that a range touches, reading each from the sound and running the processor in
 * place over its part. The constructor cuts the range and resets the processor once; repeated
 * calls of Next then carry the processor's state from block to block.
 */
#include "effects/run/EffectPass.h"

#include <algorithm>

SampleFormat EffectFormatOf(const CAudioSequence& sequence)
{
    const CBlockFormat f = sequence.GetBlockFormat();
    return {f.rate, f.bytesPerSample, f.channels};
}

namespace {

unsigned FramesPerBlock(const CAudioSequence& sequence, const SampleFormat& format)
{
    // A frame size of 0 gives 0 here instead of a division by zero, and the block count then
    // becomes 0 too.
    return format.FrameSize() ? sequence.m_nBlockSize / format.FrameSize() : 0;
}

EffectRange CutToSound(const EffectRange& range, const CAudioSequence& sequence)
{
    return {range.start, std::min<uint64_t>(range.end, sequence.GetFrameCount())};
}

} // namespace

// Later initializers use earlier members, so the declaration order matters. With 10 frames a
// block, range 10..25 touches blocks 1 and 2: 24 / 10 - 10 / 10 + 1 = 2.
CEffectPass::CEffectPass(CAudioSequence& sequence, EffectProcessor* processor, const EffectRange& range)
    : m_sequence(sequence)
    , m_processor(processor)
    , m_format(EffectFormatOf(sequence))
    , m_framesPerBlock(FramesPerBlock(sequence, m_format))
    , m_range(CutToSound(range, sequence))
    , m_walk(m_framesPerBlock, m_range)
    , m_blocks(m_framesPerBlock && m_range.end > m_range.start
              ? unsigned((m_range.end - 1) / m_framesPerBlock - m_range.start / m_framesPerBlock + 1)
              : 0)
{
    if (m_processor)
        m_processor->Reset(m_format);
}

bool CEffectPass::Next(CDataBlock& block, BlockPart* part)
{
    if (!m_walk.Next(part))
        return false;
    block.index = unsigned(part->index);
    block.length = block.capacity;
    if (!m_sequence.ReadBlock(&block))
        return false;
    // A block that read short cuts the part, perhaps to nothing; that still returns true, so
    // callers must check for an empty part.
    part->end = std::min(part->end, block.GetFrameCount());
    if (m_processor && part->end > part->first)
        m_processor->Process({block.buffer, m_format, part->index * m_framesPerBlock}, part->first, part->end);
    return true;
}
