#pragma once
// A file in memory: the whole CFile interface over a growable buffer, or over a caller's fixed
// buffer. A write that a fixed buffer cannot take throws CFileException diskFull, like a full disk.
#include <classlib/CFile.h>
#include <vector>

class CLASSLIB_API CMemFile : public CFile {
    DECLARE_DYNAMIC(CMemFile)
public:
    // A growable file, empty at first.
    explicit CMemFile(UINT nGrowBytes = 1024);
    // A file over the caller's nBufferSize bytes, which it holds at first; with nGrowBytes 0 it
    // never grows past them. The caller keeps the buffer alive and owns it.
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    ~CMemFile() override;

    DWORD GetPosition() const override;
    LONG Seek(LONG lOff, UINT nFrom) override;
    void SetLength(DWORD dwNewLen) override;
    DWORD GetLength() const override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    void Flush() override;
    void Close() override;
    void Abort() override;

    // A copy of the file's bytes.
    std::vector<BYTE> GetBytes() const;

private:
    BYTE* Bytes();
    void Reserve(size_t nBytes);

    std::vector<BYTE> m_data; // growable file: the bytes, then room to grow
    BYTE* m_pFixed = nullptr; // caller's buffer
    size_t m_nFixedCapacity = 0;
    size_t m_nLength = 0;
    size_t m_nPosition = 0;
    UINT m_nGrowBytes;
};
