#pragma once
// The one walk of an effect over a sound, shared by the run and the preview: the processor is
// cleared for the sound's format, then the blocks that hold frames of the range are read in
// increasing order and each is processed over its part of the range. The run writes each block
// back; the preview plays it. Both therefore hear and keep the same samples.
#include "effects/EffectProcessor.h"
#include "effects/EffectRange.h"
#include "sound/AudioSequence.h"

// The format of the sound's blocks as the effects see it.
SampleFormat EffectFormatOf(const CAudioSequence& sequence);

class CEffectPass {
public:
    // `processor` null passes the blocks on unprocessed (the format conversion's preview). The
    // range is cut to the sound's end.
    CEffectPass(CAudioSequence& sequence, EffectProcessor* processor, const EffectRange& range);

    // The blocks the range touches.
    unsigned GetBlockCount() const { return m_blocks; }
    const EffectRange& GetRange() const { return m_range; }
    // Reads the next block into `block` (its capacity at least the block size) and processes its
    // part, which `part` receives. False when the range is done or the block read no sound.
    bool Next(CDataBlock& block, BlockPart* part);

private:
    CAudioSequence& m_sequence;
    EffectProcessor* m_processor;
    SampleFormat m_format;
    unsigned m_framesPerBlock;
    EffectRange m_range;
    BlockWalk m_walk;
    unsigned m_blocks;
};
