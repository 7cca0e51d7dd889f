// Reading and writing blocks: the cache, the working copy, the user's file, and the undo saves.
#include "sound/AudioSequence.h"

#include <algorithm>

CAudioSequence::Source CAudioSequence::Fetch(CDataBlock& block) const
{
    const unsigned index = block.index;
    if (m_cachedTable.IsMarked(index)) {
        for (const auto& entry : m_cache) {
            if (entry->index == index && entry->length <= block.capacity) {
                block = *entry;
                block.SilenceFrom(block.length);
                return Source::Cache;
            }
        }
    }
    const unsigned align = FrameSize();
    const uint64_t start = uint64_t(index) * m_nBlockSize;
    const unsigned room = std::min(m_nFramesPerBlock, align ? block.capacity / align : 0);
    block.format = GetBlockFormat();
    block.length = 0;
    if (align == 0 || start >= 0x7FFFFFFF || room == 0) {
        block.SilenceFrom(0);
        return Source::None;
    }
    const bool inWorkCopy = m_pWorkCopy && m_workTable.IsMarked(index);
    CWaveFile* file = inWorkCopy ? m_pWorkCopy.get() : m_pOriginal.get();
    uint64_t end = file->GetDataLength();
    // The user's file may hold stale sound past a shorter end of the sound.
    if (!inWorkCopy && CurrentFile() != m_pOriginal.get())
        end = std::min<uint64_t>(end, CurrentFile()->GetDataLength());
    const uint64_t available = end > start ? (end - start) / align : 0;
    const unsigned frames
        = unsigned(std::min<uint64_t>(file->ReadFrames(block.buffer, index * m_nFramesPerBlock, room), available));
    block.length = frames * align;
    block.SilenceFrom(block.length);
    if (frames == 0)
        return Source::None;
    return inWorkCopy ? Source::WorkCopy : Source::Original;
}

int CAudioSequence::ReadBlock(CDataBlock* block)
{
    CSequenceLock lock(*this);
    const Source source = Fetch(*block);
    if (source == Source::None)
        return 0;
    if (source == Source::Original && m_pWorkCopy)
        CopyIntoWorkCopy(*block);
    SaveForUndo(*block);
    if (source != Source::Cache)
        CacheIfMemoryAllows(*block);
    return 1;
}

void CAudioSequence::CacheIfMemoryAllows(const CDataBlock& block)
{
    // An uncached block is read from its file again next time: no reason to fail the read.
    try {
        AddToCache(block);
    } catch (CMemoryException* error) {
        error->Delete();
    }
}

void CAudioSequence::CopyIntoWorkCopy(const CDataBlock& block)
{
    // The working copy refuses a block past its end (it fills without gaps); the block then simply
    // comes from the user's file again next time.
    const unsigned align = FrameSize();
    if (CatchFileError(
            [&] { m_pWorkCopy->WriteFrames(block.buffer, block.index * m_nFramesPerBlock, block.length / align); }))
        m_workTable.Mark(1, block.index);
}

bool CAudioSequence::NeedsUndoSave(unsigned index) const
{
    if (!m_bUndoActive || !m_pUndoFile || m_undoSaved.IsMarked(index))
        return false;
    if (m_bLimitUndo && (index < m_nLimitFirst || index > m_nLimitLast))
        return false;
    // Past the end the sound had when recording began, restoring that length is all Undo needs.
    return uint64_t(index) * m_nBlockSize < m_nUndoLength;
}

void CAudioSequence::SaveForUndo(const CDataBlock& block)
{
    if (block.length == 0 || !NeedsUndoSave(block.index))
        return;
    // Saved at its first touch only: a later read may already hold changed samples.
    const unsigned align = FrameSize();
    if (CatchFileError(
            [&] { m_pUndoFile->WriteFrames(block.buffer, block.index * m_nFramesPerBlock, block.length / align); })) {
        m_undoSaved.Mark(1, block.index);
        NoteUndoBlock(block.index);
        return;
    }
    // Without room for undo the operation still goes on; it just cannot be undone.
    DiscardUndo();
}

void CAudioSequence::NoteUndoBlock(unsigned index)
{
    if (m_nUndoFirst == kNoUndoBlock) {
        m_nUndoFirst = m_nUndoLast = index;
        return;
    }
    m_nUndoFirst = std::min(m_nUndoFirst, index);
    m_nUndoLast = std::max(m_nUndoLast, index);
}

int CAudioSequence::WriteBlock(CDataBlock* block)
{
    CSequenceLock lock(*this);
    const unsigned index = block->index;
    const unsigned align = FrameSize();
    const uint64_t end = uint64_t(index) * m_nBlockSize + block->length;
    if (m_bReadOnly)
        ThrowFileError(CFileException::accessDenied, ERROR_ACCESS_DENIED, GetPath());
    if (block->length > m_nBlockSize || align == 0 || end > 0x7FFFFFFF - 64)
        ThrowFileError(CFileException::badSeek, ERROR_NEGATIVE_SEEK, GetPath());

    // What the block held before this write is what Undo must bring back.
    if (NeedsUndoSave(index)) {
        try {
            CDataBlock before(index, CBlockFormat(), m_nBlockSize, nullptr);
            if (Fetch(before) != Source::None)
                SaveForUndo(before);
        } catch (CMemoryException* error) {
            // Without the old bytes this operation cannot be undone; the edit itself goes on.
            error->Delete();
            DiscardUndo();
        }
    }

    CWaveFile* target = GetTargetFile();
    const uint32_t oldLength = target->GetDataLength();
    // Lengthen first, so that a block past the working copy's end is never taken for a gap.
    if (end > oldLength)
        target->SetDataLength(uint32_t(end));
    m_bChanged = true;
    if (CDataBlock* cached = m_cachedTable.IsMarked(index) ? FindCached(index) : nullptr)
        *cached = *block;
    else
        CacheIfMemoryAllows(*block);

    try {
        target->WriteFrames(block->buffer, index * m_nFramesPerBlock, block->length / align);
    } catch (...) {
        if (m_pWorkCopy) {
            DropWorkCopy();
        } else {
            // The user's file keeps a consistent header at the length it had.
            target->SetDataLength(oldLength);
            CatchFileError([&] {
                target->SeekData(oldLength);
                target->CommitChunks();
            });
            EmptyCache();
        }
        throw;
    }
    if (m_pWorkCopy)
        m_workTable.Mark(1, index);
    m_changedTable.Mark(1, index);
    m_bReverted = false;
    return 1;
}

void CAudioSequence::DropWorkCopy()
{
    // Back to the file as last saved: nothing of the failed edits may mix with it.
    CloseAuxFile(kWorkCopy);
    EmptyCache();
    DiscardUndo();
    m_changedTable.Free();
    m_pOriginal->ReadFormat();
    m_pOriginal->FindData();
    m_pFormat = m_pOriginal->GetFormat();
    m_nFramesPerBlock = m_nBlockSize / std::max<unsigned>(m_pOriginal->GetBlockAlign(), 1);
    m_bChanged = false;
    m_bReverted = true;
}

void CAudioSequence::DiscardUndo()
{
    CloseAuxFile(kUndoFile);
}
