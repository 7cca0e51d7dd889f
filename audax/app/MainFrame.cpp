/*
 * Builds the main window's bars, fills the status panes from the active document's sound, and
 * shows the progress of long operations. An operation calls BeginProgress, StepProgress for its
 * steps and EndProgress, and pumps messages in between, which is how a click on Stop reaches
 * OnStopProcessing. Stopping only clears m_bContinue, which the operation reads through
 * ShouldContinue. The depth count tells whether anything still runs, and so when the window may
 * close and commands are accepted again. The pane handlers keep no state of their own: they read
 * the sound's format each time the framework updates them.
 */
#include "app/MainFrame.h"

#include "ResourceText.h"
#include "res/AudaxIds.h"
#include "views/WaveChildFrame.h"
#include "views/WaveView.h"

#include <classlib/CCmdUI.h>
#include <classlib/CWinApp.h>

#include <algorithm>
#include <cstdint>

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_COMMAND(ID_STOP_PROCESSING, OnStopProcessing)
ON_UPDATE_COMMAND_UI(ID_STOP_PROCESSING, OnUpdateStopProcessing)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_RATE, OnUpdateRate)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_BITS, OnUpdateBits)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_CHANNELS, OnUpdateChannels)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_SIZE, OnUpdateSize)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_DURATION, OnUpdateDuration)
END_MESSAGE_MAP()

namespace {
constexpr UINT kStandardButtons[]
    = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_SEPARATOR, ID_EDIT_UNDO, ID_SEPARATOR, ID_EDIT_COPY,
        ID_EDIT_PASTE, ID_EDIT_MIXPASTE, ID_TRANSPORT_PLAYCLIPBOARD, ID_SEPARATOR, ID_APP_ABOUT, ID_CONTEXT_HELP};
constexpr UINT kTransportButtons[] = {ID_TRANSPORT_RECORD, ID_TRANSPORT_PLAY, ID_TRANSPORT_PAUSE, ID_TRANSPORT_STOP,
    ID_TRANSPORT_REWIND, ID_TRANSPORT_TOEND};
// The order fixes the pane indexes: the separator is pane 0, for messages, and the five format
// panes are 1 to 5, the range that OnCreate blanks.
constexpr UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_RATE, ID_INDICATOR_BITS, ID_INDICATOR_CHANNELS,
    ID_INDICATOR_SIZE, ID_INDICATOR_DURATION};
constexpr UINT kProgressId = 1;

// The active document window's sound, or null (the panes then keep their texts).
CAudioSequence* ActiveSequence(CMainFrame& frame)
{
    // With no document window active, GetActiveFrame returns the main frame itself, which has no
    // sound to show.
    CFrameWnd* active = frame.GetActiveFrame();
    if (!active || active == &frame)
        return nullptr;
    auto* doc = dynamic_cast<CWAVEDoc*>(active->GetActiveDocument());
    return doc ? doc->GetSequence() : nullptr;
}
} // namespace

// Returning -1 makes window creation fail, so LoadFrame in CWAVEApp::InitInstance fails and the
// program does not start. The bars must exist before they are docked, and the status bar before
// the Stop button and progress bar, which are its children.
int CMainFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CMDIFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    const DWORD bar = WS_CHILD | WS_VISIBLE | CBRS_TOOLTIPS | CBRS_FLYBY;
    if (!m_wndToolBar.Create(this, bar | CBRS_TOP, IDW_STANDARD_BAR) || !m_wndToolBar.LoadBitmap(IDB_STANDARD_BAR)
        || !m_wndToolBar.SetButtons(kStandardButtons, int(std::size(kStandardButtons))))
        return -1;
    m_wndToolBar.SetWindowText(LoadText(IDS_STANDARD_BAR));
    if (!m_wndTransportBar.Create(this, bar | CBRS_TOP, IDW_TRANSPORT_BAR)
        || !m_wndTransportBar.LoadBitmap(IDB_TRANSPORT_BAR)
        || !m_wndTransportBar.SetButtons(kTransportButtons, int(std::size(kTransportButtons))))
        return -1;
    m_wndTransportBar.SetWindowText(LoadText(IDS_TRANSPORT_BAR));
    if (!CreateLevelMeter())
        return -1;
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, IDW_STATUS_BAR)
        || !m_wndStatusBar.SetIndicators(kIndicators, int(std::size(kIndicators))))
        return -1;
    // The strings only size the format panes: until a sound is shown they stay blank.
    for (int pane = 1; pane < int(std::size(kIndicators)); ++pane)
        m_wndStatusBar.SetPaneText(pane, "", FALSE);
    // Neither this button nor the progress bar gets WS_VISIBLE, so both stay hidden until
    // BeginProgress. The bitmaps are loaded first because SizeToContent takes the button's size
    // from them; the rectangle here matters only for its corner.
    if (!m_wndStopButton.Create("", WS_CHILD | BS_OWNERDRAW, CRect(10, 3, 30, 23), &m_wndStatusBar, ID_STOP_PROCESSING)
        || !m_wndStopButton.LoadBitmaps(IDB_STOP_UP, IDB_STOP_DOWN))
        return -1;
    m_wndStopButton.SizeToContent();
    CRect button;
    m_wndStopButton.GetClientRect(&button);
    const int bw = button.Width(), bh = button.Height();
    // The bar starts at the button's right edge and is 180 pixels wide whatever the button's size:
    // a 20 by 20 button gives left 30, right 210, top 3, bottom 23.
    if (!m_wndProgress.Create(WS_CHILD | WS_BORDER, CRect(10 + bw, 3, bw + 190, bh + 3), &m_wndStatusBar, kProgressId))
        return -1;
    // This creates the frame's dock bars, so it has to come before any DockControlBar call.
    EnableDocking(CBRS_ALIGN_ANY);
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndTransportBar.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar, AFX_IDW_DOCKBAR_TOP);
    DockRightOf(&m_wndTransportBar, &m_wndToolBar);
    m_wndLevelMeter.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    DockControlBar(&m_wndLevelMeter, AFX_IDW_DOCKBAR_BOTTOM);
    if (auto* host = GetDocHost()) {
        ShowControlBar(&m_wndToolBar, host->GetSettings().GetShowMainToolbar(), FALSE);
        ShowControlBar(&m_wndTransportBar, host->GetSettings().GetShowTransportToolbar(), FALSE);
        ShowControlBar(&m_wndLevelMeter, host->GetSettings().GetShowLevelMeter(), FALSE);
    }
    // Comes last because the saved state is matched to bars by their control IDs, so they must all
    // exist by now. The section name has to be the one OnClose saves under.
    LoadBarState("General");
    return 0;
}

// Eight green, five yellow and two red segments a channel, from the bottom of the range up.
bool CMainFrame::CreateLevelMeter()
{
    if (!m_wndLevelMeter.Create(this, IDD_EMPTY_BAR, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, IDW_LEVEL_METER))
        return false;
    m_wndLevelMeter.SetLedCount(15);
    // AddLeds is expected to return the running total, not the number just added: 8, then 8 + 5 =
    // 13, then 13 + 2 = 15, which is the count set above.
    if (m_wndLevelMeter.AddLeds(RGB(0, 255, 0), RGB(0, 128, 0), 8) != 8
        || m_wndLevelMeter.AddLeds(RGB(255, 255, 0), RGB(128, 128, 0), 5) != 13
        || m_wndLevelMeter.AddLeds(RGB(255, 0, 0), RGB(128, 0, 0), 2) != 15)
        return false;
    m_wndLevelMeter.SetWindowText(LoadText(IDS_LEVEL_METER));
    CLevelMeterBar::SetMain(&m_wndLevelMeter);
    return true;
}

void CMainFrame::DockRightOf(CControlBar* bar, CControlBar* leftBar)
{
    // No layout pass here: while the frame is being created it has no width yet, and a toolbar laid
    // out that narrow would wrap its buttons for good. The docked bar's own rectangle names its row.
    CRect rect;
    leftBar->GetWindowRect(&rect);
    // One pixel to the right keeps the same row but puts the new bar's left edge past the other's,
    // so it is inserted after that bar: a left edge at 0 becomes 1.
    rect.OffsetRect(1, 0);
    const DWORD style = leftBar->GetBarStyle();
    UINT dock = AFX_IDW_DOCKBAR_TOP;
    if (style & CBRS_ALIGN_TOP)
        dock = AFX_IDW_DOCKBAR_TOP;
    else if (style & CBRS_ALIGN_BOTTOM)
        dock = AFX_IDW_DOCKBAR_BOTTOM;
    else if (style & CBRS_ALIGN_LEFT)
        dock = AFX_IDW_DOCKBAR_LEFT;
    else if (style & CBRS_ALIGN_RIGHT)
        dock = AFX_IDW_DOCKBAR_RIGHT;
    DockControlBar(bar, dock, &rect);
}

void CMainFrame::LayOutDocumentWindows()
{
    // FromHandlePermanent gives null for a window with no permanent object instead of making a
    // temporary one, and the cast passes null on, so other children are skipped.
    for (HWND child = ::GetWindow(m_hWndMDIClient, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (auto* frame = dynamic_cast<CWAVEMDIChildWnd*>(CWnd::FromHandlePermanent(child))) {
            frame->RecalcLayout();
            frame->PlacePanes();
        }
}

void CMainFrame::OnClose()
{
    // A long operation holds a document: closing waits until it has ended.
    if (InProgress())
        return;
    // A recording ends and is kept before the documents ask whether to save it.
    if (auto* host = GetDocHost(); host && host->IsTransportBusy())
        host->GetTransport().Drain();
    // Saved before the base class runs, since that may destroy the bars. The state is therefore
    // written even when the user then cancels the close at a save prompt.
    SaveBarState("General");
    CMDIFrameWnd::OnClose();
}

void CMainFrame::BeginProgress(UINT steps)
{
    // A nested operation adds to the depth but restarts the count and the bar for its own steps.
    ++m_nProgressDepth;
    m_wndStatusBar.EnterProgressMode();
    // One more than the steps, so the bar is not yet full when the last step is counted: with 9
    // steps the range is 10 and the ninth step shows 90 percent.
    m_nProgressMax = uint16_t(steps + 1);
    m_nProgressPos = m_nProgressShown = 0;
    m_dwProgressShownAt = GetTickCount();
    m_wndProgress.SetRange(0, short(m_nProgressMax));
    m_wndProgress.SetStep(1);
    m_wndProgress.SetPos(0);
    m_wndProgress.ShowWindow(SW_SHOW);
    m_wndStopButton.ShowWindow(SW_SHOW);
    CRect bar;
    m_wndProgress.GetClientRect(bar);
    // A width of 0 would make every pixel position 0, and StepProgress would never see the bar
    // move.
    m_nProgressWidth = std::max(bar.Width(), 1);
    // Clears the stop of an earlier operation, which would otherwise end this one at its first
    // check.
    m_bContinue = TRUE;
    m_bRefuseCommands = TRUE;
}

void CMainFrame::StepProgress()
{
    // The bar repaints itself at once on every move, which costs more than a block of sound. So
    // the steps are counted here, past the end starting over as the bar's own step does, and shown
    // when they move the bar by a pixel, at most every 25 ms, and always at the end.
    if (m_nProgressMax == 0)
        return;
    const int before = m_nProgressPos;
    // Starts over at 1, not 0, because the step that passes the end is itself counted: with a
    // maximum of 10, position 10 is followed by 1.
    m_nProgressPos = m_nProgressPos + 1 > m_nProgressMax ? 1 : m_nProgressPos + 1;
    const int64_t width = m_nProgressWidth;
    // Both positions are turned into whole pixels and compared. With a maximum of 1000 and a width
    // of 180, step 5 is still pixel 0 (900 / 1000) and step 6 is pixel 1 (1080 / 1000). A drop in
    // position means the count started over.
    const bool moved = m_nProgressPos < before
        || m_nProgressPos * width / m_nProgressMax != m_nProgressShown * width / m_nProgressMax;
    const DWORD now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps around to 0.
    if ((moved && now - m_dwProgressShownAt >= 25) || m_nProgressPos == m_nProgressMax) {
        m_wndProgress.SetPos(m_nProgressPos);
        m_nProgressShown = m_nProgressPos;
        m_dwProgressShownAt = now;
    }
}

void CMainFrame::HideProgress()
{
    m_wndProgress.ShowWindow(SW_HIDE);
    m_wndStopButton.ShowWindow(SW_HIDE);
    m_wndStatusBar.LeaveProgressMode();
}

void CMainFrame::EndProgress()
{
    // The depth may already be 0 after SettleProgress; it must not go negative, or the next
    // operation would not count as running.
    if (m_nProgressDepth > 0)
        --m_nProgressDepth;
    // With two operations begun, the first end leaves the depth at 1 and commands stay refused;
    // the second opens them again.
    if (m_nProgressDepth == 0)
        m_bRefuseCommands = FALSE;
    // After a stop, OnStopProcessing has already hidden the display.
    if (m_bContinue)
        HideProgress();
}

void CMainFrame::SettleProgress()
{
    if (m_nProgressDepth == 0)
        return;
    m_nProgressDepth = 0;
    m_bRefuseCommands = FALSE;
    if (m_bContinue)
        HideProgress();
}

// Returns as soon as the queue is empty. Messages go straight to the window procedures without
// PreTranslateMessage, so accelerator keys are not turned into commands here.
BOOL CMainFrame::PumpMessages()
{
    MSG msg;
    // Looks without removing, so that WM_QUIT stays queued for the main message loop, which needs
    // it to end the program.
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (msg.message == WM_QUIT)
            return FALSE;
        if (!::GetMessageA(&msg, nullptr, 0, 0))
            return FALSE;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return TRUE;
}

BOOL CMainFrame::CanRunCommand(UINT nID)
{
    // Stop ends the running operation; the transport's Stop and Pause touch no document.
    return nID == ID_STOP_PROCESSING || nID == ID_TRANSPORT_STOP || nID == ID_TRANSPORT_PAUSE;
}

// Runs the pane handlers now instead of at the next idle time, which does not come while an
// operation keeps the program busy, and then paints the result at once.
void CMainFrame::RefreshStatusBar()
{
    m_wndStatusBar.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    m_wndStatusBar.UpdateWindow();
}

// The operation ends only when it next asks ShouldContinue. A second click finds the flag cleared
// and does nothing.
void CMainFrame::OnStopProcessing()
{
    if (!m_bContinue)
        return;
    HideProgress();
    m_bContinue = FALSE;
}

void CMainFrame::OnUpdateStopProcessing(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
}

void CMainFrame::OnUpdateRate(CCmdUI* pCmdUI)
{
    if (CAudioSequence* s = ActiveSequence(*this)) {
        CString text;
        // The casts are needed because a CString object cannot be passed as it is to a variable
        // argument list.
        text.Format("%5lu %s", static_cast<unsigned long>(s->m_pFormat->wf.nSamplesPerSec),
            static_cast<LPCSTR>(LoadText(IDS_UNIT_HZ)));
        pCmdUI->Enable(TRUE);
        pCmdUI->SetText(text);
    }
}

void CMainFrame::OnUpdateBits(CCmdUI* pCmdUI)
{
    if (CAudioSequence* s = ActiveSequence(*this)) {
        CString text;
        text.Format("%2hu %s", static_cast<unsigned short>(s->m_pFormat->wBitsPerSample),
            static_cast<LPCSTR>(LoadText(IDS_BIT)));
        pCmdUI->Enable(TRUE);
        pCmdUI->SetText(text);
    }
}

void CMainFrame::OnUpdateChannels(CCmdUI* pCmdUI)
{
    if (CAudioSequence* s = ActiveSequence(*this)) {
        pCmdUI->Enable(TRUE);
        pCmdUI->SetText(LoadText(s->m_pFormat->wf.nChannels == 2 ? ID_INDICATOR_CHANNELS : ID_INDICATOR_MONO));
    }
}

void CMainFrame::OnUpdateSize(CCmdUI* pCmdUI)
{
    if (CAudioSequence* s = ActiveSequence(*this)) {
        // Computed as double, so the byte count of a long sound cannot overflow 32 bits. The units
        // are decimal: 441000 frames of 4 bytes are 1764000 bytes, shown as 1.764 MB.
        const double d = double(s->GetFrameCount()) * s->m_pFormat->wf.nBlockAlign;
        CString text;
        if (d >= 1e6)
            text.Format("%7.03lf MB", d * 1e-6);
        else if (d >= 1000)
            text.Format("%7.03lf kB", d * 0.001);
        else
            text.Format("%6lf B", d);
        pCmdUI->Enable(TRUE);
        pCmdUI->SetText(text);
    }
}

void CMainFrame::OnUpdateDuration(CCmdUI* pCmdUI)
{
    if (CAudioSequence* s = ActiveSequence(*this)) {
        const unsigned rate = s->m_pFormat->wf.nSamplesPerSec;
        CString text;
        // A rate of 0 shows 0.00 instead of dividing by it; 66150 frames at 44100 Hz show 1.50.
        text.Format("%7.02lf %s", rate ? double(s->GetFrameCount()) / rate : 0.0,
            static_cast<LPCSTR>(LoadText(IDS_UNIT_SECONDS)));
        pCmdUI->Enable(TRUE);
        pCmdUI->SetText(text);
    }
}
