#pragma once
// A RIFF WAVE file through the multimedia file calls: the document's own file, its working copy,
// its undo file, and the files the file dialogs inspect.
//
// Reading trusts no header: chunks are walked within the file's real size, a "fmt " under 16 bytes
// or with a zero rate, channel count or block align is refused, and the data length is cut to the
// bytes the file holds, in whole frames. Writable files are unbuffered, so a full disk surfaces at
// the write that meets it, and every short write raises the class library's file exception.
#include "sound/AudioFile.h"
#include "sound/TempFileList.h"

#include <mmsystem.h>

#include <cstdint>

class CWaveFile : public CAudioFile {
public:
    // `format` (may be null) gives a file about to be created its 16-byte format.
    CWaveFile(const CString& path, const PCMWAVEFORMAT* format);
    ~CWaveFile() override;
    CWaveFile(const CWaveFile&) = delete;
    CWaveFile& operator=(const CWaveFile&) = delete;

    // Opens an existing file, read and write when it can be had, else read only (both deny other
    // writers), and reads its header. 1 on success.
    virtual int OpenFile();
    // Creates the file with the 44-byte header and leaves its RIFF and data chunks open. An
    // existing file of that name is replaced: callers choose free names.
    int Create() override;
    // Closes open chunks at the current position, then the handle. Failures set m_bFailed; use
    // CloseChecked where they matter.
    void Close() override;
    // Close, answering FALSE when writing out the chunks or closing the handle failed.
    BOOL CloseChecked();
    int Exists() override;
    // Deletes the file and drops it from the temporary-file list; nonzero when it was deleted.
    int Delete() override;
    virtual int Rename(const char* newPath);

    // Raw transfers at the current position. A failed read counts 0 bytes; a write that falls
    // short raises the file exception (disk full when the system names no other cause).
    virtual LONG ReadRaw(void* buffer, LONG count);
    virtual LONG WriteRaw(const void* buffer, LONG count);
    void SeekData(uint32_t offset);

    // Reads count frames from frame `first` on; what the file does not hold reads as silence. The
    // read may run past the data into what follows it: callers clip to the data length.
    unsigned ReadFrames(void* buffer, uint32_t first, uint32_t count) override;
    // Writes count frames at frame `first`. With m_bNoGaps a write may start at the end of the data
    // but not beyond it. Raises the file exception on any failure and then sets m_bFailed.
    void WriteFrames(const void* buffer, uint32_t first, uint32_t count) override;

    uint32_t GetDataLength() const override { return m_nDataLength; }
    void SetDataLength(uint32_t length) override { m_nDataLength = length; }
    uint32_t GetFrameCount() const override { return m_nBlockAlign ? m_nDataLength / m_nBlockAlign : 0; }
    uint16_t GetChannels() const override { return m_format.wf.nChannels; }
    void SetChannels(uint16_t channels) override { m_format.wf.nChannels = channels; }
    uint32_t GetSampleRate() const override { return m_format.wf.nSamplesPerSec; }
    virtual void SetSampleRate(uint32_t rate) { m_format.wf.nSamplesPerSec = rate; }
    uint16_t GetBytesPerSample() const override;
    uint16_t GetBitsPerSample() const override { return m_format.wBitsPerSample; }
    void SetBitsPerSample(uint16_t bits) { m_format.wBitsPerSample = bits; }
    void SetAvgBytesPerSec(uint32_t rate) { m_format.wf.nAvgBytesPerSec = rate; }
    virtual uint16_t GetBlockAlign() const { return m_nBlockAlign; }
    virtual void SetBlockAlign(uint16_t align);
    // Only the frame size the transfers use, leaving the format record as it is: after a
    // conversion the file still holds frames of its old size until Save.
    void SetTransferAlign(uint16_t align) { m_nBlockAlign = align; }

    // Re-reads the "fmt " chunk's first 16 bytes; 1 on success.
    int ReadFormat();
    // Overwrites the "fmt " chunk's first 16 bytes; 1 on success.
    int WriteFormat(const PCMWAVEFORMAT* format);
    // Finds the "data" chunk again and takes its offset and (clipped) length; 1 on success.
    int FindData();

    // Closes the data chunk at the current position and the RIFF chunk after it (a pad byte follows
    // odd data; a "fmt " chunk that lay after the data is written again right after it), and
    // clears m_bChunksOpen. Raises the file exception on failure.
    void CommitChunks();
    // The same with the data ending at `length`, wherever the file position stands.
    void CommitChunksAt(uint32_t length);
    // Ends the data at `length` bytes as CommitChunks does, then cuts the file right after its last
    // chunk and opens it again. Raises the file exception on failure; the file is then closed.
    void FinishAndTruncate(uint32_t length);

    // PCM with 8 or 16 bits and 1 or 2 channels: the formats the editor can change.
    bool IsPlainPcm() const;
    bool IsOpen() const { return m_hmmio != nullptr; }
    const CString& GetPath() const { return m_strPath; }
    PCMWAVEFORMAT* GetFormat() { return &m_format; }
    uint32_t GetDataOffset() const { return m_nDataOffset; }
    // Where the file's temporary-file entry lives; Delete drops the entry there.
    void SetTempList(const CTempFileList* list) { m_pTempList = list; }

    int m_bChunksOpen = 0;
    int m_bNoGaps = 1;
    int m_bFailed = 0;
    int m_bWholeCopy = 0;

private:
    struct Chunk {
        uint32_t offset = 0; // of the chunk's 8-byte header
        uint32_t size = 0; // as the header states it
    };

    bool ReadHeader();
    bool FindChunk(const char id[4], Chunk* found);
    int64_t FileSize();
    void SeekTo(int64_t position);
    void WriteAt(int64_t position, const void* bytes, LONG count);
    void ReleaseHandle();
    // Writes the chunk sizes for data ending at `length`; returns the end of the last chunk.
    uint32_t WriteChunkEnds(uint32_t length);

    CString m_strPath;
    HMMIO m_hmmio = nullptr;
    PCMWAVEFORMAT m_format {};
    uint32_t m_nDataLength = 0;
    uint32_t m_nDataOffset = 0;
    uint16_t m_nBlockAlign = 0;
    Chunk m_fmtChunk;
    Chunk m_dataChunk;
    bool m_bHaveRiff = false;
    const CTempFileList* m_pTempList = nullptr;
};

static_assert(sizeof(PCMWAVEFORMAT) == 16, "the format record of a WAVE file has 16 bytes");
