#pragma once
// The layout pane: the images chosen for the new disc, in layout order, as a thumbnail grid or as
// a list with text beside each thumbnail. It takes images from the source pane, removes, moves and
// sorts them and prints the layout.
#include "ui/CImgList.h"

#include <map>
#include <vector>

class CCmdUI;
class CNameEdit;
class CDiderDoc;
class CImageInfo;

class CDiderView : public CImgList {
    DECLARE_DYNCREATE(CDiderView)
public:
    CDiderView();
    ~CDiderView() override;

    CDib* GetItem(int n) override;
    void DrawItemText(CDC* pDC, int n, const CRect& rect) override;
    BOOL SelectAt(UINT nFlags, int x, int y) override;
    BOOL HitTestDrop(CImgList*& pTarget, int& rows, int x, int y) override;
    void DropItems(CImgList* pTarget) override;
    int GetTextWidth() override { return 3 * m_nRowHeight; }
    void OnItemDoubleClick(int n) override;

    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC*, CPrintInfo*) override { }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC*, CPrintInfo*) override { }

    // The pane's text lines for image n (1-based) as they are drawn and printed.
    std::vector<CString> DetailLines(int n, BOOL bPrinting) const;

    void OnImageProperties();
    void OnRemoveAll();
    void OnRemoveSelected();
    void OnSortName();
    void OnSortSource();
    void OnSortDate();
    void OnUpdateHasItems(CCmdUI* pCmdUI);
    void OnUpdateHasSelection(CCmdUI* pCmdUI);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnEditCopy();
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnRButtonUp(UINT nFlags, CPoint point);
    void OnSetFocus(CWnd* pOldWnd);
    void OnSize(UINT nType, int cx, int cy);
    LRESULT OnAddImage(WPARAM wParam, LPARAM lParam);
    LRESULT OnAddImages(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetSelectionMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnTextOptions(WPARAM, LPARAM);
    LRESULT OnRebuild(WPARAM, LPARAM);
    LRESULT OnFocusEdit(WPARAM wParam, LPARAM);
    int OnCreate(LPCREATESTRUCT lpcs);

    // The in-place name edits: all deleted (their item numbers go stale with any change of the
    // layout); the one that has the focus committed first (FALSE when its name was refused).
    void DeleteAllEdits();
    static BOOL CommitFocusedEdit();
    CNameEdit* EditOf(int n) const;

    CDiderDoc* Document() const;

    WORD m_bHasItems = 0;
    WORD m_nPrintRows = 0, m_nPrintColumns = 0;
    CString m_strSizeLabel, m_strDateLabel, m_strNewNameLabel;
    CString m_strKindPhotoCd, m_strKindProPhotos, m_strKindStockLibrary, m_strKindPcdFile;
    CString m_strBriefLabel;
    CString m_strDateTimeFormat;
    std::map<int, CNameEdit*> m_editMap; // item number -> the edit over its New Name line; owned

protected:
    void Sort(UINT command);
    // Item n's edit, made or brought up to date, at the rectangle (client coordinates).
    void PlaceEdit(int n, const CRect& rect);
    BOOL m_bPrinting = FALSE;
    DECLARE_MESSAGE_MAP()
};
