#pragma once
// A dialog from a template of the resource chain (or in memory), modal or modeless, on any thread.
//
// DoModal runs the library's own modal loop, so that PreTranslateMessage of the dialog and its controls
// sees every message, including Tab, Enter, Escape and mnemonics before the dialog manager does.
// EndDialog only marks the dialog as ended: the loop notices when the current handler has returned,
// however deeply it was nested, and the window is destroyed after the loop, never under a handler.
#include <classlib/CWnd.h>

class CLASSLIB_API CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog() = default;
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // IDOK, IDCANCEL or the value handed to EndDialog; -1 when the dialog could not be made.
    virtual INT_PTR DoModal();
    // A modal run over a template in memory (DLGTEMPLATE and what follows it).
    BOOL InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr);
    // Modeless. The object must outlive its window; a heap object may delete itself in PostNcDestroy.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    void EndDialog(int nResult);

    // Runs after the controls exist; TRUE lets the dialog manager set the focus. The default fills the
    // controls from the members.
    virtual BOOL OnInitDialog();
    // Default: read and check the controls, and end with IDOK when they are all accepted.
    virtual void OnOK();
    virtual void OnCancel();
    BOOL PreTranslateMessage(MSG* pMsg) override;

    void GotoDlgCtrl(CWnd* pWndCtrl);
    void MapDialogRect(LPRECT lpRect) const;

    UINT m_nIDHelp = 0;
    LPCSTR m_lpszTemplateName = nullptr;

protected:
    // Runs the modal loop until EndDialog, the window's end or WM_QUIT (which stays queued).
    int RunModalLoop();
    BOOL CreateFromTemplate(LPCDLGTEMPLATE lpTemplate, HINSTANCE hInstance, CWnd* pParentWnd);
    LPCDLGTEMPLATE FindTemplate(HINSTANCE& hInstance) const;

    // Labels, check boxes, radio buttons and read-only edits in colours that a palette display
    // shows as they are meant (PaletteSafeStaticColour); a derived map may answer otherwise.
    LRESULT OnStaticColour(WPARAM wParam, LPARAM lParam);

    CWnd* m_pParentWnd = nullptr;
    LPCDLGTEMPLATE m_lpDialogTemplate = nullptr;
    BOOL m_bContinueModal = FALSE;
    int m_nModalResult = -1;

    DECLARE_MESSAGE_MAP()

private:
    friend struct DialogDispatch;
};
