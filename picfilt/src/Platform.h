#pragma once
// What the library asks of the operating system: zero-filled locked memory, files by handle, and the
// display. The Windows build gets these from Win32; the portable build from the C library, so that the
// codecs also run under the sanitizers.
#include <cstddef>
#include <cstdint>
#include <utility>

namespace picfilt {

// Zero-filled memory that stays locked until freed; null when none is left. Size 0 gives null.
void* GlobalBytes(std::size_t size);
void FreeGlobalBytes(void* memory);

// Locks a client's global-memory handle and answers its address (null for a null handle).
void* LockHandle(void* handle);
void UnlockHandle(void* handle);

// Files by handle: -1 when the file cannot be created; the write answers the bytes written or -1.
int FileCreate(const char* path);
long FileWrite(int handle, const void* data, long length);
bool FileClose(int handle);

// The one owner of a block of global memory.
class GlobalBuffer {
public:
    GlobalBuffer() = default;
    explicit GlobalBuffer(std::size_t size)
        : m_data(GlobalBytes(size))
    {
    }
    ~GlobalBuffer() { FreeGlobalBytes(m_data); }
    GlobalBuffer(const GlobalBuffer&) = delete;
    GlobalBuffer& operator=(const GlobalBuffer&) = delete;
    GlobalBuffer(GlobalBuffer&& other) noexcept
        : m_data(other.m_data)
    {
        other.m_data = nullptr;
    }
    GlobalBuffer& operator=(GlobalBuffer&& other) noexcept
    {
        std::swap(m_data, other.m_data);
        return *this;
    }
    bool Allocate(std::size_t size)
    {
        FreeGlobalBytes(m_data);
        m_data = GlobalBytes(size);
        return m_data != nullptr;
    }
    template<class T = std::uint8_t> T* As() const { return static_cast<T*>(m_data); }
    explicit operator bool() const { return m_data != nullptr; }

private:
    void* m_data = nullptr;
};

} // namespace picfilt
