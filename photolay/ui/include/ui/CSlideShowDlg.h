#pragma once
// The slide show (dialog 115): one picture at a time, large, with its brief above it. The source
// pane fills the pending picture while the current one shows; the dialog takes it on a press of
// Next (manual mode), a click, or after the delay (automatic mode), and closes in automatic mode
// once the last picture has had its time.
#include <classlib/CDialog.h>

class CDib;

class CSlideShowDlg : public CDialog {
public:
    // bAutomatic and nDelay are the main window's slide-show options (delay in seconds).
    CSlideShowDlg(CWnd* pParent, BOOL bAutomatic, int nDelay);
    ~CSlideShowDlg() override;

    // The frame the picture area leaves around it; the source pane subtracts it from the screen.
    static CSize GetFrameSize();
    // The next picture (owned from now on), its name and its text line. A picture already pending
    // is replaced.
    void SetPending(CDib* pPicture, const CString& title, const CString& brief);
    // One picture fewer to show: the source pane could not read it.
    void SkipOne();
    BOOL HasPending() const { return m_pPending != nullptr; }

    int m_bAdvance = 0;
    CDib* m_pCurrent = nullptr;
    DWORD m_dwShownAt = 0;
    CWnd* m_pPicture = nullptr;
    CWnd* m_pTextCtl = nullptr;
    int m_bAutomatic;
    int m_nAreaWidth = 0, m_nAreaHeight = 0;
    CDib* m_pPending = nullptr;
    CString m_strTitle; // the pending picture's name
    CString m_strBrief; // the pending picture's text line
    CString m_strShownBrief; // the text line of the picture shown
    int m_nRemaining = 0;
    int m_nDelay;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnPaint();
    void OnTimer(UINT_PTR id);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnDestroy();

protected:
    // The pending picture, its name and its text line become the ones shown, all at once.
    void ShowNext();
    void TakePending();
    DECLARE_MESSAGE_MAP()
};
