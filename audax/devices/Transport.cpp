/*
 * Plays a range of a sound block by block through one wave device, and holds the stop and drain
 * steps that recording shares. StartPlay opens the device and queues one or two chains; from then
 * on OnWomDone refills each returned block or ends its chain, and the last chain to end closes the
 * device. m_state decides whether a returned buffer is refilled, and m_chains lists the chains
 * whose buffers are still out. Stop only begins the end: it sets Draining and resets the device,
 * and the returning buffers finish it, through the window's handlers or Drain's own message loop.
 */
#include "devices/Transport.h"

#include "sound/AudioSequence.h"
#include "sound/GlobalMemory.h"

#include <algorithm>

namespace {

std::unique_ptr<CWaveDevice> RealDevice(bool recorder, DWORD bufferSize, HWND window)
{
    if (recorder)
        return std::make_unique<CWaveInDevice>(bufferSize, window);
    return std::make_unique<CWaveOutDevice>(bufferSize, window);
}

} // namespace

// A block of the sequence's size and format, or null when memory ran out.
CDataBlock* CTransport::NewBlock(const CAudioSequence& sequence, uint32_t index)
{
    try {
        return new CDataBlock(index, sequence.GetBlockFormat(), sequence.m_nBlockSize, nullptr);
    } catch (CMemoryException* error) {
        // MFC throws this exception by pointer, so the handler has to free it.
        error->Delete();
        return nullptr;
    }
}

TransportChain* CTransport::NewChain(const TransportChain& value)
{
    auto* chain = static_cast<TransportChain*>(GlobalAllocLock(sizeof(TransportChain)));
    if (chain)
        *chain = value;
    return chain;
}

// An empty factory is replaced by RealDevice, so OpenDevice can call m_factory without a test.
CTransport::CTransport(DeviceFactory factory)
    : m_factory(factory ? std::move(factory) : DeviceFactory(RealDevice))
{
}

CTransport::~CTransport()
{
    // Stopping a playback calls PlaybackEnded on the owner, so a view that dies before the
    // transport must have called Forget first.
    Drain();
    // Buffers that never came back cannot be freed safely: the device may still write into them.
}

bool CTransport::IsBusy() const
{
    // Draining does not count as busy: a new start may then wait for the old buffers instead of
    // being refused at once.
    return m_state != TransportState::Idle && m_state != TransportState::Draining;
}

bool CTransport::Playing() const
{
    return m_state == TransportState::Playing || m_state == TransportState::PlayingClipboard;
}

bool CTransport::CanPause() const
{
    return (Playing() || IsPaused()) && m_pDevice && m_pDevice->CanPause();
}

bool CTransport::CanStop() const
{
    return Playing() || m_state == TransportState::Recording;
}

uint32_t CTransport::GetPlayPosition() const
{
    if (!m_pDevice || !IsBusy() || m_bRecording)
        return 0;
    // The device counts from the start of this playback: started at frame 1000 with 500 samples
    // played, the answer is 1500.
    return m_pDevice->GetPosition(TIME_SAMPLES) + m_nPlayStart;
}

bool CTransport::OpenDevice(bool recorder, ITransportView& view, CAudioSequence& sequence)
{
    m_pDevice = m_factory(recorder, sequence.m_nBlockSize, view.GetNotifyWindow());
    WAVEFORMATEX format = DeviceFormat(*sequence.m_pFormat);
    if (!m_pDevice || !m_pDevice->Open(&format)) {
        m_pDevice.reset();
        return false;
    }
    m_bRecording = recorder;
    return true;
}

void CTransport::CloseDevice()
{
    // Neither m_pOwner nor m_bRecording is cleared here; EndPlayback and EndRecording still need
    // them around this call and clear them themselves.
    if (m_pDevice)
        m_pDevice->Close();
    m_pDevice.reset();
    m_state = TransportState::Idle;
    m_pSequence = nullptr;
    m_nPlayStart = 0;
}

TransportResult CTransport::Play(ITransportView& view, CAudioSequence& sequence, uint32_t firstFrame, uint32_t endFrame)
{
    return StartPlay(view, sequence, firstFrame, endFrame, TransportState::Playing);
}

TransportResult CTransport::PlayClipboard(
    ITransportView& view, CAudioSequence& source, uint32_t firstFrame, uint32_t endFrame)
{
    return StartPlay(view, source, firstFrame, endFrame, TransportState::PlayingClipboard);
}

TransportResult CTransport::StartPlay(
    ITransportView& view, CAudioSequence& sequence, uint32_t firstFrame, uint32_t endFrame, TransportState state)
{
    // IsBusy is asked first because Drain would stop a running playback or recording; past this
    // test it can only wait for one already stopped.
    if (IsBusy() || !Drain())
        return TransportResult::Busy;
    const uint64_t frameSize = sequence.GetBlockAlign();
    const uint32_t blockSize = sequence.m_nBlockSize;
    endFrame = std::min(endFrame, sequence.GetFrameCount());
    if (firstFrame >= endFrame || frameSize == 0 || blockSize == 0)
        return TransportResult::NothingToPlay;
    // Byte positions are 64-bit, as a frame index times the frame size can pass 32 bits. With
    // 1000-byte blocks and 4-byte frames, frames 200 to 600 are bytes 800 to 2400: first block 0,
    // last block 2, m_nEndByte 400. The -1 keeps an end on a block boundary in the block before
    // it: byte 2000 gives block 1 and end 1000.
    const uint64_t firstByte = firstFrame * frameSize;
    const uint64_t endByte = endFrame * frameSize;
    const auto first = uint32_t(firstByte / blockSize);
    m_nLastBlock = uint32_t((endByte - 1) / blockSize);
    m_nEndByte = uint32_t(endByte - uint64_t(m_nLastBlock) * blockSize);
    if (!OpenDevice(false, view, sequence))
        return TransportResult::DeviceRefused;

    m_state = state;
    m_resumeState = state;
    m_pOwner = &view;
    m_pSequence = &sequence;
    m_nPlayStart = firstFrame;
    const uint32_t step = first < m_nLastBlock ? 2 : 1;
    // In that example one chain plays blocks 0 and 2 and the other block 1. Only the very first
    // block starts inside, at byte 800. A range within one block gets a single chain.
    for (uint32_t k = first; k < first + step; ++k) {
        const uint32_t firstInBlock = k == first ? uint32_t(firstByte - uint64_t(first) * blockSize) : 0;
        TransportChain* chain = NewChain({&sequence, nullptr, k, step, m_nLastBlock, firstInBlock, 0});
        if (chain && !QueuePlayBlock(chain))
            EndChain(chain);
    }
    if (m_chains.empty()) {
        CloseDevice();
        return TransportResult::DeviceRefused;
    }
    if (state == TransportState::Playing)
        view.StartPlayTimer();
    return TransportResult::Started;
}

// Reads the chain's block and queues its bytes; false when nothing could be queued. The block
// past the first keeps nFirstByte 0, and only the last block ends short of its length.
bool CTransport::QueuePlayBlock(TransportChain* chain)
{
    if (!chain->pBlock)
        chain->pBlock = NewBlock(*chain->pSequence, chain->nBlock);
    CDataBlock* block = chain->pBlock;
    if (!block)
        return false;
    block->index = chain->nBlock;
    block->length = block->capacity;
    chain->pSequence->ReadBlock(block);
    uint32_t end = chain->nBlock == chain->nLastBlock ? m_nEndByte : block->length;
    // The sound may have been cut since play started: never play past what the block holds.
    chain->nEndByte = std::min(end, block->length);
    // On false the chain is not in m_chains and still belongs to the caller, who must end it.
    if (chain->nEndByte <= chain->nFirstByte || !m_pDevice->AddBuffer(block, chain))
        return false;
    m_chains.push_back(chain);
    return true;
}

void CTransport::EndChain(TransportChain* chain)
{
    // Call this only for a chain whose buffer the device does not hold, since the block's memory
    // goes with it.
    delete chain->pBlock;
    GlobalUnlockFree(chain);
}

TransportChain* CTransport::TakeReturned(WAVEHDR* header)
{
    if (!header || !m_pDevice)
        return nullptr;
    auto* chain = reinterpret_cast<TransportChain*>(header->dwUser);
    // The user value is only compared with the known chains, not followed, until it is found among
    // them; a second notice for the same chain finds nothing while it is not queued.
    auto found = std::find(m_chains.begin(), m_chains.end(), chain);
    if (found == m_chains.end())
        return nullptr;
    m_chains.erase(found);
    // This frees the header, so a caller that needs a field of it, as OnWimData does the recorded
    // byte count, must read it before calling.
    m_pDevice->ReleaseBuffer(header);
    return chain;
}

bool CTransport::OnWomDone(WAVEHDR* header)
{
    if (m_bRecording)
        return false;
    TransportChain* chain = TakeReturned(header);
    if (!chain)
        return false;
    // The sum is 64-bit so that it cannot wrap. With step 2 and last block 2, a chain returning
    // block 0 goes on to block 2, and one returning block 1 ends, as 3 is past the last.
    const bool more = uint64_t(chain->nBlock) + chain->nStep <= chain->nLastBlock;
    // A buffer can come back after a pause was asked, its notice already on its way: it is
    // refilled all the same, and the device holds it until the resume. Only Stop ends a chain.
    if ((Playing() || IsPaused()) && more) {
        chain->nBlock += chain->nStep;
        chain->nFirstByte = 0;
        if (QueuePlayBlock(chain))
            return true;
    }
    EndChain(chain);
    if (m_chains.empty())
        EndPlayback();
    return true;
}

void CTransport::LeavePlaying()
{
    // The timer choice depends on m_state, so this has to run before the state turns to Draining.
    if (m_pOwner) {
        if (m_state == TransportState::Playing || m_state == TransportState::Paused)
            m_pOwner->StopPlayTimer();
        m_pOwner->PlaybackEnded();
    }
}

void CTransport::EndPlayback()
{
    // When Stop led here, it has already told the view; a second PlaybackEnded is avoided.
    if (m_state != TransportState::Draining)
        LeavePlaying();
    CloseDevice();
    m_pOwner = nullptr;
}

bool CTransport::Pause()
{
    if (!CanPause())
        return false;
    // The same call resumes. m_resumeState remembers whether the sound or the clipboard was
    // playing, so that only the former gets its timer back. If the device refuses, the state stays
    // as it was.
    if (IsPaused()) {
        if (!m_pDevice->Start())
            return false;
        m_state = m_resumeState;
        if (m_state == TransportState::Playing && m_pOwner)
            m_pOwner->StartPlayTimer();
        return true;
    }
    if (!m_pDevice->Pause())
        return false;
    m_resumeState = m_state;
    m_state = TransportState::Paused;
    if (m_resumeState == TransportState::Playing && m_pOwner)
        m_pOwner->StopPlayTimer();
    return true;
}

bool CTransport::Stop()
{
    if (!IsBusy() || !m_pDevice)
        return false;
    const bool playing = !m_bRecording;
    if (playing)
        LeavePlaying();
    // Set before Reset, so that the buffers Reset sends back are ended and not refilled.
    m_state = TransportState::Draining;
    m_pDevice->Reset();
    // A device that returned everything during Reset has ended already.
    if (m_chains.empty()) {
        if (m_bRecording)
            EndRecording();
        else
            EndPlayback();
    }
    return true;
}

bool CTransport::Drain(DWORD timeoutMs)
{
    if (m_state == TransportState::Idle)
        return true;
    if (IsBusy())
        Stop();
    // Taken before the loop, because the handlers called there may close and drop the device.
    const HWND window = m_pDevice ? m_pDevice->GetNotifyWindow() : nullptr;
    const DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps to 0.
    while (m_state != TransportState::Idle && GetTickCount() - start < timeoutMs) {
        MSG message;
        // Only wave notices are taken from the queue, and they are handled here directly; input
        // and paint messages stay queued, so no other command can run in the middle of the wait.
        if (PeekMessageA(&message, window, MM_WOM_OPEN, MM_WIM_DATA, PM_REMOVE)) {
            auto* header = reinterpret_cast<WAVEHDR*>(message.lParam);
            if (message.message == MM_WOM_DONE)
                OnWomDone(header);
            else if (message.message == MM_WIM_DATA)
                OnWimData(header);
            continue;
        }
        // The wait is cut to 10 ms so that the timeout is checked even if no message arrives.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_POSTMESSAGE);
    }
    return m_state == TransportState::Idle;
}

void CTransport::Release(const CAudioSequence& sequence)
{
    // m_pSequence stays set until the device closes, so a transport that is still draining is
    // waited for too.
    if (m_pSequence == &sequence)
        Drain();
}

void CTransport::Forget(const ITransportView& view)
{
    if (m_pOwner != &view)
        return;
    Drain();
    // If the drain timed out, a late last buffer could still reach EndRecording, which then finds
    // no view to report to.
    m_pOwner = nullptr;
}
