#pragma once
// The properties of one source image (dialog 121): its file name, size, creation date and brief,
// all read-only. OK closes it, and so does a click anywhere on it.
#include <classlib/CDialog.h>

class CSourcePropsDlg : public CDialog {
public:
    explicit CSourcePropsDlg(CWnd* pParent);

    CString m_strBrief;
    CString m_strDate;
    CString m_strName;
    CString m_strSize;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);

protected:
    DECLARE_MESSAGE_MAP()
};
