#pragma once
// The scrolling list of numbered square thumbnail cells that both panes of the main window are:
// a grid, or in list mode one cell a row with text beside it. It keeps one contiguous selection
// with an anchor, handles the mouse and keys for it, makes thumbnails lazily while painting and
// keeps only about (visible rows + 2) rows of them, and carries a drag of the selection from one
// pane to another.
#include <classlib/CScrollView.h>

#include <vector>

class CDib;
class CDragImage;

// The list's own window messages.
constexpr UINT UM_ADDIMAGE = WM_USER + 1;
constexpr UINT UM_ADDIMAGES = WM_USER + 2;
constexpr UINT UM_SETSELECTION = WM_USER + 3;
constexpr UINT UM_TEXTOPTIONS = WM_USER + 8;
constexpr UINT UM_SELECTITEM = WM_USER + 11;
constexpr UINT UM_SCROLLROWS = WM_USER + 12;
constexpr UINT UM_REBUILD = WM_USER + 13;
constexpr UINT UM_SETTHUMBSIZE = WM_USER + 14;

class CImgList : public CScrollView {
    DECLARE_DYNCREATE(CImgList)
public:
    enum : DWORD { flagList = 1, flagOwnItems = 2, flagKeepScroll = 4 };

    CImgList();
    ~CImgList() override;

    // The thumbnail of item n. Without flagOwnItems the list takes the new object over.
    virtual CDib* GetItem(int n);
    virtual void DrawItemText(CDC* pDC, int n, const CRect& rect);
    virtual BOOL IsItemMarked(int n);
    virtual void ResetList(BOOL bKeepScroll);
    virtual void OnSelChange(int n);
    virtual BOOL HitTestDrop(CImgList*& pTarget, int& rows, int x, int y);
    virtual void DropItems(CImgList* pTarget);
    virtual BOOL SelectAt(UINT nFlags, int x, int y);
    virtual int GetTextWidth();
    // A double click that hit item n.
    virtual void OnItemDoubleClick(int n);

    BOOL SetItems(WORD count, int cell, DWORD flags);
    void SetSelection(int first, int last);
    void GetSelection(int& first, int& last) const;
    void InvalidateItems(int first, int last, BOOL bColumnsOnly);
    int GetDropIndex(CPoint p, CSize size) const;
    int GetDropScroll(CPoint p, CSize size) const;
    // The item under a client point, 0 for none.
    int ItemAt(CPoint point) const;
    CRect CellRect(int n) const; // client coordinates
    void EnsureVisible(int n, BOOL bToTop);

    int ItemCount() const { return m_nCount; }
    int Cell() const { return m_nCell; }
    int Columns() const { return m_nColumns; }
    int CachedCount() const { return m_nCached; }
    BOOL HasFocus() const { return ::GetFocus() == m_hWnd; }

    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;

    void OnSize(UINT nType, int cx, int cy);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnSetFocus(CWnd* pOldWnd);
    void OnKillFocus(CWnd* pNewWnd);
    void OnTimer(UINT_PTR id);
    LRESULT OnEraseBackground(WPARAM wParam, LPARAM);
    LRESULT OnSelectItem(WPARAM wParam, LPARAM);
    LRESULT OnScrollRows(WPARAM, LPARAM lParam);
    LRESULT OnCancelMode(WPARAM, LPARAM);
    LRESULT OnGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

protected:
    void RecalcLayout(int cx, int cy);
    void EvictFarthest(int n);
    void EndDrag(BOOL bDrop, CPoint point);
    // Shift-drag: moves an end of the range to the item under the last pointer position.
    void ExtendToPointer();
    // Sets the range a key chose and repaints the cells that changed; a single item (no Shift)
    // also becomes the anchor and, when it is a new first item, the subclass hears of it.
    void MoveKeySelection(int newFirst, int newLast, BOOL bSingle);
    // Scrolls the row of item n to the top or the bottom of the window, as far as the list goes.
    void ScrollToRow(int n, BOOL bToTop);
    void StartDrag(CPoint point);
    // The drag image follows the pointer (client coordinates of this pane).
    void MoveDragImage(CPoint point);
    // The window that holds both panes, in which the drag image is drawn.
    HWND DragWindow() const;

    DWORD m_nFlags = 0;
    WORD m_nSavedFirst = 0, m_nSavedLast = 0;
    WORD m_nAnchor = 1;
    int m_nDragState = 0;
    WORD m_nCount = 0;
    int m_nCell = 0;
    WORD m_nFirst = 0, m_nLast = 0;
    int m_nGap = 0;
    int m_nVGap = 4;
    int m_nRowHeight = 1;
    int m_nRows = 0;
    WORD m_nCached = 0, m_nCacheLimit = 0;
    int m_nTotalWidth = 0, m_nTotalHeight = 0, m_nPageWidth = 0, m_nPageHeight = 0;
    CPoint m_ptPrev;
    BYTE m_bExtending = 0;
    WORD m_bNoDropCursor = 0;
    WORD m_nDragCount = 0;
    CDragImage* m_pDragImage = nullptr;
    // The range a drag carries, taken when it starts: the focus may move while it runs.
    int m_nDragFirst = 0, m_nDragLast = 0;
    BYTE m_bNoFlyBack = 0;
    std::vector<CDib*> m_cache;
    CPoint m_ptLast;
    CSize m_ptDragOffset;
    CSize m_sizeDrag;
    int m_nColumns = 1;
    int m_nVisibleRows = 0;

    DECLARE_MESSAGE_MAP()
};
