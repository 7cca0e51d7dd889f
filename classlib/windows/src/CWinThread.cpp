#include <classlib/CWinApp.h>
#include <classlib/CWinThread.h>
#include <classlib/Gdi.h>

#include "Temporaries.h"
#include "WindowMap.h"

#include <process.h>

IMPLEMENT_DYNCREATE(CWinThread, CCmdTarget)

namespace {

thread_local CWinThread* t_thread = nullptr;

} // namespace

CWinThread* AfxGetThread()
{
    if (t_thread)
        return t_thread;
    // The main thread's object is the application's, which is made before the thread is known.
    CWinApp* app = AfxGetApp();
    return app && app->m_nThreadID == ::GetCurrentThreadId() ? app : nullptr;
}

BOOL AfxPreTranslateMessage(MSG* pMsg)
{
    for (HWND hWnd = pMsg->hwnd; hWnd; hWnd = ::GetParent(hWnd)) {
        if (CWnd* pWnd = CWnd::FromHandlePermanent(hWnd))
            if (pWnd->PreTranslateMessage(pMsg))
                return TRUE;
        if (!(::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD))
            break;
    }
    return FALSE;
}

CWinThread::CWinThread() = default;

CWinThread::~CWinThread()
{
    if (m_hThread)
        ::CloseHandle(m_hThread);
}

// The entry of a library thread. Nothing may leave it by exception: a failed start ends the thread
// with code 1 and an exception from a handler of its own ends it with code 2.
struct ThreadStart {
    static unsigned __stdcall Entry(void* parameter)
    {
        auto* thread = static_cast<CWinThread*>(parameter);
        t_thread = thread;
        int code = 0;
        try {
            if (thread->m_pfnThreadProc)
                code = static_cast<int>(thread->m_pfnThreadProc(thread->m_pThreadParams));
            else if (thread->InitInstance())
                code = thread->Run();
            else
                code = thread->ExitInstance();
        } catch (...) {
            classlib::ReportHandlerException();
            code = 2;
        }
        AfxDeleteTempGdiObjects();
        classlib::EndThreadState();
        t_thread = nullptr;
        try {
            thread->Delete();
        } catch (...) {
            classlib::ReportHandlerException();
        }
        return static_cast<unsigned>(code);
    }
};

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    if (m_hThread)
        return FALSE;
    // Made suspended so that the handle and id are in place before the thread's first line runs.
    unsigned id = 0;
    const auto handle = reinterpret_cast<HANDLE>(
        _beginthreadex(lpSecurityAttrs, nStackSize, &ThreadStart::Entry, this, CREATE_SUSPENDED, &id));
    if (!handle)
        return FALSE;
    m_hThread = handle;
    m_nThreadID = id;
    if (!(dwCreateFlags & CREATE_SUSPENDED))
        ::ResumeThread(handle);
    return TRUE;
}

DWORD CWinThread::ResumeThread()
{
    return ::ResumeThread(m_hThread);
}
int CWinThread::GetThreadPriority() const
{
    return ::GetThreadPriority(m_hThread);
}
BOOL CWinThread::SetThreadPriority(int nPriority)
{
    return ::SetThreadPriority(m_hThread, nPriority);
}

BOOL CWinThread::InitInstance()
{
    return TRUE;
}

int CWinThread::ExitInstance()
{
    return static_cast<int>(m_msgCur.wParam);
}

void CWinThread::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    return AfxPreTranslateMessage(pMsg);
}

BOOL CWinThread::OnIdle(LONG lCount)
{
    if (lCount <= 0)
        AfxDeleteTempGdiObjects();
    return FALSE;
}

BOOL CWinThread::PumpMessage()
{
    if (!::GetMessageA(&m_msgCur, nullptr, 0, 0))
        return FALSE;
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

int CWinThread::Run()
{
    LONG idleCount = 0;
    for (;;) {
        MSG peek;
        while (!::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE) && OnIdle(idleCount++)) { }
        idleCount = 0;
        if (!PumpMessage())
            return ExitInstance();
    }
}

namespace {

// Starts a new thread object suspended, gives it its priority and lets it run unless the caller
// asked for it suspended; a thread that cannot start is deleted and null returned.
CWinThread* StartThread(
    CWinThread* thread, int nPriority, UINT nStackSize, DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    if (!thread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
        delete thread;
        return nullptr;
    }
    thread->SetThreadPriority(nPriority);
    if (!(dwCreateFlags & CREATE_SUSPENDED))
        thread->ResumeThread();
    return thread;
}

} // namespace

CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
    LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    if (!pThreadClass || !pThreadClass->IsDerivedFrom(RUNTIME_CLASS(CWinThread)))
        return nullptr;
    auto* thread = static_cast<CWinThread*>(pThreadClass->CreateObject());
    if (!thread)
        return nullptr;
    return StartThread(thread, nPriority, nStackSize, dwCreateFlags, lpSecurityAttrs);
}

CWinThread* AfxBeginThread(UINT (*pfnThreadProc)(LPVOID), LPVOID pParam, int nPriority, UINT nStackSize,
    DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    if (!pfnThreadProc)
        return nullptr;
    auto* thread = new CWinThread;
    thread->m_pfnThreadProc = pfnThreadProc;
    thread->m_pThreadParams = pParam;
    return StartThread(thread, nPriority, nStackSize, dwCreateFlags, lpSecurityAttrs);
}
