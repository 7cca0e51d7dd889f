/*
 * Builds the main window and steers commands and choices to its two panes. A splitter holds two
 * caption strips, and each strip is the parent of one pane, the source on the left and the layout
 * on the right. OnCreateClient makes the strips first, then the panes, and joins them through
 * SetChild, which fits the pane below the caption. OnCmdMsg offers a command to the pane that owns
 * it before the framework's routing runs. The window position passes from OnClose to the next
 * run's PreCreateWindow through the profile.
 */
#include "ui/CMainFrame.h"

#include "sources/DiscUtilities.h"
#include "sources/StockLibSource.h"
#include "ui/CCDView.h"
#include "ui/CChooseItemsDlg.h"
#include "ui/CDiderDoc.h"
#include "ui/CDiderView.h"
#include "ui/CLayoutApp.h"
#include "ui/COptionPages.h"

#include <classlib/CCmdUI.h>
#include <classlib/CDC.h>
#include <classlib/FrameIds.h>

#include <algorithm>
#include <cstdio>
// The resources' names come last: they stand for the same numbers as the class library's own.
#include "resource.h"

namespace {
constexpr UINT kSourceCaption = 14, kLayoutCaption = 15;
constexpr UINT kSourcePaneId = 109, kLayoutPaneId = 110, kDiscBarId = 104;
constexpr UINT kTipScreenHelp = 24, kTipHelp = 48;

// Which pane a forwarded command belongs to: 1 the source pane, 2 the layout pane, 0 neither.
int CommandOwner(UINT id)
{
    // An id that is not listed still takes the framework's usual route, which starts at the active
    // view. A new command for one pane belongs here if it must work while the other pane is
    // active.
    switch (id) {
    case ID_ADD_ALL:
    case ID_ADD_SELECTED:
    case ID_REFRESH_IMAGES:
    case ID_SELECT_DRIVE:
    case ID_DISC_PROPERTIES:
    case ID_VIEW_SELECTED:
    case ID_VIEW_ALL:
    case ID_FIND:
    case ID_FIND_NEXT:
    case ID_SOURCE_PROPERTIES:
        return 1;
    case ID_REMOVE_ALL:
    case ID_REMOVE_SELECTED:
    case ID_SORT_NAME:
    case ID_SORT_SOURCE:
    case ID_SORT_DATE:
    case ID_IMAGE_PROPERTIES:
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_PREVIEW:
        return 2;
    default:
        return 0;
    }
}

// Commands that sort, remove, save or record take a name still being typed into the layout first.
BOOL CommitsNameFirst(UINT id)
{
    // This list is separate from CommandOwner because the two questions differ: ID_FILE_SAVE
    // belongs to neither pane, yet it needs the typed name.
    switch (id) {
    case ID_SORT_NAME:
    case ID_SORT_SOURCE:
    case ID_SORT_DATE:
    case ID_REMOVE_ALL:
    case ID_REMOVE_SELECTED:
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
    case ID_CREATE_CD:
        return TRUE;
    default:
        return FALSE;
    }
}
} // namespace

// ----- caption strip

IMPLEMENT_DYNCREATE(CTitleWnd, CWnd)

BEGIN_MESSAGE_MAP(CTitleWnd, CWnd)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_LBUTTONDBLCLK()
ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
END_MESSAGE_MAP()

void CTitleWnd::SetChild(CWnd* pChild, UINT captionId)
{
    m_pChild = pChild;
    CString caption;
    caption.LoadString(captionId);
    // The font must be chosen before SetCaption measures with it. A set m_hStockFont takes
    // precedence over m_font in measuring and painting, and m_font is created only once, even if
    // SetChild is called again.
    if (::GetSystemMetrics(SM_DBCSENABLED))
        m_hStockFont = HFONT(::GetStockObject(SYSTEM_FONT));
    else if (!m_font.m_hObject)
        m_font.CreateFont(16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_RASTER_PRECIS,
            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    SetCaption(caption);
}

void CTitleWnd::SetCaption(const CString& text)
{
    // The text is measured in the font OnPaint draws with, because m_cyText fixes the whole strip:
    // the box, the line below it and the top of the child.
    m_strCaption = text;
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, m_hStockFont ? HGDIOBJ(m_hStockFont) : m_font.m_hObject);
    SIZE size {};
    ::GetTextExtentPoint32A(dc, text, text.GetLength(), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    m_cxText = size.cx;
    m_cyText = size.cy;
    CRect client;
    GetClientRect(&client);
    // The window's own size has not changed, so no WM_SIZE would come; the direct call moves the
    // child to suit the new text height.
    OnSize(0, client.Width(), client.Height());
    Invalidate();
}

void CTitleWnd::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // With text 16 pixels high the box runs from 4 to 24, the line in OnEraseBackground lies at 29
    // and OnSize puts the child at 30. The three offsets from m_cyText (8, 13 and 14) have to
    // change together.
    RECT box = {4, 4, client.right - 4, m_cyText + 8};
    // Shadow on the left and top and highlight on the right and bottom make the box look sunken.
    // The old pen goes back into the device context before these two are deleted, since GDI
    // objects must not be deleted while selected.
    HPEN shadow = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    HPEN light = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    HGDIOBJ oldPen = ::SelectObject(dc, shadow);
    ::MoveToEx(dc, box.left, box.bottom, nullptr);
    ::LineTo(dc, box.left, box.top);
    ::LineTo(dc, box.right, box.top);
    ::SelectObject(dc, light);
    ::LineTo(dc, box.right, box.bottom);
    ::LineTo(dc, box.left, box.bottom);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(shadow);
    ::DeleteObject(light);
    // FillRect leaves out the right and bottom edges of its rectangle, so this fills the box
    // without painting over its border lines.
    RECT inside = {box.left + 1, box.top + 1, box.right, box.bottom};
    ::FillRect(dc, &inside, ::GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ oldFont = ::SelectObject(dc, m_hStockFont ? HGDIOBJ(m_hStockFont) : m_font.m_hObject);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    RECT text = {inside.left, box.top + 1, inside.right, box.bottom};
    ::DrawTextA(dc, m_strCaption, m_strCaption.GetLength(), &text, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(dc, oldFont);
    ::EndPaint(m_hWnd, &ps);
}

LRESULT CTitleWnd::OnEraseBackground(WPARAM wParam, LPARAM)
{
    HDC dc = HDC(wParam);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
    const int y = m_cyText + 13;
    ::MoveToEx(dc, 0, y, nullptr);
    ::LineTo(dc, client.right - 1, y);
    ::LineTo(dc, client.right - 1, client.bottom);
    ::SelectObject(dc, old);
    return TRUE;
}

void CTitleWnd::OnSize(UINT, int cx, int cy)
{
    // WM_SIZE can arrive before SetChild has supplied a pane, hence the test. In a window shorter
    // than the strip the child gets height 0 instead of a negative one.
    if (m_pChild && m_pChild->m_hWnd)
        m_pChild->MoveWindow(0, m_cyText + 14, cx, std::max(0, cy - (m_cyText + 14)));
}

void CTitleWnd::OnLButtonDblClk(UINT, CPoint)
{
    if (m_pChild && m_pChild->m_hWnd)
        m_pChild->SendMessage(UM_REBUILD, 0, 0);
}

// ----- frame

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_COMMAND(ID_DISC_INFO_BAR, OnDiscInfoBar)
ON_UPDATE_COMMAND_UI(ID_DISC_INFO_BAR, OnUpdateDiscInfoBar)
ON_COMMAND(ID_OPTIONS, OnOptions)
ON_COMMAND(ID_SHOW_PCD_FILES, OnShowPcdFiles)
ON_MESSAGE(WM_QUERYNEWPALETTE, OnQueryNewPalette)
ON_MESSAGE(WM_ACTIVATE, OnActivateFrame)
ON_MESSAGE(WM_PALETTECHANGED, OnPaletteChanged)
ON_CBN_SELCHANGE(IDC_SOURCE_COMBO, OnComboSelChange)
ON_CBN_CLOSEUP(IDC_SOURCE_COMBO, OnComboCloseUp)
ON_MESSAGE(UM_COMBOKEY, OnComboKey)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;

CMainFrame* CMainFrame::Of(const CWnd* pWnd)
{
    // Climbs from pWnd through its parents. FromHandlePermanent gives null for a window without a
    // lasting C++ object, and such windows are simply passed over.
    for (HWND w = pWnd ? pWnd->m_hWnd : nullptr; w; w = ::GetParent(w)) {
        CWnd* object = CWnd::FromHandlePermanent(w);
        if (object && object->IsKindOf(RUNTIME_CLASS(CMainFrame)))
            return static_cast<CMainFrame*>(object);
    }
    // Reached when pWnd is null or no frame lies above it; the result is still null if the main
    // window is not a CMainFrame.
    CWnd* main = AfxGetApp()->m_pMainWnd;
    return main && main->IsKindOf(RUNTIME_CLASS(CMainFrame)) ? static_cast<CMainFrame*>(main) : nullptr;
}
CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    const CString stored = AfxGetApp()->GetProfileString("Settings", "WindowPos", "");
    unsigned flags = 0, show = 0;
    int values[8] = {};
    // All ten numbers must be read or the stored text is ignored. The last four are the edges of
    // the restored window: 100,80,900,680 gives position 100,80 and size 800 by 600.
    if (std::sscanf(stored, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", &flags, &show, &values[0], &values[1], &values[2],
            &values[3], &values[4], &values[5], &values[6], &values[7])
        == 10) {
        cs.x = values[4];
        cs.y = values[5];
        cs.cx = values[6] - values[4];
        cs.cy = values[7] - values[5];
        // The stored state applies to an ordinary start only; a start that asks for minimised or
        // maximised keeps its own state.
        if (AfxGetApp()->m_nCmdShow == SW_SHOWNORMAL)
            AfxGetApp()->m_nCmdShow = int(show);
    }
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    // The count of 17 in SetButtons includes the separators, and CreateCombo finds ID_CONTEXT_HELP
    // by its index 15. Adding or removing an entry means adjusting both numbers.
    static const UINT buttons[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_SEPARATOR, ID_CREATE_CD, ID_SEPARATOR,
        ID_FIND_NEXT, ID_SEPARATOR, ID_SORT_NAME, ID_SORT_SOURCE, ID_SORT_DATE, ID_SEPARATOR, ID_FILE_PRINT,
        ID_SEPARATOR, ID_HELP_INDEX, ID_CONTEXT_HELP, ID_SEPARATOR};
    if (!m_wndToolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_BORDER_BOTTOM, AFX_IDW_TOOLBAR)
        || !m_wndToolBar.LoadBitmap(IDB_TOOLBAR) || !m_wndToolBar.SetButtons(buttons, 17))
        return -1;
    static const UINT indicators[] = {ID_SEPARATOR};
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM | CBRS_BORDER_TOP, AFX_IDW_STATUS_BAR)
        || !m_wndStatusBar.SetIndicators(indicators, 1))
        return -1;
    if (IsWindows95())
        m_wndStatusBar.SetBarStyle(m_wndStatusBar.GetBarStyle() | 0x280);
    if (!m_wndDiscBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM | CBRS_BORDER_TOP, kDiscBarId))
        return -1;
    // These replace the profile's values while the program runs; the bar writes them back at exit.
    m_wndToolBar.SetWait(1500);
    m_wndToolBar.SetSystemFont(FALSE);
    static const std::pair<UINT, UINT> tips[] = {{ID_CONTEXT_HELP, kTipScreenHelp}, {ID_HELP_INDEX, kTipHelp}};
    m_wndToolBar.SetTipTexts(tips, 2);
    if (!CreateCombo())
        return -1;
    RecalcLayout();
    return 0;
}

BOOL CMainFrame::CreateCombo()
{
    CRect button;
    // The toolbar must have its buttons by now, since the combo box is its child and is placed 8
    // pixels to the right of button 15.
    m_wndToolBar.GetItemRect(15, button);
    // For a drop-down combo box the height covers the opened list as well, so half the screen
    // height is added to that of the button.
    const CRect place(
        button.right + 8, button.top, button.right + 8 + 220, button.bottom + ::GetSystemMetrics(SM_CYSCREEN) / 2);
    // Hidden until a source fills it.
    if (!m_wndCombo.Create(WS_CHILD | WS_VSCROLL | CBS_SORT | CBS_DROPDOWNLIST, place, &m_wndToolBar, IDC_SOURCE_COMBO))
        return FALSE;
    LayoutApp()->ApplyDialogFont(&m_wndCombo, FALSE);
    // ApplyDialogFont reaches only the windows inside the one it is given, so the combo box needs
    // the font set directly. On double-byte systems that font is not created and the combo box
    // keeps its own.
    if (LayoutApp()->m_dialogFont.m_hObject)
        m_wndCombo.SetFont(HFONT(LayoutApp()->m_dialogFont.m_hObject), FALSE);
    return TRUE;
}

CCDView* CMainFrame::SourcePaneOfKind(int kind) const
{
    // The result is null unless the pane exists, shows this kind and has a source, so callers can
    // use Source() without testing it again.
    return m_pSourcePane && m_pSourcePane->SourceKind() == kind && m_pSourcePane->Source() ? m_pSourcePane : nullptr;
}

void CMainFrame::OnComboSelChange()
{
    // Without a selection GetCurSel returns -1, which becomes the first entry. CBS_SORT orders the
    // list by text, so an entry is identified by its item data and not by its position.
    const int selected = std::max(0, m_wndCombo.GetCurSel());
    if (CCDView* pane = SourcePaneOfKind(kindCatalog)) {
        pane->SendMessage(UM_SELECTITEM, WPARAM(m_wndCombo.GetItemData(selected)), 0);
        return;
    }
    // The check of the kind is what makes the cast to CStockLibSource valid. The series is
    // selected first and the pane refreshed afterwards, so that it shows the new series.
    if (CCDView* pane = SourcePaneOfKind(kindStockLibrary)) {
        BeginWaitCursor();
        static_cast<CStockLibSource*>(pane->Source())
            ->SelectSeries(long(m_wndCombo.GetItemData(selected)), &m_wndCombo);
        pane->RefreshFromChooser();
        EndWaitCursor();
    }
}

LRESULT CMainFrame::OnComboKey(WPARAM wParam, LPARAM)
{
    CCDView* pane = SourcePaneOfKind(kindCatalog);
    if (!pane)
        return 0;
    m_wndCombo.SendMessage(CB_SHOWDROPDOWN, FALSE);
    const int selected = m_wndCombo.GetCurSel();
    int first = 0, last = 0;
    pane->GetSelection(first, last);
    // A wParam of 1 drops the combo box's choice and selects the pane's first selected item again;
    // so does a combo box without a selection. Otherwise the entry's item data names the item.
    const WPARAM item = wParam != 1 && selected >= 0 ? WPARAM(m_wndCombo.GetItemData(selected)) : WPARAM(first);
    pane->SendMessage(UM_SELECTITEM, item, 0);
    pane->SetFocus();
    return 0;
}

// The focus moves only if the combo box still has it, so a click into another window is not
// overruled.
void CMainFrame::OnComboCloseUp()
{
    // The choice is made: the focus goes back to where the user works, and the pane keeps the
    // image the choice selected.
    if (::GetFocus() != m_wndCombo.m_hWnd || !SourcePaneOfKind(kindCatalog))
        return;
    if (m_pSourcePane)
        m_pSourcePane->SetFocus();
    else if (m_pLayoutPane)
        m_pLayoutPane->SetFocus();
    else
        SetFocus();
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext)
{
    CRect client;
    GetClientRect(&client);
    int width = client.Width() > 0 ? client.Width() : (lpcs ? lpcs->cx : 0);
    // While the frame is being created it may not have its final size, so a maximised start, or
    // one without a usable width, is measured by the screen. A width of 900 gives strips of 600
    // and 300.
    if (AfxGetApp()->m_nCmdShow == SW_SHOWMAXIMIZED || width <= 0)
        width = ::GetSystemMetrics(SM_CXSCREEN);
    if (!m_wndSplitter.CreateStatic(this, 1, 2))
        return FALSE;
    if (!m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CTitleWnd), CSize(::MulDiv(width, 2, 3), 630), pContext)
        || !m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(CTitleWnd), CSize(width / 3, 630), pContext))
        return FALSE;
    // The splitter created the strips from their runtime class, so the objects are fetched through
    // their window handles. The panes need those handles as parents.
    auto* left = static_cast<CTitleWnd*>(CWnd::FromHandlePermanent(m_wndSplitter.GetPane(0, 0)->m_hWnd));
    auto* right = static_cast<CTitleWnd*>(CWnd::FromHandlePermanent(m_wndSplitter.GetPane(0, 1)->m_hWnd));
    if (!left || !right)
        return FALSE;
    // The copied context hands the document to both panes, so that they attach to it as its views
    // while they are created.
    CCreateContext context;
    if (pContext)
        context.m_pCurrentDoc = pContext->m_pCurrentDoc, context.m_pNewDocTemplate = pContext->m_pNewDocTemplate;
    context.m_pCurrentFrame = this;
    auto* source = new CCDView;
    context.m_pNewViewClass = RUNTIME_CLASS(CCDView);
    if (!source->CreateEx(WS_EX_CLIENTEDGE, nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 10, 10,
            left->m_hWnd, reinterpret_cast<HMENU>(UINT_PTR(kSourcePaneId)), &context)) {
        if (!source->m_hWnd)
            delete source;
        return FALSE;
    }
    auto* layout = new CDiderView;
    context.m_pNewViewClass = RUNTIME_CLASS(CDiderView);
    if (!layout->CreateEx(WS_EX_CLIENTEDGE, nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 10, 10,
            right->m_hWnd, reinterpret_cast<HMENU>(UINT_PTR(kLayoutPaneId)), &context)) {
        if (!layout->m_hWnd)
            delete layout;
        return FALSE;
    }
    m_pSourceView = source;
    m_pLayoutView = layout;
    // Both panes start at 10 by 10 pixels; SetChild gives them their real size through OnSize.
    left->SetChild(source, kSourceCaption);
    right->SetChild(layout, kLayoutCaption);
    SetActiveView(source, FALSE);
    return TRUE;
}

// The name is committed for a real command only, because this method also runs for the enabling of
// menus and buttons, which must not end an edit. A refused name returns TRUE, so the command
// counts as handled and goes no further. What the owning pane does not handle falls through to the
// frame.
BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Commands that a pane owns go to that pane whichever has the focus, and take their enabling
    // from it.
    if (nCode == CN_COMMAND && CommitsNameFirst(nID) && !CDiderView::CommitFocusedEdit())
        return TRUE; // the name was refused, and the user told why: the command waits
    const int owner = CommandOwner(nID);
    CWnd* pane = owner == 1 ? static_cast<CWnd*>(m_pSourceView)
        : owner == 2        ? static_cast<CWnd*>(m_pLayoutView)
                            : nullptr;
    if (pane && pane->m_hWnd && pane->OnCmdMsg(nID, nCode, wParam, lParam, pResult))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, wParam, lParam, pResult);
}

void CMainFrame::OnClose()
{
    WINDOWPLACEMENT placement {};
    placement.length = sizeof placement;
    if (::GetWindowPlacement(m_hWnd, &placement)) {
        // The normal rectangle stays that of the restored window even while it is maximised, so
        // the next run can restore to it.
        const unsigned flags = ::IsZoomed(m_hWnd) ? WPF_RESTORETOMAXIMIZED : 0;
        char text[160];
        // The order of the ten numbers must match the sscanf in PreCreateWindow. At most 11
        // characters each, plus nine commas and the terminator, make 120, which fits the buffer.
        std::snprintf(text, sizeof text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", flags, placement.showCmd,
            int(placement.ptMinPosition.x), int(placement.ptMinPosition.y), int(placement.ptMaxPosition.x),
            int(placement.ptMaxPosition.y), int(placement.rcNormalPosition.left), int(placement.rcNormalPosition.top),
            int(placement.rcNormalPosition.right), int(placement.rcNormalPosition.bottom));
        AfxGetApp()->WriteProfileString("Settings", "WindowPos", text);
    }
    CFrameWnd::OnClose();
}

void CMainFrame::OnDestroy()
{
    // An undo record names images the layout may no longer hold once the window is gone.
    CDocument* doc = GetActiveDocument();
    if (doc && doc->IsKindOf(RUNTIME_CLASS(CDiderDoc)))
        static_cast<CDiderDoc*>(doc)->Layout().SetUndo(nullptr);
    CFrameWnd::OnDestroy();
}

void CMainFrame::OnDiscInfoBar()
{
    m_wndDiscBar.ShowWindow(m_wndDiscBar.IsWindowVisible() ? SW_HIDE : SW_SHOW);
    // The panes give up or take over the bar's space only when the frame lays itself out again.
    RecalcLayout();
}

void CMainFrame::OnOptions()
{
    RunOptionsSheet(this);
}

void CMainFrame::OnShowPcdFiles()
{
    if (!m_pSourceView)
        return;
    CChooseItemsDlg dialog(this, m_pSourceView);
    dialog.DoModal();
}

void CMainFrame::OnUpdateDiscInfoBar(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_wndDiscBar.IsWindowVisible());
}

BOOL CMainFrame::RealizeHalftone()
{
    CPalette* palette = LayoutApp()->m_pPalette;
    // Without a halftone palette there is nothing to realise and the panes are not repainted.
    if (!palette)
        return FALSE;
    HDC dc = ::GetDC(m_hWnd);
    // FALSE selects it as a foreground palette, so that its colours go into the system palette;
    // the old one returns as a background palette before the context is released.
    HPALETTE old = ::SelectPalette(dc, HPALETTE(palette->m_hObject), FALSE);
    const UINT changed = ::RealizePalette(dc);
    ::SelectPalette(dc, old, TRUE);
    ::ReleaseDC(m_hWnd, dc);
    // RealizePalette returns the number of entries that changed. The pictures need repainting only
    // if there were some.
    if (changed) {
        if (m_pSourceView)
            m_pSourceView->Invalidate();
        if (m_pLayoutPane)
            m_pLayoutPane->Invalidate();
    }
    return TRUE;
}

LRESULT CMainFrame::OnActivateFrame(WPARAM wParam, LPARAM lParam)
{
    // The halftone palette goes into the system palette whenever the frame comes to the front, also
    // where the system does not ask for it, so that the panes' pictures keep their 236 colours.
    if (LOWORD(wParam) != WA_INACTIVE)
        RealizeHalftone();
    // The message map takes WM_ACTIVATE away from the framework's own handler, so the default
    // processing is called here.
    return DefWindowProc(WM_ACTIVATE, wParam, lParam);
}

LRESULT CMainFrame::OnQueryNewPalette(WPARAM, LPARAM)
{
    RealizeHalftone();
    return TRUE;
}

LRESULT CMainFrame::OnPaletteChanged(WPARAM wParam, LPARAM)
{
    // wParam names the window that caused the change. Answering the frame's own change would
    // realise the palette again and could set off an endless exchange of messages.
    if (HWND(wParam) != m_hWnd)
        RealizeHalftone();
    return 0;
}
