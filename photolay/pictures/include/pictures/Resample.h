#pragma once
// Scaling and turning of checked packed DIBs. Results are new blocks; sources are never changed.
#include "pictures/PackedDib.h"

namespace pictures {

// What a long scaling reports to: the number of blocks it may fill, and the block reached.
class ScaleProgress {
public:
    virtual ~ScaleProgress() = default;
    virtual int BlockCount() const = 0;
    virtual void Advance(int position, int range) = 0;
};

// The same picture as uncompressed rows of 8-bit indexes when it is run-length coded or of 1 or 4
// bits (the colour table kept); a copy of an 8- or 24-bit uncompressed picture; empty when refused.
// Damaged run-length data ends the decoding: what is left stays index 0.
Bytes ExpandToBytes(const std::uint8_t* dib, std::size_t length);

// Fills `target`, a checked uncompressed picture already made at its size, from `source` by nearest
// neighbour: target column i takes source column i x sw / dw, row j source row j x sh / dh. Indexed
// sources (any depth, coded or not) go to an indexed target; 24 bits to 24 bits. Other pairs leave
// the target as it is and answer false. The target's row padding is left alone.
bool StretchInto(
    Bytes& target, const std::uint8_t* source, std::size_t sourceLength, ScaleProgress* progress = nullptr);

// A new picture turned a quarter clockwise (as `convert -rotate 90` turns it), for 8- and 24-bit
// pictures taller than wide; empty otherwise. The colour table is kept.
Bytes MakeTurned(const std::uint8_t* dib, std::size_t length);

} // namespace pictures
