#pragma once
// The window that follows the import of an earlier session: it shows the directory being read and
// lets the user cancel. The file system asks it at the start (WM_USER + 601) and before every
// directory sector (WM_USER + 600, the status text in lParam); a nonzero answer cancels.
#include <classlib/CWnd.h>

class ImportProgressWindow : public CWnd {
public:
    static constexpr UINT kStatus = WM_USER + 600;
    static constexpr UINT kStart = WM_USER + 601;
    static constexpr int kTextId = 100;

    // A small top-level window; FALSE when no window can be made (the import then runs without).
    BOOL CreateProgress(BOOL visible);
    BOOL Cancelled() const { return m_cancelled; }
    // The status lines received so far.
    int StatusCount() const { return m_statusCount; }
    const CString& LastStatus() const { return m_last; }

protected:
    LRESULT OnStatus(WPARAM, LPARAM text);
    LRESULT OnStart(WPARAM, LPARAM);
    void OnCancel();

    DECLARE_MESSAGE_MAP()

private:
    BOOL m_cancelled = FALSE;
    int m_statusCount = 0;
    CString m_last;
    HWND m_text = nullptr;
};
