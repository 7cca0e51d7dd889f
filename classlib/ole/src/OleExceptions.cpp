#include <classlib/OleExceptions.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

IMPLEMENT_DYNAMIC(COleException, CException)
IMPLEMENT_DYNAMIC(COleDispatchException, CException)

namespace {

BOOL CopyText(const char* text, LPSTR out, UINT max)
{
    if (!out || max == 0)
        return FALSE;
    const size_t n = std::min<size_t>(std::strlen(text), max - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
    return TRUE;
}

// The system's text for an SCODE, without the line break that FormatMessage ends it with.
CString SystemText(SCODE sc)
{
    char buffer[512] = {};
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(sc), 0, buffer, sizeof buffer, nullptr);
    while (n > 0 && (buffer[n - 1] == '\n' || buffer[n - 1] == '\r' || buffer[n - 1] == ' '))
        buffer[--n] = '\0';
    if (n > 0)
        return CString(buffer);
    CString text;
    text.Format("OLE error 0x%08lx", static_cast<unsigned long>(sc));
    return text;
}

} // namespace

BOOL COleException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext)
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    return CopyText(SystemText(m_sc), lpszError, nMaxError);
}

SCODE COleException::Process(const CException* pAnyException)
{
    if (!pAnyException)
        return E_UNEXPECTED;
    if (pAnyException->IsKindOf(RUNTIME_CLASS(COleException)))
        return static_cast<const COleException*>(pAnyException)->m_sc;
    if (pAnyException->IsKindOf(RUNTIME_CLASS(COleDispatchException))) {
        const auto* e = static_cast<const COleDispatchException*>(pAnyException);
        return e->m_wCode ? DISP_E_EXCEPTION : (e->m_scError ? e->m_scError : DISP_E_EXCEPTION);
    }
    if (pAnyException->IsKindOf(RUNTIME_CLASS(CMemoryException)))
        return E_OUTOFMEMORY;
    if (pAnyException->IsKindOf(RUNTIME_CLASS(CNotSupportedException)))
        return E_NOTIMPL;
    return E_UNEXPECTED;
}

COleDispatchException::COleDispatchException(LPCSTR lpszDescription, UINT nHelpID, WORD wCode)
    : m_wCode(wCode)
    , m_strDescription(lpszDescription ? lpszDescription : "")
    , m_dwHelpContext(nHelpID)
{
}

BOOL COleDispatchException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext)
{
    if (pnHelpContext)
        *pnHelpContext = m_dwHelpContext;
    if (!m_strDescription.IsEmpty())
        return CopyText(m_strDescription, lpszError, nMaxError);
    if (m_scError)
        return CopyText(SystemText(m_scError), lpszError, nMaxError);
    return FALSE;
}

void AfxThrowOleException(SCODE sc)
{
    throw new COleException(sc);
}
