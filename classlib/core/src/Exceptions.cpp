/*
 * Builds the library's exceptions, throws them as pointers to heap objects and turns their causes
 * into message text. Whoever catches one owns it and ends it with Delete. The messages with a
 * cause pass through CopyWithName and then CopyMessage, the fixed ones go straight to CopyMessage,
 * which does the cutting and terminating.
 */
#include <classlib/Exceptions.h>

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)

namespace {

// Text that does not fit is cut and still answers TRUE: "Out of memory." with nMaxError 4 gives
// "Out" and the terminator. The help context is set to 0 even when there is no buffer to fill.
BOOL CopyMessage(LPCSTR text, LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext)
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (!lpszError || nMaxError == 0)
        return FALSE;
    // nMaxError is at least 1 here, so the subtraction cannot wrap around.
    const size_t n = std::min<size_t>(std::strlen(text), nMaxError - 1);
    std::memcpy(lpszError, text, n);
    lpszError[n] = '\0';
    return TRUE;
}

// With the file's name when there is one: "Unexpected end of file in layout.dat."
BOOL CopyWithName(LPCSTR text, const CString& name, LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext)
{
    // The name goes in parentheses before the full stop: "File not found" with layout.dat becomes
    // "File not found (layout.dat).", and without a name "File not found."
    CString message(text);
    if (!name.IsEmpty())
        message += " (" + name + ")";
    message += ".";
    return CopyMessage(message, lpszError, nMaxError, pnHelpContext);
}

} // namespace

void CException::Delete()
{
    // Requires an object made with new, as the AfxThrow functions make them; the pointer is dead
    // afterwards.
    delete this;
}

BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext)
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    // The buffer is emptied although the answer is FALSE, so a caller that ignores the result
    // shows no stale text.
    if (lpszError && nMaxError)
        *lpszError = '\0';
    return FALSE;
}

BOOL CMemoryException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext)
{
    return CopyMessage("Out of memory.", lpszError, nMaxError, pnHelpContext);
}

BOOL CNotSupportedException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext)
{
    return CopyMessage("Operation not supported.", lpszError, nMaxError, pnHelpContext);
}

BOOL CResourceException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext)
{
    return CopyMessage("A system resource could not be made.", lpszError, nMaxError, pnHelpContext);
}

CArchiveException::CArchiveException(int cause, LPCSTR lpszArchiveName)
    : m_cause(cause)
    , m_strFileName(lpszArchiveName)
{
}

BOOL CArchiveException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext)
{
    // Indexed by cause, so the order must follow the cause values from 0 to badSchema. The texts
    // carry no full stop because CopyWithName adds it.
    static const char* const texts[] = {
        "No error",
        "Unexpected error in the archive",
        "Attempt to write to an archive opened for loading",
        "Unexpected end of file in the archive",
        "Attempt to read from an archive opened for storing",
        "The archive holds data in an unknown format",
        "The archive holds an object of an unexpected class",
        "The archive holds an object of an unsupported version",
    };
    // A cause outside the table reads as the generic one, which keeps the index within bounds.
    const int cause = (m_cause >= 0 && m_cause <= badSchema) ? m_cause : generic;
    return CopyWithName(texts[cause], m_strFileName, lpszError, nMaxError, pnHelpContext);
}

// The system's error code is kept for the catcher; the message text is made from the cause and the
// name alone.
CFileException::CFileException(int cause, LONG lOsError, LPCSTR lpszFileName)
    : m_cause(cause)
    , m_lOsError(lOsError)
    , m_strFileName(lpszFileName)
{
}

BOOL CFileException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext)
{
    static const char* const texts[] = {
        "No error",
        "Unexpected file error",
        "File not found",
        "Invalid path",
        "Too many open files",
        "Access denied",
        "Invalid file handle",
        "Cannot remove the current folder",
        "The folder is full",
        "Seek failed",
        "Hardware error while reading or writing",
        "Sharing violation",
        "Locking violation",
        "The disk is full",
        "Unexpected end of file",
    };
    // The bound is the last cause with a text. A cause added behind endOfFile needs both a new
    // text and a new bound here, or it reads as generic.
    const int cause = (m_cause >= 0 && m_cause <= endOfFile) ? m_cause : generic;
    return CopyWithName(texts[cause], m_strFileName, lpszError, nMaxError, pnHelpContext);
}

void AfxThrowMemoryException()
{
    throw new CMemoryException;
}

void AfxThrowNotSupportedException()
{
    throw new CNotSupportedException;
}

void AfxThrowResourceException()
{
    throw new CResourceException;
}

void AfxThrowArchiveException(int cause, LPCSTR lpszArchiveName)
{
    throw new CArchiveException(cause, lpszArchiveName);
}

void AfxThrowFileException(int cause, LONG lOsError, LPCSTR lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}
