/*
 * Draws the waveform of a document's sound and handles its mouse, scroll and cursor commands.
 * ComputeDisplay fills m_display with one signed 8-bit value per column and channel, from the
 * store where it can and from the sound's blocks for the rest, and OnDraw paints from that array
 * without reading any samples. FrameToX and XToFrame convert between frames and columns through
 * m_nFirstFrame and m_nZoom, so a change to either needs a new ComputeDisplay before the next
 * paint. Selection and cursor are kept in frames, which the panes and the status bar read.
 */
#include "views/WaveView.h"

#include "res/AudaxIds.h"
#include "sound/BlockMath.h"
#include "views/WaveChildFrame.h"

#include <classlib/CCmdUI.h>
#include <classlib/CDC.h>
#include <classlib/CMDIFrameWnd.h>
#include <classlib/CWinApp.h>

#include <algorithm>
#include <memory>

IMPLEMENT_DYNCREATE(CWAVEView, CView)

BEGIN_MESSAGE_MAP(CWAVEView, CView)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDBLCLK()
ON_WM_HSCROLL()
ON_COMMAND(ID_TRANSPORT_REWIND, OnRewindCursor)
ON_COMMAND(ID_TRANSPORT_TOEND, OnCursorToEnd)
ON_COMMAND(ID_EDIT_CUT, OnEditCut)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCut)
ON_UPDATE_COMMAND_UI(ID_TRANSPORT_REWIND, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(ID_TRANSPORT_TOEND, OnUpdateAlways)
ON_WM_DESTROY()
ON_WM_DESTROYCLIPBOARD()
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
ON_COMMAND(ID_EDIT_MIXPASTE, OnMixPaste)
ON_COMMAND(ID_TRANSPORT_PLAYCLIPBOARD, OnPlayClipboard)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
ON_UPDATE_COMMAND_UI(ID_EDIT_MIXPASTE, OnUpdateEditPaste)
ON_UPDATE_COMMAND_UI(ID_TRANSPORT_PLAYCLIPBOARD, OnUpdatePlayClipboard)
ON_COMMAND(ID_TRANSPORT_PLAY, OnPlay)
ON_COMMAND(ID_TRANSPORT_RECORD, OnRecord)
ON_COMMAND(ID_TRANSPORT_PAUSE, OnPause)
ON_COMMAND(ID_TRANSPORT_STOP, OnStop)
ON_UPDATE_COMMAND_UI(ID_TRANSPORT_PLAY, OnUpdatePlay)
ON_UPDATE_COMMAND_UI(ID_TRANSPORT_RECORD, OnUpdateRecord)
ON_UPDATE_COMMAND_UI(ID_TRANSPORT_PAUSE, OnUpdatePause)
ON_UPDATE_COMMAND_UI(ID_TRANSPORT_STOP, OnUpdateStop)
ON_MESSAGE(MM_WOM_DONE, OnWomDone)
ON_MESSAGE(MM_WIM_DATA, OnWimData)
ON_WM_TIMER()
END_MESSAGE_MAP()

CWAVEView::CWAVEView()
    : m_nChannels(GetDocHost() ? GetDocHost()->GetSettings().GetNumberOfChannels() : 2)
    , m_crWave(::GetSysColor(COLOR_WINDOWTEXT))
    , m_crGrid(::GetSysColor(COLOR_SCROLLBAR))
{
    m_rgnSelection.CreateRectRgn(0, 0, 0, 0);
}

CWAVEView::~CWAVEView()
{
    // The document stops both before its windows go; these only make sure nothing outlives the view.
    if (CTransport* transport = Transport())
        transport->Forget(*this);
    m_worker.Stop();
    delete m_pMeterBlock;
}

BOOL CWAVEView::PreCreateWindow(CREATESTRUCTA& cs)
{
    cs.style |= WS_HSCROLL;
    return CView::PreCreateWindow(cs);
}

UINT CWAVEView::FrameCount() const
{
    const CAudioSequence* sequence = GetSequence();
    return sequence ? sequence->GetFrameCount() : 0;
}

int CWAVEView::FrameToX(UINT frame) const
{
    // The signed difference gives frames left of the window a negative column: with first frame
    // 1000 and zoom 100, frame 800 is at -2. Division cuts towards zero, so frame 950 is at 0.
    // m_nZoom must not be 0.
    return (int(frame) - int(m_nFirstFrame)) / int(m_nZoom);
}

UINT CWAVEView::XToFrame(int x) const
{
    const UINT n = FrameCount();
    // The sum is unsigned, so with the first frame at 0 a negative x wraps to a huge frame and
    // yields the last one; OnMouseMove and OnLButtonUp cut x to 0 first.
    const UINT f = UINT(x) * m_nZoom + m_nFirstFrame;
    if (f < n)
        return f;
    // Past the end the last frame is answered: in 1000 frames at zoom 100, x 12 gives 999. With no
    // frames n - 1 wraps, reads as -1 and gives 0.
    return int(n - 1) > 0 ? n - 1 : 0;
}

BOOL CWAVEView::IsFrameVisible(UINT frame) const
{
    CRect client;
    GetClientRect(&client);
    return XToFrame(client.left) < frame && frame <= XToFrame(client.right);
}

CWAVEMDIChildWnd* CWAVEView::GetChildFrame() const
{
    return dynamic_cast<CWAVEMDIChildWnd*>(GetParentFrame());
}

CWnd* CWAVEView::GetOverview() const
{
    CWAVEMDIChildWnd* frame = GetChildFrame();
    return frame ? &frame->m_wndOverview : nullptr;
}

CWnd* CWAVEView::GetRuler() const
{
    CWAVEMDIChildWnd* frame = GetChildFrame();
    return frame ? &frame->m_wndRuler : nullptr;
}

void CWAVEView::InvalidatePanes()
{
    if (CWnd* overview = GetOverview(); overview && overview->m_hWnd)
        overview->Invalidate();
    if (CWnd* ruler = GetRuler(); ruler && ruler->m_hWnd)
        ruler->Invalidate();
}

void CWAVEView::SetupZoom()
{
    m_nScreenWidth = UINT(std::max(1, ::GetSystemMetrics(SM_CXFULLSCREEN)));
    // The fit zoom comes from the length rounded up to a power of two: 1000000 frames become
    // 1048576, which over 1920 columns gives 546. With a maximum of 512 the view then opens at
    // 512.
    unsigned p = FrameCount();
    RoundUpToPowerOfTwo(&p);
    const unsigned q = p / m_nScreenWidth;
    m_nFitZoom = q > 1 ? q : 1;
    const UINT maxZoom = GetDocHost() ? GetDocHost()->GetSettings().GetMaxZoomOnOpen() : 512;
    m_nZoom = std::min(maxZoom, m_nFitZoom);
    if (CWAVEMDIChildWnd* frame = GetChildFrame()) {
        frame->m_wndZoomSlider.SetRangeAndPos(Log2Floor(m_nZoom), Log2Floor(m_nFitZoom), 0, 1);
        // The slider keeps this pointer and its scroll handler writes m_nZoom through it, with no
        // call to the view.
        frame->m_wndZoomSlider.SetTarget(reinterpret_cast<int*>(&m_nZoom));
    }
}

void CWAVEView::SampleToColumn(unsigned column, const CDataBlock& block, unsigned offset)
{
    const uint8_t* b = block.buffer + offset;
    if (offset + block.GetFrameSize() > block.capacity)
        return;
    if (block.IsStereo() && m_display.size() >= 2 * column + 2) {
        if (block.Is16Bit()) {
            // The high byte of each little-endian 16-bit sample, which is enough for 8-bit
            // columns.
            m_display[2 * column] = static_cast<signed char>(b[1]);
            m_display[2 * column + 1] = static_cast<signed char>(b[3]);
        } else {
            // 8-bit samples are unsigned around 128, so 128 becomes 0 and 0 becomes -128.
            m_display[2 * column] = static_cast<signed char>(b[0] - 128);
            m_display[2 * column + 1] = static_cast<signed char>(b[1] - 128);
        }
    } else if (block.IsMono() && m_display.size() > column) {
        m_display[column] = static_cast<signed char>(block.Is16Bit() ? b[1] : b[0] - 128);
    }
}

void CWAVEView::ComputeDisplay(BOOL bProgress)
{
    CAudioSequence* sequence = GetSequence();
    m_nChannels = sequence ? sequence->GetChannels() : m_nChannels;
    // All columns start at zero, so those not reached by an early return or a stopped loop draw as
    // a flat line.
    m_display.assign(size_t(m_nChannels) * m_nScreenWidth, 0);
    // Other formats show a flat line: their frames do not split into these columns.
    if (!sequence || GetDocument()->IsNewDocument() || !sequence->IsPlainPcm())
        return;
    const UINT n = sequence->GetFrameCount();
    const UINT z = m_nZoom ? m_nZoom : 1;
    // Columns start on multiples of the zoom, so the same frames are sampled wherever scrolling
    // stops: first frame 1000 at zoom 512 starts at 512.
    UINT s = (m_nFirstFrame / z) * z;
    if (s >= n)
        return;
    const uint64_t span = uint64_t(m_nScreenWidth) * z;
    UINT c = (n - s <= span) ? n - s : UINT(span);
    const unsigned stored = CopyFromStore(s, c);
    if (uint64_t(stored) * z >= c)
        return;
    const unsigned k = stored; // columns the store filled
    s += stored * z;
    c -= stored * z;
    const unsigned f = sequence->GetBlockAlign();
    const unsigned b = sequence->m_nBlockSize;
    const unsigned q = b / f;
    // s / q is the block that holds frame s, which takes b to be a multiple of f. With b 32768, f
    // 4 and s 20480, q is 8192 and the block is 2.
    auto block = std::make_unique<CDataBlock>(s / q, CBlockFormat(), b, nullptr);
    IOperationProgress* progress = bProgress && GetDocHost() ? &GetDocHost()->GetProgress() : nullptr;
    if (progress)
        progress->Begin(unsigned(((uint64_t(f) * s) % b + uint64_t(f) * c + b - 1) / b));
    uint64_t loaded = s;
    bool first = true;
    for (uint64_t t = s; t < uint64_t(s) + c; t += z) {
        // Reads on until the block holding frame t is in; at a zoom wider than a block, those
        // between are read and passed over. loaded is the first frame not yet read.
        while (loaded <= t) {
            block->length = b;
            sequence->ReadBlock(block.get());
            ++block->index;
            // Only the first block can begin before s. With b 32768, f 4 and s 20480, skip is
            // 16384 bytes, so loaded goes from 20480 to 24576, the start of block 3.
            const unsigned skip = first ? unsigned((uint64_t(f) * s) % b) : 0;
            // A block past the end ends the loop: nothing more can be read.
            if (block->length <= skip)
                goto done;
            loaded += (block->length - skip) / f;
            first = false;
            if (progress)
                progress->Step();
        }
        SampleToColumn(k + unsigned((t - s) / z), *block, unsigned((t * f) % b));
        if (progress && !progress->Pump())
            break;
    }
// Reached after Begin on each way out of the loops, so every Begin gets its End.
done:
    if (progress)
        progress->End();
}

void CWAVEView::ResetScrollRange()
{
    SetScrollRange(SB_HORZ, 0, kScrollRange, TRUE);
}

void CWAVEView::ClampToLength()
{
    const UINT n = FrameCount();
    // The cursor, first frame and play position may stand at n, just past the end, but a selection
    // bound names an existing frame, at most n - 1.
    const UINT last = n ? n - 1 : 0;
    m_nCursor = std::min(m_nCursor, n);
    m_nSelStart = std::min(m_nSelStart, last);
    m_nSelEnd = std::min(m_nSelEnd, last);
    m_nFirstFrame = std::min(m_nFirstFrame, n);
    m_nPlayPos = std::min(m_nPlayPos, n);
    SetupZoom();
}

void CWAVEView::OnInitialUpdate()
{
    // The zoom and screen width set here size the columns that ComputeDisplay fills, so this comes
    // first.
    SetupZoom();
    ComputeDisplay(TRUE);
    ResetScrollRange();
    StartWorker();
}

void CWAVEView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    // The main frame's own status bar, not a document window's of the same id: its format panes
    // show the newly active sound at once.
    CWnd* main = AfxGetApp()->m_pMainWnd;
    if (bActivate && main && main->m_hWnd)
        if (HWND bar = ::GetDlgItem(main->m_hWnd, IDW_STATUS_BAR)) {
            ::SendMessageA(bar, WM_IDLEUPDATECMDUI, TRUE, 0);
            ::UpdateWindow(bar);
        }
}

void CWAVEView::OnUpdate(CView*, LPARAM, CObject*)
{
    // While this is set, the zoom slider's handler puts its thumb back instead of changing m_nZoom
    // under the running loop.
    m_bRecomputing = TRUE;
    ComputeDisplay(TRUE);
    m_bRecomputing = FALSE;
    ResetScrollRange();
    if (const UINT n = FrameCount())
        SetScrollPos(SB_HORZ, ::MulDiv(int(m_nFirstFrame), kScrollRange, int(n)));
    Invalidate();
    InvalidatePanes();
}

void CWAVEView::DrawGrid(CDC* pDC, const RECT* rect) const
{
    CPen pen(PS_SOLID, 1, m_crGrid);
    CPen* old = pDC->SelectObject(&pen);
    const int h = rect->bottom;
    auto line = [&](int y) {
        pDC->MoveTo(rect->left, y);
        pDC->LineTo(rect->right, y);
    };
    if (m_nChannels == 1) {
        line(h / 4);
        line(3 * h / 4);
        line(h / 2);
    } else if (m_nChannels == 2) {
        for (int k : {1, 5, 3, 7})
            line(h * k / 8);
        line(h / 4);
        line(3 * h / 4);
    }
    pDC->SelectObject(old);
}

void CWAVEView::DrawWave(CDC* pDC, const RECT& rect) const
{
    const int h = rect.bottom;
    const int w = rect.right;
    const UINT n = FrameCount();
    if (m_nChannels == 0 || n <= m_nFirstFrame)
        return;
    CPen pen(PS_SOLID, 1, m_crWave);
    CPen* old = pDC->SelectObject(&pen);
    // A mono view 270 pixels high draws one pixel per step, so the largest swing of 128 stays
    // inside the 135 on either side.
    const double scale = h / (m_nChannels * 270.0);
    const UINT rest = n - m_nFirstFrame;
    // Stops where the sound does: 100000 frames left at zoom 512 fill 195 columns of an 800 pixel
    // window. The 64-bit product cannot wrap.
    UINT columns = uint64_t(m_nZoom) * UINT(w) < rest ? UINT(w) : rest / m_nZoom;
    // m_display holds no more than m_nScreenWidth columns a channel, so a wider window must not
    // index past them.
    columns = std::min<UINT>(columns, m_nScreenWidth);
    if (m_nChannels == 1) {
        pDC->MoveTo(0, h / 2);
        for (UINT i = 0; i < columns; ++i)
            pDC->LineTo(int(i), h / 2 - int(m_display[i] * scale));
    } else if (m_nChannels == 2) {
        for (int channel = 0; channel < 2; ++channel) {
            const int zero = channel == 0 ? h / 4 : 3 * h / 4;
            pDC->MoveTo(0, zero);
            for (UINT i = 0; i < columns; ++i)
                pDC->LineTo(int(i), zero - int(m_display[2 * i + channel] * scale));
        }
    }
    pDC->SelectObject(old);
}

void CWAVEView::DrawLine(CDC* pDC, UINT frame, const RECT& rect) const
{
    if (!IsFrameVisible(frame))
        return;
    const int x = FrameToX(frame);
    pDC->MoveTo(x, rect.top);
    pDC->LineTo(x, rect.bottom);
}

void CWAVEView::DrawSelection(CDC* pDC, const RECT& rect)
{
    int xs = FrameToX(m_nSelStart);
    int xe = FrameToX(m_nSelEnd);
    const UINT a = XToFrame(rect.left);
    const UINT b = XToFrame(rect.right);
    if (m_nSelEnd < a || b < m_nSelStart)
        return;
    if (m_nSelStart < a && a < m_nSelEnd)
        xs = rect.left;
    if (m_nSelStart < b && b < m_nSelEnd)
        xe = rect.right;
    m_rgnSelection.SetRectRgn(xs, rect.top, xe, rect.bottom);
    pDC->InvertRgn(&m_rgnSelection);
}

void CWAVEView::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    DrawGrid(pDC, &client);
    DrawWave(pDC, client);
    DrawLine(pDC, m_nPlayPos, client);
    // Inverting comes after the wave and the play line, so they stay visible inside the selection;
    // the cursor goes on top, uninverted.
    DrawSelection(pDC, client);
    DrawLine(pDC, m_nCursor, client);
}

void CWAVEView::OnLButtonDown(UINT, CPoint point)
{
    m_bSelection = FALSE;
    // Capture keeps mouse moves and the release coming here when the pointer leaves the window;
    // the other two handlers take it as the sign of a drag.
    SetCapture();
    m_nSelStart = m_nSelEnd = XToFrame(point.x);
    m_xAnchor = FrameToX(m_nSelStart);
    m_xEnd = FrameToX(m_nSelEnd);
    Invalidate();
}

void CWAVEView::OnMouseMove(UINT, CPoint point)
{
    const int x = std::max(0, int(point.x));
    m_nMouseFrame = XToFrame(x);
    if (GetCapture() != this)
        return;
    CRect client;
    GetClientRect(&client);
    {
        CClientDC dc(this);
        // Inverts just the strip between the old end and the new, as a second inversion restores
        // what the first changed. Moving from 100 to 150 and back to 120 leaves 120 to 150 as it
        // was.
        m_rgnSelection.SetRectRgn(m_xEnd, client.top, FrameToX(m_nMouseFrame), client.bottom);
        dc.InvertRgn(&m_rgnSelection);
    }
    m_xEnd = FrameToX(m_nMouseFrame);
    if (m_nSelEnd != m_nMouseFrame) {
        m_nSelEnd = m_nMouseFrame;
        InvalidatePanes();
    }
}

void CWAVEView::OnLButtonUp(UINT, CPoint point)
{
    if (GetCapture() != this)
        return;
    // Out of the left edge counts as the left edge, not as a frame past the end.
    const int x = std::max(0, int(point.x));
    m_xEnd = FrameToX(XToFrame(x));
    CRect client;
    GetClientRect(&client);
    const int oldCursor = FrameToX(m_nCursor);
    CRect column(oldCursor, client.top, oldCursor + 1, client.bottom);
    InvalidateRect(&column);
    if (m_xEnd == m_xAnchor) {
        m_xAnchor = m_xEnd = 0;
        m_bSelection = FALSE;
        m_nCursor = XToFrame(x);
        CRect at(x, client.top, x + 1, client.bottom);
        InvalidateRect(&at);
    } else {
        m_bSelection = TRUE;
        if (m_xEnd < m_xAnchor)
            std::swap(m_xEnd, m_xAnchor);
    }
    // After a click both columns are 0, so both bounds become the first visible frame while
    // m_bSelection stays FALSE.
    m_nSelStart = XToFrame(m_xAnchor);
    m_nSelEnd = XToFrame(m_xEnd);
    if (m_bSelection) {
        m_nCursor = m_nSelStart;
        Invalidate();
    }
    InvalidatePanes();
    ::ReleaseCapture();
}

void CWAVEView::OnLButtonDblClk(UINT, CPoint)
{
    const UINT n = FrameCount();
    m_bSelection = TRUE;
    m_nSelStart = 0;
    m_nSelEnd = n > 1 ? n - 1 : 0;
    m_nMouseFrame = 0;
    Invalidate();
    InvalidatePanes();
}

void CWAVEView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    const UINT n = FrameCount();
    if (n == 0)
        return;
    const UINT before = m_nFirstFrame;
    const UINT z = m_nZoom;
    auto left = [&](uint64_t by) { m_nFirstFrame = m_nFirstFrame > by ? UINT(m_nFirstFrame - by) : 0; };
    auto right = [&](uint64_t by) { m_nFirstFrame = UINT(std::min<uint64_t>(m_nFirstFrame + by, n)); };
    switch (nSBCode) {
    case SB_LINELEFT:
        left(64ull * z);
        break;
    case SB_LINERIGHT:
        right(64ull * z);
        break;
    case SB_PAGELEFT:
        left(512ull * z);
        break;
    case SB_PAGERIGHT:
        right(512ull * z);
        break;
    case SB_THUMBTRACK:
        m_bThumbTracking = TRUE;
        [[fallthrough]];
    case SB_THUMBPOSITION:
        m_nFirstFrame = std::min<UINT>(UINT(::MulDiv(int(nPos), int(n), kScrollRange)), n);
        break;
    case SB_ENDSCROLL:
        // Line and page steps have drawn already; the end of a thumb drag still owes the waveform
        // its new display.
        if (!m_bThumbTracking)
            return;
        break;
    default:
        return;
    }
    const int s = ::MulDiv(int(m_nFirstFrame), kScrollRange, int(n));
    // A step too small to move the thumb still moves the sound shown: redraw whenever it moved.
    if (s == GetScrollPos(SB_HORZ) && nSBCode != SB_ENDSCROLL && m_nFirstFrame == before)
        return;
    SetScrollPos(SB_HORZ, s);
    // During a thumb drag the waveform and ruler wait and just the overview follows, as
    // recomputing may read the sound.
    if (nSBCode != SB_THUMBTRACK) {
        m_bThumbTracking = FALSE;
        ComputeDisplay(FALSE);
        Invalidate();
        if (CWnd* ruler = GetRuler(); ruler && ruler->m_hWnd)
            ruler->Invalidate();
    }
    if (CWnd* overview = GetOverview(); overview && overview->m_hWnd)
        overview->Invalidate();
}

void CWAVEView::OnRewindCursor()
{
    m_nCursor = 0;
    m_bSelection = FALSE;
    m_nSelStart = m_nSelEnd = 0;
    Invalidate();
    InvalidatePanes();
}

void CWAVEView::OnCursorToEnd()
{
    if (!GetSequence())
        return;
    m_nCursor = FrameCount();
    m_bSelection = FALSE;
    m_nSelStart = m_nSelEnd = 0;
    Invalidate();
    InvalidatePanes();
}

void CWAVEView::OnUpdateEditCut(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(FALSE);
}

void CWAVEView::OnUpdateAlways(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
}

void CWAVEView::OnDestroy()
{
    CView::OnDestroy();
    ForgetClipboard();
}

void CWAVEView::RestartWorker()
{
    // Brings positions and zoom back inside a sound that may have become shorter, before the views
    // redraw from them.
    ClampToLength();
    // The display first: a worker started before it would contend with it for every block.
    if (GetDocument())
        GetDocument()->UpdateAllViews(nullptr);
    StartWorker();
}

bool CWAVEView::GetSelection(uint64_t* first, uint64_t* last) const
{
    *first = m_nSelStart;
    *last = m_nSelEnd;
    // The bounds are filled in either way; the answer tells whether they are a selection.
    return m_bSelection != FALSE;
}

std::vector<int8_t> CWAVEView::GetDisplay(unsigned* channels) const
{
    *channels = m_nChannels;
    // A copy, with left and right values alternating for two channels.
    return std::vector<int8_t>(m_display.begin(), m_display.end());
}
