#pragma once
// The photo layout program's application: start-up (registration switches, the Burnwell check, the
// CD-ROM drive object, the splash window, the shared palette, fonts and bitmaps, the date patterns,
// the document template and the command line) and the helpers every window of the program uses.
#include <classlib/CWinApp.h>
#include <classlib/Gdi.h>

namespace layout {
class ByteSizeText;
}
class cdrom_cl;
class CCDView;
class CSplashWnd;

class CLayoutApp : public CWinApp {
public:
    CLayoutApp();
    ~CLayoutApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL OnIdle(LONG lCount) override;
    void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT) override;

    // Registration; RegisterServer and UnregisterServer answer FALSE once they did their work.
    BOOL RegisterServer();
    BOOL RegisterFileType();
    BOOL UnregisterServer();

    static CPalette* MakeHalftonePalette();
    void LoadDateFormats();
    static CString FormatByteSize(DWORD bytes);
    // The size texts in the program's words and the user's decimal separator.
    static const layout::ByteSizeText& SizeTexts();
    void ApplyDialogFont(CWnd* pDialog, BOOL bRedraw);
    static void CenterOverParent(CWnd* pWnd, CWnd* pParent);
    static void ShortModulePath(HMODULE module, CString& path);
    static int FirstWordLength(LPCSTR text);
    static CString TrimTrailingBlanks(LPCSTR text);
    // The position in a raw command line of the document to open, or null when it names none.
    static LPCSTR DocumentArgument(LPCSTR commandLine);

    void OnAppAbout();

    CFont m_dialogFont;
    CString m_strDateFormat;
    CString m_strTimeFormat;
    CSplashWnd* m_pSplash = nullptr;
    DWORD m_dwSplashStart = 0;
    CCDView* m_pSourceView = nullptr;
    CFont m_listFont;
    CBitmap m_bitmaps[2];
    DWORD m_nDiscCapacity = 321750;
    CPalette* m_pPalette = nullptr;
    cdrom_cl* m_pDrive = nullptr;

    DECLARE_MESSAGE_MAP()
};

CLayoutApp* LayoutApp();

// The program's dialog font given to a dialog's controls; nothing outside the program (as when a
// dialog is shown on its own).
inline void ApplyProgramDialogFont(CWnd* pDialog)
{
    if (auto* app = dynamic_cast<CLayoutApp*>(AfxGetApp()))
        app->ApplyDialogFont(pDialog, FALSE);
}

// The program's dialog font, then the dialog centred over the window it belongs to and kept on
// the screen; centred on the screen when it has none.
inline void PlaceOverParent(CWnd* pDialog)
{
    ApplyProgramDialogFont(pDialog);
    if (CWnd* parent = pDialog->GetParent())
        CLayoutApp::CenterOverParent(pDialog, parent);
    else
        pDialog->CenterWindow();
}
