/*
 * Presents a sound as numbered blocks of m_nBlockSize bytes, taken from the user's file or, once
 * it is committed and holds data, from a working copy. Open or New has to come first: they trim
 * the block size to whole frames and set up the tables that are indexed by block. Length and
 * format changes go to the target file, and DropPast then brings the cache and the tables in line
 * with a shorter end. Swapping auxiliary files, committing and changing the length all happen
 * under the sequence lock.
 */
#include "sound/AudioSequence.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CAudioSequence, CObject)

namespace {

// Static because a sequence keeps a pointer to its settings, so they must outlive it. Load is not
// called on this object, so it gives the built-in defaults.
const CAppSettings& DefaultSettings()
{
    static const CAppSettings settings;
    return settings;
}

} // namespace

CAudioSequence::CAudioSequence()
    : CAudioSequence(CString(), DefaultSettings().GetBlockSize(), 1, DefaultSettings())
{
}

// The caller's settings are kept by address, not copied. m_pFormat is taken from m_pOriginal, so
// m_pOriginal has to be initialized first.
CAudioSequence::CAudioSequence(const CString& path, unsigned blockSize, int cacheBlocks, const CAppSettings& settings)
    : m_pOriginal(std::make_unique<CWaveFile>(path, nullptr))
    , m_nBlockSize(blockSize)
    , m_nCacheBlocks(std::max(cacheBlocks, 1))
    , m_pFormat(m_pOriginal->GetFormat())
    , m_pSettings(&settings)
{
    m_pOriginal->SetTempList(&settings.GetTempFiles());
    m_hMutex = CreateMutexA(nullptr, FALSE, nullptr);
}

CAudioSequence::~CAudioSequence()
{
    // The document closes the working copy first; one left over must not outlive its sequence.
    CloseAuxFile(kWorkCopy);
    CloseAuxFile(kUndoFile);
    // Emptying the cache and closing the auxiliary files both take the sequence lock, so the mutex
    // handle must be closed after them.
    EmptyCache();
    if (m_hMutex)
        CloseHandle(m_hMutex);
}

int CAudioSequence::Open()
{
    // Stays read-only if any step below fails; it becomes writable only for plain PCM in a file
    // that is itself writable.
    m_bReadOnly = 1;
    if (!m_pOriginal->OpenFile()) {
        Fail(SoundFailure::Of(CFileException::invalidFile, GetPath()));
        return 0;
    }
    m_pFormat = m_pOriginal->GetFormat();
    m_bPlainPcm = m_pOriginal->IsPlainPcm();
    m_bReadOnly = (m_pOriginal->m_bReadOnly || !m_bPlainPcm) ? 1 : 0;
    // Blocks hold whole frames, whatever the frame size.
    const unsigned align = m_pOriginal->GetBlockAlign();
    // With 6-byte frames, 131072 leaves a remainder of 2, so the block shrinks to 131070 bytes, or
    // 21845 frames. A frame larger than the block would leave 0, which is refused below.
    m_nBlockSize -= m_nBlockSize % align;
    if (m_nBlockSize == 0) {
        Fail(SoundFailure::Of(CFileException::invalidFile, GetPath()));
        return 0;
    }
    m_nFramesPerBlock = m_nBlockSize / align;
    // Rounds up so that a partial last block counts: 300000 bytes in blocks of 131072 make 3. The
    // sum is done in 64 bits because a length near 4 GiB would wrap in 32.
    const unsigned blocks = unsigned((uint64_t(m_pOriginal->GetDataLength()) + m_nBlockSize - 1) / m_nBlockSize);
    m_bChanged = false;
    return m_cachedTable.Create(blocks) && m_workTable.Create(blocks);
}

int CAudioSequence::New()
{
    const CAppSettings& settings = *m_pSettings;
    PCMWAVEFORMAT& format = *m_pOriginal->GetFormat();
    format.wf.wFormatTag = settings.GetWaveFormat();
    format.wf.nChannels = settings.GetNumberOfChannels();
    format.wf.nSamplesPerSec = settings.GetSamplingRate();
    // The derived fields must agree with the basic ones. Two channels of 2 bytes at 22050 Hz give
    // 4-byte frames, 88200 bytes per second and 16 bits per sample.
    format.wf.nBlockAlign = uint16_t(settings.GetBytesPerSample() * settings.GetNumberOfChannels());
    format.wf.nAvgBytesPerSec = settings.GetSamplingRate() * format.wf.nBlockAlign;
    format.wBitsPerSample = uint16_t(settings.GetBytesPerSample() * 8);
    m_pOriginal->SetBlockAlign(format.wf.nBlockAlign);
    m_pOriginal->SetDataLength(0);
    m_pFormat = &format;
    m_bReadOnly = 1;
    m_nBlockSize -= m_nBlockSize % format.wf.nBlockAlign;
    m_nFramesPerBlock = m_nBlockSize / format.wf.nBlockAlign;
    if (!m_pOriginal->Create()) {
        Fail(SoundFailure::Of(CFileException::accessDenied, GetPath()));
        return 0;
    }
    m_bReadOnly = m_pOriginal->m_bReadOnly;
    m_bPlainPcm = m_pOriginal->IsPlainPcm();
    m_bChanged = false;
    return m_cachedTable.Create(0) && m_workTable.Create(0);
}

void CAudioSequence::Close()
{
    m_pOriginal->Close();
    m_pSettings->GetTempFiles().Remove(GetPath());
    // Must run before the tables are freed, since RemoveFromCache looks up and clears marks in
    // m_cachedTable. The auxiliary files are not touched here; CloseAuxFile or the destructor
    // deals with them.
    EmptyCache();
    m_cachedTable.Free();
    m_workTable.Free();
    m_changedTable.Free();
}

int CAudioSequence::OpenAuxFile(const CString& path, int kind, const PCMWAVEFORMAT* format)
{
    // Readers on other threads (the waveform worker) must never meet a file half swapped in or out.
    CSequenceLock lock(*this);
    if (path.IsEmpty() || (kind != kWorkCopy && kind != kUndoFile))
        return 0;
    auto file = std::make_unique<CWaveFile>(path, format);
    file->SetTempList(&m_pSettings->GetTempFiles());
    // Listed before it is filled: a crash from here on still gets it removed at the next start.
    AddTempFile(path);
    if (!file->Create()) {
        m_pSettings->GetTempFiles().Remove(path);
        Fail(SoundFailure::Of(CFileException::accessDenied, path));
        return 0;
    }
    // The member is replaced only after Create has succeeded, so a failure leaves the sequence
    // with the file it had.
    if (kind == kWorkCopy) {
        m_pWorkCopy = std::move(file);
    } else {
        file->m_bNoGaps = 0;
        m_pUndoFile = std::move(file);
    }
    return 1;
}

// Returns 1 if there was a file to close and 0 otherwise; the state tied to that kind is reset
// either way. The file leaves its member before it is closed and deleted, so CurrentFile can no
// longer return it.
int CAudioSequence::CloseAuxFile(int kind)
{
    CSequenceLock lock(*this);
    std::unique_ptr<CWaveFile> file;
    if (kind == kWorkCopy) {
        file = std::move(m_pWorkCopy);
        m_workTable.ClearAll();
    } else if (kind == kUndoFile) {
        file = std::move(m_pUndoFile);
        m_bLimitUndo = 0;
        m_bUndoActive = 0;
        m_undoSaved.Free();
        m_nUndoFirst = m_nUndoLast = kNoUndoBlock;
    }
    if (!file)
        return 0;
    file->Close();
    file->Delete();
    return 1;
}

CWaveFile* CAudioSequence::CurrentFile() const
{
    // While its chunks are open or it holds no data, the working copy is passed over and the sound
    // is still read from the user's file.
    if (m_pWorkCopy && !m_pWorkCopy->m_bChunksOpen && m_pWorkCopy->GetDataLength() > 0)
        return m_pWorkCopy.get();
    return m_pOriginal.get();
}

uint32_t CAudioSequence::GetDataLength() const
{
    return CurrentFile()->GetDataLength();
}

unsigned CAudioSequence::GetLastBlockIndex() const
{
    const uint32_t length = GetDataLength();
    // The index is that of the last byte: with blocks of 131072, a length of 131072 gives 0 and
    // 131073 gives 1. An empty sound gives 0xFFFFFFFF, so adding 1 wraps to a block count of 0.
    return length == 0 ? 0xFFFFFFFFu : (length - 1) / m_nBlockSize;
}

unsigned CAudioSequence::GetFrameCount() const
{
    const CWaveFile* file = CurrentFile();
    return file->GetBlockAlign() ? file->GetDataLength() / file->GetBlockAlign() : 0;
}

uint16_t CAudioSequence::GetBlockAlign() const
{
    return IsFileCommitted(m_pWorkCopy.get()) ? m_pWorkCopy->GetBlockAlign() : m_pOriginal->GetBlockAlign();
}

uint16_t CAudioSequence::GetChannels() const
{
    return IsFileCommitted(m_pWorkCopy.get()) ? m_pWorkCopy->GetChannels() : m_pOriginal->GetChannels();
}

CBlockFormat CAudioSequence::GetBlockFormat() const
{
    return CBlockFormat(m_pFormat->wf.nSamplesPerSec, uint16_t(m_pFormat->wBitsPerSample / 8), m_pFormat->wf.nChannels);
}

// Returns 0 after Fail for a null file or a file error. It also returns 0, without calling Fail,
// when the format or the data cannot be found on reading the header back.
int CAudioSequence::CommitFile(CWaveFile* file)
{
    CSequenceLock lock(*this);
    SoundFailure failure;
    const uint32_t length = file ? file->GetDataLength() : 0;
    if (!file || !CatchFileError([&] { file->CommitChunksAt(length); }, &failure)) {
        Fail(failure.Failed() ? failure : SoundFailure::Of(CFileException::generic, GetPath()));
        return 0;
    }
    const int found = file->ReadFormat() && file->FindData();
    // A working copy may hold only the first blocks of a longer sound; reading its header back
    // cuts the length to what it holds, but the sound is as long as it was just committed.
    file->SetDataLength(length);
    return found;
}

int CAudioSequence::CommitTarget()
{
    CSequenceLock lock(*this);
    CWaveFile* target = GetTargetFile();
    // Only ever raises the length: a target shorter than the sound is committed at the sound's
    // full length, and a longer one keeps its own.
    target->SetDataLength(std::max(target->GetDataLength(), GetDataLength()));
    return CommitFile(target);
}

// Each cached block carries its own copy of the format, and the setters below do not refresh it,
// so call this once they are done.
void CAudioSequence::UpdateCachedFormats()
{
    for (auto& entry : m_cache)
        entry->format = GetBlockFormat();
}

void CAudioSequence::SetLength(unsigned block, unsigned offset)
{
    // Widened before multiplying: block 40000 of 131072 bytes starts past 4 GiB and would wrap in
    // 32 bits. SetLengthBytes then caps the result.
    SetLengthBytes(uint64_t(block) * m_nBlockSize + offset);
}

void CAudioSequence::SetLengthBytes(uint64_t length)
{
    CSequenceLock lock(*this);
    length = std::min<uint64_t>(length, 0xFFFFFFFFu);
    GetTargetFile()->SetDataLength(uint32_t(length));
    // The user's file holds no sound past a shorter end either: it gives the length while the
    // working copy is not committed, and bounds what is read from it.
    if (m_pWorkCopy && m_pOriginal->GetDataLength() > length)
        m_pOriginal->SetDataLength(uint32_t(length));
    DropPast(length);
}

void CAudioSequence::DropPast(uint64_t length)
{
    // Rounded up, so a block that is only partly kept survives. For 200000 bytes in blocks of
    // 131072 this is 2: block 1 stays, cut to 68928 bytes, and later ones go. A length of 0 drops
    // them all.
    const uint64_t firstGone = (length + m_nBlockSize - 1) / m_nBlockSize;
    for (auto entry = m_cache.begin(); entry != m_cache.end();) {
        CDataBlock& block = **entry;
        const uint64_t start = uint64_t(block.index) * m_nBlockSize;
        if (block.index >= firstGone) {
            // The iterator steps on before its old entry is erased; advancing it afterwards would
            // be undefined.
            RemoveFromCache(entry++);
            continue;
        }
        // The new end may cut the last block: what lies past it is silence from now on.
        if (start + block.length > length) {
            block.length = uint32_t(length - start);
            block.SilenceFrom(block.length);
        }
        ++entry;
    }
    if (firstGone < m_workTable.GetCount())
        m_workTable.ClearFrom(unsigned(firstGone));
    if (firstGone < m_changedTable.GetCount())
        m_changedTable.ClearFrom(unsigned(firstGone));
}

// The block size in bytes stays, so the frames per block change: 131072 bytes hold 32768 frames of
// 4 bytes or 65536 of 2. The value divides, so it must not be zero.
void CAudioSequence::SetBlockAlign(uint16_t align)
{
    m_pFormat->wf.nBlockAlign = align;
    m_nFramesPerBlock = m_nBlockSize / align;
    // With a working copy the user's file keeps its own frame size until Save writes the new one.
    GetTargetFile()->SetBlockAlign(align);
}

void CAudioSequence::SetBitsPerSample(uint16_t bits)
{
    m_pFormat->wBitsPerSample = bits;
    GetTargetFile()->SetBitsPerSample(bits);
}

void CAudioSequence::SetAvgBytesPerSec(uint32_t rate)
{
    m_pFormat->wf.nAvgBytesPerSec = rate;
    GetTargetFile()->SetAvgBytesPerSec(rate);
}

void CAudioSequence::SetChannels(uint16_t channels)
{
    m_pFormat->wf.nChannels = channels;
    GetTargetFile()->SetChannels(channels);
}

// Stores a copy, so the caller's block stays its own. No check is made for an entry with the same
// index: add only blocks that FindCached does not return, or removing one would clear the mark for
// both.
void CAudioSequence::AddToCache(const CDataBlock& block)
{
    auto copy = std::make_unique<CDataBlock>(block);
    // Full: the entry at the tail goes and the new block takes the head.
    if (IsCacheFull()) {
        RemoveFromCache(std::prev(m_cache.end()));
        m_cache.push_front(std::move(copy));
    } else {
        m_cache.push_back(std::move(copy));
    }
    m_cachedTable.Mark(1, block.index);
}

// Returns a pointer into the cache, valid until that entry is removed, or null when the block is
// not held.
CDataBlock* CAudioSequence::FindCached(unsigned index)
{
    for (auto& entry : m_cache)
        if (entry->index == index)
            return entry.get();
    return nullptr;
}

void CAudioSequence::RemoveFromCache(CacheList::iterator entry)
{
    // The mark is cleared before the erase, because erasing destroys the block that holds the
    // index.
    if (m_cachedTable.IsMarked((*entry)->index))
        m_cachedTable.Mark(0, (*entry)->index);
    m_cache.erase(entry);
}

void CAudioSequence::EmptyCache()
{
    CSequenceLock lock(*this);
    while (!m_cache.empty())
        RemoveFromCache(m_cache.begin());
}
