// CFile over a Windows file handle, and the meaning of Windows error codes for CFileException.
#include <classlib/CFile.h>
#include <classlib/Exceptions.h>

#include <classlib/Win32Handles.h>

// The codes are DWORDs in Windows but travel as LONG in CFileException, hence the cast back before
// the comparison. A code without a case gives generic, and the number itself stays available in
// m_lOsError.
int CFileException::OsErrorToException(LONG lOsError)
{
    switch (static_cast<DWORD>(lOsError)) {
    case NO_ERROR:
        return none;
    case ERROR_FILE_NOT_FOUND:
        return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
        return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return accessDenied;
    case ERROR_INVALID_HANDLE:
        return invalidFile;
    case ERROR_CURRENT_DIRECTORY:
        return removeCurrentDir;
    case ERROR_CANNOT_MAKE:
        return directoryFull;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK:
        return badSeek;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_NOT_READY:
        return hardIO;
    case ERROR_SHARING_VIOLATION:
        return sharingViolation;
    case ERROR_LOCK_VIOLATION:
        return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return diskFull;
    case ERROR_HANDLE_EOF:
        return endOfFile;
    default:
        return generic;
    }
}

void CFileException::ThrowOsError(LONG lOsError, LPCSTR lpszFileName)
{
    throw new CFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

namespace {

// Windows handles carry only 32 significant bits even in 64-bit programs, so the UINT kept in
// m_hFile is enough; going through UINT_PTR widens it to pointer size before the reinterpretation.
HANDLE AsHandle(UINT h)
{
    return reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(h));
}

[[noreturn]] void ThrowLastError(const CString& name)
{
    // GetLastError holds only the latest error of the thread, so this has to run before any other
    // API call that could overwrite it.
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), name);
}

CTime FromFileTime(const FILETIME& ft)
{
    // Windows reports an all-zero time when the file system does not record that kind, so it
    // becomes a default CTime rather than a date in 1601.
    if (ft.dwLowDateTime == 0 && ft.dwHighDateTime == 0)
        return CTime();
    return CTime(ft);
}

// Both GetStatus methods end here. The attributes keep just their low eight bits: 0x2020 is stored
// as 0x20.
void FillStatus(CFileStatus& rStatus, const FILETIME& created, const FILETIME& accessed, const FILETIME& written,
    DWORD sizeLow, DWORD attributes)
{
    rStatus.m_ctime = FromFileTime(created);
    rStatus.m_atime = FromFileTime(accessed);
    rStatus.m_mtime = FromFileTime(written);
    rStatus.m_size = static_cast<LONG>(sizeLow);
    rStatus.m_attribute = static_cast<BYTE>(attributes);
}

} // namespace

BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // A file still open from before is let go first, so that its handle is not lost.
    Abort();
    m_strFileName = lpszFileName;

    DWORD access = GENERIC_READ;
    switch (nOpenFlags & 3) {
    case modeWrite:
        access = GENERIC_WRITE;
        break;
    case modeReadWrite:
        access = GENERIC_READ | GENERIC_WRITE;
        break;
    default:
        break;
    }
    // The flags name what others may not do, while Win32 wants what they may: shareDenyWrite
    // therefore becomes FILE_SHARE_READ. Zero shares nothing, so a second open fails until this
    // handle is closed.
    DWORD share = 0;
    switch (nOpenFlags & 0x70) {
    case shareDenyWrite:
        share = FILE_SHARE_READ;
        break;
    case shareDenyRead:
        share = FILE_SHARE_WRITE;
        break;
    case shareDenyNone:
        share = FILE_SHARE_READ | FILE_SHARE_WRITE;
        break;
    default: // exclusive, or compatibility mode, which Win32 treats as exclusive
        break;
    }
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, (nOpenFlags & modeNoInherit) ? FALSE : TRUE};
    // OPEN_EXISTING fails on a missing file, OPEN_ALWAYS makes it or keeps its content, and
    // CREATE_ALWAYS makes it or empties it.
    DWORD disposition = OPEN_EXISTING;
    if (nOpenFlags & modeCreate)
        disposition = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;

    const HANDLE h = CreateFileA(lpszFileName, access, share, &sa, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileA signals failure with INVALID_HANDLE_VALUE, not null. The last error is fetched
    // before the other fields are filled, and m_hFile keeps the hFileNull set by Abort.
    if (h == INVALID_HANDLE_VALUE) {
        if (pError) {
            pError->m_lOsError = static_cast<LONG>(GetLastError());
            pError->m_cause = CFileException::OsErrorToException(pError->m_lOsError);
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    m_hFile = static_cast<UINT>(reinterpret_cast<UINT_PTR>(h));
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

DWORD CFile::GetPosition() const
{
    const DWORD pos = SetFilePointer(AsHandle(m_hFile), 0, nullptr, FILE_CURRENT);
    if (pos == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR)
        ThrowLastError(m_strFileName);
    return pos;
}

LONG CFile::Seek(LONG lOff, UINT nFrom)
{
    const DWORD method = nFrom == begin ? FILE_BEGIN : nFrom == current ? FILE_CURRENT : FILE_END;
    const DWORD pos = SetFilePointer(AsHandle(m_hFile), lOff, nullptr, method);
    if (pos == INVALID_SET_FILE_POINTER)
        ThrowLastError(m_strFileName);
    return static_cast<LONG>(pos);
}

void CFile::SetLength(DWORD dwNewLen)
{
    // SetEndOfFile cuts or extends the file at its current pointer, so the seek must come first;
    // the position is left at the new end.
    Seek(static_cast<LONG>(dwNewLen), begin);
    if (!SetEndOfFile(AsHandle(m_hFile)))
        ThrowLastError(m_strFileName);
}

DWORD CFile::GetLength() const
{
    const DWORD size = GetFileSize(AsHandle(m_hFile), nullptr);
    // A file of 4,294,967,295 bytes has the same low half as the failure value, so the last error
    // decides.
    if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR)
        ThrowLastError(m_strFileName);
    return size;
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return 0;
    DWORD got = 0;
    if (!ReadFile(AsHandle(m_hFile), lpBuf, nCount, &got, nullptr))
        ThrowLastError(m_strFileName);
    return got;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    DWORD written = 0;
    if (!WriteFile(AsHandle(m_hFile), lpBuf, nCount, &written, nullptr))
        ThrowLastError(m_strFileName);
    // A short write means the medium took no more: report it as a full disk.
    if (written != nCount)
        AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, m_strFileName);
}

void CFile::Flush()
{
    if (m_hFile == hFileNull)
        return;
    if (!FlushFileBuffers(AsHandle(m_hFile)))
        ThrowLastError(m_strFileName);
}

void CFile::Close()
{
    // Handle and ownership are cleared before CloseHandle, so an exception leaves a detached
    // object that a later Close or the destructor won't close again.
    const UINT h = m_hFile;
    const BOOL owned = m_bCloseOnDelete;
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    if (h != hFileNull && owned && !CloseHandle(AsHandle(h)))
        ThrowLastError(m_strFileName);
}

void CFile::Abort()
{
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        CloseHandle(AsHandle(m_hFile));
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const
{
    rStatus = CFileStatus();
    // The name is filled in before the handle is looked at, so a file that isn't open returns
    // FALSE but still reports its path, cut to fit if it is too long.
    lstrcpynA(rStatus.m_szFullName, m_strFileName, sizeof rStatus.m_szFullName);
    if (m_hFile == hFileNull)
        return FALSE;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(AsHandle(m_hFile), &info))
        return FALSE;
    FillStatus(rStatus, info.ftCreationTime, info.ftLastAccessTime, info.ftLastWriteTime, info.nFileSizeLow,
        info.dwFileAttributes);
    return TRUE;
}

BOOL CFile::GetStatus(LPCSTR lpszFileName, CFileStatus& rStatus)
{
    rStatus = CFileStatus();
    if (!GetFullPathNameA(lpszFileName, sizeof rStatus.m_szFullName, rStatus.m_szFullName, nullptr))
        return FALSE;
    WIN32_FIND_DATAA found;
    // The directory entry is read without opening the file, so this works even while another
    // process holds it exclusively.
    const UniqueFindFile search(FindFirstFileA(lpszFileName, &found));
    if (!search)
        return FALSE;
    FillStatus(rStatus, found.ftCreationTime, found.ftLastAccessTime, found.ftLastWriteTime, found.nFileSizeLow,
        found.dwFileAttributes);
    return TRUE;
}

void CFile::Rename(LPCSTR lpszOldName, LPCSTR lpszNewName)
{
    // MoveFileA refuses when the new name already exists, and that reaches the caller as
    // accessDenied through ERROR_ALREADY_EXISTS.
    if (!MoveFileA(lpszOldName, lpszNewName))
        ThrowLastError(lpszOldName);
}

void CFile::Remove(LPCSTR lpszFileName)
{
    if (!DeleteFileA(lpszFileName))
        ThrowLastError(lpszFileName);
}
