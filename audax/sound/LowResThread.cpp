#include "sound/LowResThread.h"

#include "sound/AudioSequence.h"

#include <memory>

IMPLEMENT_DYNCREATE(CLowResThread, CWinThread)

namespace {
constexpr unsigned kBaseZoom = 2048;
} // namespace

CLowResThread::~CLowResThread()
{
    if (m_pStore)
        SetEvent(m_pStore->FinishedEvent());
}

BOOL CLowResThread::InitInstance()
{
    m_pFormat = new CBlockFormat();
    m_pBlock = nullptr;
    return TRUE;
}

int CLowResThread::ExitInstance()
{
    delete m_pFormat;
    m_pFormat = nullptr;
    delete m_pBlock;
    m_pBlock = nullptr;
    return 0;
}

int CLowResThread::Run()
{
    if (!m_pStore || !m_pSource)
        return ExitInstance();
    CLowResData& store = *m_pStore;
    for (;;) {
        CAudioSequence* sequence = m_pSource->GetLowResSequence();
        WaitForSingleObject(store.WorkEvent(), INFINITE);
        if (sequence) {
            CSequenceLock lock(*sequence);
            store.Free();
        } else {
            store.Free();
        }
        if (store.StopRequested())
            return ExitInstance();
        const unsigned top = m_pSource->GetLowResTop();
        // Other formats show a flat line and have nothing to build.
        if (!sequence || !sequence->IsPlainPcm() || m_pSource->IsLowResEmpty() || top < kBaseZoom)
            continue;
        if (RunPass(*sequence, top) == PassEnd::Stop) {
            // A worker stopped mid-pass leaves no levels of a sound that is about to change.
            CSequenceLock lock(*sequence);
            store.Free();
            return ExitInstance();
        }
    }
}

CLowResThread::PassEnd CLowResThread::RunPass(CAudioSequence& sequence, unsigned top)
{
    CLowResData& store = *m_pStore;
    delete m_pBlock;
    m_pBlock = nullptr;
    try {
        m_pBlock = new CDataBlock(0, *m_pFormat, sequence.m_nBlockSize, nullptr);
    } catch (CMemoryException* error) {
        error->Delete();
        return PassEnd::Done;
    }
    uint32_t frames = 0;
    unsigned frameSize = 0;
    {
        CSequenceLock lock(sequence);
        frameSize = sequence.GetBlockAlign();
        frames = sequence.GetFrameCount();
        store.m_b16Bit = sequence.m_pFormat->wBitsPerSample == 16;
        store.m_nFrameSize = int(frameSize);
        store.Build(int(kBaseZoom), int(top), int(uint64_t(frames) * frameSize));
    }
    if (frames == 0 || frameSize == 0)
        return PassEnd::Done;
    uint64_t sum = 0; // frames covered by the blocks read so far
    uint64_t first = 0; // first frame of the block in hand
    uint32_t next = 0; // index of the next block to read
    for (uint64_t off = 0; off < frames; off += kBaseZoom) {
        if (store.StopRequested())
            return PassEnd::Stop;
        if (WaitForSingleObject(store.WorkEvent(), 0) == WAIT_OBJECT_0) {
            SetEvent(store.WorkEvent());
            return PassEnd::Restart;
        }
        CSequenceLock lock(sequence);
        while (off >= sum) {
            m_pBlock->index = next++;
            m_pBlock->length = m_pBlock->capacity;
            sequence.ReadBlock(m_pBlock);
            // A block that holds nothing before the frame count is reached ends the pass: the
            // sound is shorter than it said, and reading on would never advance.
            if (m_pBlock->length < frameSize)
                return PassEnd::Done;
            first = sum;
            sum += m_pBlock->length / frameSize;
        }
        const uint8_t* frame = m_pBlock->buffer + (off - first) * frameSize;
        for (uint64_t e = kBaseZoom; e <= top && off % e == 0; e *= 2)
            store.PutFrame(int(e), int(off / e), frame);
    }
    return PassEnd::Done;
}

void CLowResWorker::Start(ILowResSource& source, CWnd* mainWnd, bool background)
{
    if (!background)
        return;
    SetEvent(m_store.WorkEvent());
    if (m_bRunning)
        return;
    // Made suspended, so that its store and source are in place before its first line runs; the
    // library deletes the object on the worker's own thread once Run has returned, and the
    // destructor then signals the store's finished event.
    auto* worker = static_cast<CLowResThread*>(
        AfxBeginThread(RUNTIME_CLASS(CLowResThread), THREAD_PRIORITY_IDLE, 0, CREATE_SUSPENDED));
    if (!worker)
        return;
    worker->m_pMainWnd = mainWnd;
    worker->m_pStore = &m_store;
    worker->m_pSource = &source;
    m_bRunning = true;
    worker->ResumeThread();
}

void CLowResWorker::Stop()
{
    if (!m_bRunning)
        return;
    m_store.SetStop(1);
    WaitForSingleObject(m_store.FinishedEvent(), INFINITE);
    m_store.SetStop(0);
    m_bRunning = false;
}
