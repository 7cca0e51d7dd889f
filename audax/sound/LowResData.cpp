/*
 * Keeps reduced copies of a sound, one level per zoom step, each step twice the one before. Build
 * sizes the levels, PutFrame fills them frame by frame, and CopyColumns reads the level m_nLevel
 * selects as signed 8-bit values.
 */
#include "sound/LowResData.h"

#include "sound/BlockMath.h"

// Both events reset when a wait succeeds; m_hWork starts signalled, so the first wait on it passes
// at once.
CLowResData::CLowResData()
    : m_hWork(CreateEventA(nullptr, FALSE, TRUE, nullptr))
    , m_hFinished(CreateEventA(nullptr, FALSE, FALSE, nullptr))
{
}

CLowResData::~CLowResData()
{
    Free();
    if (m_hWork)
        CloseHandle(m_hWork);
    if (m_hFinished)
        CloseHandle(m_hFinished);
}

void CLowResData::Free()
{
    while (!m_levels.empty())
        m_levels.pop_back();
    m_levels.shrink_to_fit();
    m_columns.clear();
}

void CLowResData::Build(int base, int top, int bytes)
{
    Free();
    m_nBase = base;
    m_nBaseShift = Log2Floor(unsigned(base));
    m_nBytes = bytes;
    m_nTop = top;
    m_nFrames = m_nFrameSize > 0 ? bytes / m_nFrameSize : 0;
    // The 64-bit counter can double past `top` without overflow, and a base of 0 would never grow,
    // hence the test.
    for (int64_t e = base; base > 0 && e <= top; e *= 2) {
        // Rounds up so a partial last group gets an entry: 100 frames at 16 make 7.
        const int64_t entries = (int64_t(m_nFrames) + e - 1) / e;
        m_levels.emplace_back(size_t(entries * m_nFrameSize), uint8_t(0));
        m_columns.push_back(0);
    }
    m_bReady = 1;
}

void CLowResData::PutFrame(int zoom, int column, const uint8_t* frame)
{
    // With base 16, zoom 64 gives 6 - 4 = level 2.
    const int level = Log2Floor(unsigned(zoom)) - m_nBaseShift;
    if (level < 0 || level >= LevelCount() || column < 0)
        return;
    std::vector<uint8_t>& entries = m_levels[size_t(level)];
    const size_t at = size_t(column) * size_t(m_nFrameSize);
    if (at + size_t(m_nFrameSize) > entries.size())
        return;
    std::copy(frame, frame + m_nFrameSize, entries.begin() + ptrdiff_t(at));
    // Holds the highest column stored, not a count; it stays 0 when only column 0 is filled.
    if (uint32_t(column) > m_columns[size_t(level)])
        m_columns[size_t(level)] = uint32_t(column);
}

void CLowResData::CopyColumns(int first, int count, signed char* out, size_t outSize) const
{
    if (m_nLevel < 0 || m_nLevel >= LevelCount() || first < 0)
        return;
    const std::vector<uint8_t>& entries = m_levels[size_t(m_nLevel)];
    const size_t frameSize = size_t(m_nFrameSize);
    for (size_t i = 0; i < size_t(count > 0 ? count : 0); ++i) {
        const size_t from = (size_t(first) + i) * frameSize;
        if (from + frameSize > entries.size())
            return;
        for (size_t j = 0; j < frameSize; ++j) {
            // For 16-bit sound the low byte lands first and the high byte then overwrites it.
            const size_t to = m_b16Bit ? (i * frameSize + j) / 2 : i * frameSize + j;
            if (to >= outSize)
                return;
            const uint8_t byte = entries[from + j];
            // Unsigned 8-bit samples move to a centre of 0 (0x80 becomes 0, 255 becomes 127); a
            // 16-bit high byte is already signed.
            out[to] = static_cast<signed char>(m_b16Bit ? byte : uint8_t(byte - 128));
        }
    }
}

void CLowResData::SetStop(int flag)
{
    InterlockedExchange(&m_bStop, flag);
    // Set after the flag, so a thread woken by the event finds the stop request already in place.
    if (flag)
        SetEvent(m_hWork);
}

uint32_t CLowResData::ColumnsOf(int level) const
{
    return level >= 0 && level < LevelCount() ? m_columns[size_t(level)] : 0;
}
