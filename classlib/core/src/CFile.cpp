// What CFile does alike on every platform: construction, destruction and its path.
#include <classlib/CFile.h>
#include <classlib/Exceptions.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CFile, CObject)

CFile::CFile()
    : m_hFile(hFileNull)
    , m_bCloseOnDelete(FALSE)
{
}

CFile::CFile(UINT hFile)
    : m_hFile(hFile)
    , m_bCloseOnDelete(FALSE)
{
}

CFile::CFile(LPCSTR lpszFileName, UINT nOpenFlags)
    : m_hFile(hFileNull)
    , m_bCloseOnDelete(FALSE)
{
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile()
{
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        Abort();
}

CString CFile::GetFileName() const
{
    // "C:\\dir\\name.ext" gives "name.ext"; so does "/dir/name.ext".
    const int slash = std::max(
        m_strFileName.ReverseFind('\\'), std::max(m_strFileName.ReverseFind('/'), m_strFileName.ReverseFind(':')));
    return m_strFileName.Mid(slash + 1);
}
