#pragma once
// A growable set of bits, one per block index: where the sequence keeps which block. Bit k lives in
// word k / 32 under 0x80000000 >> (k % 32). Not locked: the sequence touches it under its mutex.
#include "sound/ClassLibrary.h"

#include <cstdint>
#include <vector>

class CCacheTable : public CObject {
    DECLARE_DYNCREATE(CCacheTable)
public:
    CCacheTable() = default;

    // n clear bits; nonzero on success (0 bits succeed and give an empty set).
    int Create(unsigned n);
    void Free();
    // The set now has index + 1 bits; the added ones are clear. Nonzero on success.
    int Grow(unsigned index);
    // Mode 1 sets the bit, mode 0 inverts it (callers clear set bits with it), others do nothing.
    // An index past the end grows the set first.
    void Mark(int mode, unsigned index);
    // Clears every bit; 0 when the set has no bits.
    int ClearAll();
    int IsMarked(unsigned index) const;
    unsigned GetCount() const { return m_count; }
    // The lowest marked index at or after `from`, or GetCount() when there is none.
    unsigned NextMarked(unsigned from) const;
    // Clears every bit from `from` on; the count stays.
    void ClearFrom(unsigned from);
    // Word w of the set, for checking the layout.
    uint32_t GetWord(unsigned w) const { return w < m_words.size() ? m_words[w] : 0; }

private:
    static size_t WordsFor(uint64_t bits) { return size_t((bits + 31) / 32); }
    static uint32_t MaskOf(unsigned index) { return 0x80000000u >> (index % 32); }

    std::vector<uint32_t> m_words;
    unsigned m_count = 0;
};
