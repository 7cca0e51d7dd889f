#pragma once
// The low-resolution store of one waveform view: for the zooms 2048, 4096, ... up to the zoom at
// which the whole sound fits the screen, one frame per run of that many frames (the first frame of
// each run, copied verbatim). A background worker fills it; the view copies columns from it.
//
// Guarantees a caller may rely on:
// - The worker changes the levels (Free, Build, PutFrame) only while it holds the sound's mutex,
//   and the view reads them under the same mutex: a copy never meets a half-built level.
// - A column count only grows during a pass; CopyColumns never reads past a level's end.
// - The two events are the worker's: work (auto-reset, created signalled) starts or restarts a
//   pass; finished (auto-reset) is signalled once a worker has ended for good.
#include "sound/ClassLibrary.h"

#include <cstdint>
#include <vector>

class CLowResData : public CObject {
public:
    CLowResData();
    ~CLowResData() override;
    CLowResData(const CLowResData&) = delete;
    CLowResData& operator=(const CLowResData&) = delete;

    // Drops every level.
    void Free();
    // Levels of zoom base x 2^i as long as that is at most top, for `bytes` bytes of sound in frames
    // of m_nFrameSize bytes, each zero-filled. A top below the base builds none.
    void Build(int base, int top, int bytes);
    // Copies one frame into column c of the level of zoom e; a column past the level is ignored.
    void PutFrame(int zoom, int column, const uint8_t* frame);
    // One signed byte per sample and channel of columns first .. first + count - 1 of level
    // m_nLevel into `out` (the high byte of a 16-bit sample, an 8-bit sample - 128), channels
    // interleaved. Columns past the level leave their bytes as they are.
    void CopyColumns(int first, int count, signed char* out, size_t outSize) const;
    // The stop request; a request also wakes a waiting worker.
    void SetStop(int flag);
    bool StopRequested() const { return m_bStop != 0; }

    int LevelCount() const { return int(m_levels.size()); }
    // The highest column written so far in the level, 0 for a level that does not exist.
    uint32_t ColumnsOf(int level) const;
    HANDLE WorkEvent() const { return m_hWork; }
    HANDLE FinishedEvent() const { return m_hFinished; }

    std::vector<std::vector<uint8_t>> m_levels; // level i belongs to zoom m_nBase x 2^i
    std::vector<uint32_t> m_columns; // per level, the highest column written so far
    int m_nBase = 2048;
    int m_nTop = 0;
    int m_nFrameSize = 1;
    int m_nBytes = 0;
    int m_nFrames = 0;
    int m_nLevel = 0; // the level CopyColumns reads; set by the view before each copy
    int m_nBaseShift = 11;
    int m_bReady = 0; // levels were built once; the level count says whether they exist now
    int m_b16Bit = 0;

private:
    volatile LONG m_bStop = 0;
    HANDLE m_hWork = nullptr;
    HANDLE m_hFinished = nullptr;
};
