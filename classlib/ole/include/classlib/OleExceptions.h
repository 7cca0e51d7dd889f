#pragma once
// The two exceptions of an automation call. COleException carries the SCODE of a failure of OLE
// itself (no server, a lost connection, a bad argument); COleDispatchException carries the error
// that the server reported, with its description. Both are thrown as heap pointers and ended with
// Delete(), like every exception of the library.
#include <classlib/Exceptions.h>

#include <windows.h>

class CLASSLIB_API COleException : public CException {
    DECLARE_DYNAMIC(COleException)
public:
    explicit COleException(SCODE sc = S_OK)
        : m_sc(sc)
    {
    }
    // The system's text for the SCODE, or "OLE error 0x........" when it has none.
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) override;

    // The SCODE that any of the library's exceptions stands for: its own for the two OLE exceptions,
    // E_OUTOFMEMORY for a memory exception, E_NOTIMPL for an unsupported call, E_UNEXPECTED else.
    static SCODE Process(const CException* pAnyException);

    SCODE m_sc;
};

class CLASSLIB_API COleDispatchException : public CException {
    DECLARE_DYNAMIC(COleDispatchException)
public:
    COleDispatchException(LPCSTR lpszDescription, UINT nHelpID, WORD wCode);
    // The description the server gave, or the system's text for m_scError when it gave none.
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) override;

    WORD m_wCode = 0; // the server's own error number, 0 when it gave an SCODE instead
    SCODE m_scError = 0; // the server's SCODE when m_wCode is 0
    CString m_strSource; // the server's name for itself
    CString m_strDescription;
    DWORD m_dwHelpContext = 0;
};

[[noreturn]] CLASSLIB_API void AfxThrowOleException(SCODE sc);
