/*
 * Lays out one document window and fills its status bar from the active waveform view. OnCreate
 * makes the pane bar, its two panes, the status bar and the zoom slider in that order, parents
 * before children, and PlacePanes gives them their places once the frame has a size. The pane
 * texts come from the update handlers, which read selection, mouse frame and zoom afresh and turn
 * frames into seconds with the rate from SourceOf.
 */
#include "views/WaveChildFrame.h"

#include <classlib/CDC.h>

#include "prefs/ResourceText.h"
#include "res/AudaxIds.h"
#include "views/WaveView.h"

#include <classlib/CCmdUI.h>
#include <classlib/CWinApp.h>

namespace {
// The panes of a document window's status bar; the string of each id sizes its pane.
constexpr UINT kPanes[] = {ID_PANE_START, ID_PANE_SIZE, ID_PANE_CURSOR, ID_PANE_FILL, ID_PANE_ZOOM_LABEL,
    ID_PANE_ZOOM_SLIDER, ID_PANE_ZOOM_RATIO};
constexpr int kSliderWidth = 143;

} // namespace

IMPLEMENT_DYNCREATE(CWAVEMDIChildWnd, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CWAVEMDIChildWnd, CMDIChildWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_CLOSE()
ON_UPDATE_COMMAND_UI(ID_PANE_START, OnUpdateStart)
ON_UPDATE_COMMAND_UI(ID_PANE_SIZE, OnUpdateSize)
ON_UPDATE_COMMAND_UI(ID_PANE_CURSOR, OnUpdateCursor)
ON_UPDATE_COMMAND_UI(ID_PANE_ZOOM_LABEL, OnUpdateZoomLabel)
ON_UPDATE_COMMAND_UI(ID_PANE_ZOOM_RATIO, OnUpdateZoomRatio)
END_MESSAGE_MAP()

BOOL CWAVEMDIChildWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (!CMDIChildWnd::PreCreateWindow(cs))
        return FALSE;
    if (CWnd* main = AfxGetApp()->m_pMainWnd) {
        CRect client;
        main->GetClientRect(&client);
        cs.cy = client.Height() / 3;
    }
    return TRUE;
}

int CWAVEMDIChildWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CMDIChildWnd::OnCreate(lpcs) == -1)
        return -1;
    if (!m_wndPaneBar.Create(this, IDD_EMPTY_BAR, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0))
        return -1;
    const CRect none(0, 0, 0, 0);
    // PaneView climbs two parents from a pane to find this frame, so both must be children of the
    // pane bar. They have no size until PlacePanes runs.
    if (!m_wndOverview.Create(nullptr, "overview", WS_CHILD | WS_VISIBLE, none, &m_wndPaneBar, 0)
        || !m_wndRuler.Create(nullptr, "ruler", WS_CHILD | WS_VISIBLE, none, &m_wndPaneBar, 1))
        return -1;
    // The order of kPanes fixes the pane numbers 0 to 6 used from here on.
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, IDW_STATUS_BAR)
        || !m_wndStatusBar.SetIndicators(kPanes, int(std::size(kPanes))))
        return -1;
    UINT id, style;
    int width;
    // A time of 1000 s and more has a fourth digit before the point: the three time panes get
    // room for it beside their sizing texts.
    {
        CClientDC dc(&m_wndStatusBar);
        // The digit has to be measured in the bar's own font, or the added width would not fit its
        // text.
        const HFONT font = m_wndStatusBar.GetFont();
        const HGDIOBJ old = font ? ::SelectObject(dc.m_hDC, font) : nullptr;
        const int digit = dc.GetTextExtent("0", 1).cx;
        if (old)
            ::SelectObject(dc.m_hDC, old);
        for (int pane = 0; pane < 3; ++pane) {
            m_wndStatusBar.GetPaneInfo(pane, id, style, width);
            m_wndStatusBar.SetPaneInfo(pane, id, style, width + digit);
        }
    }
    m_wndStatusBar.GetPaneInfo(4, id, style, width);
    m_wndStatusBar.SetPaneInfo(4, id, style | SBPS_NOBORDERS, width);
    // Pane 5 is kept as an empty, borderless space of fixed width for the slider to lie over.
    m_wndStatusBar.GetPaneInfo(5, id, style, width);
    m_wndStatusBar.SetPaneInfo(5, id, style | SBPS_NOBORDERS, kSliderWidth);
    CRect item;
    m_wndStatusBar.GetItemRect(6, &item);
    // A provisional place; PlacePanes later sets the slider over pane 5.
    item.OffsetRect(-157, 0);
    item.top += 2;
    if (!m_wndZoomSlider.Create(
            WS_CHILD | WS_VISIBLE | TBS_HORZ | TBS_NOTICKS | TBS_BOTH, item, &m_wndStatusBar, ID_ZOOM_SLIDER))
        return -1;
    // The stretching pane takes up spare width, which keeps the zoom panes at the right end.
    m_wndStatusBar.GetPaneInfo(3, id, style, width);
    m_wndStatusBar.SetPaneInfo(3, id, style | SBPS_STRETCH | SBPS_NOBORDERS, width);
    return 0;
}

void CWAVEMDIChildWnd::OnSize(UINT nType, int cx, int cy)
{
    CMDIChildWnd::OnSize(nType, cx, cy);
    // Needs the bars' new sizes, so the base class handles the message first.
    PlacePanes();
}

void CWAVEMDIChildWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    CMDIChildWnd::InitialUpdateFrame(pDoc, bMakeVisible);
    // The window was sized before its view existed: lay the bars and the view out again.
    RecalcLayout();
    PlacePanes();
}

void CWAVEMDIChildWnd::PlacePanes()
{
    // A size message can arrive while OnCreate is still making these windows.
    if (!m_wndStatusBar.m_hWnd || !m_wndZoomSlider.m_hWnd || !m_wndPaneBar.m_hWnd || !m_wndOverview.m_hWnd
        || !m_wndRuler.m_hWnd)
        return;
    CRect pane;
    m_wndStatusBar.GetItemRect(5, &pane);
    m_wndZoomSlider.SetWindowPos(nullptr, pane.left, 2, pane.Width(), 18, SWP_NOZORDER | SWP_SHOWWINDOW);
    CRect bar;
    m_wndPaneBar.GetWindowRect(&bar);
    // A bar 60 pixels high gives the overview 20 and the ruler the 40 below.
    const int w = bar.Width(), h = bar.Height();
    m_wndOverview.SetWindowPos(nullptr, 0, 0, w, h / 3, SWP_NOZORDER | SWP_SHOWWINDOW);
    m_wndRuler.SetWindowPos(nullptr, 0, h / 3, w, 2 * h / 3, SWP_NOZORDER | SWP_SHOWWINDOW);
}

void CWAVEMDIChildWnd::OnClose()
{
    // A long operation holds the document: the window closes once it has ended.
    if (GetDocHost() && GetDocHost()->IsBusy())
        return;
    // A recording ends and is kept before the document asks whether to save it.
    if (auto* view = dynamic_cast<CWAVEView*>(GetActiveView()); view && view->IsRecording())
        view->StopTransport();
    CMDIChildWnd::OnClose();
}

namespace {
struct PaneSource {
    CWAVEView* view = nullptr;
    double rate = 0;
};

PaneSource SourceOf(CFrameWnd& frame)
{
    PaneSource source;
    source.view = dynamic_cast<CWAVEView*>(frame.GetActiveView());
    CAudioSequence* sequence = source.view ? source.view->GetSequence() : nullptr;
    if (sequence && sequence->m_pFormat->wf.nSamplesPerSec)
        source.rate = sequence->m_pFormat->wf.nSamplesPerSec;
    else
        source.view = nullptr;
    return source;
}

void SetTime(CCmdUI* pCmdUI, UINT label, const char* fallback, double seconds)
{
    CString text;
    // Two decimals in a field of at least six characters: 1.5 s after "Start" reads "Start
    // 1.50s".
    text.Format("%s %6.2lfs", static_cast<LPCSTR>(LoadText(label, fallback)), seconds);
    pCmdUI->Enable(TRUE);
    pCmdUI->SetText(text);
}
} // namespace

void CWAVEMDIChildWnd::OnUpdateStart(CCmdUI* pCmdUI)
{
    if (PaneSource s = SourceOf(*this); s.view)
        SetTime(pCmdUI, IDS_PANE_START, "Start", s.view->m_nSelStart / s.rate);
}

void CWAVEMDIChildWnd::OnUpdateSize(CCmdUI* pCmdUI)
{
    if (PaneSource s = SourceOf(*this); s.view) {
        // The selection can run backwards during a drag, and an unsigned difference must not go
        // below zero. Frames 66150 and 22050 at 44100 Hz read 1.00 s.
        const UINT a = s.view->m_nSelStart, b = s.view->m_nSelEnd;
        SetTime(pCmdUI, IDS_PANE_SIZE, "Size", (a > b ? a - b : b - a) / s.rate);
    }
}

void CWAVEMDIChildWnd::OnUpdateCursor(CCmdUI* pCmdUI)
{
    if (PaneSource s = SourceOf(*this); s.view) {
        // Formatting rounds to hundredths, so half of one is taken off first: 1.239 becomes 1.234
        // and reads 1.23.
        double t = s.view->m_nMouseFrame / s.rate;
        // Hundredths cut, not rounded.
        if (t > 0.005)
            t -= 0.005;
        SetTime(pCmdUI, IDS_PANE_CURSOR, "Cursor", t);
    }
}

void CWAVEMDIChildWnd::OnUpdateZoomLabel(CCmdUI* pCmdUI)
{
    // Needs no sound, unlike the other handlers, so the label shows for an empty frame too.
    pCmdUI->Enable(TRUE);
    pCmdUI->SetText(LoadText(ID_ZOOM_LEVEL, "Zoom Level"));
}

void CWAVEMDIChildWnd::OnUpdateZoomRatio(CCmdUI* pCmdUI)
{
    if (PaneSource s = SourceOf(*this); s.view) {
        CString text;
        text.Format("1:%lu", static_cast<unsigned long>(s.view->m_nZoom));
        pCmdUI->Enable(TRUE);
        pCmdUI->SetText(text);
    }
}
