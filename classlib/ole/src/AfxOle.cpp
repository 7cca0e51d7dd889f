#include <classlib/AfxOle.h>
#include <classlib/COleMessageFilter.h>

#include <ole2.h>

#include <atomic>

namespace {

// OLE's state is per thread, and so is ours.
struct ThreadOleState {
    bool initialised = false;
    COleMessageFilter* filter = nullptr;
};
thread_local ThreadOleState t_state;
std::atomic<long> g_appLocks {0};

} // namespace

BOOL AfxOleInit()
{
    if (t_state.initialised)
        return TRUE;
    if (FAILED(OleInitialize(nullptr)))
        return FALSE;
    t_state.initialised = true;
    AfxOleSetMessageFilter(new COleMessageFilter);
    return TRUE;
}

void AfxOleTerm()
{
    if (!t_state.initialised)
        return;
    AfxOleSetMessageFilter(nullptr);
    OleUninitialize();
    t_state.initialised = false;
}

BOOL AfxOleSetMessageFilter(COleMessageFilter* pFilter)
{
    if (t_state.filter == pFilter)
        return pFilter ? pFilter->Register() : TRUE;
    if (t_state.filter) {
        t_state.filter->Revoke();
        delete t_state.filter;
    }
    t_state.filter = pFilter;
    return pFilter ? pFilter->Register() : TRUE;
}

void AfxOleLockApp()
{
    ++g_appLocks;
}

void AfxOleUnlockApp()
{
    long held = g_appLocks.load();
    while (held > 0 && !g_appLocks.compare_exchange_weak(held, held - 1)) { }
}

BOOL AfxOleCanExitApp()
{
    return g_appLocks.load() == 0;
}
