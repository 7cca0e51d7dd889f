// Save and Save As. Save writes the working copy's blocks back into the user's file, finishes it at
// the sound's length and cuts it after its last chunk. Save As copies the file beside its new name,
// saves into the copy and only then puts it in place: the old file and any file at the new name
// stay as they were until the new one is complete.
#include "sound/AudioSequence.h"
#include "sound/FileIdentity.h"
#include "sound/TempNames.h"

#include <algorithm>

namespace {

// Copies a whole file with the system's own copy, which runs at the speed of the disk. Raises the
// file exception on failure.
void CopyWholeFile(const char* from, const char* to, IOperationProgress& progress)
{
    progress.Begin(1);
    const BOOL copied = CopyFileA(from, to, FALSE);
    const DWORD error = GetLastError();
    progress.Step();
    progress.Pump();
    progress.End();
    if (!copied)
        ThrowOsFileError(error, to);
}

} // namespace

BOOL CAudioSequence::Save(IOperationProgress& progress)
{
    if (m_bReadOnly) {
        Fail(SoundFailure::Of(CFileException::accessDenied, GetPath()));
        return FALSE;
    }
    CSequenceLock lock(*this);
    if (!WriteBack(progress))
        return FALSE;
    m_changedTable.Free();
    if (m_pWorkCopy)
        m_pWorkCopy->m_bWholeCopy = 0;
    m_bChanged = false;
    m_bReverted = false;
    return TRUE;
}

bool CAudioSequence::WriteBack(IOperationProgress& progress)
{
    const uint32_t length = GetDataLength();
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
        // Every change is still in the working copy (or was already in the file): the sound stays
        // as it was, to be saved again once the cause is gone.
        if (!m_pOriginal->IsOpen())
            m_pOriginal->OpenFile();
        *m_pOriginal->GetFormat() = format;
        m_pOriginal->SetTransferAlign(fileAlign);
        m_pOriginal->SetDataLength(fileLength);
        Fail(failure);
    }
    return saved;
}

void CAudioSequence::SaveBlocks(uint32_t length, IOperationProgress& progress)
{
    const unsigned align = m_pFormat->wf.nBlockAlign;
    // The file takes the sound's frame size now; a conversion changed only the working copy's.
    m_pOriginal->SetTransferAlign(uint16_t(align));
    m_pOriginal->m_bNoGaps = 0;
    CDataBlock block(0, GetBlockFormat(), m_nBlockSize, nullptr);
    // Only what changed since the last save: the file already holds every other block.
    const unsigned count = m_changedTable.GetCount();
    progress.Begin(count);
    try {
        for (unsigned i = m_changedTable.NextMarked(0); i < count; i = m_changedTable.NextMarked(i + 1)) {
            const uint64_t start = uint64_t(i) * m_nBlockSize;
            if (start >= length)
                break;
            if (!m_workTable.IsMarked(i))
                continue; // written straight into the file before the working copy existed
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

BOOL CAudioSequence::SaveAs(const CString& newPath, IOperationProgress& progress)
{
    CTempFileList const& temporary = m_pSettings->GetTempFiles();
    if (IsSameFile(GetPath(), newPath)) {
        // Saved where it already lives: the file is the user's from now on, never a temporary one.
        const BOOL saved = Save(progress);
        if (saved)
            temporary.Forget(GetPath());
        return saved;
    }
    CSequenceLock lock(*this);
    const CString part = ReserveTempName(FolderOf(newPath).c_str(), newPath, "part");
    if (part.IsEmpty()) {
        Fail(SoundFailure::Of(CFileException::badPath, newPath));
        return FALSE;
    }
    // Listed while it is being written, so that a crash leaves no partial copy behind for good.
    temporary.Add(part);
    std::unique_ptr<CWaveFile> previous = std::move(m_pOriginal);
    auto giveUp = [&](const SoundFailure& failure) {
        if (m_pOriginal)
            m_pOriginal->Close();
        m_pOriginal = std::move(previous);
        m_pFormat = m_pOriginal->GetFormat();
        temporary.Remove(part);
        Fail(failure);
        return FALSE;
    };

    // The system's copy needs the file without this sequence's lock against writers; it is taken
    // again at once, before anything can depend on it.
    // Reopening reads the header from disk: what only memory holds (a conversion's new format, a
    // length) is put back.
    SoundFailure failure;
    const PCMWAVEFORMAT format = *previous->GetFormat();
    const uint16_t align = previous->GetBlockAlign();
    const uint32_t length = previous->GetDataLength();
    previous->Close();
    const bool copied = CatchFileError([&] { CopyWholeFile(previous->GetPath(), part, progress); }, &failure);
    const bool reopened = previous->OpenFile();
    *previous->GetFormat() = format;
    previous->SetTransferAlign(align);
    previous->SetDataLength(length);
    if (copied && !reopened)
        failure = SoundFailure::Of(CFileException::sharingViolation, previous->GetPath());
    if (!copied || !reopened)
        return giveUp(failure);
    m_pOriginal = std::make_unique<CWaveFile>(part, nullptr);
    if (!m_pOriginal->OpenFile())
        return giveUp(SoundFailure::Of(CFileException::invalidFile, part));
    // The copy holds the old file's samples: its length is the old file's, whatever followed them.
    *m_pOriginal->GetFormat() = *previous->GetFormat();
    m_pOriginal->SetTransferAlign(previous->GetBlockAlign());
    m_pOriginal->SetDataLength(previous->GetDataLength());
    m_pFormat = m_pOriginal->GetFormat();
    // A read-only sound is copied as it stands; it can hold no edits to write.
    if (!m_bReadOnly && !WriteBack(progress))
        return giveUp(GetLastFailure());
    if (!m_pOriginal->CloseChecked())
        return giveUp(SoundFailure::Of(CFileException::hardIO, part));
    if (!MoveFileExA(part, newPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
        return giveUp(SoundFailure::OfOsError(GetLastError(), newPath));
    temporary.Forget(part);
    m_pOriginal = std::make_unique<CWaveFile>(newPath, nullptr);
    m_pOriginal->SetTempList(&temporary);
    if (!m_pOriginal->OpenFile())
        return giveUp(SoundFailure::Of(CFileException::invalidFile, newPath));
    m_pFormat = m_pOriginal->GetFormat();
    previous->Close();
    temporary.Forget(newPath);
    if (m_pWorkCopy)
        m_pWorkCopy->m_bWholeCopy = 0;
    // Only now does the file hold every change: until here a failure had to keep them all.
    m_changedTable.Free();
    if (!m_bReadOnly) {
        m_bChanged = false;
        m_bReverted = false;
    }
    return TRUE;
}
