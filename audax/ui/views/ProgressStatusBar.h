#pragma once
// The status bar of the main frame and of every document window. In progress mode it keeps pane 0
// blank under the Stop button and the progress bar: texts sent by WM_SETTEXT are ignored. It also
// takes the notifications of the zoom slider it hosts.
#include <classlib/CSliderCtrl.h>
#include <classlib/CStatusBar.h>

class CProgressStatusBar : public CStatusBar {
public:
    void EnterProgressMode();
    void LeaveProgressMode();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    BOOL m_bProgress = FALSE;

private:
    void OnZoomScroll(UINT code, CSliderCtrl* slider);
};

// The zoom slider: its position is the base-two logarithm of the variable it is linked to, which
// its owner's scroll handler writes.
class CZoomSlider : public CSliderCtrl {
public:
    void SetRangeAndPos(int pos, int max, int min, int divisor);
    void SetTarget(int* target) { m_pTarget = target; }
    int* GetTarget() const { return m_pTarget; }
    void SetPosition(int pos);

private:
    int* m_pTarget = nullptr;
};
