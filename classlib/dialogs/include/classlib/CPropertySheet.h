#pragma once
// A property sheet as a plain window of the library: a tab control (id 301) over child-dialog pages,
// and by default a row of OK (1), Cancel (2), Apply Now (59904) and Help (57669) under them. A page is
// created the first time it is shown. Derived sheets replace OnCreate to lay out their own buttons,
// with the font and metrics of the current page that the base works out for them.
//
// DoModal runs the sheet's own modal loop, which offers every message to PreTranslateMessage; Ctrl+Tab
// and Ctrl+Shift+Tab move between pages. OK checks the current page, then reaches every page that was
// shown; a page that refuses its values keeps the sheet open.
#include <classlib/CDialog.h>
#include <classlib/Win32Handles.h>

#include <vector>

class CPropertySheet;

class CLASSLIB_API CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);

    // Creates the page the first time; on later activations fills its controls from the members.
    virtual BOOL OnSetActive();
    // Reads and checks the controls; FALSE keeps the page current.
    virtual BOOL OnKillActive();
    // The sheet's OK and Cancel, for every page that was shown. They never end a dialog themselves.
    void OnOK() override;
    void OnCancel() override;
    // Apply Now: by default the same as OK; TRUE when the changes were taken.
    virtual BOOL OnApply();
    // Marks the page as changed and enables Apply Now.
    void SetModified(BOOL bChanged = TRUE);
    BOOL IsModified() const { return m_bModified; }
    // The tab's text: string nIDCaption, else the template's caption.
    CString GetCaption() const;
    // Ctrl+Tab, Enter and Esc are left to the sheet (turn the page, OK, Cancel); the page's own
    // navigation takes the rest.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CPropertySheet* m_pSheet = nullptr;
    UINT m_nIDCaption;

protected:
    BOOL m_bModified = FALSE;

private:
    friend class CPropertySheet;
    BOOL CreatePage(CPropertySheet* pSheet);
    std::vector<BYTE> m_childTemplate;
};

class CLASSLIB_API CPropertySheet : public CWnd {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    // The sheet does not own its pages.
    void AddPage(CPropertyPage* pPage);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    CPropertyPage* GetActivePage() const { return GetPage(m_nCurPage); }
    int GetActiveIndex() const { return m_nCurPage; }
    // Leaves the current page (which may refuse) and shows page nPage.
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);

    // IDOK or IDCANCEL (or what EndDialog was given); -1 when the sheet could not be made.
    virtual INT_PTR DoModal();
    // Modeless, with the buttons of the default form.
    virtual BOOL Create(CWnd* pParentWnd = nullptr);
    void EndDialog(int nEndID);

    virtual void OnOK();
    virtual void OnCancel();
    virtual void OnApply();
    virtual void OnHelp();
    BOOL PreTranslateMessage(MSG* pMsg) override;

    static constexpr UINT kTabControlId = 301;
    static constexpr UINT kApplyNowId = 59904;
    static constexpr UINT kHelpId = 57669;

protected:
    // The default tabbed form: shows the current page, makes the tab control and the four buttons
    // and lays them out. -1 refuses the window.
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // Step by step, for sheets of their own form.
    // On a palette display the tab control is owner-drawn: the sheet draws each caption over the
    // face there (OnDrawItem), where the control's own drawing leaves it in a black block.
    BOOL CreateTabControl();
    static bool OnPaletteDisplay();
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    // The current page's font copied into m_hFont, and the metrics converted to its pixels.
    void TakePageMetrics();
    BOOL CreateStandardButtons();
    void LayoutSheet();
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnClose();
    // The font of the sheet's own controls, as a dialog answers: a control that a derived sheet adds
    // takes it from here.
    LRESULT OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_hFont.Get()); }
    // The control that had the focus when the sheet was left gets it back when the sheet is active
    // again, as in a dialog: else the focus would lie on the sheet itself, where Tab starts over.
    LRESULT OnActivateSheet(WPARAM wParam, LPARAM lParam);
    LRESULT OnSheetFocus(WPARAM wParam, LPARAM lParam);
    void RestoreFocus();
    void OnOKButton() { OnOK(); }
    void OnCancelButton() { OnCancel(); }
    void OnApplyButton() { OnApply(); }
    void OnHelpButton() { OnHelp(); }
    int RunModalLoop();
    // The place of pages in client coordinates.
    CRect m_rectPage;

    std::vector<CPropertyPage*> m_pages;
    int m_nCurPage;
    CString m_strCaption;
    CWnd* m_pParentWnd;
    UniqueGdiObject m_hFont;
    CSize m_sizeButton;
    int m_cxButtonGap = 0;
    CSize m_sizeMargin;
    BOOL m_bNoButtons = FALSE;
    BOOL m_bStacked = FALSE;
    BOOL m_bModeless = FALSE;
    CWnd m_tabCtrl;
    HWND m_hWndLastFocus = nullptr;

    DECLARE_MESSAGE_MAP()

private:
    friend class CPropertyPage;
    BOOL m_bContinueModal = FALSE;
    int m_nModalResult = -1;
};
