// One level of undo: the blocks an operation touches are saved, each once and as it was, into the
// undo file (block k at its own offset, in any order); Undo writes them back and gives the sound
// the length it had when recording began.
#include "sound/AudioSequence.h"
#include "sound/TempNames.h"

#include <algorithm>

void CAudioSequence::BeginUndo()
{
    if (!m_pSettings->GetEnableUndo())
        return;
    CSequenceLock lock(*this);
    DiscardUndo();
    CString name = ReserveTempName(m_pSettings->GetWorkingDirectory(), GetPath(), "UND");
    if (!OpenAuxFile(name, kUndoFile, m_pFormat))
        return;
    m_undoSaved.Create(0);
    m_nUndoFirst = m_nUndoLast = kNoUndoBlock;
    m_nUndoLength = GetDataLength();
    m_bUndoActive = 1;
}

void CAudioSequence::EndUndo()
{
    CSequenceLock lock(*this);
    if (!m_bUndoActive || !m_pUndoFile)
        return;
    // Close the chunks at the file's true end: blocks may have been saved in any order.
    const uint64_t end = m_nUndoLast == kNoUndoBlock ? 0 : (uint64_t(m_nUndoLast) + 1) * m_nBlockSize;
    m_pUndoFile->SeekData(uint32_t(std::min<uint64_t>(end, m_nUndoLength)));
    m_pUndoFile->m_bChunksOpen = 1;
    if (!m_pUndoFile->CloseChecked())
        DiscardUndo();
    m_bUndoActive = 0;
}

bool CAudioSequence::CheckUndoFile() const
{
    // Every saved block must still be there in full; a cut file would replay silence.
    if (m_nUndoLast == kNoUndoBlock)
        return true;
    const uint64_t start = uint64_t(m_nUndoLast) * m_nBlockSize;
    const uint64_t end = std::min<uint64_t>(start + m_nBlockSize, m_nUndoLength);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(m_pUndoFile->GetPath(), GetFileExInfoStandard, &data))
        return false;
    return data.nFileSizeHigh != 0 || data.nFileSizeLow >= m_pUndoFile->GetDataOffset() + end;
}

UndoResult CAudioSequence::Undo(IOperationProgress& progress)
{
    CSequenceLock lock(*this);
    if (!m_pUndoFile || m_bUndoActive)
        return UndoResult::NothingToUndo;
    // Another instance's start-up may have deleted the closed file: then nothing is changed.
    if (!m_pUndoFile->OpenFile() || !CheckUndoFile()) {
        Fail(SoundFailure::Of(CFileException::fileNotFound, m_pUndoFile->GetPath()));
        DiscardUndo();
        return UndoResult::UndoFileLost;
    }
    UndoResult result = UndoResult::Done;
    const bool replayed = ReplayUndo(progress, &result);
    if (replayed) {
        SetLengthBytes(m_nUndoLength);
        DiscardUndo();
    } else if (m_pUndoFile) {
        // Stopped part way: the saved blocks are all still there for another try.
        m_pUndoFile->Close();
    }
    return result;
}

bool CAudioSequence::ReplayUndo(IOperationProgress& progress, UndoResult* result)
{
    const unsigned align = FrameSize();
    unsigned saved = 0;
    for (unsigned k = m_undoSaved.NextMarked(0); k < m_undoSaved.GetCount(); k = m_undoSaved.NextMarked(k + 1))
        ++saved;
    CDataBlock block(0, GetBlockFormat(), m_nBlockSize, nullptr);
    progress.Begin(saved);
    bool complete = true;
    for (unsigned k = m_undoSaved.NextMarked(0); k < m_undoSaved.GetCount();) {
        // The block's bytes as the sound had them: never the undo file's pad byte or what follows.
        const uint64_t start = uint64_t(k) * m_nBlockSize;
        const uint32_t length = uint32_t(std::min<uint64_t>(m_nBlockSize, m_nUndoLength - start));
        block.index = k;
        block.format = GetBlockFormat();
        m_pUndoFile->ReadFrames(block.buffer, k * m_nFramesPerBlock, length / align);
        block.length = length - length % align;
        block.SilenceFrom(block.length);
        SoundFailure failure;
        if (!CatchFileError([&] { WriteBlock(&block); }, &failure)) {
            Fail(failure);
            *result = UndoResult::WriteFailed;
            complete = false;
            break;
        }
        progress.Step();
        k = m_undoSaved.NextMarked(k + 1);
        if (k < m_undoSaved.GetCount() && (!progress.Pump() || !progress.ShouldContinue())) {
            *result = UndoResult::Stopped;
            complete = false;
            break;
        }
    }
    progress.End();
    return complete;
}
