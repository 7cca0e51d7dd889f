/*
 * Keeps a file's content in memory, either in the caller's buffer (m_pFixed) or in the object's
 * own vector (m_data), and Bytes gives whichever is in use. Write and SetLength call Reserve
 * before touching a byte, since Reserve may move the content and an earlier pointer would go
 * stale. m_nLength is the file's length and can be smaller than the storage behind it.
 */
#include <classlib/CMemFile.h>
#include <classlib/Exceptions.h>

#include <algorithm>
#include <cstring>
#include <new>

IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT nGrowBytes)
    : m_nGrowBytes(std::max(nGrowBytes, 1u))
{
}

// The whole buffer counts as content from the start, so GetLength gives nBufferSize before
// anything is written. An nGrowBytes of 0 pins the file to this buffer.
CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
    : m_pFixed(lpBuffer)
    , m_nFixedCapacity(nBufferSize)
    , m_nLength(nBufferSize)
    , m_nGrowBytes(nGrowBytes)
{
}

CMemFile::~CMemFile() = default;

BYTE* CMemFile::Bytes()
{
    return m_pFixed ? m_pFixed : m_data.data();
}

// Makes room for nBytes. A caller's buffer that may grow is copied into a buffer of our own first.
void CMemFile::Reserve(size_t nBytes)
{
    if (m_pFixed) {
        if (nBytes <= m_nFixedCapacity)
            return;
        if (m_nGrowBytes == 0)
            AfxThrowFileException(CFileException::diskFull);
        try {
            m_data.assign(m_pFixed, m_pFixed + m_nLength);
        } catch (const std::bad_alloc&) {
            AfxThrowMemoryException();
        }
        m_pFixed = nullptr;
        m_nFixedCapacity = 0;
    }
    if (nBytes <= m_data.size())
        return;
    // Grows in whole steps of the grow size, so that many small writes copy the data seldom.
    const size_t step = std::max<size_t>(m_nGrowBytes, m_data.size() / 2);
    // With a grow size of 1024 and 4096 bytes held, asking for 4097 gives 4096 + 2048 = 6144. If
    // that much can't be had, the exact amount is tried.
    const size_t wanted = std::max(nBytes, m_data.size() + step);
    try {
        m_data.resize(wanted);
    } catch (const std::bad_alloc&) {
        try {
            m_data.resize(nBytes);
        } catch (const std::bad_alloc&) {
            AfxThrowMemoryException();
        }
    }
}

DWORD CMemFile::GetPosition() const
{
    return static_cast<DWORD>(m_nPosition);
}

LONG CMemFile::Seek(LONG lOff, UINT nFrom)
{
    long long base = 0;
    if (nFrom == current)
        base = static_cast<long long>(m_nPosition);
    else if (nFrom == end)
        base = static_cast<long long>(m_nLength);
    const long long pos = base + lOff;
    // The upper limit is the largest LONG, so the result fits the return value. A position past
    // the end is allowed.
    if (pos < 0 || pos > 0x7FFFFFFF)
        AfxThrowFileException(CFileException::badSeek);
    m_nPosition = static_cast<size_t>(pos);
    return static_cast<LONG>(pos);
}

void CMemFile::SetLength(DWORD dwNewLen)
{
    Reserve(dwNewLen);
    // Earlier shrinking leaves old bytes in the storage, so the new part is cleared explicitly.
    if (dwNewLen > m_nLength)
        std::memset(Bytes() + m_nLength, 0, dwNewLen - m_nLength);
    m_nLength = dwNewLen;
    m_nPosition = std::min(m_nPosition, m_nLength);
}

DWORD CMemFile::GetLength() const
{
    return static_cast<DWORD>(m_nLength);
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    if (m_nPosition >= m_nLength)
        return 0;
    const size_t n = std::min<size_t>(nCount, m_nLength - m_nPosition);
    std::memcpy(lpBuf, Bytes() + m_nPosition, n);
    m_nPosition += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    const size_t end = m_nPosition + nCount;
    Reserve(end);
    // A write that starts past the end leaves zeros in the gap, as a file does.
    if (m_nPosition > m_nLength)
        std::memset(Bytes() + m_nLength, 0, m_nPosition - m_nLength);
    std::memcpy(Bytes() + m_nPosition, lpBuf, nCount);
    m_nPosition = end;
    m_nLength = std::max(m_nLength, end);
}

std::vector<BYTE> CMemFile::GetBytes() const
{
    const BYTE* p = m_pFixed ? m_pFixed : m_data.data();
    return std::vector<BYTE>(p, p + m_nLength);
}

void CMemFile::Flush() { }

void CMemFile::Close()
{
    // The caller's buffer is forgotten, not freed.
    m_data.clear();
    m_pFixed = nullptr;
    m_nFixedCapacity = 0;
    m_nLength = 0;
    m_nPosition = 0;
}

void CMemFile::Abort()
{
    Close();
}
