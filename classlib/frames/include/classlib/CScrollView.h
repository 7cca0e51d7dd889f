#pragma once
// A view larger than its window, scrolled by its own scroll bars. Positions are 32-bit: the thumb's
// position is read from the scroll bar itself, not from the message's 16 bits. OnPrepareDC moves the
// DC's origin so that OnDraw draws in document coordinates.
#include <classlib/CScrollBar.h>
#include <classlib/CView.h>

class CLASSLIB_API CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)
public:
    CScrollView() = default;
    ~CScrollView() override;

    static const SIZE sizeDefault;
    // nMapMode MM_TEXT (pixels) or another fixed mapping; page and line sizes 0 take a tenth of the
    // total and a tenth of the page.
    void SetScrollSizes(
        int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault, const SIZE& sizeLine = sizeDefault);
    CPoint GetScrollPosition() const;
    CPoint GetDeviceScrollPosition() const;
    CSize GetTotalSize() const { return m_totalLog; }
    void ScrollToPosition(POINT pt);

    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    // Scrolls by a scroll-bar code; TRUE when the view moved.
    virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE);
    virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);

    void OnSize(UINT nType, int cx, int cy);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam);

protected:
    void UpdateBars();
    // The thumb's 32-bit position during a drag or at its end.
    int TrackPosition(int nBar) const;
    int m_nMapMode = MM_TEXT;
    CSize m_totalLog, m_totalDev, m_pageDev, m_lineDev;
    DECLARE_MESSAGE_MAP()
};
