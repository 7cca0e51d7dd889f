#pragma once
// A binary file on a Windows file handle. Reads return what they got (0 at the end); every failed
// or short write, flush, seek or close throws a CFileException, so a full disk is never taken for
// success. The destructor closes an open file but cannot report failure: call Close() to know.
#include <classlib/CObject.h>
#include <classlib/CString.h>
#include <classlib/CTime.h>

struct CFileStatus {
    CTime m_ctime; // creation
    CTime m_mtime; // last write
    CTime m_atime; // last access
    LONG m_size = 0;
    BYTE m_attribute = 0; // the DOS attribute bits of the file
    char m_szFullName[260] = {};
};

class CFileException;

class CLASSLIB_API CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000, // accepted and ignored: files are binary
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };
    enum : UINT { hFileNull = 0xFFFFFFFFu };

    CFile();
    // Takes over an open handle; it is not closed by this object.
    explicit CFile(UINT hFile);
    // Opens at once and throws CFileException on failure.
    CFile(LPCSTR lpszFileName, UINT nOpenFlags);
    ~CFile() override;

    // FALSE on failure, with the reason in *pError when given.
    virtual BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    virtual DWORD GetPosition() const;
    virtual LONG Seek(LONG lOff, UINT nFrom);
    virtual void SetLength(DWORD dwNewLen);
    virtual DWORD GetLength() const;
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual void Flush();
    virtual void Close();
    // Closes without reporting anything; for cleanup after another failure.
    virtual void Abort();
    virtual CString GetFileName() const;

    BOOL GetStatus(CFileStatus& rStatus) const;

    static BOOL GetStatus(LPCSTR lpszFileName, CFileStatus& rStatus);
    static void Rename(LPCSTR lpszOldName, LPCSTR lpszNewName);
    static void Remove(LPCSTR lpszFileName);

    UINT m_hFile;

protected:
    BOOL m_bCloseOnDelete;
    CString m_strFileName;
};
