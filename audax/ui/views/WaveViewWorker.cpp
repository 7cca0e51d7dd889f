// The waveform view's low-resolution side: its worker, and the display columns it takes from the
// worker's store instead of reading the sound.
#include "views/WaveView.h"

#include "sound/BlockMath.h"

namespace {
constexpr UINT kStoreZoom = 2048;

bool IsPowerOfTwo(UINT value)
{
    return value && (value & (value - 1)) == 0;
}
} // namespace

bool CWAVEView::IsLowResEmpty()
{
    const CWAVEDoc* doc = GetDocument();
    return !doc || doc->IsNewDocument();
}

void CWAVEView::StartWorker()
{
    CAudioSequence* sequence = GetSequence();
    IWaveDocHost* host = GetDocHost();
    // Other formats are shown flat and have nothing to build.
    if (!sequence || !sequence->IsPlainPcm() || !host)
        return;
    m_worker.Start(*this, this, host->GetSettings().GetBackgroundProcessing() != 0);
}

void CWAVEView::StopWorker()
{
    m_worker.Stop();
}

unsigned CWAVEView::CopyFromStore(UINT first, UINT frames)
{
    const UINT z = m_nZoom;
    CAudioSequence* sequence = GetSequence();
    // A zoom that is no power of two has no level of its own: it reads the sound.
    if (!sequence || z < kStoreZoom || !IsPowerOfTwo(z) || frames == 0)
        return 0;
    // The worker builds and fills the levels under the same mutex.
    CSequenceLock lock(*sequence);
    if (!m_lowRes.m_bReady)
        return 0;
    const UINT c0 = first / z;
    const int level = Log2Floor(z) - m_lowRes.m_nBaseShift;
    m_lowRes.m_nLevel = level;
    // The highest column written, so columns c0 .. highest are there. It is 0 both before and
    // after column 0 is written: then nothing is taken, which costs one read at most.
    const uint32_t highest = m_lowRes.ColumnsOf(level);
    if (highest == 0 || highest < c0)
        return 0;
    const unsigned needed = unsigned((uint64_t(frames) + z - 1) / z);
    const unsigned have = std::min<unsigned>(needed, highest - c0 + 1);
    const size_t size = m_display.size();
    m_lowRes.CopyColumns(int(c0), int(have), reinterpret_cast<signed char*>(m_display.data()), size);
    return have;
}
