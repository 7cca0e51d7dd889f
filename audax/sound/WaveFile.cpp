/*
 * Moves sample frames in and out of a RIFF WAVE file through one mmio handle and keeps the chunk
 * sizes in step with the data. Opening walks the chunks for format and data; after that a frame
 * number becomes a byte position through the data offset and block align. Frame writes update the
 * length in memory only, and WriteChunkEnds later puts the sizes into the file. Failed reads show
 * as short counts, failed writes as exceptions. All transfers share one file position, which
 * CommitChunks takes as the end of the data.
 */
#include "sound/WaveFile.h"

#include "sound/DataBlock.h"
#include "sound/FileErrors.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// mmio positions are signed 32-bit: nothing of a sound may lie at or past 2 GB.
constexpr int64_t kLargestPosition = 0x7FFFFFFF;
constexpr uint32_t kCreatedDataOffset = 44;

bool SameId(const char* a, const char* b)
{
    return std::memcmp(a, b, 4) == 0;
}

void PutU32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

uint32_t GetU32(const uint8_t* at)
{
    // The top byte is widened first: as an int, a value of 128 or more shifted by 24 would run
    // into the sign bit.
    return at[0] | at[1] << 8 | at[2] << 16 | uint32_t(at[3]) << 24;
}

// mmioOpen may write into the name it is given (Wine puts the full path there): hand it a copy.
std::vector<char> NameBuffer(const CString& path)
{
    // One zero more than strncpy may fill, since it adds no terminator to a name that reaches the
    // limit.
    std::vector<char> name(MAX_PATH * 2 + 1, '\0');
    std::strncpy(name.data(), path, MAX_PATH * 2);
    return name;
}

} // namespace

CWaveFile::CWaveFile(const CString& path, const PCMWAVEFORMAT* format)
    : m_strPath(path)
{
    if (format) {
        m_format = *format;
        m_nBlockAlign = format->wf.nBlockAlign;
    }
}

// Open chunks are still committed here, but a failure only sets m_bFailed, which is lost with the
// object. Call CloseChecked first where the result matters.
CWaveFile::~CWaveFile()
{
    Close();
}

int CWaveFile::OpenFile()
{
    ReleaseHandle();
    std::vector<char> name = NameBuffer(m_strPath);
    // Unbuffered for writing: a buffered write on a full disk reports success.
    m_hmmio = mmioOpenA(name.data(), nullptr, MMIO_READWRITE | MMIO_DENYWRITE);
    m_bReadOnly = 0;
    if (!m_hmmio) {
        // The failed attempt may have changed the buffer, so the second one gets a fresh copy.
        name = NameBuffer(m_strPath);
        m_hmmio = mmioOpenA(name.data(), nullptr, MMIO_READ | MMIO_DENYWRITE | MMIO_ALLOCBUF);
        if (!m_hmmio)
            return 0;
        m_bReadOnly = 1;
    }
    DWORD attributes = GetFileAttributesA(m_strPath);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        m_bReadOnly = 1;
    return ReadHeader() ? 1 : 0;
}

int CWaveFile::Create()
{
    ReleaseHandle();
    // Stays set when the open below fails, so that WriteFrames refuses to write.
    m_bReadOnly = 1;
    std::vector<char> name = NameBuffer(m_strPath);
    m_hmmio = mmioOpenA(name.data(), nullptr, MMIO_CREATE | MMIO_READWRITE | MMIO_DENYWRITE);
    if (!m_hmmio) {
        m_bFailed = 1;
        return 0;
    }
    m_bReadOnly = 0;

    // RIFF header, "fmt " with the 16 format bytes, and an open "data" chunk: 44 bytes.
    uint8_t header[kCreatedDataOffset] = {};
    std::memcpy(header, "RIFF", 4);
    // A RIFF size leaves out its own 8-byte header: 44 - 8 = 36. The data size stays 0 until
    // WriteChunkEnds fills it in.
    PutU32(header + 4, kCreatedDataOffset - 8);
    std::memcpy(header + 8, "WAVE", 4);
    std::memcpy(header + 12, "fmt ", 4);
    PutU32(header + 16, sizeof m_format);
    std::memcpy(header + 20, &m_format, sizeof m_format);
    std::memcpy(header + 36, "data", 4);
    bool written = CatchFileError([&] { WriteAt(0, header, sizeof header); });
    if (!written) {
        m_bFailed = 1;
        return 0;
    }
    m_bHaveRiff = true;
    // Offsets point at chunk headers, not contents: "fmt " at 12, and "data" at 12 + 8 + 16 = 36.
    m_fmtChunk = {12, sizeof m_format};
    m_dataChunk = {36, 0};
    m_nDataOffset = kCreatedDataOffset;
    m_bChunksOpen = 1;
    return 1;
}

void CWaveFile::Close()
{
    CloseChecked();
}

BOOL CWaveFile::CloseChecked()
{
    if (!m_hmmio) {
        ReleaseHandle();
        return TRUE;
    }
    bool ok = true;
    // Committing needs the handle, so it comes before mmioClose. Its exception is caught, so the
    // handle is closed even when the sizes could not be written.
    if (m_bChunksOpen)
        ok = CatchFileError([&] { CommitChunks(); });
    if (mmioClose(m_hmmio, 0) != MMSYSERR_NOERROR)
        ok = false;
    // Cleared so that ReleaseHandle does not close the same handle twice.
    m_hmmio = nullptr;
    ReleaseHandle();
    if (!ok)
        m_bFailed = 1;
    return ok ? TRUE : FALSE;
}

// Closes without committing chunks, unlike CloseChecked. Chunk positions are forgotten, while
// format, data offset and data length keep their values.
void CWaveFile::ReleaseHandle()
{
    if (m_hmmio)
        mmioClose(m_hmmio, 0);
    m_hmmio = nullptr;
    m_bHaveRiff = false;
    m_fmtChunk = {};
    m_dataChunk = {};
}

int CWaveFile::Exists()
{
    std::vector<char> name = NameBuffer(m_strPath);
    // With MMIO_EXIST nothing is opened: the result only answers yes or no and must not be closed.
    return mmioOpenA(name.data(), nullptr, MMIO_EXIST) ? 1 : 0;
}

int CWaveFile::Delete()
{
    // Our own open handle could block the deletion.
    Close();
    // The multimedia layer's own delete request is not relied on: it removes nothing under Wine.
    int deleted = DeleteFileA(m_strPath) ? 1 : 0;
    // Comes after the deletion: Drop then finds the file gone and just removes the entry. If the
    // deletion failed, Drop tries once more and keeps the entry when that fails too.
    if (m_pTempList)
        m_pTempList->Remove(m_strPath);
    return deleted;
}

int CWaveFile::Rename(const char* newPath)
{
    if (mmioRenameA(m_strPath, newPath, nullptr, 0) != MMSYSERR_NOERROR)
        return 0;
    m_strPath = newPath;
    return 1;
}

LONG CWaveFile::ReadRaw(void* buffer, LONG count)
{
    if (!m_hmmio || count <= 0)
        return 0;
    LONG got = mmioRead(m_hmmio, static_cast<HPSTR>(buffer), count);
    return got < 0 ? 0 : got;
}

LONG CWaveFile::WriteRaw(const void* buffer, LONG count)
{
    if (!m_hmmio)
        ThrowFileError(CFileException::accessDenied, ERROR_INVALID_HANDLE, m_strPath);
    if (count <= 0)
        return 0;
    LONG written = mmioWrite(m_hmmio, static_cast<const char*>(buffer), count);
    if (written != count) {
        // A write that merely falls short sets no system error, and GetLastError could return an
        // old one, so ERROR_SUCCESS is passed for "no cause named".
        DWORD error = written < 0 ? GetLastError() : ERROR_SUCCESS;
        m_bFailed = 1;
        ThrowOsFileError(error, m_strPath);
    }
    return written;
}

void CWaveFile::SeekTo(int64_t position)
{
    if (!m_hmmio)
        ThrowFileError(CFileException::accessDenied, ERROR_INVALID_HANDLE, m_strPath);
    // Checked in 64 bits before the cast to LONG, which would otherwise wrap a large position.
    if (position < 0 || position > kLargestPosition)
        ThrowFileError(CFileException::badSeek, ERROR_NEGATIVE_SEEK, m_strPath);
    if (mmioSeek(m_hmmio, LONG(position), SEEK_SET) != LONG(position))
        ThrowOsFileError(GetLastError(), m_strPath);
}

void CWaveFile::WriteAt(int64_t position, const void* bytes, LONG count)
{
    SeekTo(position);
    WriteRaw(bytes, count);
}

// Leaves the file position at the end, so callers must seek before they read or write. Without a
// handle the -1 makes the size checks in ReadHeader and FindChunk fail.
int64_t CWaveFile::FileSize()
{
    if (!m_hmmio)
        return -1;
    return mmioSeek(m_hmmio, 0, SEEK_END);
}

// Sets the position that CommitChunks later takes as the end of the data; EndUndo uses it this way
// before closing the undo file.
void CWaveFile::SeekData(uint32_t offset)
{
    int64_t position = int64_t(m_nDataOffset) + offset;
    if (m_hmmio && position <= kLargestPosition)
        mmioSeek(m_hmmio, LONG(position), SEEK_SET);
}

unsigned CWaveFile::ReadFrames(void* buffer, uint32_t first, uint32_t count)
{
    if (!m_hmmio || m_nBlockAlign == 0 || count == 0)
        return 0;
    // Computed in 64 bits: frame 1,000,000,000 at 4 bytes lies at about 4 GB and is refused below,
    // with the buffer left untouched.
    int64_t position = int64_t(m_nDataOffset) + int64_t(first) * m_nBlockAlign;
    int64_t bytes = int64_t(count) * m_nBlockAlign;
    if (position > kLargestPosition || bytes > kLargestPosition
        || mmioSeek(m_hmmio, LONG(position), SEEK_SET) != LONG(position))
        return 0;
    LONG got = ReadRaw(buffer, LONG(bytes));
    // 8-bit PCM is unsigned and rests at 128, not 0, so the fill depends on the sample size. If 10
    // frames of 4 bytes are asked for and 22 bytes arrive, bytes 22 to 39 are filled and 5 whole
    // frames are reported.
    if (got < bytes)
        std::memset(static_cast<uint8_t*>(buffer) + got, SilenceByte(m_format.wBitsPerSample == 8 ? 1 : 2),
            size_t(bytes - got));
    return unsigned(got / m_nBlockAlign);
}

void CWaveFile::WriteFrames(const void* buffer, uint32_t first, uint32_t count)
{
    if (m_bReadOnly || !m_hmmio)
        ThrowFileError(CFileException::accessDenied, ERROR_ACCESS_DENIED, m_strPath);
    int64_t position = int64_t(m_nDataOffset) + int64_t(first) * m_nBlockAlign;
    int64_t bytes = int64_t(count) * m_nBlockAlign;
    try {
        if (position + bytes > kLargestPosition)
            ThrowFileError(CFileException::badSeek, ERROR_NEGATIVE_SEEK, m_strPath);
        // With the data at 44 and 400 bytes long, 4-byte frame 100 starts at 444 and may be
        // written; frame 101 at 448 would leave a gap.
        if (m_bNoGaps && int64_t(m_nDataLength) + m_nDataOffset < position)
            ThrowFileError(CFileException::endOfFile, ERROR_HANDLE_EOF, m_strPath);
        WriteAt(position, buffer, LONG(bytes));
    } catch (...) {
        // Goes back to the end of the data known so far, so that a later Close with open chunks
        // does not count a half-written block as sound.
        mmioSeek(m_hmmio, LONG(std::min<int64_t>(int64_t(m_nDataOffset) + m_nDataLength, kLargestPosition)), SEEK_SET);
        m_bFailed = 1;
        throw;
    }
    // Grows but never shrinks: with 400 bytes present, 40 bytes written at 380 give 420, and a
    // rewrite at 0 leaves 400.
    m_nDataLength = uint32_t(std::max<int64_t>(m_nDataLength, position - m_nDataOffset + bytes));
}

uint16_t CWaveFile::GetBytesPerSample() const
{
    return m_format.wf.nChannels ? uint16_t(m_nBlockAlign / m_format.wf.nChannels) : 0;
}

void CWaveFile::SetBlockAlign(uint16_t align)
{
    m_format.wf.nBlockAlign = align;
    m_nBlockAlign = align;
}

bool CWaveFile::IsPlainPcm() const
{
    const WAVEFORMAT& wf = m_format.wf;
    // The block align must agree with the other fields: 2 channels of 16 bits need 4 bytes.
    return wf.wFormatTag == WAVE_FORMAT_PCM && (m_format.wBitsPerSample == 8 || m_format.wBitsPerSample == 16)
        && (wf.nChannels == 1 || wf.nChannels == 2) && wf.nBlockAlign == wf.nChannels * m_format.wBitsPerSample / 8;
}

bool CWaveFile::FindChunk(const char id[4], Chunk* found)
{
    int64_t size = FileSize();
    // Every step moves on by at least the 8-byte header, and no step leaves the file: a crafted
    // size can neither loop nor reach past the end.
    for (int64_t position = 12; position + 8 <= size;) {
        uint8_t header[8];
        if (mmioSeek(m_hmmio, LONG(position), SEEK_SET) != LONG(position) || ReadRaw(header, 8) != 8)
            return false;
        uint32_t chunkSize = GetU32(header + 4);
        // The first match wins, and its size is passed on as stated, even if it exceeds the file;
        // FindData does the clipping.
        if (SameId(reinterpret_cast<const char*>(header), id)) {
            *found = {uint32_t(position), chunkSize};
            return true;
        }
        // Chunks start at even distances: one of 5 bytes at 12 is followed by the next at 12 + 8 +
        // 5 + 1 = 26.
        position += 8 + int64_t(chunkSize) + (chunkSize & 1);
    }
    return false;
}

bool CWaveFile::ReadHeader()
{
    m_bHaveRiff = false;
    int64_t size = FileSize();
    uint8_t riff[12];
    if (size < 12 || size > kLargestPosition || mmioSeek(m_hmmio, 0, SEEK_SET) != 0 || ReadRaw(riff, 12) != 12
        || !SameId(reinterpret_cast<const char*>(riff), "RIFF")
        || !SameId(reinterpret_cast<const char*>(riff + 8), "WAVE"))
        return false;
    m_bHaveRiff = true;
    // The order matters: FindData rounds to whole frames with the block align that ReadFormat has
    // just set.
    return ReadFormat() && FindData();
}

int CWaveFile::ReadFormat()
{
    Chunk fmt;
    if (!m_bHaveRiff || !FindChunk("fmt ", &fmt) || fmt.size < sizeof m_format)
        return 0;
    // Read into a local first, so a refused format leaves the current one in place.
    PCMWAVEFORMAT format;
    if (mmioSeek(m_hmmio, LONG(fmt.offset + 8), SEEK_SET) != LONG(fmt.offset + 8)
        || ReadRaw(&format, sizeof format) != LONG(sizeof format))
        return 0;
    // Every frame computation divides by these.
    if (format.wf.nBlockAlign == 0 || format.wf.nChannels == 0 || format.wf.nSamplesPerSec == 0)
        return 0;
    m_fmtChunk = fmt;
    m_format = format;
    m_nBlockAlign = format.wf.nBlockAlign;
    return 1;
}

int CWaveFile::WriteFormat(const PCMWAVEFORMAT* format)
{
    Chunk fmt;
    if (!m_bHaveRiff || !FindChunk("fmt ", &fmt))
        return 0;
    // Only the file changes. m_format keeps its value, and that is what FinishAndTruncate writes
    // out later.
    WriteAt(fmt.offset + 8, format, sizeof *format);
    m_fmtChunk = fmt;
    return 1;
}

int CWaveFile::FindData()
{
    Chunk data;
    if (!m_bHaveRiff || !FindChunk("data", &data) || m_nBlockAlign == 0)
        return 0;
    int64_t size = FileSize();
    // If the header states 1000 bytes but the file is 546 long with its data at 44, 502 bytes are
    // available, and 4-byte frames cut that to 500.
    int64_t available = std::max<int64_t>(0, size - (int64_t(data.offset) + 8));
    uint32_t length = uint32_t(std::min<int64_t>(data.size, available));
    m_dataChunk = data;
    m_nDataOffset = data.offset + 8;
    m_nDataLength = length - length % m_nBlockAlign;
    return 1;
}

uint32_t CWaveFile::WriteChunkEnds(uint32_t length)
{
    int64_t end = int64_t(m_nDataOffset) + length;
    // RIFF pads an odd chunk to an even size; the RIFF size counts the pad byte.
    if (length & 1) {
        const uint8_t pad = 0;
        WriteAt(end, &pad, 1);
        ++end;
    }
    // A "fmt " chunk behind the data may have been overwritten by a longer sound: it goes right
    // after the data again.
    if (m_fmtChunk.offset > m_dataChunk.offset) {
        uint8_t chunk[8 + sizeof m_format];
        std::memcpy(chunk, "fmt ", 4);
        PutU32(chunk + 4, sizeof m_format);
        std::memcpy(chunk + 8, &m_format, sizeof m_format);
        WriteAt(end, chunk, sizeof chunk);
        m_fmtChunk = {uint32_t(end), sizeof m_format};
        end += sizeof chunk;
    }
    // Tested before the sizes are touched, so the header keeps its old values when the sound is
    // too long.
    if (end > kLargestPosition)
        ThrowFileError(CFileException::badSeek, ERROR_NEGATIVE_SEEK, m_strPath);
    uint8_t size[4];
    PutU32(size, length);
    WriteAt(m_dataChunk.offset + 4, size, 4);
    // For 101 bytes of data at 44 the end is 145, or 146 with the pad: the data size becomes 101
    // and the RIFF size 138.
    PutU32(size, uint32_t(end - 8));
    WriteAt(4, size, 4);
    m_dataChunk.size = length;
    m_nDataLength = length;
    // Cleared only after every size is written; an exception before this leaves the chunks marked
    // open.
    m_bChunksOpen = 0;
    // Back to the end of the data, before any pad byte, so that another CommitChunks would find
    // the same length.
    SeekTo(int64_t(m_nDataOffset) + length);
    return uint32_t(end);
}

void CWaveFile::CommitChunks()
{
    if (!m_hmmio || !m_bHaveRiff)
        ThrowFileError(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strPath);
    LONG position = mmioSeek(m_hmmio, 0, SEEK_CUR);
    // Position 444 with the data at 44 gives 400 bytes. A position at or before the data, or a
    // failed seek's -1, gives an empty sound.
    uint32_t length = position > LONG(m_nDataOffset) ? uint32_t(position) - m_nDataOffset : 0;
    WriteChunkEnds(length);
}

void CWaveFile::CommitChunksAt(uint32_t length)
{
    if (!m_hmmio || !m_bHaveRiff)
        ThrowFileError(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strPath);
    WriteChunkEnds(length);
}

void CWaveFile::FinishAndTruncate(uint32_t length)
{
    if (!m_hmmio || !m_bHaveRiff)
        ThrowFileError(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strPath);
    // A "fmt " chunk in front of the data is not rewritten by WriteChunkEnds, so the current
    // format goes in here; one behind the data is written there.
    if (m_fmtChunk.offset < m_dataChunk.offset)
        WriteAt(m_fmtChunk.offset + 8, &m_format, sizeof m_format);
    uint32_t end = WriteChunkEnds(length);
    // The chunks are already marked closed, so this only gives up the handle, whose write denial
    // would keep the CFile below from opening.
    if (!CloseChecked())
        ThrowFileError(CFileException::generic, ERROR_WRITE_FAULT, m_strPath);
    CFile file;
    if (!file.Open(m_strPath, CFile::modeReadWrite | CFile::shareDenyWrite | CFile::typeBinary))
        ThrowOsFileError(GetLastError(), m_strPath);
    file.SetLength(end);
    file.Close();
    // Closing forgot the chunk positions; opening again reads them back from the shortened file.
    if (!OpenFile())
        ThrowFileError(CFileException::invalidFile, ERROR_INVALID_DATA, m_strPath);
}
