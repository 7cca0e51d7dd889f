#pragma once
// The source pane: the images of one source (the disc in the chosen CD-ROM drive, or loose PCD
// files chosen in a folder) as a thumbnail grid. It finds and opens the source, watches the drive
// once a second for a disc change, marks the images the layout already holds and hands images to
// the layout pane by double click, command, key or drag.
#include "layout/CCDcat.h"
#include "sources/ImageSource.h"
#include "ui/CDiderDoc.h"
#include "ui/CImgList.h"

#include <utility>
#include <vector>

class CCmdUI;
class CHintWnd;
class CSlideShowDlg;
class CSourceComboBox;

class CCDView : public CImgList, public CSourcePaneLink, private CSourceHost {
    DECLARE_DYNCREATE(CCDView)
public:
    enum LoadMode { loadVolumeChanged = 1, loadRefresh = 2, loadUnload = 3, loadFiles = 4, loadFirst = 5 };

    CCDView();
    ~CCDView() override;

    CDib* GetItem(int n) override;
    BOOL IsItemMarked(int n) override { return m_marks.Test(n); }
    void OnSelChange(int n) override;
    BOOL HitTestDrop(CImgList*& pTarget, int& rows, int x, int y) override;
    void DropItems(CImgList* pTarget) override;
    BOOL SelectAt(UINT nFlags, int x, int y) override;
    void OnItemDoubleClick(int n) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(CDC* pDC) override;

    void LoadSource(int mode, const std::vector<CString>* pNames = nullptr);
    void FillList(int count);
    // Marks again the images that the layout holds and repaints the cells.
    void RefreshMarks();
    int CellSizeForMode(int mode) const;
    void StartPolling() override;
    void StopPolling() override;
    CImageMarks* Marks() override { return m_nSourceKind ? &m_marks : nullptr; }

    CImageSource* Source() const { return m_nSourceKind ? m_pSource : nullptr; }
    int SourceKind() const { return m_nSourceKind; }
    const CString& ImagePath() const { return m_strImagePath; }
    void SetImagePath(const CString& path) { m_strImagePath = path; }

    int OnCreate(LPCREATESTRUCT lpcs);
    void OnDestroy();
    void OnTimer(UINT_PTR id);
    void OnAddSelected();
    void OnAddAll();
    void OnRefresh();
    void OnSelectDrive();
    void OnUpdateLoaded(CCmdUI* pCmdUI);
    LRESULT OnSetThumbSize(WPARAM wParam, LPARAM lParam);
    void OnSize(UINT nType, int cx, int cy);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);

    // Looking at the images: the slide show, Find and an image's properties.
    void OnViewSelected();
    void OnViewAll();
    void OnFind();
    void OnFindNext();
    void OnSourceProperties();
    void OnUpdateViewSelected(CCmdUI* pCmdUI);
    void OnUpdateViewAll(CCmdUI* pCmdUI);
    void OnUpdateHasSelection(CCmdUI* pCmdUI);
    void OnUpdateSourceProperties(CCmdUI* pCmdUI);
    // The slide show of images first..last; polling pauses while it runs.
    void RunSlideShow(int first, int last);
    // Puts image n, as large as the view-size option asks, into the slide show as its next
    // picture; FALSE when it cannot be read.
    BOOL LoadSlide(int n, BOOL bInitial);
    void Search();
    CHintWnd* Hint() const { return m_pHint; }
    // A thumbnail for someone else (the About box): what cannot be read is not reported.
    CDib* QuietThumbnail(WORD n);
    LRESULT OnShowLater(WPARAM, LPARAM);
    // After a new choice in the tool bar's chooser: the source's thumbnails again.
    void RefreshFromChooser();
    void OnDiscProperties();
    void OnEditCopy();
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnRButtonUp(UINT nFlags, CPoint point);
    void OnSetFocus(CWnd* pOldWnd);

    static WORD s_nThumbMode;

protected:
    CDiderDoc* Document() const;
    CImgList* LayoutPane() const;
    void PollDrive();
    // Nothing shown: the source is gone, the list empty and the pane no longer the frame's source pane.
    void EnterUnloaded();
    // A single image already in the layout is not added again: the user is told so. TRUE then.
    BOOL RefuseMarked(int first, int last);
    // Where the focus goes once the pane has painted empty or (bAfterLoad) has loaded.
    void SettleFocus(BOOL bAfterLoad);
    static void CALLBACK SlideTimerProc(HWND hwnd, UINT, UINT_PTR, DWORD);
    // The tool bar's chooser, when it holds entries; null otherwise.
    CSourceComboBox* FilledCombo() const;

    CImageSource* m_pSource = nullptr;
    CString m_strImagePath;
    CString m_strCheckName;
    BYTE m_nSourceKind = 0;
    CImageMarks m_marks;
    int m_nThumbSize = 0;
    CString m_strVolumeLabel;
    int m_bDiscPresent = 0;
    CString m_strFindText;
    int m_bFindUp = 0;
    CSlideShowDlg* m_pSlideShow = nullptr;
    int m_nNextSlide = 0, m_nLastSlide = 0;
    CHintWnd* m_pHint = nullptr;
    static BOOL s_bMakingHint;
    // Messages of the sources raised while painting wait until the painting is done.
    BOOL m_bPainting = FALSE;
    BOOL m_bQuiet = FALSE;
    std::vector<std::pair<UINT, UINT>> m_laterMessages;

    DECLARE_MESSAGE_MAP()

private:
    // What the image sources ask of the window they are read for.
    BOOL IsPaletteDisplay() const override;
    void ShowMessage(UINT stringId, UINT icon) override;
    void ShowText(const CString& text) override;
    std::unique_ptr<CSourceProgress> StartProgress(const CString& text) override;
    CSourceCombo* SourceCombo() override;
    int ThumbnailSizeOption() const override { return s_nThumbMode; }
    CString LoadString(UINT id) const override;
};
