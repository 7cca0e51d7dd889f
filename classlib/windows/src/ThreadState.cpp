#include "Temporaries.h"

#include <windows.h>

#include <array>
#include <atomic>

namespace classlib::detail {
namespace {

constexpr int kKinds = 8;
using Slots = std::array<std::unique_ptr<PerThreadBase>, kKinds>;

// Made while the DLL loads, before any thread can ask for it.
const DWORD g_tls = ::TlsAlloc();
std::atomic<int> g_kinds {0};

Slots& MySlots()
{
    auto* slots = static_cast<Slots*>(::TlsGetValue(g_tls));
    if (!slots) {
        slots = new Slots;
        ::TlsSetValue(g_tls, slots);
    }
    return *slots;
}

} // namespace

int NewThreadKind()
{
    const int kind = g_kinds++;
    if (kind >= kKinds)
        std::terminate(); // a programming error: raise kKinds
    return kind;
}

std::unique_ptr<PerThreadBase>& ThreadSlot(int kind)
{
    return MySlots()[static_cast<size_t>(kind)];
}

} // namespace classlib::detail

void classlib::EndThreadState()
{
    auto* slots = static_cast<detail::Slots*>(::TlsGetValue(detail::g_tls));
    if (!slots)
        return;
    ::TlsSetValue(detail::g_tls, nullptr);
    // Later kinds may refer to earlier ones: go in reverse order of first use.
    for (auto it = slots->rbegin(); it != slots->rend(); ++it)
        it->reset();
    delete slots;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_THREAD_DETACH)
        classlib::EndThreadState();
    return TRUE;
}
