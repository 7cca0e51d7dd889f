/*
 * Joins the framework's document to m_layout, which does the work: file calls, commands and menu
 * states pass down to it. In the other direction the layout gets its messages, progress display,
 * dialogs and view updates through the methods in the second half. The constructor connects the
 * layout or ends the process, so a finished document has a connected one, and the destructor shuts
 * it down. The main frame and the source pane may be missing, and the methods that use them check
 * for that.
 */
#include "ui/CDiderDoc.h"

#include "ui/CCDView.h"
#include "ui/CCreateCdDlg.h"
#include "ui/CDiderView.h"
#include "ui/CMainFrame.h"
#include "ui/CRenameAllDlg.h"
#include "ui/CStatusProgress.h"

#include <classlib/AfxOle.h>
#include <classlib/CCmdUI.h>
#include <classlib/CFrameWnd.h>
#include <classlib/CView.h>
#include <classlib/CWinApp.h>
#include <classlib/MessageBox.h>

namespace {

constexpr UINT kAboutBurnwell = 32774, kShowBurnwell = 32775, kCreateCd = 32783, kJewelCase = 32803, kEditUndo = 57643,
               kRenameAll = 32793;
constexpr UINT kSetSelection = WM_USER + 3; // a pane selects items wParam..lParam
constexpr UINT kEditCanUndo = WM_USER + 10, kEditUndoMessage = WM_USER + 9; // an in-place edit's own undo
constexpr UINT kIdlePrompt = 57345;

CFrameWnd* MainFrame()
{
    // The result is null when there is no main window or it isn't a frame; callers test for it.
    CWnd* main = AfxGetApp()->m_pMainWnd;
    return main && main->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(main) : nullptr;
}

} // namespace

IMPLEMENT_DYNCREATE(CDiderDoc, CDocument)

BEGIN_MESSAGE_MAP(CDiderDoc, CDocument)
ON_COMMAND(kAboutBurnwell, OnAboutBurnwell)
ON_COMMAND(kShowBurnwell, OnShowBurnwell)
ON_COMMAND(kCreateCd, OnCreateCd)
ON_UPDATE_COMMAND_UI(kCreateCd, OnUpdateHasImages)
ON_COMMAND(kJewelCase, OnJewelCase)
ON_UPDATE_COMMAND_UI(kJewelCase, OnUpdateHasImages)
ON_COMMAND(kEditUndo, OnEditUndo)
ON_UPDATE_COMMAND_UI(kEditUndo, OnUpdateEditUndo)
ON_COMMAND(kRenameAll, OnRenameAll)
ON_UPDATE_COMMAND_UI(kRenameAll, OnUpdateHasImages)
END_MESSAGE_MAP()

CDiderDoc::CDiderDoc()
    : m_layout(m_link, *this)
{
    // Keeps the program loaded while the document lives; the destructor gives the lock back.
    AfxOleLockApp();
    if (!m_layout.Connect()) {
        // Without Burnwell the program can do nothing; the user was told why.
        AfxOleUnlockApp();
        // ExitProcess doesn't run this object's destructor, which is why the lock is released by
        // hand just before.
        ExitProcess(1);
    }
}

CDiderDoc::~CDiderDoc()
{
    m_layout.Shutdown();
    AfxOleUnlockApp();
}

void CDiderDoc::Serialize(CArchive& ar)
{
    m_layout.Serialize(ar);
}

void CDiderDoc::DeleteContents()
{
    m_layout.DeleteContents();
}

BOOL CDiderDoc::OnNewDocument()
{
    // The layout's own step is taken just when the base class has succeeded.
    return CDocument::OnNewDocument() && m_layout.OnNewDocument();
}

BOOL CDiderDoc::OnOpenDocument(LPCSTR lpszPathName)
{
    return CDocument::OnOpenDocument(lpszPathName) && m_layout.OnOpenDocument();
}

void CDiderDoc::SetModified(BOOL bModified)
{
    m_layout.SetModified(bModified);
}

// ----- commands

void CDiderDoc::OnAboutBurnwell()
{
    m_layout.OnAboutBurnwell();
}

void CDiderDoc::OnShowBurnwell()
{
    m_layout.OnShowBurnwell();
}

void CDiderDoc::OnCreateCd()
{
    m_layout.OnCreateCd();
}

void CDiderDoc::OnJewelCase()
{
    m_layout.OnCreateJewelCase();
}

void CDiderDoc::OnRenameAll()
{
    m_layout.OnRenameAll();
}

void CDiderDoc::OnEditUndo()
{
    // An in-place edit that can undo its own typing takes the command.
    HWND focus = GetFocus();
    // The same question decides in OnUpdateEditUndo whether the command is enabled, so the two
    // must stay alike.
    if (focus && SendMessageA(focus, kEditCanUndo, 0, 0) != 0) {
        SendMessageA(focus, kEditUndoMessage, 0, 0);
        return;
    }
    // When neither pane held items, the undo may fill one: the frame's active view follows it.
    CMainFrame* frame = CMainFrame::Of(nullptr);
    // This must be read before the undo, which can change both pane pointers.
    const BOOL neitherBefore = frame && !frame->m_pSourcePane && !frame->m_pLayoutPane;
    m_layout.OnUndo();
    if (!neitherBefore)
        return;
    // The source pane has first claim. If just the layout pane was filled the active view is left
    // alone, and if neither was, the frame is left with none.
    if (frame->m_pSourcePane)
        frame->SetActiveView(frame->m_pSourcePane);
    else if (!frame->m_pLayoutPane)
        frame->SetActiveView(nullptr);
}

void CDiderDoc::OnUpdateHasImages(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_layout.HasImages());
}

void CDiderDoc::OnUpdateEditUndo(CCmdUI* pCmdUI)
{
    HWND focus = GetFocus();
    pCmdUI->Enable((focus && SendMessageA(focus, kEditCanUndo, 0, 0) != 0) || m_layout.CanUndo());
}

// ----- what the layout needs of the windows

int CDiderDoc::ShowMessage(UINT stringId, UINT type)
{
    return AfxMessageBox(stringId, type);
}

int CDiderDoc::ShowText(const CString& text, UINT type, UINT helpId)
{
    return AfxMessageBox(text, type, helpId);
}

CString CDiderDoc::LoadString(UINT id) const
{
    CString text;
    text.LoadString(id);
    return text;
}

void CDiderDoc::SetStatusText(const CString& text)
{
    CFrameWnd* frame = MainFrame();
    if (!frame)
        return;
    // An empty text brings back the idle prompt.
    if (text.IsEmpty())
        frame->SetMessageText(kIdlePrompt);
    else
        frame->SetMessageText(text);
    // Paints the bar at once, because long work may keep the message loop from doing so.
    if (CWnd* bar = frame->GetMessageBar())
        bar->UpdateWindow();
}

std::unique_ptr<CSourceProgress> CDiderDoc::StartProgress(const CString& text)
{
    CFrameWnd* frame = MainFrame();
    // Without a frame the progress object is still made, with a null bar.
    return std::make_unique<CStatusProgress>(text, frame ? frame->GetMessageBar() : nullptr);
}

void CDiderDoc::BeginWaitCursor()
{
    CCmdTarget::BeginWaitCursor();
}

void CDiderDoc::EndWaitCursor()
{
    CCmdTarget::EndWaitCursor();
}

void CDiderDoc::StopPolling()
{
    if (m_pSourcePane)
        m_pSourcePane->StopPolling();
}

void CDiderDoc::StartPolling()
{
    if (m_pSourcePane)
        m_pSourcePane->StartPolling();
}

CImageMarks* CDiderDoc::SourceMarks()
{
    // The answer is null while no source pane is set.
    return m_pSourcePane ? m_pSourcePane->Marks() : nullptr;
}

long CDiderDoc::MainWindow() const
{
    CWnd* main = AfxGetApp()->m_pMainWnd;
    // Windows handles have 32 significant bits even in 64-bit programs, so the cast to long keeps
    // the value. Zero stands for no main window.
    return main ? long(reinterpret_cast<LONG_PTR>(main->m_hWnd)) : 0;
}

BOOL CDiderDoc::ChooseCreateCd(CCreateCdChoice& choice)
{
    // The leading colons reach the free function; without them the name would find this method,
    // which takes other arguments.
    return ::ChooseCreateCd(AfxGetApp()->m_pMainWnd, choice);
}

BOOL CDiderDoc::ChooseRenameBase(CString& base)
{
    CRenameAllDlg dialog(AfxGetApp()->m_pMainWnd, m_bLongNames);
    // On cancel the caller's base is left untouched.
    if (dialog.DoModal() != IDOK)
        return FALSE;
    base = dialog.m_strBase;
    return TRUE;
}

void CDiderDoc::UpdateAllViews(int hint)
{
    // A null sender leaves no view out. CDiderView takes a nonzero hint as the number of the item
    // to select.
    CDocument::UpdateAllViews(nullptr, hint);
}

void CDiderDoc::SelectRange(int first, int last)
{
    POSITION position = GetFirstViewPosition();
    while (position) {
        // GetNextView also moves the position on, and sets it to null after the last view.
        CView* view = GetNextView(position);
        if (view && view->m_hWnd)
            view->SendMessage(kSetSelection, WPARAM(first), LPARAM(last));
    }
}

void CDiderDoc::ForgetLayoutPane()
{
    // The callback is optional; when none is set nothing happens.
    if (m_onLayoutEmptied)
        m_onLayoutEmptied();
}
