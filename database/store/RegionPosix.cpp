// The region on a POSIX host: an inaccessible mapping whose start is opened up as it is committed.
#include "Region.h"

#include <sys/mman.h>

Region::Region(size_t reservedBytes)
{
    void* p = mmap(nullptr, reservedBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p != MAP_FAILED) {
        m_base = static_cast<uint8_t*>(p);
        m_reserved = reservedBytes;
    }
}

Region::~Region()
{
    if (m_base)
        munmap(m_base, m_reserved);
}

bool Region::CommitTo(size_t bytes)
{
    if (bytes <= m_committed)
        return true;
    if (!m_base || bytes > m_reserved)
        return false;
    if (mprotect(m_base, bytes, PROT_READ | PROT_WRITE) != 0)
        return false;
    m_committed = bytes;
    return true;
}

void Region::DecommitAll()
{
    if (!m_base || m_committed == 0)
        return;
    // A fresh anonymous mapping over the old pages drops their contents.
    mmap(m_base, m_reserved, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0);
    m_committed = 0;
}
