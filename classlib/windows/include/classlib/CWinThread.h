#pragma once
// A thread with a message loop. The loop offers each message to PreTranslateMessage first: the windows
// from the message's own up to its top-level window each get their chance, the innermost first; then
// it translates and dispatches. When the queue runs empty, OnIdle runs with a rising count until it
// answers FALSE.
#include <classlib/CWnd.h>

class CLASSLIB_API CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread() = default;
    ~CWinThread() override = default;

    // Runs until WM_QUIT; returns its exit code.
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // TRUE asks for more idle time.
    virtual BOOL OnIdle(LONG lCount);
    // Gets and handles one message; FALSE on WM_QUIT, which it leaves in the queue for outer loops.
    BOOL PumpMessage();

    CWnd* m_pMainWnd = nullptr;
};

// Offers a message to the windows it is bound for, innermost first (see CWinThread). A dialog among
// them also gets its keyboard navigation there.
CLASSLIB_API BOOL AfxPreTranslateMessage(MSG* pMsg);
// Handles one message as a loop of the library does; FALSE on WM_QUIT, which stays queued.
CLASSLIB_API BOOL AfxPumpMessage();
