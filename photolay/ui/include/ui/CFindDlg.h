#pragma once
// The source pane's Find dialog (118): up to 10 characters of a description to look for, and the
// direction, Up towards image 1 or Down towards the last image.
#include <classlib/CDialog.h>

class CFindDlg : public CDialog {
public:
    CFindDlg(CWnd* pView, BOOL bSearchUp);

    CWnd* m_pView;
    CString m_strText;
    int m_nDirection; // 0 up, 1 down

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};

// The source image found by a search: the first item after `start` (not `start` itself) towards
// item 1 or towards `count`, without wrapping, whose description holds `text` in any case; 0 for
// none and for an empty text.
template<typename Describe> int FindDescription(const CString& text, int start, int count, BOOL bUp, Describe describe)
{
    if (text.IsEmpty())
        return 0;
    CString wanted = text;
    wanted.MakeUpper();
    const int step = bUp ? -1 : 1;
    for (int n = start + step; n >= 1 && n <= count; n += step) {
        CString description = describe(n);
        description.MakeUpper();
        if (description.Find(wanted) >= 0)
            return n;
    }
    return 0;
}
