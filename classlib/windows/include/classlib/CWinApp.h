#pragma once
// The application object: one per program, made as a global of the program, and the object of the
// program's main thread. It holds the program's name, instance, command line and profile: settings
// under HKEY_CURRENT_USER\Software\<registry key>\<profile name>\<section> once SetRegistryKey was
// called, else in the private profile file <profile name>.
//
// A program links the library's start (the classlib_main target), which runs
//     InitInstance(); then Run() when it succeeded; ExitInstance() in either case
// and returns ExitInstance's code as the program's. Run ends at WM_QUIT; without a main window after
// InitInstance the program ends at once.
//
// AfxGetApp() is never null: without an application object (a library loaded by a program of other
// people, a test) it answers with an object whose profile reads give their defaults and whose
// profile writes do nothing and return FALSE.
#include <classlib/CObject.h>
#include <classlib/CString.h>
#include <classlib/CWinThread.h>

#include <vector>

class CDocTemplate;
class CDocument;
class CCmdUI;

class CLASSLIB_API CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    // The first application object made becomes the program's.
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;

    BOOL InitInstance() override;
    int Run() override;
    int ExitInstance() override;
    // At the first idle call after messages, the main window and its descendants are sent
    // WM_IDLEUPDATECMDUI (0x0363) so that bars and panes bring their commands up to date.
    BOOL OnIdle(LONG lCount) override;
    // Opens the help file m_pszHelpFilePath for the main window.
    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);
    // Three-dimensional controls are the system's own look: nothing to do.
    BOOL Enable3dControls() { return TRUE; }

    // Documents, for programs built on the frames. The application owns its templates.
    void AddDocTemplate(CDocTemplate* pTemplate);
    // Opens (or activates, when it is open already) the document in the template that takes it;
    // null when it could not be opened, which has been shown.
    virtual CDocument* OpenDocumentFile(LPCSTR lpszFileName);
    // FALSE when the user cancelled one of the prompts.
    virtual BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);
    // Asks for a file name with the templates' filters; FALSE when cancelled.
    virtual BOOL DoPromptFileName(
        CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog, CDocTemplate* pTemplate);

    // The recent files (menu items from 57616 on), kept in the profile section "Recent File List" as
    // "File1" ...; LoadStdProfileSettings reads them, ExitInstance writes them back.
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();
    virtual void AddToRecentFileList(LPCSTR lpszPathName);
    std::vector<CString> m_recentFiles;
    UINT m_nMaxMRU = 0;

    // Opening files from the shell: a DDE server for [open("%1")] on the main window, and the file
    // types of the templates in the registry (never over a type that another program owns).
    void EnableShellOpen();
    void RegisterShellFileTypes(BOOL bCompat = FALSE);
    // The DDE topic's atoms; zero until EnableShellOpen.
    ATOM m_atomApp = 0;
    ATOM m_atomSystemTopic = 0;

    // Commands that programs map to: New, Open, Exit, recent files and help.
    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();
    // Print Setup: the system's dialog for choosing and setting up the printer.
    void OnFilePrintSetup();
    BOOL OnOpenRecentFile(UINT nID);
    void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
    void OnHelp();
    void OnHelpIndex();
    void OnHelpUsing();

    HINSTANCE m_hPrevInstance = nullptr;
    // The command line after the program's name, and how the main window is to be shown first.
    LPSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    // Heap copy (malloc) like the names below: <exe folder>\<exe name>.HLP by default.
    LPCSTR m_pszHelpFilePath = nullptr;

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

protected:
    std::vector<CDocTemplate*> m_templates;
    DECLARE_MESSAGE_MAP()

private:
    void DeleteDocTemplates();
    struct NoApplication { };
    explicit CWinApp(NoApplication);
    friend CLASSLIB_API CWinApp* AfxGetApp();

    bool m_bProfileless = false;
};

CLASSLIB_API CWinApp* AfxGetApp();
CLASSLIB_API LPCSTR AfxGetAppName();
// The program's start, called by the library's WinMain; see CWinApp.
CLASSLIB_API int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
// The private message that asks windows to bring their command states up to date.
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
