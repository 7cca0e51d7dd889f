#pragma once
// A view: a child window of a frame that shows (part of) a document. Views are made by the frame from
// its creation context, delete themselves when their window goes, and hand the commands they do not
// handle to their document.
#include <classlib/CDocument.h>
#include <classlib/CWnd.h>

class CFrameWnd;
#include <classlib/CPrintInfo.h>

// What a frame needs to make its view: the view's class and the document it shows.
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class CLASSLIB_API CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView() = default;
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    CFrameWnd* GetParentFrame() const;

    // Paints through OnPrepareDC and OnDraw.
    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
    // After the document's first load; the default runs OnUpdate(nullptr, 0, nullptr).
    virtual void OnInitialUpdate();
    // The document changed; the default repaints the whole view.
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    // The frame made this view active (or another one).
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd);

    // Printing. OnPreparePrinting sets the page range and calls DoPreparePrinting, which asks for the
    // printer (FALSE cancels). Then OnBeginPrinting, for each page OnPrepareDC and OnPrint (by
    // default OnDraw), and OnEndPrinting.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    // Prints the pages of pInfo's range into pDC, which may be a printer's, a metafile's or a
    // bitmap's; each page between StartPage and EndPage when bPages. Into a context that is not a
    // printer's, the page is pInfo->m_rectDraw when the caller set it (device units), else the
    // fallback page. Returns the pages printed.
    UINT PrintPages(CDC* pDC, CPrintInfo* pInfo, BOOL bPages = TRUE);
    void OnFilePrint();
    void OnFilePrintPreview();

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    BOOL OnCmdMsg(UINT nID, int nCode, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    int OnCreate(LPCREATESTRUCT lpcs);
    void OnDestroy();
    void OnPaint();
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);

protected:
    void PostNcDestroy() override;
    CDocument* m_pDocument = nullptr;
    friend class CDocument;
    DECLARE_MESSAGE_MAP()
};
