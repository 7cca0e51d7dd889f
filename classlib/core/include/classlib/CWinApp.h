#pragma once
// The application object: one per program, made as a global of the program. The core holds its name,
// its instance and its profile: settings under HKEY_CURRENT_USER\Software\<registry key>\<profile
// name>\<section> once SetRegistryKey was called, else in the private profile file <profile name>.
// AfxGetApp() is never null: without an application object (a library loaded by a program of other
// people, a test) it answers with an object whose profile reads give their defaults and whose
// profile writes do nothing and return FALSE.
#include <classlib/CObject.h>
#include <classlib/CString.h>

class CLASSLIB_API CWinApp : public CObject {
    DECLARE_DYNAMIC(CWinApp)
public:
    // The first application object made becomes the program's.
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;

    // Moves the profile to the registry, under Software\<lpszRegistryKey>\<application name>.
    void SetRegistryKey(LPCSTR lpszRegistryKey);

    // Named ...A because the Windows headers rename these names so, in members too.
    UINT GetProfileIntA(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
    CString GetProfileStringA(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault = nullptr);
    BOOL WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue);
    // A null value removes the entry; a null entry removes the whole section.
    BOOL WriteProfileStringA(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);
#ifndef GetProfileInt
    UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault)
    {
        return GetProfileIntA(lpszSection, lpszEntry, nDefault);
    }
#endif
#ifndef GetProfileString
    CString GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault = nullptr)
    {
        return GetProfileStringA(lpszSection, lpszEntry, lpszDefault);
    }
#endif
#ifndef WriteProfileString
    BOOL WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue)
    {
        return WriteProfileStringA(lpszSection, lpszEntry, lpszValue);
    }
#endif

    // Heap copies (malloc), freed by the destructor; a caller that replaces one frees the old copy.
    LPCSTR m_pszAppName = nullptr;
    LPCSTR m_pszRegistryKey = nullptr;
    LPCSTR m_pszProfileName = nullptr;
    LPCSTR m_pszExeName = nullptr;
    HINSTANCE m_hInstance = nullptr;

private:
    struct NoApplication { };
    explicit CWinApp(NoApplication);
    friend CLASSLIB_API CWinApp* AfxGetApp();

    bool m_bProfileless = false;
};

CLASSLIB_API CWinApp* AfxGetApp();
CLASSLIB_API LPCSTR AfxGetAppName();
