#pragma once
// One reservation of address space that never moves, committed from its start as it fills. Record
// addresses handed out by the store stay valid for as long as the region exists.
#include <cstddef>
#include <cstdint>

class Region {
public:
    explicit Region(size_t reservedBytes);
    ~Region();
    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;

    // False when the address space could not be reserved; nothing can be committed then.
    bool IsReserved() const { return m_base != nullptr; }
    uint8_t* Base() const { return m_base; }
    size_t Reserved() const { return m_reserved; }
    size_t Committed() const { return m_committed; }

    // Makes the first `bytes` bytes usable (zero-filled where new). False, with nothing changed,
    // when `bytes` exceeds the reservation or the system refuses the memory.
    bool CommitTo(size_t bytes);
    // Returns every committed byte to the system; the next commit reads as zeros.
    void DecommitAll();

private:
    uint8_t* m_base = nullptr;
    size_t m_reserved = 0;
    size_t m_committed = 0;
};
