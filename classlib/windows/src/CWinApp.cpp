/*
 * Holds the program-wide application object: its names, its start and end, and its saved settings.
 * The first object built by the constructor that takes a name registers itself in g_application,
 * which the free functions read; AfxWinMain then fills in the start arguments and takes it through
 * InitInstance, Run and ExitInstance. Settings go to an INI file until a registry key is set and
 * to HKEY_CURRENT_USER from then on. The stand-by object of a process without an application is
 * profileless: its reads give the default and its writes return FALSE.
 */
#include <classlib/CWinApp.h>
#include <classlib/Win32Handles.h>

#include "ResourceChainInternal.h"
#include "WindowMap.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

// Null before an application is constructed and again after it is destroyed. The pointer does not
// own the object.
std::atomic<CWinApp*> g_application {nullptr};

LPCSTR Copy(LPCSTR text)
{
    return text ? _strdup(text) : nullptr;
}

// The old string must come from Copy, since it is freed here, and text must not point into it,
// because the free comes before the copy. A null text just clears the member.
void Replace(LPCSTR& member, LPCSTR text)
{
    std::free(const_cast<char*>(member));
    member = Copy(text);
}

// The program's file name without folder and extension: C:\Suite\gemelon.exe gives gemelon.
std::string ExeBaseName()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string name = path;
    const size_t slash = name.find_last_of("\\/:");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

// The help file beside the program: C:\Suite\gemelon.exe gives C:\Suite\gemelon.HLP.
std::string HelpFilePath()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string name = path;
    const size_t dot = name.rfind('.');
    const size_t slash = name.find_last_of("\\/:");
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        name.erase(dot);
    return name + ".HLP";
}

// Registry key Suite, profile name gemelon and section Window give Software\Suite\gemelon\Window.
// Callers must have ruled out null parts first.
std::string SectionKeyPath(const CWinApp& app, LPCSTR lpszSection)
{
    return std::string("Software\\") + app.m_pszRegistryKey + "\\" + app.m_pszProfileName + "\\" + lpszSection;
}

// Failure shows only as an empty key, which callers have to test. Reading opens with KEY_READ and
// creates nothing, so asking for an absent section leaves the registry unchanged.
UniqueRegKey OpenSection(const CWinApp& app, LPCSTR lpszSection, bool create)
{
    UniqueRegKey key;
    const std::string path = SectionKeyPath(app, lpszSection);
    if (create) {
        DWORD disposition = 0;
        RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
            nullptr, key.Put(), &disposition);
    } else {
        RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, key.Put());
    }
    return key;
}

} // namespace

namespace classlib {

HINSTANCE ApplicationInstance()
{
    const CWinApp* app = g_application.load();
    return app ? app->m_hInstance : nullptr;
}

} // namespace classlib

CWinApp::CWinApp(LPCSTR lpszAppName)
{
    const std::string exe = ExeBaseName();
    m_pszExeName = Copy(exe.c_str());
    m_pszAppName = Copy(lpszAppName ? lpszAppName : exe.c_str());
    m_pszProfileName = Copy((exe + ".INI").c_str());
    m_hInstance = GetModuleHandleA(nullptr);
    m_pszHelpFilePath = Copy(HelpFilePath().c_str());
    // CWinThread::Delete would delete the object if this were set.
    m_bAutoDelete = FALSE;
    m_nThreadID = ::GetCurrentThreadId();
    CWinApp* none = nullptr;
    // Only the first object takes the slot; a later one finds it filled and leaves it.
    g_application.compare_exchange_strong(none, this);
}

CWinApp::CWinApp(NoApplication)
    : m_bProfileless(true)
{
}

CWinApp::~CWinApp()
{
    DeleteDocTemplates();
    CWinApp* self = this;
    // The slot is cleared only if it holds this object, so destroying a second one does not
    // unregister the first.
    g_application.compare_exchange_strong(self, nullptr);
    for (LPCSTR* member : {&m_pszAppName, &m_pszRegistryKey, &m_pszProfileName, &m_pszExeName, &m_pszHelpFilePath})
        Replace(*member, nullptr);
}

void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey)
{
    Replace(m_pszRegistryKey, lpszRegistryKey);
    // The profile name is now part of a registry path and no longer a file name: gemelon.INI
    // becomes the application's name.
    Replace(m_pszProfileName, m_pszAppName);
}

UINT CWinApp::GetProfileIntA(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault)
{
    if (m_bProfileless || !lpszSection || !lpszEntry || !m_pszProfileName)
        return static_cast<UINT>(nDefault);
    if (!m_pszRegistryKey)
        return ::GetPrivateProfileIntA(lpszSection, lpszEntry, nDefault, m_pszProfileName);
    const UniqueRegKey key = OpenSection(*this, lpszSection, false);
    DWORD value = 0;
    DWORD type = 0;
    DWORD size = sizeof value;
    // A value of another type or size counts as missing. A stored -1 comes back as 0xFFFFFFFF,
    // which is -1 again once cast to int.
    if (!key
        || RegQueryValueExA(key.Get(), lpszEntry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size)
            != ERROR_SUCCESS
        || type != REG_DWORD || size != sizeof value)
        return static_cast<UINT>(nDefault);
    return static_cast<UINT>(value);
}

CString CWinApp::GetProfileStringA(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault)
{
    const CString fallback(lpszDefault ? lpszDefault : "");
    if (m_bProfileless || !lpszSection || !lpszEntry || !m_pszProfileName)
        return fallback;
    if (!m_pszRegistryKey) {
        // Grows until the whole value fits: the call reports size - 1 when it had to cut.
        std::string text(256, '\0');
        for (;;) {
            const DWORD n = ::GetPrivateProfileStringA(
                lpszSection, lpszEntry, fallback, text.data(), static_cast<DWORD>(text.size()), m_pszProfileName);
            // With 256 bytes, up to 254 characters are accepted at once. A report of 255 may mean
            // a whole value or a cut one, so the buffer grows to 512 and the value is read again.
            if (n + 1 < text.size()) {
                text.resize(n);
                return CString(text);
            }
            text.resize(text.size() * 2);
        }
    }
    const UniqueRegKey key = OpenSection(*this, lpszSection, false);
    DWORD type = 0;
    DWORD size = 0;
    if (!key || RegQueryValueExA(key.Get(), lpszEntry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS
        || (type != REG_SZ && type != REG_EXPAND_SZ))
        return fallback;
    // The extra zero byte ends the text even if it was stored without a terminator. The value abc
    // stored with one has size 4, gets 5 bytes here and is cut to 3 below.
    std::string text(size + 1, '\0');
    if (RegQueryValueExA(key.Get(), lpszEntry, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size)
        != ERROR_SUCCESS)
        return fallback;
    text.resize(strnlen(text.data(), size));
    return CString(text);
}

BOOL CWinApp::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue)
{
    if (m_bProfileless || !lpszSection || !lpszEntry || !m_pszProfileName)
        return FALSE;
    if (!m_pszRegistryKey) {
        const std::string text = std::to_string(nValue);
        return ::WritePrivateProfileStringA(lpszSection, lpszEntry, text.c_str(), m_pszProfileName);
    }
    const UniqueRegKey key = OpenSection(*this, lpszSection, true);
    const DWORD value = static_cast<DWORD>(nValue);
    return key
        && RegSetValueExA(key.Get(), lpszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value)
        == ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileStringA(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue)
{
    if (m_bProfileless || !lpszSection || !m_pszProfileName)
        return FALSE;
    if (!m_pszRegistryKey)
        return ::WritePrivateProfileStringA(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
    // A null entry removes the whole section, as the INI function above does. RegDeleteKeyA
    // refuses a key that has subkeys, and the result is then FALSE.
    if (!lpszEntry) {
        const std::string profile = std::string("Software\\") + m_pszRegistryKey + "\\" + m_pszProfileName;
        UniqueRegKey parent;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, profile.c_str(), 0, KEY_READ | KEY_WRITE, parent.Put()) != ERROR_SUCCESS)
            return FALSE;
        return RegDeleteKeyA(parent.Get(), lpszSection) == ERROR_SUCCESS;
    }
    const UniqueRegKey key = OpenSection(*this, lpszSection, true);
    if (!key)
        return FALSE;
    if (!lpszValue) {
        const LONG result = RegDeleteValueA(key.Get(), lpszEntry);
        // A value that was not there counts as deleted.
        return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
    }
    return RegSetValueExA(key.Get(), lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
               static_cast<DWORD>(std::strlen(lpszValue) + 1))
        == ERROR_SUCCESS;
}

// Does not return null: without a registered application the caller gets one shared profileless
// object, made at the first request and kept for the rest of the process.
CWinApp* AfxGetApp()
{
    if (CWinApp* app = g_application.load())
        return app;
    static CWinApp* const profileless = new CWinApp(CWinApp::NoApplication {});
    return profileless;
}

LPCSTR AfxGetAppName()
{
    const CWinApp* app = g_application.load();
    return app ? app->m_pszAppName : nullptr;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::Run()
{
    // A program that made no main window has nothing to wait for.
    if (!m_pMainWnd)
        ::PostQuitMessage(0);
    // The loop runs even without a main window: it takes the posted WM_QUIT and returns through
    // ExitInstance.
    return CWinThread::Run();
}

int CWinApp::ExitInstance()
{
    if (m_nMaxMRU)
        SaveStdProfileSettings();
    // The last message fetched is WM_QUIT, whose wParam is the code given to PostQuitMessage.
    return static_cast<int>(m_msgCur.wParam);
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    if (lCount <= 0) {
        if (m_pMainWnd && m_pMainWnd->m_hWnd) {
            m_pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
            m_pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
        }
        CWinThread::OnIdle(lCount);
        // TRUE asks for another idle call. Count 0 refreshes the command state and count 1 goes to
        // the base class, whose FALSE ends the idle round.
        return TRUE;
    }
    return CWinThread::OnIdle(lCount);
}

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    const HWND owner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    ::WinHelpA(owner, m_pszHelpFilePath, nCmd, dwData);
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    CWinApp* app = g_application.load();
    if (!app)
        return -1;
    app->m_hInstance = hInstance;
    app->m_hPrevInstance = hPrevInstance;
    app->m_lpCmdLine = lpCmdLine;
    app->m_nCmdShow = nCmdShow;
    // AfxGetThread compares this id with the calling thread's to recognise the main thread.
    app->m_nThreadID = ::GetCurrentThreadId();
    // Nothing may leave the program's start by exception: it is shown, and the program ends through
    // ExitInstance as after a refused start.
    try {
        // Run calls ExitInstance itself, so only a refused start or an exception reaches the code
        // below.
        if (app->InitInstance())
            return app->Run();
    } catch (...) {
        classlib::ReportHandlerException();
    }
    try {
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
            app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    } catch (...) {
        classlib::ReportHandlerException();
        return -1;
    }
}
