#pragma once
// The thread's answer to OLE while one of its outgoing calls waits for a server, and to calls that
// come in. OLE asks MessagePending whenever a message arrives during such a wait; the filter offers
// the messages at the front of the queue to OnMessagePending, which a program replaces to decide
// what may run meanwhile. The filter is a C++ object of its caller: OLE's references do not own it,
// so it must be revoked before it is deleted (AfxOleSetMessageFilter does both).
#include <classlib/Export.h>
#include <classlib/Types.h>

#include <objidl.h>
#include <windows.h>

class CLASSLIB_API COleMessageFilter {
public:
    COleMessageFilter();
    virtual ~COleMessageFilter();
    COleMessageFilter(const COleMessageFilter&) = delete;
    COleMessageFilter& operator=(const COleMessageFilter&) = delete;

    // Registers the filter with OLE for the calling thread (which must have initialised OLE);
    // FALSE when OLE refuses. Revoke puts the previous filter back.
    BOOL Register();
    void Revoke();

    // A message that has arrived while a call waits; pMsg is a copy, the message is still queued.
    // Answers TRUE when it took the message out of the queue (dispatched or dropped), FALSE when the
    // message stays queued until the call returns. By default it dispatches the window's WM_PAINT
    // messages and leaves everything else.
    virtual BOOL OnMessagePending(const MSG* pMsg);
    // TRUE for user input, which should wait until the call returns: keyboard and mouse messages,
    // in the client area and outside it.
    virtual BOOL IsSignificantMessage(MSG* pMsg);

    // What OLE is told, each overridable. By default every incoming call is handled, a call that the
    // server rejected as busy is retried every 100 ms for up to m_nRetryTimeout ms, and the pending
    // messages are offered to OnMessagePending.
    virtual DWORD HandleInComingCall(
        DWORD dwCallType, HTASK htaskCaller, DWORD dwTickCount, LPINTERFACEINFO lpInterfaceInfo);
    virtual DWORD RetryRejectedCall(HTASK htaskCallee, DWORD dwTickCount, DWORD dwRejectType);
    virtual DWORD MessagePending(HTASK htaskCallee, DWORD dwTickCount, DWORD dwPendingType);

    // The interface registered with OLE.
    IMessageFilter* GetInterface();

    DWORD m_nRetryTimeout = 8000;

private:
    class Interface;
    Interface* m_pInterface;
    BOOL m_bRegistered = FALSE;
    IMessageFilter* m_pPrevious = nullptr;
};
