#pragma once
// Burnwell's recording worker as a plug-in sees it: the target of the recording, the events through
// which the user-interface thread pauses, cancels and answers the worker, and the progress, status
// and phase that the user-interface thread shows. The operations are inline so that a plug-in
// carries them; the host makes and owns the object.
//
// Events: cancelEvent, runEvent and pass2DoneEvent are manual-reset (runEvent starts set);
// answerEvent and requestEvent are auto-reset, so that one answer ends exactly one handshake.
// The host pauses, resumes and cancels through Pause, Resume and Cancel, which keep two flags in
// step with the events: the worker polls very often, and a wait on an event costs far more than
// reading a flag, so IsCancelled waits only while the worker is paused.
#include <classlib/CString.h>

#include <windows.h>

class CWriteTarget;

class CVur {
public:
    CVur()
    {
        cancelEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        answerEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        runEvent = CreateEventA(nullptr, TRUE, TRUE, nullptr);
        requestEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        pass2DoneEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        InitializeCriticalSection(&progressLock);
        InitializeCriticalSection(&statusLock);
        InitializeCriticalSection(&targetLock);
        InitializeCriticalSection(&phaseLock);
    }
    virtual ~CVur()
    {
        for (HANDLE h : {cancelEvent, answerEvent, runEvent, requestEvent, pass2DoneEvent})
            CloseHandle(h);
        DeleteCriticalSection(&progressLock);
        DeleteCriticalSection(&statusLock);
        DeleteCriticalSection(&targetLock);
        DeleteCriticalSection(&phaseLock);
    }
    CVur(const CVur&) = delete;
    CVur& operator=(const CVur&) = delete;

    // Blocks while the worker is paused; then whether the user cancelled.
    BOOL IsCancelled()
    {
        if (InterlockedCompareExchange(&m_paused, 0, 0))
            WaitForSingleObject(runEvent, INFINITE);
        return InterlockedCompareExchange(&m_cancelled, 0, 0) != 0;
    }
    // Calls the user-interface thread and waits for its answer; then whether the user cancelled.
    BOOL Handshake()
    {
        SetEvent(requestEvent);
        WaitForSingleObject(answerEvent, INFINITE);
        ResetEvent(requestEvent);
        return IsCancelled();
    }
    void SetProgress(const DWORD triple[3])
    {
        EnterCriticalSection(&progressLock);
        progress[0] = triple[0];
        progress[1] = triple[1];
        progress[2] = triple[2];
        LeaveCriticalSection(&progressLock);
    }
    void SetStatusText(const CString& text)
    {
        EnterCriticalSection(&statusLock);
        statusText = text;
        LeaveCriticalSection(&statusLock);
    }
    void SetPass2Done(int done)
    {
        if (done)
            SetEvent(pass2DoneEvent);
        else
            ResetEvent(pass2DoneEvent);
    }
    CWriteTarget* GetTarget()
    {
        EnterCriticalSection(&targetLock);
        CWriteTarget* t = target;
        LeaveCriticalSection(&targetLock);
        return t;
    }
    void SetPhase(int value)
    {
        EnterCriticalSection(&phaseLock);
        phase = DWORD(value);
        LeaveCriticalSection(&phaseLock);
    }

    // The host's side. Cancelling also ends a pause, so that the worker can stop.
    void Pause()
    {
        InterlockedExchange(&m_paused, 1);
        ResetEvent(runEvent);
    }
    void Resume()
    {
        SetEvent(runEvent);
        InterlockedExchange(&m_paused, 0);
    }
    void Cancel()
    {
        SetEvent(cancelEvent);
        InterlockedExchange(&m_cancelled, 1);
        Resume();
    }
    void GetProgress(DWORD out[3])
    {
        EnterCriticalSection(&progressLock);
        out[0] = progress[0];
        out[1] = progress[1];
        out[2] = progress[2];
        LeaveCriticalSection(&progressLock);
    }
    CString GetStatusText()
    {
        EnterCriticalSection(&statusLock);
        CString s = statusText;
        LeaveCriticalSection(&statusLock);
        return s;
    }
    void SetTarget(CWriteTarget* t)
    {
        EnterCriticalSection(&targetLock);
        target = t;
        LeaveCriticalSection(&targetLock);
    }
    DWORD GetPhase()
    {
        EnterCriticalSection(&phaseLock);
        DWORD p = phase;
        LeaveCriticalSection(&phaseLock);
        return p;
    }

    CWriteTarget* target = nullptr;
    HANDLE cancelEvent;
    HANDLE answerEvent;
    HANDLE runEvent;
    HANDLE requestEvent;
    HANDLE pass2DoneEvent;
    HANDLE workerThread = nullptr;
    CRITICAL_SECTION progressLock, statusLock, targetLock, phaseLock;
    DWORD progress[3] = {0, 100, 0};
    CString statusText;
    DWORD phase = 0;

private:
    volatile LONG m_paused = 0;
    volatile LONG m_cancelled = 0;
};
