#pragma once
// Which frames an effect run (or its preview) processes, and how that range falls into the blocks
// of the sound, so that the run and the preview walk the same frames in the same order.
#include <cstdint>

struct EffectRange {
    uint64_t start = 0; // first frame processed
    uint64_t end = 0; // frame after the last; end <= start processes nothing
};

// The selection, or the whole sound without one. A selection ending on the last frame (N - 1, where
// Select All puts it) includes that frame, so a fade-out ends in silence; the range never passes N.
inline EffectRange EffectRangeFor(bool selection, uint64_t selStart, uint64_t selEnd, uint64_t frameCount)
{
    if (!selection)
        return {0, frameCount};
    const uint64_t end = selEnd + 1 == frameCount ? frameCount : selEnd;
    return {selStart, end < frameCount ? end : frameCount};
}

// One block's part of the range: frames first <= f < end of block `index`.
struct BlockPart {
    uint64_t index = 0;
    unsigned first = 0;
    unsigned end = 0;
};

// Walks the blocks that hold frames of the range, in increasing order; a range ending on a block
// boundary does not touch the block after it.
class BlockWalk {
public:
    BlockWalk(unsigned framesPerBlock, const EffectRange& range)
        : m_perBlock(framesPerBlock)
        , m_range(range)
        , m_next(framesPerBlock ? range.start / framesPerBlock : 0)
    {
    }

    bool Next(BlockPart* part)
    {
        if (m_perBlock == 0 || m_range.end <= m_range.start)
            return false;
        const uint64_t blockStart = m_next * m_perBlock;
        if (blockStart >= m_range.end)
            return false;
        part->index = m_next;
        part->first = unsigned(m_range.start > blockStart ? m_range.start - blockStart : 0);
        part->end = unsigned(m_range.end - blockStart < m_perBlock ? m_range.end - blockStart : m_perBlock);
        ++m_next;
        return true;
    }

private:
    unsigned m_perBlock;
    EffectRange m_range;
    uint64_t m_next;
};
