// A program on the library's documents and frames, in its multi-document form (the default) or its
// single-document form ("/sdi"): notes that Append grows up to a limit, saved through an archive,
// with tool bars docked at two sides, a dialog bar, a status bar with a pane of its own, recent files
// and the shell's DDE open.
#include <windows.h>

#include <classlib/CWinApp.h>
#include <classlib/core.h>
#include <classlib/frames.h>

#include <cstring>
#include <string>

#include "FramesIds.h"

namespace {

// The one document template of the run; the application owns it.
CDocTemplate* g_template = nullptr;

// The note is a single string. Append reaches it from a menu, a tool bar or a posted command
// through the message map, and the frames read m_text for their status pane and answers.
class CNoteDoc : public CDocument {
    DECLARE_DYNCREATE(CNoteDoc)
public:
    CString m_text;
    BOOL OnNewDocument() override
    {
        if (!CDocument::OnNewDocument())
            return FALSE;
        // The single-document form uses the same object again for a new note, so the old text has
        // to be cleared here.
        m_text.Empty();
        return TRUE;
    }
    void Serialize(CArchive& ar) override
    {
        // One function serves both directions, so storing and loading must handle the same fields
        // in the same order. The note "ab" is stored as a length byte of 2 and two characters.
        if (ar.IsStoring())
            ar << m_text;
        else
            ar >> m_text;
    }
    void OnAppend()
    {
        m_text += "+";
        // The modified flag is what makes closing or replacing the note ask about saving. The null
        // below means that no view is left out of the update.
        SetModifiedFlag();
        UpdateAllViews(nullptr);
    }
    // OnAppend itself has no length check; the limit is kept by this rule. At NOTE_LIMIT - 1
    // characters Append is still enabled, and that last one brings the note to exactly NOTE_LIMIT.
    void OnUpdateAppend(CCmdUI* pCmdUI) { pCmdUI->Enable(m_text.GetLength() < NOTE_LIMIT); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CNoteDoc, CDocument)
BEGIN_MESSAGE_MAP(CNoteDoc, CDocument)
ON_COMMAND(ID_EDIT_APPEND, OnAppend)
ON_UPDATE_COMMAND_UI(ID_EDIT_APPEND, OnUpdateAppend)
END_MESSAGE_MAP()

class CNoteView : public CView {
    DECLARE_DYNCREATE(CNoteView)
public:
    void OnDraw(CDC* pDC) override
    {
        // The static cast relies on both templates pairing this view with CNoteDoc. A view without
        // a document draws the label alone.
        auto* doc = static_cast<CNoteDoc*>(GetDocument());
        pDC->SetBkMode(TRANSPARENT);
        pDC->TextOut(8, 8, CString("Note: ") + (doc ? doc->m_text : CString()));
    }
};
IMPLEMENT_DYNCREATE(CNoteView, CView)

class CChildFrame : public CMDIChildWnd {
    // Adds no behaviour; it gives the multi-document template a runtime class from which to create
    // child frames.
    DECLARE_DYNCREATE(CChildFrame)
};
IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

// The bars and panes both frames have.
template<class Base> class CBarsFrame : public Base {
public:
    CToolBar m_toolBar;
    CToolBar m_secondBar;
    CStatusBar m_statusBar;
    CDialogBar m_paneBar;

    // Runs from OnCreate once the base class has made the frame. The result becomes the answer to
    // WM_CREATE: 0 goes on, -1 gives the window up.
    int MakeBars()
    {
        static const UINT buttons[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_SEPARATOR, ID_EDIT_APPEND};
        static const UINT second[] = {ID_EDIT_APPEND, ID_FILE_SAVE, ID_FILE_NEW};
        // The first pane is the general message area; the second is filled by OnUpdateLength.
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_LENGTH};
        const DWORD bar = WS_CHILD | WS_VISIBLE | CBRS_TOOLTIPS | CBRS_FLYBY;
        // Each step needs the one before it, and || stops at the first failure. The count 5
        // includes the separator.
        if (!m_toolBar.Create(this, bar | CBRS_TOP, AFX_IDW_TOOLBAR) || !m_toolBar.LoadBitmap(IDR_MAINFRAME)
            || !m_toolBar.SetButtons(buttons, 5))
            return -1;
        // Created with the top style like the first bar, but docked at the left further down.
        if (!m_secondBar.Create(this, bar | CBRS_TOP, ID_TOOLBAR_SECOND) || !m_secondBar.LoadBitmap(IDB_SECOND)
            || !m_secondBar.SetButtons(second, 3))
            return -1;
        m_secondBar.SetWindowText("Second");
        if (!m_statusBar.Create(this) || !m_statusBar.SetIndicators(indicators, 2))
            return -1;
        if (!m_paneBar.Create(this, IDD_PANEBAR, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, ID_PANEBAR))
            return -1;
        // The frame has to accept docking before a bar can be docked to it. this-> is needed
        // because the base is a template parameter, whose members are not found by their bare
        // names.
        this->EnableDocking(CBRS_ALIGN_ANY);
        m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
        m_secondBar.EnableDocking(CBRS_ALIGN_ANY);
        // The dialog bar may go to the top or bottom but not to the sides.
        m_paneBar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
        this->DockControlBar(&m_toolBar, AFX_IDW_DOCKBAR_TOP);
        this->DockControlBar(&m_secondBar, AFX_IDW_DOCKBAR_LEFT);
        this->DockControlBar(&m_paneBar, AFX_IDW_DOCKBAR_BOTTOM);
        // Comes last, so that every bar exists and the saved state replaces the default places set
        // above. The name must match the one in CloseSavingBars.
        this->LoadBarState("Bars");
        return 0;
    }
    void OnUpdateLength(CCmdUI* pCmdUI)
    {
        // The active frame is the child window in the multi-document form and the main frame
        // itself in the other, so one handler does for both.
        auto* doc = dynamic_cast<CNoteDoc*>(this->GetActiveFrame()->GetActiveDocument());
        pCmdUI->Enable(doc != nullptr);
        // The temporary string lives until SetText returns, so the pointer is valid during the
        // call.
        pCmdUI->SetText(doc ? ("Length " + std::to_string(doc->m_text.GetLength())).c_str() : "");
    }
    LRESULT OnActiveLength(WPARAM, LPARAM)
    {
        auto* doc = dynamic_cast<CNoteDoc*>(this->GetActiveFrame()->GetActiveDocument());
        // -1 tells "no active note" from an empty note, which answers 0.
        return doc ? doc->m_text.GetLength() : -1;
    }
    LRESULT OnDocuments(WPARAM, LPARAM)
    {
        int count = 0;
        POSITION doc = g_template->GetFirstDocPosition();
        // GetNextDoc moves the position on and leaves it null after the last document. With two
        // documents the loop runs twice.
        while (doc && g_template->GetNextDoc(doc))
            ++count;
        return count;
    }
    LRESULT OnMenuItems(WPARAM, LPARAM) { return ::GetMenuItemCount(::GetMenu(this->m_hWnd)); }
    LRESULT OnWindowEntries(WPARAM, LPARAM)
    {
        const HMENU bar = ::GetMenu(this->m_hWnd);
        int named = 0;
        for (int i = 0; i < ::GetMenuItemCount(bar); ++i) {
            const HMENU popup = ::GetSubMenu(bar, i);
            // A bar item without a submenu gives a null popup and is passed over.
            for (int j = 0; popup && j < ::GetMenuItemCount(popup); ++j) {
                char text[128] = {};
                // An entry reads "&1 title": more than its number.
                if (::GetMenuItemID(popup, j) >= AFX_IDM_FIRST_MDICHILD
                    && ::GetMenuStringA(popup, UINT(j), text, sizeof text, MF_BYPOSITION) > 3)
                    ++named;
            }
        }
        return named;
    }
    LRESULT OnMenuEnabled(WPARAM id, LPARAM)
    {
        const HMENU popup = ::GetSubMenu(::GetMenu(this->m_hWnd), 0);
        // Sends what Windows sends when a menu opens, so the update rules run and the state read
        // next is current.
        this->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
        const UINT state = ::GetMenuState(popup, UINT(id), MF_BYCOMMAND);
        // The test for -1 must come first: with all its bits set, that value would otherwise pass
        // for a greyed item.
        return state == UINT(-1) ? -1 : (state & (MF_GRAYED | MF_DISABLED)) ? 0 : 1;
    }
    void CloseSavingBars()
    {
        // Saved before the base class closes, since closing may destroy the frame and its bars.
        this->SaveBarState("Bars");
        this->CFrameWnd::OnClose();
    }
};

// What both kinds of main frame answer, for the tests' questions.
#define BARS_FRAME_ENTRIES()                                                                                           \
    ON_WM_CREATE()                                                                                                     \
    ON_WM_CLOSE()                                                                                                      \
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_LENGTH, OnUpdateLength)                                                          \
    ON_MESSAGE(WM_APP_ACTIVE_LENGTH, OnActiveLength)                                                                   \
    ON_MESSAGE(WM_APP_DOCUMENTS, OnDocuments)                                                                          \
    ON_MESSAGE(WM_APP_MENU_ITEMS, OnMenuItems)                                                                         \
    ON_MESSAGE(WM_APP_MENU_ENABLED, OnMenuEnabled)                                                                     \
    ON_MESSAGE(WM_APP_WINDOW_ENTRIES, OnWindowEntries)

class CMainFrame : public CBarsFrame<CMDIFrameWnd> {
    DECLARE_DYNCREATE(CMainFrame)
public:
    // The base class makes its part of the frame first, and its failure is passed on without
    // making bars.
    int OnCreate(LPCREATESTRUCT lpcs) { return CMDIFrameWnd::OnCreate(lpcs) == -1 ? -1 : MakeBars(); }
    void OnClose() { CloseSavingBars(); }
    DECLARE_MESSAGE_MAP()
};
// Names CMDIFrameWnd as the base and not CBarsFrame, because the template has neither a runtime
// class nor a message map of its own.
IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
BARS_FRAME_ENTRIES()
END_MESSAGE_MAP()

class CSingleFrame : public CBarsFrame<CFrameWnd> {
    DECLARE_DYNCREATE(CSingleFrame)
public:
    int OnCreate(LPCREATESTRUCT lpcs) { return CFrameWnd::OnCreate(lpcs) == -1 ? -1 : MakeBars(); }
    void OnClose() { CloseSavingBars(); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CSingleFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CSingleFrame, CFrameWnd)
BARS_FRAME_ENTRIES()
END_MESSAGE_MAP()

class CFramesApp : public CWinApp {
public:
    CFramesApp()
        : CWinApp("Frames Sample")
    {
    }
    BOOL InitInstance() override
    {
        // Must come before the profile settings are loaded, because it decides where in the
        // registry the recent files are looked up. The 4 is how many are kept.
        SetRegistryKey("BurnwellFramesSample");
        LoadStdProfileSettings(4);
        std::string file = m_lpCmdLine;
        const bool single = file.rfind("/sdi", 0) == 0;
        // Removes the switch and the spaces after it: "/sdi  a.not" leaves "a.not", and "/sdi"
        // alone leaves an empty string.
        if (single)
            file.erase(
                0, file.find_first_not_of(' ', 4) == std::string::npos ? file.size() : file.find_first_not_of(' ', 4));
        if (single) {
            // No frame is made here. The template creates it along with the first document, so
            // m_pMainWnd is still null at this point.
            g_template = new CSingleDocTemplate(
                IDR_SDIFRAME, RUNTIME_CLASS(CNoteDoc), RUNTIME_CLASS(CSingleFrame), RUNTIME_CLASS(CNoteView));
            AddDocTemplate(g_template);
        } else {
            g_template = new CMultiDocTemplate(
                IDR_NOTETYPE, RUNTIME_CLASS(CNoteDoc), RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CNoteView));
            AddDocTemplate(g_template);
            auto* frame = new CMainFrame;
            if (!frame->LoadFrame(IDR_MAINFRAME))
                return FALSE;
            // Set before the document is opened, as the child frames need the main window to live
            // in.
            m_pMainWnd = frame;
            EnableShellOpen();
            frame->DragAcceptFiles();
        }
        // A start by the shell with "/dde" names no file and gets a new note, as does a file that
        // can't be opened.
        if (file.empty() || file == "/dde")
            OnFileNew();
        else if (!OpenDocumentFile(file.c_str()))
            OnFileNew();
        // In the single-document form a null here means the first document and its frame could not
        // be made, and the program ends.
        if (!m_pMainWnd)
            return FALSE;
        m_pMainWnd->ShowWindow(m_nCmdShow);
        m_pMainWnd->UpdateWindow();
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};
// New, Open and Exit are handled by the application, so they work whichever document is active.
BEGIN_MESSAGE_MAP(CFramesApp, CWinApp)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

CFramesApp theApp;

} // namespace
