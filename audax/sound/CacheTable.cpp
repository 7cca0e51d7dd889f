/*
 * Packs one bit per index into 32-bit words that start clear and grow on demand. Lookups past the
 * count answer 0, while Mark extends the set first. Allocation failures are caught here and
 * reported as 0 or a dropped mark.
 */
#include "sound/CacheTable.h"

#include <algorithm>
#include <new>

IMPLEMENT_DYNCREATE(CCacheTable, CObject)

int CCacheTable::Create(unsigned n)
{
    try {
        m_words.assign(WordsFor(n), 0);
    } catch (const std::bad_alloc&) {
        Free();
        return 0;
    }
    m_count = n;
    return 1;
}

void CCacheTable::Free()
{
    // Swapping with an empty vector gives the storage back; clear() would keep the capacity.
    std::vector<uint32_t>().swap(m_words);
    m_count = 0;
}

int CCacheTable::Grow(unsigned index)
{
    // For this index the new count, index + 1, would wrap to 0.
    if (index == 0xFFFFFFFFu)
        return 0;
    try {
        m_words.resize(WordsFor(uint64_t(index) + 1), 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    m_count = index + 1;
    return 1;
}

void CCacheTable::Mark(int mode, unsigned index)
{
    if (mode != 0 && mode != 1)
        return;
    if (index >= m_count && !Grow(index))
        return;
    if (mode == 1)
        m_words[index / 32] |= MaskOf(index);
    else
        m_words[index / 32] ^= MaskOf(index);
}

int CCacheTable::ClearAll()
{
    if (m_count == 0)
        return 0;
    std::fill(m_words.begin(), m_words.end(), 0u);
    return 1;
}

int CCacheTable::IsMarked(unsigned index) const
{
    if (index >= m_count)
        return 0;
    return (m_words[index / 32] & MaskOf(index)) ? 1 : 0;
}

unsigned CCacheTable::NextMarked(unsigned from) const
{
    for (unsigned w = from / 32; w < m_words.size(); ++w) {
        uint32_t bits = m_words[w];
        // Drops the bits below `from`: 35 starts in word 1, and the shift by 3 masks out 32 to 34.
        if (w == from / 32)
            bits &= 0xFFFFFFFFu >> (from % 32);
        if (bits) {
            unsigned index = w * 32 + unsigned(__builtin_clz(bits));
            return index < m_count ? index : m_count;
        }
    }
    return m_count;
}

void CCacheTable::ClearFrom(unsigned from)
{
    // Starting at 30, bits 30 and 31 go singly, then whole words from 32.
    for (unsigned index = from; index < m_count;) {
        if (index % 32 == 0) {
            m_words[index / 32] = 0;
            index += 32;
        } else {
            m_words[index / 32] &= ~MaskOf(index);
            ++index;
        }
    }
}
