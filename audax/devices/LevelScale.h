#pragma once
// What the level meter shows, apart from its windows: the level of the sound at the play position,
// and how many segments of a row a level lights.
#include <cstdint>

class CAudioSequence;
class CDataBlock;

struct ChannelLevels {
    int left = 0;
    int right = 0;
};

// The mean absolute sample value of the 25 frames from `frame` on, per channel (8-bit samples
// measured around 128); fewer when the block ends sooner, and 0 past the end. A mono sound gives
// both channels its one value. `scratch`, when given, is the read buffer (a block of the sound's size),
// so that a caller measuring every 100 ms allocates nothing.
ChannelLevels MeasureLevels(CAudioSequence& sequence, uint32_t frame, CDataBlock* scratch = nullptr);

class CLevelScale {
public:
    static constexpr int kFramesMeasured = 25;

    void SetLedCount(int count) { m_nLeds = count; }
    // The step is the range over the segment count, in whole level units.
    void SetRange(int minimum, int maximum);
    bool HasRange() const { return m_nStep > 0; }
    int GetMinimum() const { return m_nMin; }
    int GetStep() const { return m_nStep; }
    // Segments lit by `level`, lowest first; -1 while no range is set, and the row then stays as it is.
    int LitCount(int level) const;

private:
    int m_nLeds = 0;
    int m_nMin = 0;
    int m_nMax = 0;
    int m_nStep = 0;
};
