/*
 * Shows the layout's images as thumbnails, alone or with text lines beside them, and lets the user
 * add, move, sort, rename, remove and print them. Item numbers in the pane start at 1, with 0 for
 * none, while the catalog's Image() starts at 0, hence the many n - 1. Commands go to the
 * document's layout, and OnUpdate sets the pane up anew from the catalog. The name edits are made
 * by painting: DrawItemText calls PlaceEdit, and m_editMap owns the edits by item number. After a
 * change of order or content DeleteAllEdits must run, or an edit would stay tied to the wrong
 * image.
 */
#include "ui/CDiderView.h"

#include "layout/CCDcat.h"
#include "pictures/CDib.h"
#include "ui/CCDView.h"
#include "ui/CDiderDoc.h"
#include "ui/CImagePropsDlg.h"
#include "ui/CLayoutApp.h"
#include "ui/CMainFrame.h"
#include "ui/CNameEdit.h"
#include "ui/PanePictures.h"

#include <classlib/CCmdUI.h>
#include <classlib/CDC.h>
#include <classlib/CTime.h>
#include <classlib/MessageBox.h>

#include <algorithm>
// The resources' names come last: they stand for the same numbers as the class library's own.
#include "resource.h"

namespace {
constexpr UINT kSizeLabel = 32, kDateLabel = 33, kNewNameLabel = 34, kKindPhotoCd = 21, kKindProPhotos = 38,
               kKindStock = 27, kKindPcdFile = 25, kBriefLabel = 52, kNothingToPrint = 62;

CString Str(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}

} // namespace

IMPLEMENT_DYNCREATE(CDiderView, CImgList)

BEGIN_MESSAGE_MAP(CDiderView, CImgList)
ON_WM_CREATE()
ON_WM_KEYDOWN()
ON_MESSAGE(UM_FOCUSEDIT, OnFocusEdit)
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_SETFOCUS()
ON_WM_SIZE()
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateHasSelection)
ON_COMMAND(ID_REMOVE_ALL, OnRemoveAll)
ON_UPDATE_COMMAND_UI(ID_REMOVE_ALL, OnUpdateHasItems)
ON_COMMAND(ID_REMOVE_SELECTED, OnRemoveSelected)
ON_UPDATE_COMMAND_UI(ID_REMOVE_SELECTED, OnUpdateHasSelection)
ON_COMMAND(ID_SORT_NAME, OnSortName)
ON_UPDATE_COMMAND_UI(ID_SORT_NAME, OnUpdateHasItems)
ON_COMMAND(ID_SORT_SOURCE, OnSortSource)
ON_UPDATE_COMMAND_UI(ID_SORT_SOURCE, OnUpdateHasItems)
ON_COMMAND(ID_SORT_DATE, OnSortDate)
ON_UPDATE_COMMAND_UI(ID_SORT_DATE, OnUpdateHasItems)
ON_COMMAND(ID_IMAGE_PROPERTIES, OnImageProperties)
ON_UPDATE_COMMAND_UI(ID_IMAGE_PROPERTIES, OnUpdateHasSelection)
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
ON_MESSAGE(UM_ADDIMAGE, OnAddImage)
ON_MESSAGE(UM_ADDIMAGES, OnAddImages)
ON_MESSAGE(UM_SETSELECTION, OnSetSelectionMessage)
ON_MESSAGE(UM_TEXTOPTIONS, OnTextOptions)
ON_MESSAGE(UM_REBUILD, OnRebuild)
END_MESSAGE_MAP()

CDiderView::CDiderView() = default;

CDiderView::~CDiderView()
{
    DeleteAllEdits();
}

int CDiderView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CImgList::OnCreate(lpcs) == -1)
        return -1;
    // The name edits are children of the pane; its painting must leave them alone.
    ModifyStyle(0, WS_CLIPCHILDREN);
    return 0;
}

// Null means that the item has no edit just now, as when its row hasn't been painted or its edit
// was dropped to make room.
CNameEdit* CDiderView::EditOf(int n) const
{
    const auto found = m_editMap.find(n);
    return found == m_editMap.end() ? nullptr : found->second;
}

// Empties the map except for edits that are committing, so callers can't count on an empty map
// afterwards. The next paint makes the edits it needs again.
void CDiderView::DeleteAllEdits()
{
    for (auto it = m_editMap.begin(); it != m_editMap.end();) {
        CNameEdit* edit = it->second;
        // An edit in the middle of its own rename goes when it is done, not under its feet.
        if (edit->m_bCommitting) {
            ++it;
            continue;
        }
        edit->Discard();
        if (edit->m_hWnd && ::IsWindow(edit->m_hWnd))
            edit->DestroyWindow();
        delete edit;
        // erase returns the next element; the erased iterator itself can't be advanced any more.
        it = m_editMap.erase(it);
    }
}

// Answers FALSE just when a name edit has the focus and its Commit refuses. With the focus
// elsewhere there is nothing to commit, and the answer is TRUE.
BOOL CDiderView::CommitFocusedEdit()
{
    auto* edit = dynamic_cast<CNameEdit*>(CWnd::FromHandlePermanent(::GetFocus()));
    return !edit || edit->Commit();
}

LRESULT CDiderView::OnFocusEdit(WPARAM wParam, LPARAM)
{
    // The handle is checked on arrival: the edit it names may have been destroyed, or may not be a
    // child of this pane.
    const HWND window = HWND(wParam);
    if (window && ::IsWindow(window) && ::GetParent(window) == m_hWnd)
        ::SetFocus(window);
    return 0;
}

// Makes sure that item n has an edit at rect, in client coordinates. Painting calls it for each
// row whose New Name line it draws, so it changes an existing edit just where text or place
// differ.
void CDiderView::PlaceEdit(int n, const CRect& rect)
{
    CDiderDoc* doc = Document();
    CImageInfo* info = doc ? doc->Layout().m_cat.Image(n - 1) : nullptr;
    if (!info)
        return;
    // The stored name may include folders: "IMAGES\A.PCD" has its last slash at 6, and Mid(7)
    // gives "A.PCD". With no slash the result is -1, and Mid(0) keeps the whole name.
    const int slash = std::max(info->m_strName.ReverseFind('\\'), info->m_strName.ReverseFind('/'));
    const CString fileName = info->m_strName.Mid(slash + 1);
    // The edit shows a name of the user's own; the default name leaves it empty.
    const CString shown = info->m_strLayoutName.CompareNoCase(fileName) != 0 ? info->m_strLayoutName : CString();
    if (CNameEdit* edit = EditOf(n)) {
        CString text;
        edit->GetWindowText(text);
        // Text being typed is left alone, so the focused edit is passed over. Otherwise text that
        // matches neither the layout name nor its shown form is out of date and is replaced, with
        // m_strCommitted kept equal to it.
        if (::GetFocus() != edit->m_hWnd && text != info->m_strLayoutName && text != shown) {
            edit->m_strCommitted = shown;
            edit->SetWindowText(shown);
            edit->Invalidate();
        }
        CRect now;
        edit->GetWindowRect(&now);
        ScreenToClient(&now);
        // Moving a window causes painting, and painting leads back here, so an edit already in its
        // place isn't moved.
        if (now != rect)
            edit->MoveWindow(rect.left, rect.top, rect.Width(), rect.Height());
        return;
    }
    // Only the edits near the rows on the screen are kept: the farthest goes first.
    while (int(m_editMap.size()) > m_nVisibleRows + 2) {
        // With edits 3, 4, 5 and 6 and n = 7 the distances are 4, 3, 2 and 1, so edit 3 goes. An
        // edit that has the focus or is committing is passed over.
        auto farthest = m_editMap.end();
        int distance = -1;
        for (auto it = m_editMap.begin(); it != m_editMap.end(); ++it) {
            const int d = std::abs(it->first - n);
            if (d > distance && !it->second->m_bCommitting && ::GetFocus() != it->second->m_hWnd) {
                distance = d;
                farthest = it;
            }
        }
        // When none of the edits may go, the map is allowed to grow past its limit.
        if (farthest == m_editMap.end())
            break;
        farthest->second->Discard();
        farthest->second->DestroyWindow();
        delete farthest->second;
        m_editMap.erase(farthest);
    }
    auto* edit = new CNameEdit(shown, n);
    // An edit enters the map just after its window exists. After a failure the item is left
    // without one, and a later paint tries again.
    if (!edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_UPPERCASE | ES_AUTOHSCROLL, rect, this, 0)) {
        delete edit;
        return;
    }
    m_editMap[n] = edit;
    if (LayoutApp()->m_listFont.m_hObject)
        edit->SendMessage(WM_SETFONT, WPARAM(LayoutApp()->m_listFont.m_hObject), FALSE);
    edit->SetWindowText(shown);
}

// Null when there is no document or it is of another class; callers test for it.
CDiderDoc* CDiderView::Document() const
{
    CDocument* doc = GetDocument();
    return doc && doc->IsKindOf(RUNTIME_CLASS(CDiderDoc)) ? static_cast<CDiderDoc*>(doc) : nullptr;
}

// A missing image and an empty thumbnail both give null, so callers need just one test.
CDib* CDiderView::GetItem(int n)
{
    CDiderDoc* doc = Document();
    CImageInfo* info = doc ? doc->Layout().m_cat.Image(n - 1) : nullptr;
    return info && info->m_pThumb && !info->m_pThumb->IsEmpty() ? info->m_pThumb : nullptr;
}

void CDiderView::OnInitialUpdate()
{
    // The labels are loaded before the base class's step, so that they are there for whatever
    // drawing it leads to.
    m_strSizeLabel = Str(kSizeLabel);
    m_strDateLabel = Str(kDateLabel);
    // This label carries its own colon and space because DrawItemText draws and measures it as it
    // stands; DetailLines adds them to the others.
    m_strNewNameLabel = Str(kNewNameLabel) + ": ";
    m_strKindPhotoCd = Str(kKindPhotoCd);
    m_strKindProPhotos = Str(kKindProPhotos);
    m_strKindStockLibrary = Str(kKindStock);
    m_strKindPcdFile = Str(kKindPcdFile);
    m_strBriefLabel = Str(kBriefLabel);
    m_strDateTimeFormat = LayoutApp()->m_strDateFormat + "  " + LayoutApp()->m_strTimeFormat;
    CImgList::OnInitialUpdate();
}

// Brings the pane in line with the catalog. A nonzero lHint is the number of the item to select,
// and a non-null pHint, whatever it points to, keeps the scroll position.
void CDiderView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    CDiderDoc* doc = Document();
    CMainFrame* frame = CMainFrame::Of(this);
    if (!doc)
        return;
    CCDcat& cat = doc->Layout().m_cat;
    // Item numbers may have shifted, and the edits are filed by number.
    DeleteAllEdits();
    if (cat.ImageCount() > 0) {
        m_bHasItems = 1;
        // The frame's m_pLayoutPane is set while this pane has images and cleared once they are
        // gone, so other code can read null as an empty layout.
        if (frame && !frame->m_pLayoutPane)
            frame->m_pLayoutPane = this;
        const BOOL list = frame ? frame->m_bListView : TRUE;
        const BOOL keep = pHint != nullptr;
        // The cell is the largest thumbnail plus 3: a maximum of 96 gives 99.
        SetItems(WORD(cat.ImageCount()), cat.m_nMaxThumb + 3,
            DWORD(flagOwnItems) | (list ? DWORD(flagList) : 0u) | (keep ? DWORD(flagKeepScroll) : 0u));
        if (lHint)
            SetSelection(int(lHint), 0);
    } else if (m_bHasItems || m_nCell) {
        // Reached just when the pane still shows something; a pane that is already empty has
        // nothing to take down.
        m_bHasItems = 0;
        ResetList(FALSE);
        if (frame && frame->m_pLayoutPane == this)
            frame->m_pLayoutPane = nullptr;
        // An empty pane shouldn't stay the active view when the source pane can take over.
        if (frame && frame->GetActiveView() == this && frame->m_pSourcePane)
            frame->SetActiveView(frame->m_pSourcePane);
    }
    Invalidate();
}

// Builds the text lines of an item in a fixed order: name, size, date, new name, source and brief.
// DrawItemText counts on that order to find the New Name line, so a line put in before it must be
// counted there too. Without a frame the optional lines are all switched on.
std::vector<CString> CDiderView::DetailLines(int n, BOOL bPrinting) const
{
    std::vector<CString> lines;
    CDiderDoc* doc = Document();
    CImageInfo* info = doc ? doc->Layout().m_cat.Image(n - 1) : nullptr;
    if (!info)
        return lines;
    CMainFrame* frame = CMainFrame::Of(this);
    const BOOL size = frame ? frame->m_bShowSize : TRUE, date = frame ? frame->m_bShowDate : TRUE,
               newName = frame ? frame->m_bShowNewName : TRUE, kind = frame ? frame->m_bShowSourceType : TRUE,
               brief = frame ? frame->m_bShowBrief : TRUE;
    lines.push_back(info->m_strName);
    char number[16];
    if (size) {
        wsprintfA(number, "%lu", info->m_dwSize);
        lines.push_back(m_strSizeLabel + ": " + number);
    }
    if (date)
        lines.push_back(m_strDateLabel + ": " + CTime(std::time_t(info->m_tDate)).Format(m_strDateTimeFormat));
    if (newName)
        lines.push_back(m_strNewNameLabel + info->m_strLayoutName);
    (void)bPrinting;
    if (kind) {
        CDiskInfo* disc = doc->Layout().m_cat.DiscOf(info);
        if (disc) {
            // A disc without a volume label is shown by its disc name.
            const CString name = disc->m_strVolumeLabel.IsEmpty() ? disc->m_strDiscName : disc->m_strVolumeLabel;
            const CString* labels[]
                = {&m_strKindPhotoCd, &m_strKindProPhotos, &m_strKindStockLibrary, &m_strKindPcdFile};
            // Kinds 1 to 4 index the table from 0, so kind 4 takes the PCD file label.
            const CString label = disc->m_nKind >= 1 && disc->m_nKind <= 4 ? *labels[disc->m_nKind - 1] : CString();
            if (disc->m_nKind == 4) {
                const CString root = disc->m_strRoot;
                // A network root is kept whole, while a local one such as "D:\PICS\" is cut to
                // "D:". The line then reads like "label: D: [name]".
                const CString driveText = (root.Left(2) == "\\\\" || root.Left(2) == "//") ? root : root.Left(2);
                lines.push_back(label + ": " + driveText + " [" + name + "]");
            } else {
                lines.push_back(label + ": " + name);
            }
        }
    }
    if (brief && !info->m_strDescription.IsEmpty())
        lines.push_back(m_strBriefLabel + ": " + info->m_strDescription);
    return lines;
}

void CDiderView::DrawItemText(CDC* pDC, int n, const CRect& rect)
{
    TEXTMETRICA tm {};
    ::GetTextMetricsA(pDC->m_hDC, &tm);
    const int line = tm.tmHeight + 2;
    CMainFrame* frame = CMainFrame::Of(this);
    // On the screen the New Name line is its label and the edit in which the name is typed.
    int editLine = -1;
    // The edit's line is the name line plus those switched on before it: with the size on and the
    // date off it is 1 + 1 + 0 = 2. In printing, or with the line off, it stays -1, matches no
    // index, and the text is drawn as it is.
    if (!m_bPrinting && (!frame || frame->m_bShowNewName))
        editLine = 1 + (!frame || frame->m_bShowSize) + (!frame || frame->m_bShowDate);
    int y = rect.top, index = 0;
    for (const CString& text : DetailLines(n, m_bPrinting)) {
        // Lines that would start below the cell are dropped.
        if (y >= rect.bottom)
            break;
        RECT r = {rect.left, y, rect.right, rect.bottom};
        if (index == editLine) {
            ::DrawTextA(pDC->m_hDC, m_strNewNameLabel, m_strNewNameLabel.GetLength(), &r,
                DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
            SIZE label {};
            ::GetTextExtentPoint32A(pDC->m_hDC, m_strNewNameLabel, m_strNewNameLabel.GetLength(), &label);
            const CPoint pos = GetScrollPosition();
            const int left = rect.left + label.cx - pos.x, top = y - pos.y - 3;
            // A widest character of 12 gives 12 * 15 - 60 = 120 pixels; one of 6 would give 30 and
            // is raised to 40.
            const int width = std::max(40, int(tm.tmMaxCharWidth) * 15 - 60);
            PlaceEdit(n, CRect(left, top, left + width, top + line + 5));
            y += 2;
        } else {
            ::DrawTextA(pDC->m_hDC, text, text.GetLength(), &r, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        }
        y += line;
        ++index;
    }
}

// A click in a pane with images takes the focus and selects. In an empty pane the source pane, if
// there is one, is made active instead, and the answer is FALSE.
BOOL CDiderView::SelectAt(UINT nFlags, int x, int y)
{
    CMainFrame* frame = CMainFrame::Of(this);
    if (frame && frame->m_pLayoutPane && m_nCell > 0) {
        if (!HasFocus())
            SetFocus();
        return CImgList::SelectAt(nFlags, x, y);
    }
    if (frame && frame->m_pSourcePane)
        frame->SetActiveView(frame->m_pSourcePane);
    return FALSE;
}

// Finds the pane under a drag at x, y, given in this pane's client coordinates. Just x decides, so
// a drag above or below the pane still belongs to it, and rows then tells how far to scroll.
BOOL CDiderView::HitTestDrop(CImgList*& pTarget, int& rows, int x, int y)
{
    CRect client;
    GetClientRect(&client);
    rows = 0;
    if (x >= 0 && x <= client.right) {
        pTarget = this;
        rows = GetDropScroll(CPoint(x, y + m_ptDragOffset.cy), m_sizeDrag);
        return TRUE;
    }
    CMainFrame* frame = CMainFrame::Of(this);
    CImgList* source = frame ? frame->m_pSourcePane : nullptr;
    if (!source)
        return FALSE;
    // The two panes share no coordinates, so the point goes by way of the screen.
    CPoint p(x, y);
    ClientToScreen(&p);
    source->ScreenToClient(&p);
    CRect sourceClient;
    source->GetClientRect(&sourceClient);
    if (p.x < 0 || p.x > sourceClient.right)
        return FALSE;
    pTarget = source;
    return TRUE;
}

void CDiderView::DropItems(CImgList* pTarget)
{
    CDiderDoc* doc = Document();
    if (!doc || !pTarget)
        return;
    // Dropping images on the source pane means taking them out of the layout.
    if (pTarget != this) {
        if (pTarget->IsKindOf(RUNTIME_CLASS(CCDView)))
            OnRemoveSelected();
        return;
    }
    // g is a gap between items: 0 lies before the first and g after item g. Item 3 touches gaps 2
    // and 3, so a drop on either leaves it where it is.
    const int g = GetDropIndex(CPoint(m_ptLast.x + m_ptDragOffset.cx, m_ptLast.y + m_ptDragOffset.cy), m_sizeDrag);
    const int first = m_nDragFirst;
    if (!first || g == first || g == first - 1)
        return;
    // The layout counts from 0: item 5 dropped in gap 2 gives MoveImageTo(1, 4), and gap 0 gives
    // -1 as the target. The result is the new index, also from 0, so 1 is added to select it; a
    // negative result leaves the pane as it was.
    const int result = doc->Layout().MoveImageTo(g - 1, first - 1);
    if (result >= 0) {
        DeleteAllEdits();
        SetSelection(result + 1, 0);
        Invalidate();
    }
}

void CDiderView::OnItemDoubleClick(int)
{
    OnImageProperties();
}

// Works on the first item of the selection. The dialog is filled from the image and its disc, and
// after OK the brief is copied back here; the new name isn't.
void CDiderView::OnImageProperties()
{
    CDiderDoc* doc = Document();
    int first = 0, last = 0;
    GetSelection(first, last);
    CImageInfo* info = doc && first ? doc->Layout().m_cat.Image(first - 1) : nullptr;
    if (!info)
        return;
    CDiskInfo* disc = doc->Layout().m_cat.DiscOf(info);
    const int kind = disc ? disc->m_nKind : 0;
    CImagePropsDlg dialog(AfxGetApp()->m_pMainWnd, kind == 4);
    dialog.m_pLayout = &doc->Layout();
    dialog.m_strOriginal = info->m_strName;
    const int slash = std::max(info->m_strName.ReverseFind('\\'), info->m_strName.ReverseFind('/'));
    const CString fileName = info->m_strName.Mid(slash + 1);
    // As in PlaceEdit, a layout name equal to the file name is the default and leaves the field
    // empty.
    if (info->m_strLayoutName.CompareNoCase(fileName) != 0)
        dialog.m_strNewName = info->m_strLayoutName;
    dialog.m_strBrief = info->m_strDescription;
    dialog.m_nImage = first - 1;
    if (disc) {
        static const UINT kinds[] = {21, 23, 27};
        if (kind >= 1 && kind <= 3) {
            dialog.m_strSourceType = Str(kinds[kind - 1]);
        } else {
            const CString& root = disc->m_strRoot;
            // For a local root the drive and the net name are shown, as "D: name"; a network root
            // is shown whole.
            dialog.m_strSourceType
                = (root.Left(2) == "\\\\" || root.Left(2) == "//") ? root : root.Left(2) + " " + disc->m_strNetName;
        }
        // A volume label is added as " - label"; without one the disc name follows in brackets.
        dialog.m_strSourceType
            += disc->m_strVolumeLabel.IsEmpty() ? " [" + disc->m_strDiscName + "]" : " - " + disc->m_strVolumeLabel;
    }
    if (dialog.DoModal() != IDOK)
        return;
    // A changed brief is part of the layout: it marks the document modified, so it is not lost.
    if (info->m_strDescription != dialog.m_strBrief) {
        info->m_strDescription = dialog.m_strBrief;
        doc->SetModified(TRUE);
    }
    Invalidate();
}

// Adds one image of the source pane to the layout; wParam is its number there. The answer is the
// layout's result, or -1 when document, source pane or source is missing.
LRESULT CDiderView::OnAddImage(WPARAM wParam, LPARAM lParam)
{
    CDiderDoc* doc = Document();
    CMainFrame* frame = CMainFrame::Of(this);
    CCDView* source = frame ? frame->m_pSourcePane : nullptr;
    if (!doc || !source || !source->Source())
        return -1;
    // Without a drop record, or with an empty layout, the image goes to the end.
    int index = doc->Layout().m_cat.ImageCount();
    if (lParam && index > 0) {
        // lParam points at six LONGs: the drag offset in 0 and 1, the dragged size in 2 and 3, and
        // the drop point on the screen in 4 and 5.
        const auto* record = reinterpret_cast<const LONG*>(lParam);
        CPoint p(record[4], record[5]);
        ScreenToClient(&p);
        index = GetDropIndex(CPoint(p.x + record[0], p.y + record[1]), CSize(record[2], record[3]));
    }
    const int result = doc->Layout().AddOne(*source->Source(), WORD(wParam), index, nullptr);
    source->RefreshMarks();
    return result;
}

// A nonzero wParam adds the whole source, zero just its selection. With nothing selected first is
// 0, and with an empty source last is 0 and so below first; both give -1.
LRESULT CDiderView::OnAddImages(WPARAM wParam, LPARAM)
{
    CDiderDoc* doc = Document();
    CMainFrame* frame = CMainFrame::Of(this);
    CCDView* source = frame ? frame->m_pSourcePane : nullptr;
    if (!doc || !source || !source->Source())
        return -1;
    int first = 1, last = source->ItemCount();
    if (!wParam)
        source->GetSelection(first, last);
    if (first == 0 || last < first)
        return -1;
    const int result = doc->Layout().AddBatch(*source->Source(), WORD(first), WORD(last), wParam != 0, nullptr);
    source->RefreshMarks();
    return result;
}

LRESULT CDiderView::OnSetSelectionMessage(WPARAM wParam, LPARAM lParam)
{
    int first = 0, last = 0;
    GetSelection(first, last);
    // A range that is already selected isn't set again, and an empty pane ignores the message.
    if (m_nCell > 0 && (first != int(wParam) || last != int(lParam)))
        SetSelection(int(wParam), int(lParam));
    return 0;
}

LRESULT CDiderView::OnTextOptions(WPARAM, LPARAM)
{
    // Text lines are drawn in list mode alone. Switching one on or off moves the New Name line, so
    // the edits are dropped and the repaint sets them in their new place.
    if (m_nFlags & flagList) {
        DeleteAllEdits();
        Invalidate();
        UpdateWindow();
    }
    return 0;
}

LRESULT CDiderView::OnRebuild(WPARAM, LPARAM)
{
    if (m_nCell > 0) {
        DeleteAllEdits();
        // A hint of 0 and a null pHint select no item and don't keep the scroll position.
        OnUpdate(this, 0, nullptr);
    }
    return 0;
}

void CDiderView::OnRemoveAll()
{
    if (CDiderDoc* doc = Document())
        doc->Layout().RemoveAll();
}

void CDiderView::OnRemoveSelected()
{
    CDiderDoc* doc = Document();
    int first = 0, last = 0;
    GetSelection(first, last);
    // This range is passed counted from 1, unlike the index given to Image().
    if (doc && first)
        doc->Layout().RemoveSelected(first, last);
}

void CDiderView::Sort(UINT command)
{
    CDiderDoc* doc = Document();
    // A nonzero answer from SortLayout ends the work here, with edits, scroll position and
    // selection as they were.
    if (!doc || doc->Layout().SortLayout(command))
        return;
    DeleteAllEdits();
    // Sorting by name or date goes back to the top; sorting by source leaves the scroll position
    // to the selection of item 1 below.
    if (command != ID_SORT_SOURCE)
        ScrollToPosition(CPoint(0, 0));
    SetSelection(1, 0);
    Invalidate();
}

void CDiderView::OnSortName()
{
    Sort(ID_SORT_NAME);
}
void CDiderView::OnSortSource()
{
    Sort(ID_SORT_SOURCE);
}
void CDiderView::OnSortDate()
{
    Sort(ID_SORT_DATE);
}

void CDiderView::OnUpdateHasItems(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nCell > 0);
}

void CDiderView::OnUpdateHasSelection(CCmdUI* pCmdUI)
{
    int first = 0, last = 0;
    GetSelection(first, last);
    pCmdUI->Enable(m_nCell > 0 && first != 0);
}

void CDiderView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Without images or a selection the keys do nothing here, Tab included.
    if (m_nCell <= 0 || !m_nFirst)
        return;
    CMainFrame* frame = CMainFrame::Of(this);
    if (nChar == VK_TAB) {
        if (frame && frame->m_pSourcePane)
            frame->SetActiveView(frame->m_pSourcePane);
        return;
    }
    if (nChar == VK_DELETE) {
        OnRemoveSelected();
        return;
    }
    if (nChar == VK_RETURN) {
        // The first selected row has an edit just when painting has made one; otherwise Enter does
        // nothing.
        if (CNameEdit* edit = EditOf(m_nFirst))
            edit->SetFocus();
        return;
    }
    CImgList::OnKeyDown(nChar, nRepCnt, nFlags);
}

// Copies the first selected image. CopyPictureToClipboard gets the thumbnail as well as the path,
// which stays empty when the file can't be counted on.
void CDiderView::OnEditCopy()
{
    CDiderDoc* doc = Document();
    int first = 0, last = 0;
    GetSelection(first, last);
    CImageInfo* info = doc && first ? doc->Layout().m_cat.Image(first - 1) : nullptr;
    CString path;
    // The image file is read only while its disc is the one the source pane shows.
    CMainFrame* frame = CMainFrame::Of(this);
    CDiskInfo* disc = info ? doc->Layout().m_cat.DiscOf(info) : nullptr;
    if (disc && int(info->m_nDisc) == doc->Layout().m_nCurrentDisc && frame && frame->m_pSourcePane
        && frame->m_pSourcePane->Source())
        path = disc->m_strRoot + disc->m_strImageFolder + info->m_strName;
    CopyPictureToClipboard(this, path, info ? info->m_pThumb : nullptr);
}

void CDiderView::OnRButtonDown(UINT nFlags, CPoint point)
{
    // The item under the pointer is selected when the button goes down, so the menu shown when it
    // comes up acts on that item.
    SelectAt(nFlags, point.x, point.y);
}

void CDiderView::OnRButtonUp(UINT, CPoint point)
{
    if (m_nCell <= 0 || !ItemAt(point))
        return;
    // Menu commands are routed through the frame's active view, so this pane must be it before the
    // menu opens.
    if (CMainFrame* frame = CMainFrame::Of(this))
        frame->SetActiveView(this, FALSE);
    ShowPanePopup(this, 1, point);
}

void CDiderView::OnSetFocus(CWnd* pOldWnd)
{
    CImgList::OnSetFocus(pOldWnd);
    // The chooser belongs to the source side.
    CMainFrame* frame = CMainFrame::Of(this);
    // The chooser is hidden just when this pane has images; with an empty layout it stays in view.
    if (frame && m_nCell > 0 && frame->m_wndCombo.m_hWnd && frame->m_wndCombo.GetCount() > 0)
        frame->m_wndCombo.ShowWindow(SW_HIDE);
}

void CDiderView::OnSize(UINT nType, int cx, int cy)
{
    CImgList::OnSize(nType, cx, cy);
    // The active view takes the focus after a size change, unless its frame is not the active
    // window (a dialog is up) or the focus is already here or in a name being typed.
    CFrameWnd* frame = GetParentFrame();
    const HWND focus = ::GetFocus();
    if (nType != SIZE_MINIMIZED && frame && frame->GetActiveView() == this && ::GetActiveWindow() == frame->m_hWnd
        && focus != m_hWnd && !(focus && ::IsChild(m_hWnd, focus)))
        SetFocus();
}

// ----- printing

void CDiderView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    // Printing uses its own scale, 55 logical units to 100 printer pixels, so a cell of 110 units
    // comes out 200 pixels wide. The base class's step is passed over, and m_bContinuePrinting
    // stays as it was, since OnPrint decides when the pages end.
    if (pInfo) {
        const BOOL keep = pInfo->m_bContinuePrinting;
        ::SetMapMode(pDC->m_hDC, MM_ANISOTROPIC);
        ::SetWindowExtEx(pDC->m_hDC, 55, 55, nullptr);
        ::SetViewportExtEx(pDC->m_hDC, 100, 100, nullptr);
        ::SetWindowOrgEx(pDC->m_hDC, 0, 0, nullptr);
        ::SetViewportOrgEx(pDC->m_hDC, 0, 0, nullptr);
        pInfo->m_bContinuePrinting = keep;
        return;
    }
    CImgList::OnPrepareDC(pDC, pInfo);
}

BOOL CDiderView::OnPreparePrinting(CPrintInfo* pInfo)
{
    CDiderDoc* doc = Document();
    if (!doc || doc->Layout().m_cat.ImageCount() == 0) {
        AfxMessageBox(kNothingToPrint, MB_ICONHAND);
        return FALSE;
    }
    return DoPreparePrinting(pInfo);
}

// Prints one page. The number of pages isn't worked out beforehand: each call finds its share from
// m_nCurPage and sets m_bContinuePrinting while images remain.
void CDiderView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    CDiderDoc* doc = Document();
    const int count = doc ? doc->Layout().m_cat.ImageCount() : 0;
    if (!count || m_nCell <= 0) {
        pInfo->m_bContinuePrinting = FALSE;
        return;
    }
    const int m = m_nRowHeight;
    const BOOL list = (m_nFlags & flagList) != 0;
    // In list mode an item is one cell of picture and two of text. With a row height of 100 the
    // pitch is 304, and 104 without text.
    const int pitch = (list ? 3 * m : m) + 4;
    // The drawing rectangle is already in the page's logical units (100/55 printer pixels each).
    const RECT& draw = pInfo->m_rectDraw;
    const int width = draw.right - draw.left, height = draw.bottom - draw.top;
    // One cell is kept off each direction for margins. With m = 100 in list mode, a height of 1050
    // gives 9 rows and a width of 750 gives 650 / 304 = 2 columns, 18 items a page. The minimum of
    // 1 also keeps the divisions below from dividing by zero.
    m_nPrintRows = WORD(std::max(1, (height - m) / m));
    m_nPrintColumns = WORD(std::max(1, (width - m) / pitch));
    const int perPage = m_nPrintRows * m_nPrintColumns;
    const int start = int(pInfo->m_nCurPage - 1) * perPage;
    CLayoutApp* app = LayoutApp();
    CFont* oldFont = app->m_listFont.m_hObject ? pDC->SelectObject(&app->m_listFont) : nullptr;
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->SetBkMode(TRANSPARENT);
    // While this is set DrawItemText writes the new name as text and places no edits.
    m_bPrinting = TRUE;
    for (int i = start; i < std::min(count, start + perPage); ++i) {
        const int x = m / 2 + (i % m_nPrintColumns) * pitch;
        // Dividing by the columns gives the row in the whole layout, and the remainder by the rows
        // its place on the page. With 2 columns and 9 rows, i = 20 is in row 10, which is row 1 of
        // page 2.
        const int y = m / 2 + ((i / m_nPrintColumns) % m_nPrintRows) * m;
        // An image without a thumbnail still gets its number and text.
        if (CDib* thumb = GetItem(i + 1))
            thumb->DrawInCell(pDC, x, y, m_nCell, m_nCell, 3, FALSE);
        char number[8];
        wsprintfA(number, "%d", i + 1);
        pDC->TextOut(x + 2, y + 2, number, lstrlenA(number));
        if (list)
            DrawItemText(pDC, i + 1, CRect(x + m, y, x + 3 * m, y + m));
    }
    m_bPrinting = FALSE;
    if (oldFont)
        pDC->SelectObject(oldFont);
    // With 40 images at 18 a page, page 2 ends at 36 and asks for another; page 3 reaches 54 and
    // stops.
    pInfo->m_bContinuePrinting = start + perPage < count;
}
