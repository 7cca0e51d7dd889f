/*
 * Plays a range of a sound through an effect by keeping a few processed blocks queued at a wave
 * device. Start opens the device and fills the queue; each returned buffer is then freed in
 * OnWomDone, which queues the next one. The device closes when the last buffer is back, whether
 * the range ran out or Stop was called. Drain does the same work while blocking, by taking the
 * device's messages itself.
 */
#include "effects/run/EffectPreview.h"

#include "sound/DataBlock.h"

#include <algorithm>

EffectRange PreviewRangeFor(const EffectRange& selection, bool haveSelection, uint64_t cursor, uint64_t frameCount,
    uint32_t rate, unsigned seconds)
{
    if (!haveSelection)
        return {cursor, frameCount};
    // The product is taken in 64 bits so that a long preview can't wrap. At rate 44100 with 5
    // seconds, selection 44100..441000 ends at 44100 + 220500 = 264600.
    const uint64_t end = std::min(selection.end, selection.start + uint64_t(rate) * seconds);
    return {selection.start, std::min(end, frameCount)};
}

CEffectPreview::CEffectPreview(DeviceFactory factory)
    : m_factory(std::move(factory))
{
    if (!m_factory)
        m_factory = [](DWORD size, HWND window) { return std::make_unique<CWaveOutDevice>(size, window); };
}

CEffectPreview::~CEffectPreview()
{
    Drain();
    CloseDevice();
}

PreviewResult CEffectPreview::Start(
    HWND notifyWindow, CAudioSequence& sequence, EffectProcessor* processor, const EffectRange& range)
{
    // The old preview must be gone before the pass and the flags it uses are replaced. CloseDevice
    // matters only when Drain timed out.
    Drain();
    CloseDevice();
    m_pass.emplace(sequence, processor, range);
    m_frameSize = sequence.GetBlockAlign();
    m_bStopping = false;
    m_bPassDone = false;
    m_bRefused = false;
    if (m_pass->GetBlockCount() == 0 || m_frameSize == 0)
        return PreviewResult::NothingToPlay;
    m_pDevice = m_factory(sequence.m_nBlockSize, notifyWindow);
    WAVEFORMATEX format = DeviceFormat(*sequence.m_pFormat);
    if (!m_pDevice || !m_pDevice->Open(&format)) {
        m_pDevice.reset();
        return PreviewResult::DeviceRefused;
    }
    TopUp();
    // With nothing queued no message would ever come to close the device, so it is closed here.
    if (m_queued.empty()) {
        CloseDevice();
        return m_bRefused ? PreviewResult::DeviceRefused : PreviewResult::NothingToPlay;
    }
    return PreviewResult::Started;
}

void CEffectPreview::TopUp()
{
    while (m_pDevice && !m_bStopping && !m_bPassDone && m_queued.size() < kQueued)
        if (!QueueNext())
            break;
}

// Reads, processes and queues the next block; false when nothing more can be queued.
bool CEffectPreview::QueueNext()
{
    auto buffer = std::make_unique<Buffer>();
    try {
        buffer->block = std::make_unique<CDataBlock>(0, CBlockFormat(), m_pDevice->GetBufferSize(), nullptr);
    } catch (CMemoryException* error) {
        // What is queued still plays; the preview just ends early.
        error->Delete();
        m_bPassDone = true;
        return false;
    }
    BlockPart part;
    if (!m_pass->Next(*buffer->block, &part) || part.end <= part.first) {
        m_bPassDone = true;
        return false;
    }
    // The chain lives in the heap-allocated Buffer, so its address stays the same when the pointer
    // moves into the queue; OnWomDone finds the buffer by that address.
    TransportChain& chain = buffer->chain;
    chain.pBlock = buffer->block.get();
    chain.nBlock = uint32_t(part.index);
    chain.nStep = 1;
    chain.nFirstByte = part.first * m_frameSize;
    chain.nEndByte = part.end * m_frameSize;
    if (!m_pDevice->AddBuffer(buffer->block.get(), &chain)) {
        // A refused buffer is not counted; the preview ends once the accepted ones are back.
        m_bPassDone = true;
        m_bRefused = true;
        return false;
    }
    m_queued.push_back(std::move(buffer));
    return true;
}

bool CEffectPreview::OnWomDone(WAVEHDR* header)
{
    if (!header || !m_pDevice)
        return false;
    auto* chain = reinterpret_cast<TransportChain*>(header->dwUser);
    auto found = std::find_if(m_queued.begin(), m_queued.end(), [&](const auto& b) { return &b->chain == chain; });
    if (found == m_queued.end())
        return false;
    // The header is released before the erase, which frees the block and chain it was queued with.
    m_pDevice->ReleaseBuffer(header);
    m_queued.erase(found);
    // Refilling comes before the empty test; otherwise a queue that ran dry would end the preview
    // with sound still left.
    TopUp();
    if (m_queued.empty())
        CloseDevice();
    return true;
}

void CEffectPreview::Stop()
{
    if (!m_pDevice || m_bStopping)
        return;
    // Set before the reset so that buffers coming back are not replaced by new ones.
    m_bStopping = true;
    m_pDevice->Reset();
    if (m_queued.empty())
        CloseDevice();
}

bool CEffectPreview::Drain(DWORD timeoutMs)
{
    if (!m_pDevice)
        return true;
    Stop();
    // Stop may already have closed the device if no buffer was out.
    const HWND window = m_pDevice ? m_pDevice->GetNotifyWindow() : nullptr;
    const DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps to 0.
    while (m_pDevice && GetTickCount() - start < timeoutMs) {
        MSG message;
        if (PeekMessageA(&message, window, MM_WOM_DONE, MM_WOM_DONE, PM_REMOVE)) {
            OnWomDone(reinterpret_cast<WAVEHDR*>(message.lParam));
            continue;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_POSTMESSAGE);
    }
    return m_pDevice == nullptr;
}

void CEffectPreview::CloseDevice()
{
    if (!m_pDevice)
        return;
    m_pDevice->Close();
    m_pDevice.reset();
    // Buffers that never came back may still be read by the driver: their memory is left to it.
    for (auto& buffer : m_queued)
        (void)buffer->block.release();
    m_queued.clear();
}
