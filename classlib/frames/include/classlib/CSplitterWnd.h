#pragma once
// A static splitter: a fixed grid of panes (id AFX_IDW_PANE_FIRST + 16 x row + column) with bars
// between them that the user drags to share the space. The panes are plain windows of any class;
// CreateView makes one from a run-time class and the frame's creation context.
#include <classlib/CView.h>

#include <vector>

class CLASSLIB_API CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    CSplitterWnd() = default;
    ~CSplitterWnd() override;

    BOOL CreateStatic(
        CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE, UINT nID = AFX_IDW_PANE_FIRST);
    // Makes pane (row, col) of pViewClass with sizeInit as its first size.
    virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);
    CWnd* GetPane(int row, int col) const;
    int IdFromRowCol(int row, int col) const { return static_cast<int>(AFX_IDW_PANE_FIRST) + row * 16 + col; }
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    int GetColumnCount() const { return static_cast<int>(m_cols.size()); }
    virtual void RecalcLayout();

    void OnSize(UINT nType, int cx, int cy);
    void OnPaint();
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // Width of the bars between panes, in pixels.
    int m_cxSplitter = 6;
    int m_cySplitter = 6;

protected:
    struct Info {
        int ideal = 0;
        int min = 0;
        int current = 0;
    };
    // The bar under a point: its index, vertical (between columns) or not; -1 for none.
    int HitBar(CPoint point, bool& betweenColumns) const;
    std::vector<Info> m_rows, m_cols;
    int m_nDragBar = -1;
    bool m_bDragColumns = false;
    int m_nDragOffset = 0;
    DECLARE_MESSAGE_MAP()
};
