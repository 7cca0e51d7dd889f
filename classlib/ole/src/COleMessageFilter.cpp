#include <classlib/COleMessageFilter.h>

#include <exception>

// The IMessageFilter that OLE holds. Its references only count: the filter object owns it and goes
// first, which is why it must be revoked before deletion.
class COleMessageFilter::Interface final : public IMessageFilter {
public:
    explicit Interface(COleMessageFilter* owner)
        : m_owner(owner)
    {
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IMessageFilter) {
            *ppv = static_cast<IMessageFilter*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    // No exception may leave a COM method: each falls back to OLE's own default answer.
    DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD type, HTASK caller, DWORD tick, LPINTERFACEINFO info) override
    {
        try {
            return m_owner->HandleInComingCall(type, caller, tick, info);
        } catch (...) {
            return SERVERCALL_ISHANDLED;
        }
    }
    DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK callee, DWORD tick, DWORD reject) override
    {
        try {
            return m_owner->RetryRejectedCall(callee, tick, reject);
        } catch (...) {
            return static_cast<DWORD>(-1);
        }
    }
    DWORD STDMETHODCALLTYPE MessagePending(HTASK callee, DWORD tick, DWORD pending) override
    {
        try {
            return m_owner->MessagePending(callee, tick, pending);
        } catch (...) {
            return PENDINGMSG_WAITDEFPROCESS;
        }
    }

private:
    COleMessageFilter* m_owner;
};

COleMessageFilter::COleMessageFilter()
    : m_pInterface(new Interface(this))
{
}

COleMessageFilter::~COleMessageFilter()
{
    Revoke();
    delete m_pInterface;
}

BOOL COleMessageFilter::Register()
{
    if (m_bRegistered)
        return TRUE;
    IMessageFilter* previous = nullptr;
    if (FAILED(CoRegisterMessageFilter(m_pInterface, &previous)))
        return FALSE;
    m_pPrevious = previous;
    m_bRegistered = TRUE;
    return TRUE;
}

void COleMessageFilter::Revoke()
{
    if (!m_bRegistered)
        return;
    IMessageFilter* ours = nullptr;
    CoRegisterMessageFilter(m_pPrevious, &ours);
    if (m_pPrevious)
        m_pPrevious->Release();
    m_pPrevious = nullptr;
    m_bRegistered = FALSE;
}

IMessageFilter* COleMessageFilter::GetInterface()
{
    return m_pInterface;
}

BOOL COleMessageFilter::OnMessagePending(const MSG* pMsg)
{
    if (pMsg->message != WM_PAINT)
        return FALSE;
    MSG paint;
    if (!PeekMessageA(&paint, pMsg->hwnd, WM_PAINT, WM_PAINT, PM_REMOVE | PM_NOYIELD))
        return FALSE;
    DispatchMessageA(&paint);
    return TRUE;
}

BOOL COleMessageFilter::IsSignificantMessage(MSG* pMsg)
{
    const UINT m = pMsg->message;
    return (m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST)
        || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}

DWORD COleMessageFilter::HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO)
{
    return SERVERCALL_ISHANDLED;
}

DWORD COleMessageFilter::RetryRejectedCall(HTASK, DWORD dwTickCount, DWORD dwRejectType)
{
    if (dwRejectType == SERVERCALL_RETRYLATER && dwTickCount < m_nRetryTimeout)
        return 100;
    return static_cast<DWORD>(-1);
}

DWORD COleMessageFilter::MessagePending(HTASK, DWORD, DWORD)
{
    // The front of the queue is offered while it is taken away; a message left queued stops the
    // round, as does a bound that keeps a handler which never empties the queue from spinning here.
    // Paint messages are offered after that, since they are made only once the queue is empty.
    MSG msg;
    for (int i = 0; i < 64 && PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD); ++i)
        if (!OnMessagePending(&msg))
            break;
    for (int i = 0; i < 64 && PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE | PM_NOYIELD); ++i)
        if (!OnMessagePending(&msg))
            break;
    return PENDINGMSG_WAITNOPROCESS;
}
