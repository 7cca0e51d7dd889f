#pragma once
// The record that travels with every queued wave buffer as its header's user value: which block of
// which sound the buffer holds, and where its chain goes next.
#include <cstdint>

class CAudioSequence;
class CDataBlock;

struct TransportChain {
    CAudioSequence* pSequence; // read from (playback) or written to (recording)
    CDataBlock* pBlock; // the chain's buffer, owned by the transport while the chain lives
    uint32_t nBlock; // index of the block now in the buffer
    uint32_t nStep; // distance to the chain's next block: 2 when two chains run, else 1
    uint32_t nLastBlock; // the last block to play; for recording one past the last to record
    uint32_t nFirstByte; // first byte of the buffer to play
    uint32_t nEndByte; // end of the bytes to play (exclusive)
};
