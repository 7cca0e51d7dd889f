/*
 * Paints the overview and the time ruler from the waveform view of the frame that holds them. Each
 * paint finds that view through PaneView and leaves just the background when it finds none. The
 * overview scales frames of the whole sound to its width with FrameToX, while the ruler takes its
 * time span from the view's width, zoom and first frame. CPenScope pairs each pen's selection with
 * its release.
 */
#include "views/Panes.h"
#include "views/GuiFont.h"

#include "views/WaveView.h"

#include <classlib/CDC.h>
#include <classlib/CFrameWnd.h>

#include <cmath>

BEGIN_MESSAGE_MAP(COverviewWnd, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CRulerWnd, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CWAVEView* PaneView(const CWnd& pane)
{
    // The pane's parent is the pane bar, whose parent is the child frame.
    HWND bar = ::GetParent(pane.m_hWnd);
    auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(bar ? ::GetParent(bar) : nullptr));
    return frame ? dynamic_cast<CWAVEView*>(frame->GetActiveView()) : nullptr;
}

namespace {
// A pen selected for one scope.
class CPenScope {
public:
    // Members are set up in their declared order, so m_pen must stay above m_old: the pen has to
    // exist before it is selected.
    CPenScope(CDC& dc, COLORREF colour)
        : m_dc(dc)
        , m_pen(PS_SOLID, 1, colour)
        , m_old(dc.SelectObject(&m_pen))
    {
    }
    // Runs before m_pen is destroyed, so the pen is out of the device context when it is deleted.
    ~CPenScope() { m_dc.SelectObject(m_old); }
    CPenScope(const CPenScope&) = delete;
    CPenScope& operator=(const CPenScope&) = delete;

private:
    CDC& m_dc;
    CPen m_pen;
    CPen* m_old;
};
} // namespace

COverviewWnd::COverviewWnd()
    : m_crBackground(::GetSysColor(COLOR_WINDOW))
    , m_crMark(::GetSysColor(COLOR_WINDOWTEXT))
    , m_crBand(::GetSysColor(COLOR_HIGHLIGHT))
    , m_crBandMark(::GetSysColor(COLOR_HIGHLIGHTTEXT))
{
    // An empty region to begin with, since OnPaint reshapes it with SetRectRgn, which needs an
    // existing region.
    m_rgnBand.CreateRectRgn(0, 0, 0, 0);
}

int COverviewWnd::FrameToX(unsigned frame) const
{
    CRect client;
    GetClientRect(&client);
    const CWAVEView* view = PaneView(*this);
    const unsigned n = view ? view->FrameCount() : 0;
    if (n == 0)
        return -1;
    // The product is taken as a double, as width times frame can exceed 32 bits. Frame 25000 of
    // 100000 in a 200 pixel window gives 50.
    return int(std::trunc(double(client.Width()) * frame / n));
}

BOOL COverviewWnd::OnEraseBkgnd(HDC hdc)
{
    CRect client;
    GetClientRect(&client);
    client.InflateRect(1, 1);
    HBRUSH brush = ::CreateSolidBrush(m_crBackground);
    ::FillRect(hdc, &client, brush);
    ::DeleteObject(brush);
    return TRUE;
}

void COverviewWnd::OnPaint()
{
    CPaintDC dc(this);
    CWAVEView* view = PaneView(*this);
    if (!view || view->FrameCount() == 0)
        return;
    CRect r;
    GetClientRect(&r);
    m_rgnBand.SetRectRgn(FrameToX(view->m_nSelStart), r.top, FrameToX(view->m_nSelEnd), r.bottom);
    CBrush band;
    band.CreateSolidBrush(m_crBand);
    dc.FillRgn(&m_rgnBand, &band);

    CRect viewRect;
    view->GetClientRect(&viewRect);
    CRect shown(FrameToX(view->XToFrame(viewRect.left)), r.top, FrameToX(view->XToFrame(viewRect.right)), r.bottom);
    CBrush mark;
    mark.CreateSolidBrush(m_crMark);
    dc.FrameRect(&shown, &mark);
    // A second frame one pixel further in makes the border two pixels thick.
    shown.DeflateRect(1, 1);
    dc.FrameRect(&shown, &mark);

    const int cursor = FrameToX(view->m_nCursor);
    {
        // The band runs the pane's full height, so testing at y 5 asks just whether the line's
        // column lies in it.
        CPenScope pen(dc, m_rgnBand.PtInRegion(cursor, 5) ? m_crBandMark : m_crMark);
        dc.MoveTo(cursor, r.top);
        dc.LineTo(cursor, r.bottom);
    }
    const int play = FrameToX(view->m_nPlayPos);
    const bool inside = m_rgnBand.PtInRegion(play, 5);
    CPenScope pen(dc, inside ? m_crBandMark : m_crMark);
    dc.MoveTo(play, inside ? r.top + 2 : r.top);
    dc.LineTo(play, inside ? r.bottom - 2 : r.bottom);
}

CRulerWnd::CRulerWnd()
    : m_crFace(::GetSysColor(COLOR_BTNFACE))
    , m_crShadow(::GetSysColor(COLOR_BTNSHADOW))
    , m_crHighlight(::GetSysColor(COLOR_BTNHIGHLIGHT))
{
    CreateGuiFont(m_font);
}

BOOL CRulerWnd::OnEraseBkgnd(HDC hdc)
{
    CDC* dc = CDC::FromHandle(hdc);
    CRect r;
    GetClientRect(&r);
    CBrush face;
    face.CreateSolidBrush(m_crFace);
    CBrush* oldBrush = dc->SelectObject(&face);
    dc->Rectangle(&r);
    dc->SelectObject(oldBrush);
    {
        CPenScope pen(*dc, m_crShadow);
        dc->MoveTo(r.left, r.top);
        dc->LineTo(r.right, r.top);
        dc->MoveTo(r.left, r.bottom - 2);
        dc->LineTo(r.right, r.bottom - 2);
    }
    // Drawn with the pen the device context came with, as the shadow pen's scope has ended.
    dc->MoveTo(r.left, r.bottom - 1);
    dc->LineTo(r.right, r.bottom - 1);
    CPenScope pen(*dc, m_crHighlight);
    dc->MoveTo(r.left, r.top + 1);
    dc->LineTo(r.right, r.top + 1);
    dc->MoveTo(r.left, r.bottom);
    dc->LineTo(r.right, r.bottom);
    return TRUE;
}

void CRulerWnd::OnPaint()
{
    CPaintDC dc(this);
    CWAVEView* view = PaneView(*this);
    CAudioSequence* sequence = view ? view->GetSequence() : nullptr;
    if (!sequence || sequence->m_pFormat->wf.nSamplesPerSec == 0)
        return;
    CRect r;
    GetClientRect(&r);
    CRect viewRect;
    view->GetClientRect(&viewRect);
    const int w = viewRect.Width();
    if (w <= 0)
        return;
    const double rate = sequence->m_pFormat->wf.nSamplesPerSec;
    CFont* oldFont = dc.SelectObject(&m_font);
    dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    dc.SetBkColor(::GetSysColor(COLOR_BTNFACE));
    const int wl = dc.GetTextExtent("000.000s", 8).cx;
    const double t0 = view->XToFrame(0) / rate;
    // The time the view's width stands for, also where the sound ends inside the view.
    const double span = double(w) * view->m_nZoom / rate;
    if (span > 0) {
        const double first = std::ceil(t0 * 1000) * 0.001;
        // Labels stand at least two label widths apart, and step is rounded up to whole
        // milliseconds, so it is 0.001 or more and the loop below advances. With w 1000, span 10 s
        // and wl 50, s is 100, step 1.000 s and half 50 pixels.
        const double s = std::max<double>(2.0 * wl, std::trunc(w / (span * 1000)));
        const double step = std::ceil(s * span / w * 1000) * 0.001;
        const unsigned half = unsigned(std::trunc(w * step / span)) / 2;
        for (int k : {1, 3}) {
            // The first pass draws tall labelled ticks, the second short ones half a step to the
            // right. A ruler 4 pixels wider than the view shifts both by 2 to line up with it.
            const int x0 = (k == 1 ? 0 : int(half)) + (r.right - w) / 2;
            const int top = k * r.bottom / 4;
            for (int edge = 0; edge < 2; ++edge) {
                // Black ticks, then a light edge right of each.
                CPenScope pen(dc, edge ? m_crHighlight : RGB(0, 0, 0));
                for (double t = first;; t += step) {
                    const int x = x0 + int(std::trunc((t - t0) * w / span));
                    dc.MoveTo(x + edge, r.bottom - 1 - edge);
                    dc.LineTo(x + edge, top);
                    if (k == 1 && edge == 0) {
                        CString label;
                        label.Format("%5.3fs", t);
                        dc.TextOut(x + 2, r.top + 3, label);
                    }
                    // Tested after drawing, so one tick past the view's width is still drawn.
                    if (x > w)
                        break;
                }
            }
        }
    }
    dc.SelectObject(oldFont);
}
