#pragma once
// The sound of one document: its WAVE file seen as a row of numbered blocks of m_nBlockSize bytes
// (block k holds data bytes k x m_nBlockSize onward). Where a block lives is hidden: a small memory
// cache, the working copy that takes every change until Save, or the user's file itself.
//
// Guarantees a caller may rely on:
// - ReadBlock and WriteBlock are the only way to the samples, and are safe from the user-interface
//   thread and the waveform worker at once (each runs whole under the sequence's mutex, which is
//   recursive for its owner).
// - While undo recording runs, every block is saved once, as it was before the operation touched it;
//   Undo brings back exactly those bytes and the length the sound had when recording began.
// - A failed write to the working copy drops it and returns the sequence to the user's file as last
//   saved (cache emptied, undo discarded, format and length read again); the user's file is never
//   touched by an edit while a working copy exists.
// - The bytes of a block past its length are always silence; a block past the end has length 0.
#include "sound/AppSettings.h"
#include "sound/CacheTable.h"
#include "sound/DataBlock.h"
#include "sound/FileErrors.h"
#include "sound/OperationProgress.h"
#include "sound/WaveFile.h"

#include <list>
#include <memory>

enum AuxFileKind { kWorkCopy = 0, kUndoFile = 1 };

enum class UndoResult {
    Done, // the sound is as it was before the operation; the undo file is gone
    NothingToUndo,
    Stopped, // Stop or a quit message ended the replay; the undo file stays for another try
    UndoFileLost, // the undo file could not be opened again: nothing was changed
    WriteFailed, // writing a block failed: GetLastFailure says why
};

class CAudioSequence : public CObject {
    DECLARE_DYNCREATE(CAudioSequence)
public:
    CAudioSequence(const CString& path, unsigned blockSize, int cacheBlocks, const CAppSettings& settings);
    ~CAudioSequence() override;
    CAudioSequence(const CAudioSequence&) = delete;
    CAudioSequence& operator=(const CAudioSequence&) = delete;

    // Opens the existing file; 1 on success. Anything but PCM of 8 or 16 bits and 1 or 2 channels
    // opens read-only, with the block size cut to whole frames.
    int Open();
    // Creates the file empty in the default format of the settings; 1 on success.
    int New();
    // Closes the user's file; a listed temporary file (an untitled sound's) is deleted.
    void Close();

    // Creates a working copy (kind 0) or undo file (kind 1) at `path`, which the caller reserved;
    // 0 when it could not be created.
    int OpenAuxFile(const CString& path, int kind, const PCMWAVEFORMAT* format);
    // Closes and deletes the working copy or undo file; 0 when there was none.
    int CloseAuxFile(int kind);
    void AddTempFile(const CString& path) const { m_pSettings->GetTempFiles().Add(path); }

    // Fills the block whose index is set (its capacity at least m_nBlockSize); 1 when it holds
    // sound, 0 when it lies past the end (length 0). Never raises.
    int ReadBlock(CDataBlock* block);
    // Stores the block; 1 on success. Raises the file exception on failure (see the guarantees).
    int WriteBlock(CDataBlock* block);

    void BeginUndo();
    void EndUndo();
    UndoResult Undo(IOperationProgress& progress);
    // Writes the sound into the user's file and cuts the file after it. Runs to its end whatever
    // Stop or the pump say. FALSE for a read-only file or on failure: then the working copy and
    // every change stay, and GetLastFailure says why.
    BOOL Save(IOperationProgress& progress);
    // Makes `newPath` the sound's file, holding the sound as it is now. The file is written beside
    // the new name and put in place when complete; on any failure the partial copy is removed and
    // the sequence stays on its old file with every change (GetLastFailure says why). Another
    // spelling of the sound's own file saves in place. The old file is left as it was. Runs to its
    // end like Save. The caller stops the waveform worker and the transport first.
    BOOL SaveAs(const CString& newPath, IOperationProgress& progress);

    int IsFileCommitted(const CWaveFile* file) const { return file && !file->m_bChunksOpen; }
    // Closes the file's data and RIFF chunks at the end of its data (its data length, which the
    // callers' SeekData names too) and reads its header again; 0 on failure (GetLastFailure). The
    // end is taken under the mutex: another reader cannot move it in between.
    int CommitFile(CWaveFile* file);
    // Commits the target file after an edit that may have lengthened the sound (a paste, a
    // recording): at the larger of what the target holds and the sound's length before, so that a
    // working copy holding only the first blocks never cuts the sound. 0 on failure.
    int CommitTarget();
    void UpdateCachedFormats();

    unsigned GetLastBlockIndex() const;
    unsigned GetFrameCount() const;
    uint16_t GetBlockAlign() const;
    uint16_t GetChannels() const;
    // Bytes of sound, from the current file.
    uint32_t GetDataLength() const;
    // The data length becomes block x m_nBlockSize + offset; cached and stored blocks past a
    // shorter end are dropped.
    void SetLength(unsigned block, unsigned offset);
    void SetBlockAlign(uint16_t align);
    void SetBitsPerSample(uint16_t bits);
    void SetAvgBytesPerSec(uint32_t rate);
    void SetChannels(uint16_t channels);

    // The format every block of this sound carries.
    CBlockFormat GetBlockFormat() const;
    // The file that recording and pasting write and commit: the working copy, else the user's file.
    CWaveFile* GetTargetFile() const { return m_pWorkCopy ? m_pWorkCopy.get() : m_pOriginal.get(); }
    // The sound can be changed: a writable file of an editable format.
    bool IsEditable() const { return !m_bReadOnly && m_bPlainPcm; }
    bool IsPlainPcm() const { return m_bPlainPcm; }
    // No change reached the sound since it was opened or last saved (or since a failed write put it
    // back to the saved file): the document then equals its file.
    bool EqualsSavedFile() const { return !m_bChanged; }
    // A failed write returned the sequence to the saved file; cleared by the next successful write.
    bool WasReverted() const { return m_bReverted; }
    const SoundFailure& GetLastFailure() const { return m_lastFailure; }
    HANDLE GetMutex() const { return m_hMutex; }
    const CString& GetPath() const { return m_pOriginal->GetPath(); }

    // The cache.
    int IsCacheFull() const { return int(m_cache.size()) >= m_nCacheBlocks; }
    void AddToCache(const CDataBlock& block);
    CDataBlock* FindCached(unsigned index);
    void EmptyCache();

    std::unique_ptr<CWaveFile> m_pOriginal;
    std::unique_ptr<CWaveFile> m_pWorkCopy;
    std::unique_ptr<CWaveFile> m_pUndoFile;
    int m_bReadOnly = 1;
    int m_bLimitUndo = 0;
    unsigned m_nLimitFirst = 0;
    unsigned m_nLimitLast = 0;
    unsigned m_nBlockSize;
    int m_nCacheBlocks;
    PCMWAVEFORMAT* m_pFormat;
    unsigned m_nFramesPerBlock = 0;
    int m_bUndoActive = 0;
    unsigned m_nUndoFirst = kNoUndoBlock;
    unsigned m_nUndoLast = kNoUndoBlock;

    static constexpr unsigned kNoUndoBlock = 0x40000000;

protected:
    CAudioSequence(); // for the run-time class only

private:
    enum class Source { None, Cache, WorkCopy, Original };
    using CacheList = std::list<std::unique_ptr<CDataBlock>>;

    CWaveFile* CurrentFile() const;
    // Bytes of one frame of the sound itself: its own format's, also while a conversion has not
    // yet committed the working copy that holds it.
    unsigned FrameSize() const { return m_pFormat->wf.nBlockAlign; }
    // Fills the block from wherever it lives, with no side effect.
    Source Fetch(CDataBlock& block) const;
    void CopyIntoWorkCopy(const CDataBlock& block);
    bool NeedsUndoSave(unsigned index) const;
    void SaveForUndo(const CDataBlock& block);
    void NoteUndoBlock(unsigned index);
    void RemoveFromCache(CacheList::iterator entry);
    void CacheIfMemoryAllows(const CDataBlock& block);
    void SetLengthBytes(uint64_t length);
    void DropPast(uint64_t length);
    void DropWorkCopy();
    void DiscardUndo();
    bool ReplayUndo(IOperationProgress& progress, UndoResult* result);
    bool CheckUndoFile() const;
    bool WriteBack(IOperationProgress& progress);
    void SaveBlocks(uint32_t length, IOperationProgress& progress);
    void Fail(const SoundFailure& failure) { m_lastFailure = failure; }

    const CAppSettings* m_pSettings;
    HANDLE m_hMutex = nullptr;
    CacheList m_cache;
    CCacheTable m_cachedTable;
    CCacheTable m_workTable;
    CCacheTable m_undoSaved; // bit k: block k is in the undo file
    CCacheTable m_changedTable; // bit k: block k was written since the last save
    uint32_t m_nUndoLength = 0; // the sound's length when undo recording began
    bool m_bPlainPcm = false;
    bool m_bChanged = false;
    bool m_bReverted = false;
    SoundFailure m_lastFailure;
};

// Holds a sequence's mutex for one scope. The waveform worker holds it around each of its steps.
class CSequenceLock {
public:
    explicit CSequenceLock(const CAudioSequence& sequence)
        : m_hMutex(sequence.GetMutex())
    {
        WaitForSingleObject(m_hMutex, INFINITE);
    }
    ~CSequenceLock() { ReleaseMutex(m_hMutex); }
    CSequenceLock(const CSequenceLock&) = delete;
    CSequenceLock& operator=(const CSequenceLock&) = delete;

private:
    HANDLE m_hMutex;
};
