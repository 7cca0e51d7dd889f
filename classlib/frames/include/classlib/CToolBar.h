#pragma once
// A tool bar: buttons from one bitmap of 16 x 15 pictures side by side and separators
// (ID_SEPARATOR) of a fixed width. A control is made a child of the bar at the place of an item
// (GetItemRect), and its notifications pass the bar on to the frame. The
// tip of a button is the text after '\n' in the string of its command; with CBRS_FLYBY the part
// before it shows in the status bar while the pointer is over the button.
#include <classlib/CControlBar.h>

#include <vector>

class CLASSLIB_API CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar() = default;
    ~CToolBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
    BOOL LoadBitmap(UINT nIDResource);
    BOOL LoadBitmap(LPCSTR lpszResourceName);
    // The buttons in order, replacing any there were; lpIDArray null makes nIDCount separators.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);

    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    int GetButtonCount() const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowPrompt(UINT nID);
    CSize m_sizeButton {23, 22};
    CSize m_sizeImage {16, 15};
    HBITMAP m_hBitmap = nullptr;
    int m_nImages = 0;
    UINT m_nHotID = 0;
};

// The usual button styles under the names callers use.
constexpr UINT TBBS_BUTTON = TBSTYLE_BUTTON;
constexpr UINT TBBS_SEPARATOR = TBSTYLE_SEP;
constexpr UINT TBBS_CHECKBOX = TBSTYLE_CHECK;
constexpr UINT TBBS_CHECKED = 0x0100;
constexpr UINT TBBS_DISABLED = 0x0400;
