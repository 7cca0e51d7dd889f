#pragma once
// The thread's temporary objects that wrap handles owned by others, ended at idle time, and the
// library's other per-thread state.
#include <memory>

namespace classlib {

void DeleteTemporaryDCs();

// One object of type T for the calling thread, made on first use and deleted when the thread ends.
// It lives in a Windows TLS slot rather than in a compiler thread-local: in a DLL built with this
// toolchain, a thread-local's destructor runs after its storage is freed, which corrupts the heap.
template<class T> T& PerThread();

// Deletes the calling thread's objects. The library calls it when one of its threads ends and when
// any thread leaves the process; nothing of this thread's may use them afterwards.
void EndThreadState();

namespace detail {

struct PerThreadBase {
    virtual ~PerThreadBase() = default;
};
template<class T> struct PerThreadHolder final : PerThreadBase {
    T value;
};
// The calling thread's slot for the kind with this number (one number per type T).
std::unique_ptr<PerThreadBase>& ThreadSlot(int kind);
int NewThreadKind();

} // namespace detail

template<class T> T& PerThread()
{
    static const int kind = detail::NewThreadKind();
    auto& slot = detail::ThreadSlot(kind);
    if (!slot)
        slot = std::make_unique<detail::PerThreadHolder<T>>();
    return static_cast<detail::PerThreadHolder<T>&>(*slot).value;
}

} // namespace classlib
