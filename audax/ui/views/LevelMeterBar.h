#pragma once
// The "VU Meter" bar: two rows of LED segments, L above and R below, that show the last level the
// transport gave for each channel, with no peak hold and no decay. Segments are tiny child windows
// that paint themselves lit or dark when their background is erased; only a segment whose state
// changes is repainted. Until a range is set, levels change nothing. User-interface thread only.
#include "devices/LevelScale.h"

#include <classlib/CDialogBar.h>
#include <classlib/Gdi.h>

#include <vector>

class CLedWnd : public CWnd {
public:
    CLedWnd();
    ~CLedWnd() override;

    BOOL CreateLed(CWnd* parent, COLORREF lit, COLORREF dark);
    void MoveLed(const RECT& rect);
    BOOL IsLit() const { return m_bLit; }
    void SetLit() { m_bLit = TRUE; }
    void SetDark() { m_bLit = FALSE; }

    BOOL OnEraseBkgnd(HDC hdc);
    void OnPaint();

    RECT m_rect {};
    COLORREF m_colorLit = 0;
    COLORREF m_colorDark = 0;
    BOOL m_bLit = FALSE;

    // Segments that exist in the process; a new segment's window id is this count.
    static int s_nCount;
    DECLARE_MESSAGE_MAP()
};

class CLevelMeterBar : public CDialogBar {
public:
    CLevelMeterBar();
    ~CLevelMeterBar() override;

    int SetLedCount(int count);
    // `count` segments of these colours on each row, above those added before; answers the right
    // row's length.
    int AddLeds(COLORREF lit, COLORREF dark, int count);
    void SetRange(int minimum, int maximum);
    // Lights the segments of `level` on the row of `channel` (0 left, otherwise right); nothing
    // while no range is set.
    void ShowLevel(int level, int channel);
    // Both rows down to the range's minimum; nothing while no range is set.
    void ResetLevels();
    void RemoveLeds();

    void OnPaint();

    // The main frame's meter, which the transport feeds; null while there is none.
    static CLevelMeterBar* GetMain() { return s_pMain; }
    static void SetMain(CLevelMeterBar* bar) { s_pMain = bar; }

    const CLevelScale& GetScale() const { return m_scale; }
    // Segments lit on a row, lowest first.
    int LitCount(int channel) const;

    std::vector<CLedWnd*> m_left; // lowest segment first
    std::vector<CLedWnd*> m_right;
    CFont m_font;

private:
    static CLevelMeterBar* s_pMain;
    CLevelScale m_scale;
    int m_nLeds = 0;
    DECLARE_MESSAGE_MAP()
};
