/*
 * Keeps the source pane in step with the disc or folder at m_strImagePath and hands its images to
 * the layout pane. A one-second timer runs PollDrive, which calls LoadSource when the disc comes,
 * goes or changes; LoadSource finds the source, fills the list and marks the images already in the
 * layout. The base list asks GetItem for the pictures it paints. Images are added by sending
 * UM_ADDIMAGE or UM_ADDIMAGES to the layout pane. m_nSourceKind of 0 means the pane is empty, even
 * while m_pSource still points to a source.
 */
#include "ui/CCDView.h"

#include "pictures/CDib.h"
#include "sources/DiscUtilities.h"
#include "sources/PcdFilesSource.h"
#include "ui/CDiderView.h"
#include "ui/CHintWnd.h"
#include "ui/CLayoutApp.h"
#include "ui/CMainFrame.h"
#include "ui/CSelectDriveDlg.h"
#include "ui/CSourceDiskDlg.h"
#include "ui/CStatusProgress.h"
#include "ui/PanePictures.h"

#include <classlib/CCmdUI.h>
#include <classlib/CFrameWnd.h>
#include <classlib/MessageBox.h>

#include <algorithm>
#include <memory>
#include <sys/stat.h>
// The resources' names come last: they stand for the same numbers as the class library's own.
#include "resource.h"

namespace {
constexpr UINT_PTR kPollTimer = 6;
constexpr UINT kIdlePrompt = 57345;
constexpr UINT kEmptyHint = 13;
constexpr UINT kAlreadyInLayout = 40, kAddImageCaption = 41;
constexpr UINT UM_SHOWLATER = WM_USER + 60; // the pane's own: show the messages painting raised

// Empty text brings back the idle prompt instead of blanking the status bar.
void StatusText(const CWnd* pane, const CString& text)
{
    if (CMainFrame* frame = CMainFrame::Of(pane)) {
        if (text.IsEmpty())
            frame->SetMessageText(kIdlePrompt);
        else
            frame->SetMessageText(text);
    }
}

BOOL PathExists(const CString& path)
{
    struct _stat info { };
    return _stat(path, &info) == 0;
}
} // namespace

// Thumbnail sizing shared by all panes of this class: 0 is the source's own size, 1 and 2 are
// fixed sizes, and 3 takes the size from m_nThumbSize.
WORD CCDView::s_nThumbMode = 0;
// Set while the hint note is being made, so that a repaint during its creation does not make a
// second one.
BOOL CCDView::s_bMakingHint = FALSE;

IMPLEMENT_DYNCREATE(CCDView, CImgList)

BEGIN_MESSAGE_MAP(CCDView, CImgList)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_COMMAND(ID_ADD_SELECTED, OnAddSelected)
ON_UPDATE_COMMAND_UI(ID_ADD_SELECTED, OnUpdateLoaded)
ON_COMMAND(ID_ADD_ALL, OnAddAll)
ON_UPDATE_COMMAND_UI(ID_ADD_ALL, OnUpdateLoaded)
ON_COMMAND(ID_REFRESH_IMAGES, OnRefresh)
ON_COMMAND(ID_SELECT_DRIVE, OnSelectDrive)
ON_MESSAGE(UM_SETTHUMBSIZE, OnSetThumbSize)
ON_WM_SIZE()
ON_WM_KEYDOWN()
ON_MESSAGE(UM_SHOWLATER, OnShowLater)
ON_COMMAND(ID_VIEW_SELECTED, OnViewSelected)
ON_UPDATE_COMMAND_UI(ID_VIEW_SELECTED, OnUpdateViewSelected)
ON_COMMAND(ID_VIEW_ALL, OnViewAll)
ON_UPDATE_COMMAND_UI(ID_VIEW_ALL, OnUpdateViewAll)
ON_COMMAND(ID_FIND, OnFind)
ON_UPDATE_COMMAND_UI(ID_FIND, OnUpdateHasSelection)
ON_COMMAND(ID_FIND_NEXT, OnFindNext)
ON_UPDATE_COMMAND_UI(ID_FIND_NEXT, OnUpdateHasSelection)
ON_COMMAND(ID_SOURCE_PROPERTIES, OnSourceProperties)
ON_UPDATE_COMMAND_UI(ID_SOURCE_PROPERTIES, OnUpdateSourceProperties)
ON_COMMAND(ID_DISC_PROPERTIES, OnDiscProperties)
ON_UPDATE_COMMAND_UI(ID_DISC_PROPERTIES, OnUpdateLoaded)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateHasSelection)
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CCDView::CCDView()
{
    CWinApp* app = AfxGetApp();
    m_strImagePath = app->GetProfileString("Paths", "ImagePath", "");
    m_strCheckName = app->GetProfileString("Paths", "CheckName", "");
    if (m_strImagePath.IsEmpty()) {
        // Without a stored path the first CD-ROM drive is taken, or C: when there is none: drive 3
        // gives "D:", and -1 falls back to 2, which gives "C:".
        const int drive = FirstCdromDrive();
        m_strImagePath = CString(char('A' + (drive >= 0 ? drive : 2))) + ":";
    }
    LayoutApp()->m_pSourceView = this;
}

CCDView::~CCDView()
{
    m_marks.Reset(0);
    CWinApp* app = AfxGetApp();
    app->WriteProfileString("Paths", "ImagePath", m_strImagePath);
    app->WriteProfileString("Paths", "CheckName", m_strCheckName);
    ResetList(FALSE);
    delete m_pSource;
    if (LayoutApp()->m_pSourceView == this)
        LayoutApp()->m_pSourceView = nullptr;
}

// Falls back to the frame's active document when the view has none of its own, and gives null for
// a document of another class, so callers must test the result.
CDiderDoc* CCDView::Document() const
{
    CDocument* doc = GetDocument();
    if (!doc) {
        if (CMainFrame* frame = CMainFrame::Of(this))
            doc = frame->GetActiveDocument();
    }
    return doc && doc->IsKindOf(RUNTIME_CLASS(CDiderDoc)) ? static_cast<CDiderDoc*>(doc) : nullptr;
}

CImgList* CCDView::LayoutPane() const
{
    CMainFrame* frame = CMainFrame::Of(this);
    return frame ? frame->m_pLayoutView : nullptr;
}

int CCDView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CImgList::OnCreate(lpcs) == -1)
        return -1;
    // The hint note is a child of the pane; the pane's painting must leave it alone.
    ModifyStyle(0, WS_CLIPCHILDREN);
    StartPolling();
    return 0;
}

void CCDView::OnDestroy()
{
    StopPolling();
    if (CDiderDoc* doc = Document())
        if (doc->m_pSourcePane == this)
            doc->m_pSourcePane = nullptr;
    CImgList::OnDestroy();
}

void CCDView::OnInitialUpdate()
{
    CImgList::OnInitialUpdate();
    if (CMainFrame* frame = CMainFrame::Of(this)) {
        // The high word is the sizing mode and the low word the size: 0x00030080 means mode 3 at
        // 128 pixels.
        s_nThumbMode = WORD(frame->m_dwThumbSetting >> 16);
        m_nThumbSize = int(frame->m_dwThumbSetting & 0xFFFF);
    }
    if (CDiderDoc* doc = Document())
        doc->m_pSourcePane = this;
    if (!m_nSourceKind)
        LoadSource(loadFirst);
}

void CCDView::OnUpdate(CView*, LPARAM, CObject*)
{
    // The layout changed: the marks of the images it holds may have changed with it.
    RefreshMarks();
}

void CCDView::StartPolling()
{
    if (m_hWnd && AfxGetApp()->GetProfileInt("Debug", "DiscPolling", 1) == 1)
        SetTimer(kPollTimer, 1000);
}

void CCDView::StopPolling()
{
    if (m_hWnd && AfxGetApp()->GetProfileInt("Debug", "DiscPolling", 1) == 1)
        KillTimer(kPollTimer);
}

void CCDView::OnTimer(UINT_PTR id)
{
    if (id == kPollTimer)
        PollDrive();
    else
        CImgList::OnTimer(id);
}

// Runs on each timer tick. A CD-ROM drive is watched through the m_bDiscPresent latch, so a disc
// is loaded once when it appears and not on every tick. Any other drive is watched through a file
// or folder that must go on existing.
void CCDView::PollDrive()
{
    if (m_strImagePath.IsEmpty())
        return;
    // Setting bit 0x20 makes a letter lower case, so "D:" gives 3. A path that starts with a
    // backslash gives 27 and is not polled.
    const int drive = (m_strImagePath[0] | 0x20) - 'a';
    if (drive < 0 || drive > 25)
        return;
    if (IsCdromDrive(drive)) {
        const BOOL skip = AfxGetApp()->GetProfileInt("Settings", "SkipDiscPresentCheck", 0);
        if (!IsDiscPresent(drive, LayoutApp()->m_pDrive, skip)) {
            m_strVolumeLabel.Empty();
            m_bDiscPresent = 0;
            if (m_nSourceKind)
                LoadSource(loadUnload);
            return;
        }
        if (m_bDiscPresent)
            return;
        // The latch went from clear to set: a disc came, with or without a label.
        m_bDiscPresent = 1;
        LoadSource(loadVolumeChanged);
        return;
    }
    m_bDiscPresent = 0;
    // The check name is a file found at the last load. Probing it notices that the pictures are
    // gone even when the folder itself is still there.
    const CString probe = m_strCheckName.IsEmpty() ? m_strImagePath : m_strCheckName;
    if (!PathExists(probe)) {
        if (m_nSourceKind) {
            m_strVolumeLabel.Empty();
            LoadSource(loadUnload);
        }
        return;
    }
    // From here on just a network CD-ROM is followed, by comparing its label with the one stored
    // at the last load.
    if (!IsNetworkCdrom(drive))
        return;
    const CString label = GetVolumeLabel(m_strImagePath + "\\");
    if (label != m_strVolumeLabel)
        LoadSource(loadVolumeChanged);
}

// Brings the pane in line with m_strImagePath. loadUnload empties it; the other modes first check
// that the place can be read, then either keep the present source, when it is the same disc, or
// detect a new one. pNames, when given, lists the loose files to show.
void CCDView::LoadSource(int mode, const std::vector<CString>* pNames)
{
    CMainFrame* frame = CMainFrame::Of(this);
    if (mode == loadUnload) {
        if (m_nSourceKind)
            EnterUnloaded();
        return;
    }
    if (m_strImagePath.IsEmpty())
        return;
    const CString path = m_strImagePath + "\\";
    const int drive = (m_strImagePath[0] | 0x20) - 'a';
    // The disc test applies to a bare drive such as "D:". A folder on a CD has a longer path and
    // is checked like any other folder.
    const BOOL cdrom = m_strImagePath.GetLength() == 2 && drive >= 0 && drive <= 25 && IsCdromDrive(drive);
    BOOL readable;
    if (cdrom) {
        const BOOL skip = AfxGetApp()->GetProfileInt("Settings", "SkipDiscPresentCheck", 0);
        readable = IsDiscPresent(drive, LayoutApp()->m_pDrive, skip);
        if (!readable)
            m_strVolumeLabel.Empty();
    } else {
        // Files chosen by name are accepted without a test. A folder is tested without a trailing
        // backslash, which _stat does not accept on folders, while "D:" needs the backslash to
        // name the root.
        readable = (pNames && !pNames->empty()) || (m_strImagePath.GetLength() >= 3 && PathExists(m_strImagePath))
            || PathExists(path);
    }
    // The pane keeps what it shows; emptying it is left to a loadUnload call.
    if (!readable)
        return;
    BeginWaitCursor();
    // Stored before detection, so it also holds for a disc without pictures. Otherwise PollDrive
    // would see a different label on a network CD-ROM and load it again on every tick.
    m_strVolumeLabel = GetVolumeLabel(path);
    const DWORD serial = GetVolumeSerial(path);
    // The same disc is still there only when it is found again by the same path, with a label and
    // a serial number, after a volume change or a first load; a refresh or a new choice reads anew.
    const BOOL same = m_pSource && (mode == loadVolumeChanged || mode == loadFirst)
        && m_pSource->m_strVolumeLabel == m_strVolumeLabel && m_pSource->m_strRoot.CompareNoCase(path) == 0
        && !m_strVolumeLabel.IsEmpty() && serial != 0 && serial == m_pSource->m_dwSerial;
    if (!same) {
        // The list and marks belong to the old source, so they are cleared with it before
        // detection starts. The kind is 0 meanwhile, which makes the pane count as empty.
        delete m_pSource;
        m_pSource = nullptr;
        ResetList(FALSE);
        m_marks.Reset(0);
        m_nSourceKind = 0;
        // Detection works on a copy, because m_strCheckName takes over this string afterwards
        // while m_strImagePath must stay as chosen.
        CString detectPath = path;
        int kind = DetectSource(detectPath, &m_pSource, *this);
        // Nothing was recognised, so the place is tried as loose image files. A bare drive without
        // names is not tried. The new object is kept if it finds at least one image and deleted
        // otherwise.
        if (!kind && ((pNames && !pNames->empty()) || m_strImagePath.GetLength() >= 3)) {
            static const std::vector<CString> none;
            auto* files = new CPcdFilesSource(m_strImagePath, pNames ? *pNames : none, *this);
            if (files->GetImageCount() > 0) {
                m_pSource = files;
                kind = kindPcdFiles;
                if (!cdrom) {
                    CString first;
                    // Images are numbered from 1. The first one's full path becomes the file that
                    // PollDrive probes.
                    files->GetImageName(1, first);
                    m_strCheckName = files->m_strRoot + first;
                }
            } else {
                delete files;
            }
        } else if (kind && !cdrom) {
            m_strCheckName = detectPath;
        }
        if (!kind) {
            // The new place holds nothing: the pane shows nothing rather than a source it lost.
            delete m_pSource;
            m_pSource = nullptr;
            EnterUnloaded();
        }
    }
    // This part also runs when the same disc was found again: the source is kept, but the list and
    // marks must be rebuilt because EnterUnloaded may have cleared the list.
    if (m_pSource) {
        if (CSourceComboBox* combo = FilledCombo())
            combo->ShowWindow(SW_SHOW);
        m_marks.Reset(m_pSource->GetImageCount());
        // A source that reports kind 0 is stored as kindPcdFiles, since 0 here would mean an empty
        // pane.
        m_nSourceKind = BYTE(m_pSource->m_nKind ? m_pSource->m_nKind : kindPcdFiles);
        FillList(m_pSource->GetImageCount());
        if (frame)
            frame->m_pSourcePane = this;
        if (CDiderDoc* doc = Document())
            doc->Layout().MarkSourceImages(*m_pSource, m_marks);
    }
    EndWaitCursor();
    Invalidate();
    SettleFocus(TRUE);
}

// Empties the pane but leaves m_pSource alive. When the same disc is put back, LoadSource can
// recognise it by label, path and serial number and use it again without detection. Code that
// needs a loaded source must therefore test m_nSourceKind as well as the pointer.
void CCDView::EnterUnloaded()
{
    m_nSourceKind = 0;
    ResetList(FALSE);
    if (CMainFrame* frame = CMainFrame::Of(this)) {
        // Another pane may have registered itself meanwhile; its entry is left alone.
        if (frame->m_pSourcePane == this)
            frame->m_pSourcePane = nullptr;
        if (frame->m_wndCombo.m_hWnd)
            frame->m_wndCombo.ShowWindow(SW_HIDE);
    }
    if (m_hWnd) {
        SetScrollSizes(MM_TEXT, CSize(0, 0), CSize(0, 0), CSize(0, 0));
        Invalidate();
    }
}

void CCDView::OnDraw(CDC* pDC)
{
    if (m_nSourceKind) {
        if (m_pHint)
            m_pHint->DestroyWindow();
        // While this is set, ShowMessage queues its messages instead of opening a box in the
        // middle of painting.
        m_bPainting = TRUE;
        CImgList::OnDraw(pDC);
        m_bPainting = FALSE;
        return;
    }
    if (m_pHint || s_bMakingHint)
        return;
    s_bMakingHint = TRUE;
    CHintWnd::Show(this, kEmptyHint, &m_pHint);
    s_bMakingHint = FALSE;
    SettleFocus(FALSE);
}

// Decides which pane has the focus after a load (TRUE) or after the empty pane has put up its hint
// (FALSE). A loaded, registered source pane that is active keeps the focus; an empty one gives way
// to the layout pane if there is one. With no layout pane, a freshly loaded source pane becomes
// the active view.
void CCDView::SettleFocus(BOOL bAfterLoad)
{
    CMainFrame* frame = CMainFrame::Of(this);
    // A poll can load while a dialog of the program or another program has the user: the focus is
    // not theirs to lose.
    if (!frame || !frame->IsWindowEnabled() || ::GetActiveWindow() != frame->m_hWnd)
        return;
    CView* active = frame->GetActiveView();
    const BOOL registered = frame->m_pSourcePane == this;
    CDiderView* layout = frame->m_pLayoutPane;
    if (active == this) {
        if (bAfterLoad ? registered : !layout)
            SetFocus();
        else if (layout)
            frame->SetActiveView(frame->m_pLayoutView);
    } else if (layout && active == frame->m_pLayoutView) {
        // Through this pane and back: the pane gives up what it held while it was empty or
        // changing, and the layout pane takes the focus again as if newly entered.
        SetFocus();
        frame->m_pLayoutView->SetFocus();
    } else if (bAfterLoad && !layout && registered) {
        frame->SetActiveView(this);
    }
}

void CCDView::OnSize(UINT nType, int cx, int cy)
{
    CImgList::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED && m_pHint)
        m_pHint->Reposition();
}

void CCDView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CMainFrame* frame = CMainFrame::Of(this);
    // Shift+Tab opens the chooser when it holds entries.
    if (nChar == VK_TAB && ::GetKeyState(VK_SHIFT) < 0) {
        if (CSourceComboBox* combo = Source() ? FilledCombo() : nullptr) {
            combo->ShowWindow(SW_SHOW);
            combo->SetFocus();
            combo->SendMessage(CB_SHOWDROPDOWN, TRUE);
        }
        return;
    }
    if (nChar == VK_TAB) {
        if (frame && frame->m_pLayoutPane)
            frame->SetActiveView(frame->m_pLayoutView);
        return;
    }
    if (nChar == VK_RETURN || nChar == VK_INSERT) {
        // Item numbers start at 1, so a first of 0 means that nothing is selected and the key does
        // nothing.
        int first = 0, last = 0;
        GetSelection(first, last);
        if (m_nSourceKind && first) {
            OnAddSelected();
            InvalidateItems(first, last, FALSE);
        }
        return;
    }
    CImgList::OnKeyDown(nChar, nRepCnt, nFlags);
}

// Rebuilds the marks from the layout without touching the list, so the selection and scroll
// position are not reset here.
void CCDView::RefreshMarks()
{
    if (!m_pSource || !m_nSourceKind)
        return;
    m_marks.Reset(m_pSource->GetImageCount());
    if (CDiderDoc* doc = Document())
        doc->Layout().MarkSourceImages(*m_pSource, m_marks);
    Invalidate(FALSE);
}

int CCDView::CellSizeForMode(int mode) const
{
    switch (mode) {
    case 0:
        // Without a source the size is 0, which makes FillList return without setting any items.
        return m_pSource ? m_pSource->m_nMaxThumb : 0;
    case 1:
        return 124;
    case 2:
        return 96;
    default:
        return m_nThumbSize;
    }
}

void CCDView::FillList(int count)
{
    const int cell = s_nThumbMode == 3 ? m_nThumbSize : CellSizeForMode(s_nThumbMode);
    if (cell <= 0)
        return;
    // Each cell is 3 pixels larger than its picture size: mode 1 gives 124 + 3 = 127.
    SetItems(WORD(count), cell + 3, 0);
}

// Returns the thumbnail of image n, counted from 1, scaled for the current mode, or null when n is
// out of range. The caller owns the result. In mode 0 the source's thumbnail is passed on unscaled
// and may be empty, while the other modes turn an empty one into null.
CDib* CCDView::GetItem(int n)
{
    if (!m_pSource || n < 1 || n > m_pSource->GetImageCount())
        return nullptr;
    if (s_nThumbMode == 0) {
        // The source's own size: never the large thumbnails an earlier size asked for.
        m_pSource->SetThumbnailQuality(FALSE);
        return m_pSource->GetThumbnail(WORD(n));
    }
    // Large thumbnails are requested just for a chosen size of 128 pixels or more; the fixed sizes
    // of modes 1 and 2 do without them.
    m_pSource->SetThumbnailQuality(s_nThumbMode == 3 && m_nThumbSize >= 128);
    CDib* thumb = m_pSource->GetThumbnail(WORD(n));
    if (!thumb || thumb->IsEmpty()) {
        delete thumb;
        return nullptr;
    }
    int width, height;
    // A square picture counts as portrait.
    const BOOL portrait = thumb->Height() >= thumb->Width();
    if (s_nThumbMode == 1) {
        width = portrait ? 61 : 124;
        height = portrait ? 92 : 82;
    } else if (s_nThumbMode == 2) {
        width = portrait ? 64 : 96;
        height = portrait ? 96 : 64;
    } else {
        // The pictures of a photo disc stand in 3:2: the long side is the size asked for.
        const int side = std::max(1, m_nThumbSize), shortSide = std::max(1, 2 * m_nThumbSize / 3);
        width = portrait ? shortSide : side;
        height = portrait ? side : shortSide;
    }
    if (thumb->Width() == width && thumb->Height() == height)
        return thumb;
    const int bits = int(thumb->m_nBitCount);
    // In a bitmap header a biClrUsed of 0 means a full colour table, so an 8-bit picture then gets
    // 256 entries. Above 8 bits no table is passed on.
    int colours = bits <= 8 ? int(thumb->m_pHeader->biClrUsed) : 0;
    if (bits <= 8 && colours == 0)
        colours = 1 << bits;
    auto* scaled = new CDib(width, height, bits, thumb->m_pInfo->bmiColors, colours);
    scaled->StretchFrom(*thumb);
    delete thumb;
    return scaled;
}

void CCDView::OnSelChange(int n)
{
    if (m_nSourceKind && n && m_pSource) {
        CString name;
        m_pSource->GetImageName(WORD(n), name);
        const CString description = m_pSource->GetImageDescription(WORD(n));
        if (!description.IsEmpty())
            name += " : " + description;
        StatusText(this, name);
    } else {
        StatusText(this, CString());
    }
}

// A click in an empty pane selects nothing and makes the layout pane the active view instead.
BOOL CCDView::SelectAt(UINT nFlags, int x, int y)
{
    CMainFrame* frame = CMainFrame::Of(this);
    if (frame && frame->m_pSourcePane && m_nSourceKind)
        return CImgList::SelectAt(nFlags, x, y);
    if (frame && frame->m_pLayoutPane)
        frame->SetActiveView(frame->m_pLayoutView);
    return FALSE;
}

// Tells the user when the one selected image is already in the layout, and returns TRUE so that
// the caller stops. A range is let through even if it holds marked images; the layout pane
// receives it as a whole.
BOOL CCDView::RefuseMarked(int first, int last)
{
    if (!first || first != last || !m_marks.Test(first))
        return FALSE;
    CString text, caption;
    text.LoadString(kAlreadyInLayout);
    caption.LoadString(kAddImageCaption);
    CWnd* main = AfxGetApp()->m_pMainWnd;
    (main ? main : this)->MessageBox(text, caption, MB_OK | MB_ICONINFORMATION);
    return TRUE;
}

void CCDView::OnItemDoubleClick(int n)
{
    if (RefuseMarked(n, n))
        return;
    if (CImgList* layout = LayoutPane())
        layout->SendMessage(UM_ADDIMAGE, WPARAM(n), 0);
}

// Finds the drop target under a drag. Just the horizontal position has to lie within the layout
// pane: above or below it the pane remains the target, and rows receives what GetDropScroll
// returns for that point.
BOOL CCDView::HitTestDrop(CImgList*& pTarget, int& rows, int x, int y)
{
    rows = 0;
    CImgList* layout = LayoutPane();
    if (!layout)
        return FALSE;
    CPoint p(x, y);
    ClientToScreen(&p);
    layout->ScreenToClient(&p);
    CRect client;
    layout->GetClientRect(&client);
    if (p.x < 0 || p.x > client.right)
        return FALSE;
    pTarget = layout;
    rows = layout->GetDropScroll(CPoint(p.x, p.y + m_ptDragOffset.cy), m_sizeDrag);
    return TRUE;
}

void CCDView::DropItems(CImgList* pTarget)
{
    if (!pTarget)
        return;
    const int first = m_nDragFirst, last = m_nDragLast;
    if (!first)
        return;
    // A range goes over as "add the selection", without a drop position. A single image carries
    // the record below.
    if (first != last) {
        pTarget->SendMessage(UM_ADDIMAGES, 0, 0);
        return;
    }
    // The drop record: where the drag image's corner lies, for the insertion point.
    CPoint screen = m_ptLast;
    ClientToScreen(&screen);
    // The record lives on this stack frame, so the message has to be sent, not posted: SendMessage
    // returns after the layout pane has handled it.
    const LONG record[6] = {m_ptDragOffset.cx, m_ptDragOffset.cy, m_sizeDrag.cx, m_sizeDrag.cy, screen.x, screen.y};
    pTarget->SendMessage(UM_ADDIMAGE, WPARAM(first), LPARAM(record));
}

void CCDView::OnAddSelected()
{
    int first = 0, last = 0;
    GetSelection(first, last);
    if (RefuseMarked(first, last))
        return;
    if (CImgList* layout = LayoutPane())
        layout->SendMessage(UM_ADDIMAGES, 0, 0);
}

void CCDView::OnAddAll()
{
    // A first parameter of 1 asks for all images; OnAddSelected passes 0 for the selected ones.
    if (CImgList* layout = LayoutPane())
        layout->SendMessage(UM_ADDIMAGES, 1, 0);
}

void CCDView::OnRefresh()
{
    LoadSource(loadRefresh);
}

void CCDView::OnSelectDrive()
{
    CSelectDriveDlg dialog(AfxGetApp()->m_pMainWnd, LayoutApp()->m_pDrive);
    if (dialog.DoModal() != IDOK)
        return;
    // The dialog's choice is read back from the profile, with the present path as the default if
    // no entry is there.
    m_strImagePath = AfxGetApp()->GetProfileString("Paths", "ImagePath", m_strImagePath);
    // The old check name belongs to the previous place and would make PollDrive probe the wrong
    // file.
    m_strCheckName.Empty();
    // With the latch clear, the next tick treats a disc in the new drive as just inserted and
    // loads once more. A disc with a label and a serial number is then recognised as the same and
    // its source is kept.
    m_bDiscPresent = 0;
    LoadSource(loadRefresh);
}

void CCDView::OnUpdateLoaded(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nSourceKind != 0 && LayoutPane() != nullptr);
}

LRESULT CCDView::OnSetThumbSize(WPARAM wParam, LPARAM lParam)
{
    s_nThumbMode = WORD(wParam);
    m_nThumbSize = int(lParam);
    if (m_pSource && m_nSourceKind)
        FillList(m_pSource->GetImageCount());
    Invalidate();
    return 0;
}

// The chooser, if it exists and has entries. SourceCombo below also returns an empty one.
CSourceComboBox* CCDView::FilledCombo() const
{
    CMainFrame* frame = CMainFrame::Of(this);
    return frame && frame->m_wndCombo.m_hWnd && frame->m_wndCombo.GetCount() > 0 ? &frame->m_wndCombo : nullptr;
}

CSourceCombo* CCDView::SourceCombo()
{
    CMainFrame* frame = CMainFrame::Of(this);
    return frame && frame->m_wndCombo.m_hWnd ? &frame->m_wndCombo : nullptr;
}

// Shows the present source again with its current image count. Unlike LoadSource it neither looks
// at the drive nor detects anything, so the source object stays the same.
void CCDView::RefreshFromChooser()
{
    if (!m_pSource || !m_nSourceKind)
        return;
    BeginWaitCursor();
    ResetList(FALSE);
    m_marks.Reset(0);
    FillList(m_pSource->GetImageCount());
    m_marks.Reset(m_pSource->GetImageCount());
    if (CMainFrame* frame = CMainFrame::Of(this))
        frame->m_pSourcePane = this;
    if (CDiderDoc* doc = Document())
        doc->Layout().MarkSourceImages(*m_pSource, m_marks);
    EndWaitCursor();
    Invalidate();
    // Paints at once instead of waiting for the message queue to run dry.
    UpdateWindow();
}

void CCDView::OnDiscProperties()
{
    if (!Source())
        return;
    CSourceDiskDlg dialog(AfxGetApp()->m_pMainWnd, FALSE, FALSE);
    CSourceDiskDlg::FillFrom(
        dialog, *m_pSource, m_strImagePath, LayoutApp()->m_strDateFormat, LayoutApp()->m_strTimeFormat);
    dialog.DoModal();
}

void CCDView::OnEditCopy()
{
    int first = 0, last = 0;
    GetSelection(first, last);
    if (!Source() || !first)
        return;
    CString name;
    m_pSource->GetImageName(WORD(first), name);
    // The thumbnail made for the copy is this command's to delete.
    std::unique_ptr<CDib> thumb(GetItem(first));
    // An image without a name gets an empty path, which leaves the thumbnail as the picture to
    // copy.
    CopyPictureToClipboard(
        this, name.IsEmpty() ? CString() : m_pSource->m_strRoot + m_pSource->m_strImageFolder + name, thumb.get());
}

void CCDView::OnRButtonDown(UINT nFlags, CPoint point)
{
    SelectAt(nFlags, point.x, point.y);
}

void CCDView::OnRButtonUp(UINT, CPoint point)
{
    // The button press has already moved the selection; the menu opens if the release is over an
    // item.
    if (!Source() || m_nCell <= 0 || !ItemAt(point))
        return;
    // The menu's commands go to the main window, so this pane is made the active view first to
    // have them reach it.
    if (CMainFrame* frame = CMainFrame::Of(this))
        frame->SetActiveView(this, FALSE);
    ShowPanePopup(this, 0, point);
}

void CCDView::OnSetFocus(CWnd* pOldWnd)
{
    CImgList::OnSetFocus(pOldWnd);
    if (Source())
        if (CSourceComboBox* combo = FilledCombo())
            combo->ShowWindow(SW_SHOW);
}

BOOL CCDView::IsPaletteDisplay() const
{
    return LayoutApp()->m_pPalette != nullptr;
}

void CCDView::ShowMessage(UINT stringId, UINT icon)
{
    if (m_bQuiet)
        return;
    // A message box inside painting would be painted over and raised again by its own repaint.
    if (m_bPainting) {
        m_laterMessages.emplace_back(stringId, icon);
        // One posted message serves the whole queue, so it is posted when the first entry goes in.
        if (m_laterMessages.size() == 1)
            PostMessage(UM_SHOWLATER, 0, 0);
        return;
    }
    AfxMessageBox(stringId, MB_OK | icon);
}

LRESULT CCDView::OnShowLater(WPARAM, LPARAM)
{
    // The queue is emptied before the first box opens. A box runs its own message loop, and
    // painting during it may queue new messages, which then start again at one entry and post
    // anew.
    const auto messages = std::move(m_laterMessages);
    m_laterMessages.clear();
    for (const auto& [id, icon] : messages)
        AfxMessageBox(id, MB_OK | icon);
    return 0;
}

// Fetches a thumbnail with the source's messages suppressed, for callers that can do without the
// picture. It keeps the quality set last and does no scaling, unlike GetItem.
CDib* CCDView::QuietThumbnail(WORD n)
{
    if (!m_pSource || !m_nSourceKind)
        return nullptr;
    m_bQuiet = TRUE;
    CDib* thumb = m_pSource->GetThumbnail(n);
    m_bQuiet = FALSE;
    return thumb;
}

void CCDView::ShowText(const CString& text)
{
    StatusText(this, text);
}

std::unique_ptr<CSourceProgress> CCDView::StartProgress(const CString& text)
{
    CMainFrame* frame = CMainFrame::Of(this);
    // With no frame the progress object gets a null bar; callers still receive a valid object to
    // advance.
    return std::make_unique<CStatusProgress>(text, frame ? frame->GetMessageBar() : nullptr);
}

CString CCDView::LoadString(UINT id) const
{
    CString text;
    text.LoadString(id);
    return text;
}
