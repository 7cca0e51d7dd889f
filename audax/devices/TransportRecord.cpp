// Recording: two chains of whole blocks from block 0 onward, written into the sound as they return.
#include "devices/Transport.h"

#include "sound/AudioSequence.h"
#include "sound/GlobalMemory.h"

#include <memory>

TransportResult CTransport::Record(ITransportView& view, CAudioSequence& sequence)
{
    if (IsBusy() || !Drain())
        return TransportResult::Busy;
    if (!sequence.IsEditable())
        return TransportResult::NotEditable;
    if (!OpenDevice(true, view, sequence))
        return TransportResult::DeviceRefused;

    view.StopWorker();
    // A recording cannot be undone, and an older operation's blocks replayed over it would
    // destroy it.
    sequence.CloseAuxFile(kUndoFile);
    sequence.GetTargetFile()->m_bChunksOpen = 1;
    m_state = TransportState::Recording;
    m_pOwner = &view;
    m_pSequence = &sequence;
    m_bWriteFailed = false;
    m_failure = SoundFailure();
    for (uint32_t k = 0; k < 2; ++k) {
        TransportChain* chain = NewChain({&sequence, NewBlock(sequence, k), k, 2, kRecordLastBlock, 0, 0});
        if (!chain)
            continue;
        if (chain->pBlock && m_pDevice->AddBuffer(chain->pBlock, chain))
            m_chains.push_back(chain);
        else
            EndChain(chain);
    }
    // With one chain refused the other would leave every second block out.
    if (m_chains.size() < 2 || !m_pDevice->Start()) {
        // Nothing was recorded: whatever was queued comes back and the recording ends untouched.
        Drain();
        return TransportResult::DeviceRefused;
    }
    return TransportResult::Started;
}

bool CTransport::OnWimData(WAVEHDR* header)
{
    if (!m_bRecording)
        return false;
    const uint32_t recorded = header ? header->dwBytesRecorded : 0;
    TransportChain* chain = TakeReturned(header);
    if (!chain)
        return false;
    RecordBuffer(chain, recorded);
    const bool more = uint64_t(chain->nBlock) + chain->nStep < uint64_t(chain->nLastBlock) + 1;
    if (m_state == TransportState::Recording && more) {
        chain->pBlock->length = chain->pBlock->capacity;
        if (m_pDevice->AddBuffer(chain->pBlock, chain)) {
            m_chains.push_back(chain);
            return true;
        }
    }
    EndChain(chain);
    if (m_chains.empty())
        EndRecording();
    return true;
}

// Writes the bytes that came back as the chain's block and moves the chain on. After a failed
// write nothing more is written: the sound holds what was recorded up to it.
void CTransport::RecordBuffer(TransportChain* chain, uint32_t recorded)
{
    CDataBlock* block = chain->pBlock;
    block->length = std::min(recorded, block->capacity);
    if (block->length == 0 || m_bWriteFailed)
        return;
    CAudioSequence& sequence = *chain->pSequence;
    const uint64_t recordedEnd = uint64_t(block->capacity) * chain->nBlock + block->length;
    // The last, partial buffer of a recording over a longer sound keeps the older samples after it.
    if (block->length < block->capacity && sequence.GetDataLength() > recordedEnd) {
        CDataBlock older(chain->nBlock, sequence.GetBlockFormat(), sequence.m_nBlockSize, nullptr);
        sequence.ReadBlock(&older);
        block->CopyTail(older);
    }
    SoundFailure failure;
    if (!CatchFileError([&] { sequence.WriteBlock(block); }, &failure)) {
        m_bWriteFailed = true;
        m_failure = failure;
        // The other buffer comes back through its notification, which then ends the recording.
        m_state = TransportState::Draining;
        m_pDevice->Reset();
    }
    chain->nBlock += chain->nStep;
    block->index = chain->nBlock;
}

void CTransport::EndRecording()
{
    CAudioSequence* sequence = m_pSequence;
    ITransportView* owner = m_pOwner;
    // At the last block the recorder still captures, into no buffer: stop it before closing.
    if (m_state == TransportState::Recording)
        m_pDevice->Reset();
    CloseDevice();
    m_bRecording = false;
    m_pOwner = nullptr;
    // A failed write that returned the sequence to its saved file leaves nothing to commit.
    if (!(m_bWriteFailed && sequence->WasReverted()) && !sequence->CommitTarget() && !m_bWriteFailed) {
        m_bWriteFailed = true;
        m_failure = sequence->GetLastFailure();
    }
    if (owner)
        owner->RecordingEnded(m_bWriteFailed ? &m_failure : nullptr);
}
