#pragma once
// The one owner of a system handle: closes it exactly once, when the owner goes or is reset, and can
// be moved but not copied. A handle kind is one line naming its type, its "none" value and its
// release call (see Win32Handles.h):
//     struct FileTraits { using Type = HANDLE; static Type None() { return INVALID_HANDLE_VALUE; }
//                         static void Close(Type h) { CloseHandle(h); } };
//     using UniqueFile = OwnedHandle<FileTraits>;
#include <utility>

template<class Traits> class OwnedHandle {
public:
    using Type = typename Traits::Type;

    OwnedHandle() = default;
    explicit OwnedHandle(Type h)
        : m_h(h)
    {
    }
    ~OwnedHandle() { Reset(); }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    OwnedHandle(OwnedHandle&& other) noexcept
        : m_h(other.Release())
    {
    }
    OwnedHandle& operator=(OwnedHandle&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }

    Type Get() const { return m_h; }
    explicit operator bool() const { return m_h != Traits::None(); }
    // Gives the handle up without closing it.
    Type Release() { return std::exchange(m_h, Traits::None()); }
    // Closes the held handle (if any) and takes another.
    void Reset(Type h = Traits::None())
    {
        const Type old = std::exchange(m_h, h);
        if (old != Traits::None())
            Traits::Close(old);
    }
    // For calls that hand out a handle through a pointer: closes the held one first.
    Type* Put()
    {
        Reset();
        return &m_h;
    }

private:
    Type m_h = Traits::None();
};

// A guard for paired calls (lock and unlock, select and select back): runs the undo call once when
// it goes, unless dismissed.
template<class Undo> class ScopeGuard {
public:
    explicit ScopeGuard(Undo undo)
        : m_undo(std::move(undo))
    {
    }
    ~ScopeGuard()
    {
        if (m_active)
            m_undo();
    }
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

private:
    Undo m_undo;
    bool m_active = true;
};
