// Save: the working copy's blocks go back into the user's file, which is then finished at the
// sound's length and cut after its last chunk.
#include "sound/AudioSequence.h"

#include <algorithm>

BOOL CAudioSequence::Save(IOperationProgress& progress)
{
    if (m_bReadOnly) {
        Fail(SoundFailure::Of(CFileException::accessDenied, GetPath()));
        return FALSE;
    }
    CSequenceLock lock(*this);
    const uint32_t length = GetFrameCount() * GetBlockAlign();
    const PCMWAVEFORMAT format = *m_pFormat;
    const uint16_t fileAlign = m_pOriginal->GetBlockAlign();
    const uint32_t fileLength = m_pOriginal->GetDataLength();

    SoundFailure failure;
    const bool saved = CatchFileError(
        [&] {
            if (m_pWorkCopy)
                SaveBlocks(length, progress);
            m_pOriginal->FinishAndTruncate(length);
        },
        &failure);
    m_pOriginal->m_bNoGaps = 1;
    if (!saved) {
        // Every change is still in the working copy (or was already in the file): the document
        // stays as it was, to be saved again once the cause is gone.
        if (!m_pOriginal->IsOpen())
            m_pOriginal->OpenFile();
        *m_pOriginal->GetFormat() = format;
        m_pOriginal->SetBlockAlign(fileAlign);
        m_pOriginal->SetDataLength(fileLength);
        Fail(failure);
        return FALSE;
    }
    if (m_pWorkCopy)
        m_pWorkCopy->m_bWholeCopy = 0;
    m_bChanged = false;
    m_bReverted = false;
    return TRUE;
}

void CAudioSequence::SaveBlocks(uint32_t length, IOperationProgress& progress)
{
    const unsigned align = m_pFormat->wf.nBlockAlign;
    // The file takes the sound's frame size now; a conversion changed only the working copy's.
    m_pOriginal->SetBlockAlign(uint16_t(align));
    m_pOriginal->m_bNoGaps = 0;
    CDataBlock block(0, GetBlockFormat(), m_nBlockSize, nullptr);
    const unsigned count = m_workTable.GetCount();
    progress.Begin(count);
    try {
        for (unsigned i = m_workTable.NextMarked(0); i < count; i = m_workTable.NextMarked(i + 1)) {
            const uint64_t start = uint64_t(i) * m_nBlockSize;
            if (start >= length)
                break;
            const unsigned frames = unsigned(std::min<uint64_t>(m_nFramesPerBlock, (length - start) / align));
            if (m_pWorkCopy->ReadFrames(block.buffer, i * m_nFramesPerBlock, frames) < frames)
                ThrowFileError(CFileException::endOfFile, ERROR_HANDLE_EOF, m_pWorkCopy->GetPath());
            m_pOriginal->WriteFrames(block.buffer, i * m_nFramesPerBlock, frames);
            progress.Step();
            // Save runs to its end whatever Stop or a quit message say: a half-written file is
            // worse than a late one.
            progress.Pump();
        }
    } catch (...) {
        progress.End();
        throw;
    }
    progress.End();
}
