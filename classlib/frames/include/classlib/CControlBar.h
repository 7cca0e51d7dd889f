#pragma once
// A bar along an edge of a frame: tool bars, status bars, dialog bars and bars of the program's own.
// The frame lays its bars out in RecalcLayout: bars that are not docked take their edge (by their
// CBRS_ALIGN_ style) in the order they were made, then the docked bars, row by row, top, bottom,
// left and right. A bar asks CalcFixedLayout for its size; a horizontal bar gets the frame's width.
//
// A bar of the program's own derives from CControlBar, sets m_dwStyle (a CBRS_ALIGN_ style), creates
// its window as a child of the frame and overrides CalcFixedLayout; the frame finds it there.
//
// At idle time (WM_IDLEUPDATECMDUI) a bar brings its items up to date through OnUpdateCmdUI. It hands
// the commands and owner-draw messages of the controls it hosts to its owner, the frame.
#include <classlib/CCmdUI.h>
#include <classlib/CWnd.h>
#include <classlib/FrameIds.h>

class CFrameWnd;

class CLASSLIB_API CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar() = default;
    ~CControlBar() override;

    // The size the bar wants: across the frame when bStretch, along the edge given by bHorz.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    // Updates the bar's items for pTarget (the frame); bDisableIfNoHndler greys items nobody handles.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler);
    virtual void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle);

    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD dwStyle);
    // The edges this bar may be docked to (CBRS_ALIGN_ bits).
    void EnableDocking(DWORD dwDockStyle);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    DWORD m_dwStyle = 0;
    DWORD m_dwDockStyle = 0;
    BOOL m_bAutoDelete = FALSE;
    // Inner margins in pixels.
    int m_cxLeftBorder = 6, m_cxRightBorder = 0, m_cyTopBorder = 2, m_cyBottomBorder = 2;

    // Where the frame has docked the bar: a dock-bar id (AFX_IDW_DOCKBAR_...) or 0, its row on that
    // side, and its order within the row.
    UINT m_nDockSide = 0;
    int m_nDockRow = 0;
    int m_nDockOrder = 0;

protected:
    friend class CFrameWnd;
    // Joins the bar to its frame's list; called by the Create of every bar, and by the frame for a
    // bar of the program's own that it finds among its children.
    void JoinFrame(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
    void PostNcDestroy() override;
    // A stretched bar takes the whole length of its side of the frame.
    static CSize Stretched(CSize size, BOOL bStretch, BOOL bHorz);
    CFrameWnd* m_pDockSite = nullptr;
};
