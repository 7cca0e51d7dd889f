// The region on Windows: one MEM_RESERVE block whose start is committed as the store fills.
#include "Region.h"

#include <windows.h>

Region::Region(size_t reservedBytes)
{
    void* p = VirtualAlloc(nullptr, reservedBytes, MEM_RESERVE, PAGE_NOACCESS);
    if (p) {
        m_base = static_cast<uint8_t*>(p);
        m_reserved = reservedBytes;
    }
}

Region::~Region()
{
    if (m_base)
        VirtualFree(m_base, 0, MEM_RELEASE);
}

bool Region::CommitTo(size_t bytes)
{
    if (bytes <= m_committed)
        return true;
    if (!m_base || bytes > m_reserved)
        return false;
    if (!VirtualAlloc(m_base + m_committed, bytes - m_committed, MEM_COMMIT, PAGE_READWRITE))
        return false;
    m_committed = bytes;
    return true;
}

void Region::DecommitAll()
{
    if (!m_base || m_committed == 0)
        return;
    VirtualFree(m_base, m_committed, MEM_DECOMMIT);
    m_committed = 0;
}
