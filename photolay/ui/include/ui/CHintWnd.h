#pragma once
// The yellow note that an empty pane shows: a child window without caption (template 101) in the
// pane's top right corner, with a word-wrapped text in a box with a shadow. The note deletes itself
// when its window is destroyed and then clears the owner's pointer to it.
#include <classlib/CDialog.h>
#include <classlib/Gdi.h>

class CHintWnd : public CDialog {
public:
    // Makes and shows a note; *ppOwner points to it until it is destroyed. FALSE (and no note)
    // when its window cannot be made.
    static BOOL Show(CWnd* pPane, UINT stringId, CHintWnd** ppOwner);

    // Back to the top right corner after the pane changed size.
    void Reposition();
    // Every note that is up.
    static int Count();

    BOOL OnInitDialog() override;
    void OnOK() override { }
    void OnCancel() override { }
    void OnPaint();
    LRESULT OnEraseBackground(WPARAM wParam, LPARAM);

    CHintWnd** m_ppOwner;
    CString m_strText;
    CFont m_font;
    int m_cxBlock = 0, m_cyBlock = 0;

protected:
    CHintWnd(CWnd* pPane, UINT stringId, CHintWnd** ppOwner);
    void PostNcDestroy() override;
    // The text's rectangle: the client area less the shadow, inset by 2.
    RECT TextRect() const;
    HFONT Font() const;
    CWnd* m_pPane;
    DECLARE_MESSAGE_MAP()
};
