#include "ServerLifetime.h"

namespace burnwell {

namespace {

LONG g_count = 0;
DWORD g_thread = 0;

void Drop()
{
    if (InterlockedDecrement(&g_count) == 0 && g_thread)
        PostThreadMessageA(g_thread, WM_QUIT, 0, 0);
}

} // namespace

void ServerLifetime::SetServerThread(DWORD threadId)
{
    g_thread = threadId;
}

void ServerLifetime::ObjectCreated()
{
    InterlockedIncrement(&g_count);
}

void ServerLifetime::ObjectDestroyed()
{
    Drop();
}

void ServerLifetime::Lock()
{
    InterlockedIncrement(&g_count);
}

void ServerLifetime::Unlock()
{
    Drop();
}

long ServerLifetime::Count()
{
    return g_count;
}

} // namespace burnwell
