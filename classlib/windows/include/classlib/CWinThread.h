#pragma once
// A thread with a message loop. The loop offers each message to PreTranslateMessage first: the windows
// from the message's own up to its top-level window each get their chance, the innermost first; then
// it translates and dispatches. When the queue runs empty, OnIdle runs with a rising count until it
// answers FALSE.
//
// A thread of its own starts with CreateThread (or AfxBeginThread): on the new thread InitInstance
// runs, then Run when it succeeded, and ExitInstance always. A thread object with m_bAutoDelete
// (the default) deletes itself on its own thread when it ends; its handle is closed with it, so a
// caller that wants to wait on it keeps m_bAutoDelete FALSE or duplicates the handle first.
#include <classlib/CWnd.h>

class CLASSLIB_API CWinThread : public CCmdTarget {
    DECLARE_DYNCREATE(CWinThread)
public:
    CWinThread();
    ~CWinThread() override;

    // Starts the thread; CREATE_SUSPENDED leaves it waiting for ResumeThread.
    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
    DWORD ResumeThread();
    int GetThreadPriority() const;
    BOOL SetThreadPriority(int nPriority);
    operator HANDLE() const { return m_hThread; }

    // Runs on the thread before its loop; FALSE ends it at once (ExitInstance still runs).
    virtual BOOL InitInstance();
    // Runs until WM_QUIT, then returns ExitInstance().
    virtual int Run();
    // The thread's exit code; by default the WM_QUIT code that ended Run.
    virtual int ExitInstance();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // TRUE asks for more idle time. The default ends the thread's temporary objects.
    virtual BOOL OnIdle(LONG lCount);
    // Gets and handles one message; FALSE on WM_QUIT, which it leaves in the queue for outer loops.
    BOOL PumpMessage();
    // Deletes the object when m_bAutoDelete is set.
    virtual void Delete();

    CWnd* m_pMainWnd = nullptr;
    BOOL m_bAutoDelete = TRUE;
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    // The message last taken from the queue; WM_QUIT's code when Run ended.
    MSG m_msgCur {};

    // For threads started with a plain function (AfxBeginThread with a function).
    UINT (*m_pfnThreadProc)(LPVOID) = nullptr;
    LPVOID m_pThreadParams = nullptr;

private:
    friend struct ThreadStart;
};

// The thread object of the calling thread: the application for the main thread, the object that
// started it for a library thread, else null.
CLASSLIB_API CWinThread* AfxGetThread();
// Makes an object of the class (derived from CWinThread, made by name) and starts it with the
// priority; null when it cannot be made or started.
CLASSLIB_API CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority = THREAD_PRIORITY_NORMAL,
    UINT nStackSize = 0, DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
// Runs pfnThreadProc(pParam) on a new thread, whose exit code is what it returns.
CLASSLIB_API CWinThread* AfxBeginThread(UINT (*pfnThreadProc)(LPVOID), LPVOID pParam,
    int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0, DWORD dwCreateFlags = 0,
    LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);

// Offers a message to the windows it is bound for, innermost first (see CWinThread). A dialog among
// them also gets its keyboard navigation there.
CLASSLIB_API BOOL AfxPreTranslateMessage(MSG* pMsg);
