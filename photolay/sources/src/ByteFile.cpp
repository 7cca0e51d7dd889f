/*
 * Serves reads from memory whole or not at all, testing the range by subtraction so that no offset
 * can overflow.
 */
#include "sources/ByteFile.h"

#include <cstring>

namespace sources {

bool MemoryByteFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count)
{
    if (offset > m_bytes.size() || count > m_bytes.size() - offset)
        return false;
    std::memcpy(buffer, m_bytes.data() + offset, count);
    return true;
}

} // namespace sources
