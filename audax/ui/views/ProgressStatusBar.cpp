/*
 * Turns the zoom slider's scroll messages into a new zoom for the active waveform view and holds
 * back WM_SETTEXT during progress mode. Dragging writes the zoom through the slider's target
 * pointer; the end of the drag moves the view to its cursor and has the document redraw its views.
 */
#include "views/ProgressStatusBar.h"

#include "document/DocumentHost.h"
#include "sound/BlockMath.h"
#include "views/WaveView.h"

#include <classlib/CFrameWnd.h>

void CProgressStatusBar::EnterProgressMode()
{
    SetPaneText(0, " ", TRUE);
    // Paints the blank at once instead of waiting for the next paint message.
    UpdateWindow();
    m_bProgress = TRUE;
}

void CProgressStatusBar::LeaveProgressMode()
{
    SetPaneText(0, " ", TRUE);
    m_bProgress = FALSE;
}

LRESULT CProgressStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT && m_bProgress)
        return 0;
    // A nonzero lParam means a control sent the scroll, not a window's own scroll bar.
    if (message == WM_HSCROLL && lParam) {
        auto* slider = dynamic_cast<CSliderCtrl*>(CWnd::FromHandlePermanent(reinterpret_cast<HWND>(lParam)));
        if (slider) {
            OnZoomScroll(LOWORD(wParam), slider);
            return 0;
        }
    }
    return CStatusBar::WindowProc(message, wParam, lParam);
}

void CProgressStatusBar::OnZoomScroll(UINT code, CSliderCtrl* slider)
{
    auto* zoom = dynamic_cast<CZoomSlider*>(slider);
    int* target = zoom ? zoom->GetTarget() : nullptr;
    if (!target)
        return;
    auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
    auto* view = frame ? dynamic_cast<CWAVEView*>(frame->GetActiveView()) : nullptr;
    if (!view)
        return;
    // Zooming reads the sound again: not while another operation holds it.
    if (view->m_bRecomputing || (GetDocHost() && GetDocHost()->IsBusy())) {
        // The thumb has moved already, so it goes back to the zoom in force: 8 frames a column is
        // position 3.
        zoom->SetPosition(Log2Floor(unsigned(*target)));
        return;
    }
    // Position 5 stands for 32 frames a column; the zoom is written while tracking and shown at
    // TB_ENDTRACK.
    const int pos = slider->GetPos();
    if (code == TB_ENDTRACK) {
        view->m_nFirstFrame = view->m_nCursor;
        if (const UINT n = view->FrameCount())
            view->SetScrollPos(SB_HORZ, ::MulDiv(int(view->m_nCursor), CWAVEView::kScrollRange, int(n)));
        view->GetDocument()->UpdateAllViews(nullptr);
        return;
    }
    *target = 1 << (pos & 31);
}

void CZoomSlider::SetRangeAndPos(int pos, int max, int min, int divisor)
{
    if (!m_hWnd)
        return;
    SetRange(min, max, TRUE);
    SetTicFreq(divisor ? (max - min) / divisor : 1);
    SetPosition(pos);
}

void CZoomSlider::SetPosition(int pos)
{
    if (m_hWnd && GetPos() != pos)
        SetPos(pos);
}
