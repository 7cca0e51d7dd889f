#pragma once
// The two panes above a waveform view: the overview of the whole sound (selection band, cursor and
// play lines, the frame of what the view shows) and the time ruler of the visible part. Neither
// keeps state of the sound: each paint reads the view of its frame.
#include <classlib/CWnd.h>
#include <classlib/Gdi.h>

class CWAVEView;

class COverviewWnd : public CWnd {
public:
    COverviewWnd();
    // trunc(client width x frame / N); every frame lies outside the window when N is 0.
    int FrameToX(unsigned frame) const;
    void OnPaint();
    BOOL OnEraseBkgnd(HDC hdc);

    CRgn m_rgnBand;
    COLORREF m_crBackground, m_crMark, m_crBand, m_crBandMark;
    DECLARE_MESSAGE_MAP()
};

class CRulerWnd : public CWnd {
public:
    CRulerWnd();
    void OnPaint();
    BOOL OnEraseBkgnd(HDC hdc);

    CFont m_font;
    COLORREF m_crFace, m_crShadow, m_crHighlight;
    DECLARE_MESSAGE_MAP()
};

// The waveform view of the frame that holds a pane, or null.
CWAVEView* PaneView(const CWnd& pane);
