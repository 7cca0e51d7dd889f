#pragma once
// A status bar of panes, each with a command id whose update handler fills it at idle time and whose
// string gives its width. Pane 0 (id ID_SEPARATOR) shows messages and command prompts; it stretches
// unless another pane has SBPS_STRETCH. WM_SETTEXT sets pane 0. The bar may host controls of the
// program's own: their commands and owner-draw messages go on to the frame.
#include <classlib/CControlBar.h>

#include <vector>

class CLASSLIB_API CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)
public:
    CStatusBar() = default;
    ~CStatusBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
    // Each pane's width is that of its id's string in the bar's font; a missing string gives 0.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    UINT GetPaneStyle(int nIndex) const;
    void SetPaneStyle(int nIndex, UINT nStyle);
    CString GetPaneText(int nIndex) const;
    void GetPaneText(int nIndex, CString& rString) const { rString = GetPaneText(nIndex); }
    BOOL SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate = TRUE);
    int GetPaneCount() const { return static_cast<int>(m_panes.size()); }

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Pane {
        UINT nID = 0;
        UINT nStyle = 0;
        int cxText = 0;
        CString text;
    };
    // Gives the control the panes' right edges and texts.
    void ApplyPanes();
    // Draws the panes' faces, edges and texts over the button face.
    void Paint();
    std::vector<Pane> m_panes;
    friend class CStatusCmdUI;
};
