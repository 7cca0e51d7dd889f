// The application object: start-up in its fixed order, registration, the splash rule, the shared
// drawing objects and the small helpers of the program's windows.
#include "ui/CLayoutApp.h"

#include "layout/DiscSpace.h"
#include "sources/DiscUtilities.h"
#include "ui/CAboutPicture.h"
#include "ui/CCDView.h"
#include "ui/CDiderDoc.h"
#include "ui/CDiderView.h"
#include "ui/CMainFrame.h"
#include "ui/CSplashWnd.h"
#include <classlib/CDialog.h>

#include <burnwell/proxies/BurnwellDrivers.h>
#include <cdrom/cWin32cd.h>
#include <classlib/AfxOle.h>
#include <classlib/CDialog.h>
#include <classlib/CDocTemplate.h>
#include <classlib/DataExchange.h>
#include <classlib/MessageBox.h>
#include <common/IntlPatterns.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
// The resources' names come last: they stand for the same numbers as the class library's own.
#include "resource.h"

namespace {

// These are string resource ids that AfxMessageBox and Str() turn into text, so a changed number
// needs a matching string in the resources.
constexpr UINT kOleInitFailed = 57347, kNotInstalled = 130, kNoDrives = 162;
constexpr UINT kBytes = 7, kKilobytes = 8, kMegabytes = 9, kVersionFormat = 68;
constexpr UINT kExtension = 131, kTypeName = 132, kTypeText = 133, kListText = 134, kLaunchText = 135;
constexpr UINT kAppTitle = 57344;
constexpr DWORD kSplashMillis = 3000;
constexpr UINT kAboutTimer = 11;
const char kWizardKey[] = "Software\\Veltrix\\Burnwell\\Disc Wizard Extensions\\Lumo";
const char kProgramKey[] = "Software\\Veltrix\\Burnwell\\Veltrix Pictorum";

// The decimal separator of the size texts, read once at start.
char g_decimal = '.';

CString Str(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}

void LoadDecimalFractions()
{
    // Only the first character counts: a setting of "," gives ',' and an empty one falls back to
    // the point.
    char decimal[4] = {};
    ::GetProfileStringA("intl", "sDecimal", ".", decimal, sizeof decimal);
    g_decimal = decimal[0] ? decimal[0] : '.';
}

// The byte count is the length plus one, because RegSetValueExA expects the terminating zero of a
// REG_SZ value to be counted: "abc" is stored as four bytes.
void SetString(HKEY key, LPCSTR name, const CString& value)
{
    ::RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(LPCSTR(value)), value.GetLength() + 1);
}

// The version text of the program file's version block, empty when it has none.
CString ProgramFileVersion()
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    DWORD handle = 0;
    const DWORD size = ::GetFileVersionInfoSizeA(path, &handle);
    if (!size)
        return CString();
    // The string serves as a byte buffer. VerQueryValueA hands out pointers into it, so the text
    // is turned into a CString before the buffer goes out of scope.
    std::string block(size, '\0');
    if (!::GetFileVersionInfoA(path, 0, size, block.data()))
        return CString();
    struct Translation {
        WORD language, codePage;
    }* pTranslation = nullptr;
    UINT length = 0;
    // This query stands when the block has no translation entry. Otherwise the first language and
    // code page are written as four hex digits each: 0x0407 and 0x04b0 give
    // \StringFileInfo\040704b0\FileVersion.
    char query[64] = "\\StringFileInfo\\040904b0\\FileVersion";
    if (::VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&pTranslation), &length)
        && length >= sizeof(Translation))
        std::snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\FileVersion", pTranslation->language,
            pTranslation->codePage);
    char* text = nullptr;
    if (!::VerQueryValueA(block.data(), query, reinterpret_cast<void**>(&text), &length) || !text)
        return CString();
    return CString(text);
}

// Shows the version and, on each timer tick, a randomly chosen thumbnail from the source open in
// the main window. Pane and source are looked up afresh at every tick, so the dialog keeps no
// pointer to them.
class CLayoutAboutDlg : public CDialog {
public:
    CLayoutAboutDlg()
        : CDialog(IDD_ABOUT)
    {
        // The text is built here because CDialog::OnInitDialog already moves m_strVersion into its
        // control through DoDataExchange. "Version %1" and "2.0" give "Version 2.0"; without a
        // version the text stays empty.
        const CString version = ProgramFileVersion();
        if (!version.IsEmpty()) {
            const CString format = Str(kVersionFormat);
            const int at = format.Find("%1");
            m_strVersion = at < 0 ? format : format.Left(at) + version + format.Mid(at + 2);
        }
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        LayoutApp()->ApplyDialogFont(this, FALSE);
        CenterWindow();
        m_picture.SubclassDlgItem(IDC_ABOUT_PICTURE, this);
        std::srand(unsigned(std::time(nullptr)));
        SetTimer(kAboutTimer, 1001);
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_ABOUT_VERSION, m_strVersion); }
    void OnTimer(UINT_PTR id)
    {
        if (id != kAboutTimer)
            return;
        CDib* pPicture = nullptr;
        CWnd* main = AfxGetApp()->m_pMainWnd;
        if (main && main->IsKindOf(RUNTIME_CLASS(CMainFrame))) {
            CCDView* pane = static_cast<CMainFrame*>(main)->m_pSourcePane;
            CImageSource* source = pane ? pane->Source() : nullptr;
            const int count = source ? source->GetImageCount() : 0;
            // Image numbers start at 1. The Windows runtime's rand() yields 0 to 32767, so with 5
            // images 0 gives 1, 16384 gives 3 and 32767 gives 5. Without an image the picture
            // stays null.
            if (count >= 1)
                pPicture = pane->QuietThumbnail(WORD(std::rand() * (count - 1) / 32767 + 1));
        }
        m_picture.SetPicture(pPicture);
    }
    void OnDestroy()
    {
        KillTimer(kAboutTimer);
        m_picture.SetPicture(nullptr);
    }
    CString m_strVersion;
    CAboutPicture m_picture;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLayoutAboutDlg, CDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

} // namespace

CLayoutApp* LayoutApp()
{
    return static_cast<CLayoutApp*>(AfxGetApp());
}

BEGIN_MESSAGE_MAP(CLayoutApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
// Exit and the recent layouts are the framework's too.
ON_COMMAND(ID_APP_EXIT, OnAppExit)
ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + 3, OnOpenRecentFile)
ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
END_MESSAGE_MAP()

CLayoutApp::CLayoutApp()
    : CWinApp("Veltrix Pictorum")
{
    LoadDecimalFractions();
}

CLayoutApp::~CLayoutApp() = default;

// Skips leading words that begin with - or / and returns a pointer into line at the first other
// word, or null if there is none. The rest of the line comes with it, so a name with blanks stays
// whole: "/x C:\My Discs\a" gives "C:\My Discs\a".
LPCSTR CLayoutApp::DocumentArgument(LPCSTR line)
{
    if (!line)
        return nullptr;
    const char* p = line;
    for (;;) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p)
            return nullptr;
        if (*p != '-' && *p != '/')
            return p;
        while (*p && *p != ' ' && *p != '\t')
            ++p;
    }
}

// The registration switches are handled first and end the method early. Then OLE, the Burnwell
// registration and an available drive are required, each with its own message on failure. The
// palette, fonts and document template must be ready before a document is opened, because that
// step builds the main window.
BOOL CLayoutApp::InitInstance()
{
    // With the name given to CWinApp this places the profile under Software\Veltrix\Veltrix
    // Pictorum, the path UnregisterServer deletes. It must precede the first profile access, such
    // as the recent files or the window position that CMainFrame reads.
    SetRegistryKey("Veltrix");
    // Upper case makes the switches match however they are typed. The slash is part of the search
    // text, so /UNREGSERVER is not taken for /REGSERVER.
    CString upper = m_lpCmdLine ? m_lpCmdLine : "";
    upper.MakeUpper();
    if (upper.Find("/REGSERVER") >= 0) {
        RegisterFileType();
        RegisterServer();
        return TRUE;
    }
    if (upper.Find("/UNREGSERVER") >= 0) {
        UnregisterServer();
        return TRUE;
    }
    if (!AfxOleInit()) {
        AfxMessageBox(kOleInitFailed);
        return FALSE;
    }
    Enable3dControls();
    if (!IsBurnwellRegistered()) {
        AfxMessageBox(kNotInstalled);
        return FALSE;
    }
    if (IsWindows95())
        m_pDrive = new cWin95cd;
    else
        m_pDrive = new cWinNTcd;
    if (!m_pDrive || !m_pDrive->IsAvailable()) {
        AfxMessageBox(kNoDrives);
        delete m_pDrive;
        // Cleared because ExitInstance deletes m_pDrive as well.
        m_pDrive = nullptr;
        return FALSE;
    }
    m_pSplash = new CSplashWnd;
    if (m_pSplash->Create(m_pMainWnd))
        m_pSplash->UpdateWindow();
    m_dwSplashStart = ::GetTickCount();

    LoadStdProfileSettings(4);
    // The result is null when the display has no palette or too few free entries;
    // CMainFrame::RealizeHalftone tests for that.
    m_pPalette = MakeHalftonePalette();
    CDib::SetDisplayPalette(m_pPalette);
    m_bitmaps[0].LoadBitmap(IDB_TICK);
    m_bitmaps[1].LoadBitmap(IDB_TICK_MASK);
    if (::GetSystemMetrics(SM_DBCSENABLED))
        m_listFont.CreateStockObject(SYSTEM_FONT);
    else
        m_listFont.CreateFont(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_RASTER_PRECIS,
            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "MS Sans Serif");
    LoadDateFormats();

    AddDocTemplate(new CSingleDocTemplate(
        IDR_MAINFRAME, RUNTIME_CLASS(CDiderDoc), RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CDiderView)));

    CString document = DocumentArgument(m_lpCmdLine);
    // Trailing blanks go first, or a closing quote would not be the last character and the pair
    // would stay on the name.
    document.TrimRight();
    // One pair of enclosing quotes belongs to the shell, not to the name.
    if (document.GetLength() >= 2 && document[0] == '"' && document[document.GetLength() - 1] == '"')
        document = document.Mid(1, document.GetLength() - 2);
    if (document.IsEmpty() || !OpenDocumentFile(document))
        OnFileNew();
    // Opening a document or making a new one creates the main window through the template, so a
    // null pointer here means that neither succeeded.
    if (!m_pMainWnd)
        return FALSE;
    // Moving the start back lets the splash go as soon as start-up is over: begun at tick 10000,
    // the start becomes 7000, and an idle call at 10500 measures 3500 ms, more than the limit of
    // 3000. The test keeps the subtraction from passing below zero.
    if (m_dwSplashStart > kSplashMillis)
        m_dwSplashStart -= kSplashMillis;
    return TRUE;
}

int CLayoutApp::ExitInstance()
{
    // CDib was given this palette in InitInstance, so it is detached before the palette is
    // deleted.
    CDib::SetDisplayPalette(nullptr);
    delete m_pPalette;
    m_pPalette = nullptr;
    m_bitmaps[0].DeleteObject();
    m_bitmaps[1].DeleteObject();
    delete m_pDrive;
    m_pDrive = nullptr;
    return CWinApp::ExitInstance();
}

BOOL CLayoutApp::OnIdle(LONG lCount)
{
    const BOOL more = CWinApp::OnIdle(lCount);
    if (!m_pSplash)
        return more;
    // The splash window may already have been destroyed; then just its object is left to delete.
    if (!m_pSplash->m_hWnd || !::IsWindow(m_pSplash->m_hWnd)) {
        delete m_pSplash;
        m_pSplash = nullptr;
        return more;
    }
    // Returning TRUE asks for further idle calls, so the end of the time is noticed even when no
    // message arrives. The unsigned difference stays right when the tick count wraps round.
    if (::GetTickCount() - m_dwSplashStart <= kSplashMillis)
        return TRUE;
    m_pSplash->DestroyWindow();
    delete m_pSplash;
    m_pSplash = nullptr;
    if (m_pMainWnd) {
        m_pMainWnd->EnableWindow(TRUE);
        m_pMainWnd->UpdateWindow();
    }
    return more;
}

void CLayoutApp::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    if (nCmd == HELP_CONTENTS)
        CWinApp::WinHelp(0, HELP_FINDER);
    else
        CWinApp::WinHelp(dwData, nCmd);
}

void CLayoutApp::OnAppAbout()
{
    CLayoutAboutDlg dialog;
    dialog.DoModal();
}

void CLayoutApp::ShortModulePath(HMODULE module, CString& path)
{
    char longPath[260] = {};
    ::GetModuleFileNameA(module, longPath, 260);
    char shortPath[260] = {};
    if (::GetShortPathNameA(longPath, shortPath, 260) == 0)
        path = longPath;
    else
        path = shortPath;
}

BOOL CLayoutApp::RegisterFileType()
{
    CString program;
    ShortModulePath(m_hInstance, program);
    // The extension's key names the type, and the type's key carries the description, the open
    // command and the icon. Icon indexes count from 0, so ",1" is the program's second icon, while
    // RegisterServer lists the first.
    const CString type = Str(kTypeName);
    ::RegSetValueA(HKEY_CLASSES_ROOT, Str(kExtension), REG_SZ, type, type.GetLength());
    const CString text = Str(kTypeText);
    ::RegSetValueA(HKEY_CLASSES_ROOT, type, REG_SZ, text, text.GetLength());
    const CString open = program + " %1", icon = program + ",1";
    ::RegSetValueA(HKEY_CLASSES_ROOT, type + "\\shell\\open\\command", REG_SZ, open, open.GetLength());
    ::RegSetValueA(HKEY_CLASSES_ROOT, type + "\\DefaultIcon", REG_SZ, icon, icon.GetLength());
    return TRUE;
}

BOOL CLayoutApp::RegisterServer()
{
    CString program;
    ShortModulePath(m_hInstance, program);
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kProgramKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
            nullptr, &key, &disposition)
        == ERROR_SUCCESS) {
        SetString(key, "PictorumCmdLine", program + " %s");
        ::RegCloseKey(key);
    }
    if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kWizardKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
            nullptr, &key, &disposition)
        == ERROR_SUCCESS) {
        SetString(key, "AppName", Str(kAppTitle));
        SetString(key, "ListText", Str(kListText));
        SetString(key, "LaunchText", Str(kLaunchText));
        const DWORD gross = 0;
        ::RegSetValueExA(key, "GrossType", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&gross), sizeof gross);
        // The /WINDOW word begins with a slash, so DocumentArgument passes over it and a start
        // with this command line alone leads to a new layout.
        SetString(key, "CmdLine", program + " /WINDOW:%1,%2");
        SetString(key, "ListIcon", program + ",0");
        ::RegCloseKey(key);
    }
    return FALSE;
}

BOOL CLayoutApp::UnregisterServer()
{
    // This is the program's own profile, so stored settings such as the window position go too,
    // not just the registration.
    const CString profile = "Software\\Veltrix\\Veltrix Pictorum";
    DeleteKeyTree(HKEY_CURRENT_USER, profile);
    DeleteKeyTree(HKEY_LOCAL_MACHINE, profile);
    DeleteKeyTree(HKEY_LOCAL_MACHINE, kWizardKey);
    DeleteKeyTree(HKEY_LOCAL_MACHINE, kProgramKey);
    UnregisterFileType(Str(kTypeName), Str(kExtension), nullptr);
    return FALSE;
}

CPalette* CLayoutApp::MakeHalftonePalette()
{
    HDC screen = ::GetDC(nullptr);
    const BOOL palette = (::GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) != 0;
    // The entries the system reserves cannot be set by a program. A 256-colour display that
    // reserves 20 leaves 236, exactly the number filled in below.
    int free = ::GetDeviceCaps(screen, SIZEPALETTE) - ::GetDeviceCaps(screen, NUMRESERVED);
    ::ReleaseDC(nullptr, screen);
    if (!palette)
        return nullptr;
    if (free > 256)
        free = 256;
    if (free <= 16)
        return nullptr;
    // A display with fewer free entries than the 236 colours gets no palette rather than one
    // that the system would have to cut short.
    if (free < 236)
        return nullptr;
    std::string block(sizeof(LOGPALETTE) + 236 * sizeof(PALETTEENTRY), '\0');
    auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
    log->palVersion = 0x300;
    log->palNumEntries = 236;
    int i = 0;
    // The 6 by 6 by 6 colour cube takes 216 entries with levels 0, 51, 102, 153, 204 and 255. The
    // 20 greys bring the total to 236; they run from 0 over 13 (255 / 19) up to 255.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b, ++i)
                log->palPalEntry[i] = {BYTE(r * 51), BYTE(g * 51), BYTE(b * 51), 0};
    for (int grey = 0; grey < 20; ++grey, ++i) {
        const BYTE v = BYTE(grey * 255 / 19);
        log->palPalEntry[i] = {v, v, v, 0};
    }
    auto* result = new CPalette;
    if (!result->CreatePalette(log)) {
        delete result;
        return nullptr;
    }
    return result;
}

void CLayoutApp::LoadDateFormats()
{
    char date[256] = {}, separator[256] = {}, s2359[256] = {};
    ::GetProfileStringA("intl", "sShortDate", "m/d/yy", date, sizeof date);
    ::GetProfileStringA("intl", "sTime", ":", separator, sizeof separator);
    ::GetProfileStringA("intl", "s2359", "", s2359, sizeof s2359);
    m_strDateFormat = DatePatternFrom(date);
    m_strTimeFormat = TimePatternFrom(separator, ::GetProfileIntA("intl", "iTime", 0), s2359);
}

// The object takes g_decimal and the unit names at the first call and keeps them for the rest of
// the run. The constructor has read the separator by then.
const layout::ByteSizeText& CLayoutApp::SizeTexts()
{
    // Made at first use, when the program's strings can be read.
    static const layout::ByteSizeText texts(g_decimal, Str(kBytes), Str(kKilobytes), Str(kMegabytes));
    return texts;
}

CString CLayoutApp::FormatByteSize(DWORD n)
{
    return SizeTexts().Format(n);
}

void CLayoutApp::ApplyDialogFont(CWnd* pDialog, BOOL bRedraw)
{
    if (!pDialog || ::GetSystemMetrics(SM_DBCSENABLED))
        return;
    // Made once and kept in the application object, because a window that receives WM_SETFONT uses
    // the handle without owning it; the font must outlive those windows.
    if (!m_dialogFont.m_hObject) {
        HDC dc = ::GetDC(pDialog->m_hWnd);
        LOGFONTA lf {};
        // Eight points in pixels, where the minus sign asks for character height instead of cell
        // height. At 96 dots per inch, 8 * 96 / 72 is 10.67, which MulDiv rounds to 11.
        lf.lfHeight = -::MulDiv(8, ::GetDeviceCaps(dc, LOGPIXELSY), 72);
        ::ReleaseDC(pDialog->m_hWnd, dc);
        lf.lfWeight = FW_NORMAL;
        lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        lstrcpyA(lf.lfFaceName, "MS Sans Serif");
        m_dialogFont.CreateFontIndirect(&lf);
    }
    if (!m_dialogFont.m_hObject)
        return;
    // EnumChildWindows returns only after its last callback, so the arguments can live on the
    // stack. It reaches the windows inside pDialog but not pDialog itself.
    struct Args {
        HFONT font;
        BOOL redraw;
    } args {HFONT(m_dialogFont.m_hObject), bRedraw};
    struct Sender {
        static BOOL CALLBACK Send(HWND child, LPARAM lp)
        {
            const auto* a = reinterpret_cast<const Args*>(lp);
            ::SendMessageA(child, WM_SETFONT, WPARAM(a->font), a->redraw);
            return TRUE;
        }
    };
    ::EnumChildWindows(pDialog->m_hWnd, &Sender::Send, LPARAM(&args));
}

void CLayoutApp::CenterOverParent(CWnd* pWnd, CWnd* pParent)
{
    if (!pWnd || !pParent)
        return;
    RECT own {}, parent {};
    ::GetWindowRect(pWnd->m_hWnd, &own);
    ::GetWindowRect(pParent->m_hWnd, &parent);
    const int width = own.right - own.left, height = own.bottom - own.top;
    // A parent reaching from 100 to 900 and a width of 300 give (100 + 900 - 300) / 2 = 350.
    int left = (parent.left + parent.right - width) / 2;
    int top = (parent.top + parent.bottom - height) / 2;
    const int cxFrame = ::GetSystemMetrics(SM_CXFRAME), cyFrame = ::GetSystemMetrics(SM_CYFRAME);
    const int cxScreen = ::GetSystemMetrics(SM_CXSCREEN), cyScreen = ::GetSystemMetrics(SM_CYSCREEN);
    // The window may overhang the screen by the width of a sizing frame. Right and bottom are
    // limited before left and top, so a window larger than the screen keeps its upper left part in
    // view.
    if (left + width > cxScreen + cxFrame)
        left = cxScreen + cxFrame - width;
    if (top + height > cyScreen + cyFrame)
        top = cyScreen + cyFrame - height;
    if (left < -cxFrame)
        left = -cxFrame;
    if (top < -cyFrame)
        top = -cyFrame;
    ::SetWindowPos(pWnd->m_hWnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
}

// A blank or the end of the text ends the word; a tab does not. "Disc one" gives 4, while null or
// a text that begins with a blank gives 0.
int CLayoutApp::FirstWordLength(LPCSTR text)
{
    if (!text)
        return 0;
    int n = 0;
    while (text[n] && text[n] != ' ')
        ++n;
    return n;
}

CString CLayoutApp::TrimTrailingBlanks(LPCSTR text)
{
    CString copy = text ? text : "";
    copy.TrimRight(' ');
    return copy;
}
