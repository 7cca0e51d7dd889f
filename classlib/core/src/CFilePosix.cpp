// CFile over a POSIX file descriptor, for the host build in which the portable parts of the library
// are tested under the address and undefined-behaviour sanitizers. Error numbers are errno values.
#include <classlib/CFile.h>
#include <classlib/Exceptions.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Several errno values share one cause, so a caller who needs the exact reason reads m_lOsError,
// which keeps the raw number: EMFILE and ENFILE both give tooManyOpenFiles.
int CFileException::OsErrorToException(LONG lOsError)
{
    switch (lOsError) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case ESPIPE:
    case EINVAL:
        return badSeek;
    case EIO:
        return hardIO;
    case ENOSPC:
        return diskFull;
    default:
        return generic;
    }
}

void CFileException::ThrowOsError(LONG lOsError, LPCSTR lpszFileName)
{
    // Thrown as a pointer to a heap object, so a handler has to catch CFileException* and not a
    // reference.
    throw new CFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

namespace {

int Fd(UINT h)
{
    return static_cast<int>(h);
}

[[noreturn]] void ThrowErrno(const CString& name)
{
    // errno is read here, so nothing that may change it can come between the failing call and this
    // one.
    CFileException::ThrowOsError(errno, name);
}

} // namespace

BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // A file still open from before is let go first, so that its handle is not lost.
    Abort();
    m_strFileName = lpszFileName;
    int flags = O_RDONLY;
    if ((nOpenFlags & 3) == modeWrite)
        flags = O_WRONLY;
    else if ((nOpenFlags & 3) == modeReadWrite)
        flags = O_RDWR;
    // With modeCreate a missing file is made and an existing one emptied; adding modeNoTruncate
    // keeps its content. Without modeCreate a missing file fails with ENOENT.
    if (nOpenFlags & modeCreate)
        flags |= O_CREAT | ((nOpenFlags & modeNoTruncate) ? 0 : O_TRUNC);
    if (nOpenFlags & modeNoInherit)
        flags |= O_CLOEXEC;
    const int fd = ::open(lpszFileName, flags, 0666);
    if (fd < 0) {
        // Failure is returned, not thrown; after the Abort above, m_hFile still holds hFileNull.
        if (pError) {
            pError->m_lOsError = errno;
            pError->m_cause = CFileException::OsErrorToException(errno);
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    m_hFile = static_cast<UINT>(fd);
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

DWORD CFile::GetPosition() const
{
    const off_t pos = ::lseek(Fd(m_hFile), 0, SEEK_CUR);
    if (pos < 0)
        ThrowErrno(m_strFileName);
    return static_cast<DWORD>(pos);
}

LONG CFile::Seek(LONG lOff, UINT nFrom)
{
    const int whence = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : SEEK_END;
    const off_t pos = ::lseek(Fd(m_hFile), lOff, whence);
    if (pos < 0)
        ThrowErrno(m_strFileName);
    return static_cast<LONG>(pos);
}

void CFile::SetLength(DWORD dwNewLen)
{
    if (::ftruncate(Fd(m_hFile), dwNewLen) != 0)
        ThrowErrno(m_strFileName);
}

DWORD CFile::GetLength() const
{
    struct stat st { };
    if (::fstat(Fd(m_hFile), &st) != 0)
        ThrowErrno(m_strFileName);
    return static_cast<DWORD>(st.st_size);
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    // Fewer bytes than asked for is no error, and 0 for a nonzero nCount means the end of the
    // file.
    const ssize_t got = ::read(Fd(m_hFile), lpBuf, nCount);
    if (got < 0)
        ThrowErrno(m_strFileName);
    return static_cast<UINT>(got);
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    const ssize_t written = ::write(Fd(m_hFile), lpBuf, nCount);
    if (written < 0)
        ThrowErrno(m_strFileName);
    // A short write does not set errno, so ENOSPC is supplied by hand.
    if (static_cast<UINT>(written) != nCount)
        AfxThrowFileException(CFileException::diskFull, ENOSPC, m_strFileName);
}

void CFile::Flush()
{
    if (m_hFile != hFileNull && ::fsync(Fd(m_hFile)) != 0)
        ThrowErrno(m_strFileName);
}

void CFile::Close()
{
    // The members are reset before close is tried, so if ThrowErrno runs, the object is already
    // detached and the destructor won't close the descriptor a second time. A descriptor it does
    // not own is only forgotten.
    const UINT h = m_hFile;
    const BOOL owned = m_bCloseOnDelete;
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    if (h != hFileNull && owned && ::close(Fd(h)) != 0)
        ThrowErrno(m_strFileName);
}

// Does not throw and ignores the result of close, which lets the destructor and Open call it.
void CFile::Abort()
{
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        ::close(Fd(m_hFile));
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
}

void CFile::Rename(LPCSTR lpszOldName, LPCSTR lpszNewName)
{
    // An existing file under the new name is replaced.
    if (std::rename(lpszOldName, lpszNewName) != 0)
        ThrowErrno(lpszOldName);
}

void CFile::Remove(LPCSTR lpszFileName)
{
    if (::unlink(lpszFileName) != 0)
        ThrowErrno(lpszFileName);
}
