#pragma once
// The main window's tool bar with tips of its own: while the pointer rests on a button, the
// command's prompt shows in the status bar (fly-by help) and, after a wait, a small tip window
// with the command's name appears below the pointer. The timing runs at idle time, not on timers.
// The settings come from the profile section "ToolTips" when the bar is made and go back there
// when it is destroyed.
#include <classlib/CToolBar.h>
#include <classlib/Gdi.h>

#include <utility>
#include <vector>

// One tip on the screen: a pop-up that shows its text on one line and deletes itself when its
// window is destroyed.
class CTipWnd : public CWnd {
public:
    // Box styles: 0 rectangle, 1 rounded rectangle, 2 raised 3-D box (any other counts as 0).
    CTipWnd(const CString& text, CFont* pFont, int nStyle, const CString& windowClass);
    // Places the tip with its top-left corner at (x, y), kept 6 pixels inside the screen's right edge.
    BOOL Show(CWnd* pOwner, int x, int y);

    // The size the text needs in the tip font, box included.
    CSize Measure();

    void OnPaint();
    LRESULT OnEraseBackground(WPARAM, LPARAM) { return TRUE; }
    void OnClose() { DestroyWindow(); }

    int m_nStyle;
    CFont* m_pFont;
    CString m_strText;
    CString m_strClass;

protected:
    void PostNcDestroy() override { delete this; }
    DECLARE_MESSAGE_MAP()
};

class CToolTipBar : public CToolBar {
    DECLARE_DYNAMIC(CToolTipBar)
public:
    CToolTipBar();
    ~CToolTipBar() override;

    // Reads the profile settings and makes the bar (without the library's own tips and prompts).
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
    void SetWait(int nMilliseconds) { m_nWait = nMilliseconds; }
    // The tips' font: the system font's, 2 pixels lower, in "MS Sans Serif" unless bSystemFont.
    void SetSystemFont(BOOL bSystemFont);
    // Texts (command id, string id) that replace the usual tip of those commands.
    void SetTipTexts(const std::pair<UINT, UINT>* pTexts, int nCount);
    // The text of the tip of a command, at most 63 characters.
    CString TipText(UINT nID) const;

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    int m_bFlyBy = 1;
    int m_bTips = 1;
    int m_nWait = 500;
    int m_nBoxStyle = 0;
    int m_bDisplay = 1;
    int m_bSystemFont = 0;
    std::vector<std::pair<UINT, UINT>> m_pTipTexts;
    int m_bShowing = 0;
    DWORD m_dwStart = 0;
    int m_nTipId = 0;
    CString m_strTipClass;
    CTipWnd* m_pTipWnd = nullptr;
    CFont* m_pTipFont = nullptr;
    int m_bMouseDown = 0;

protected:
    // Removes the prompt and the tip; the timing starts again.
    void HideTip();
    void ShowTip(UINT nID);
    void CloseTipWindow();
    void SaveSettings();
    BOOL m_bSaved = FALSE;
};
