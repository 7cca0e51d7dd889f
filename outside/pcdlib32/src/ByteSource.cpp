#include "ByteSource.h"

#include <cstring>

namespace pcd {

bool MemorySource::ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t size)
{
    if (offset > m_bytes.size() || size > m_bytes.size() - offset)
        return false;
    if (size != 0)
        std::memcpy(out, m_bytes.data() + offset, size);
    return true;
}

std::vector<std::uint8_t> ReadBlock(ByteSource& source, std::uint64_t offset, std::size_t size, bool& ok)
{
    ok = false;
    // Checked against the length first, so that a short file never costs an allocation of the full size.
    if (offset > source.Size() || size > source.Size() - offset)
        return {};
    std::vector<std::uint8_t> block(size);
    if (!source.ReadAt(offset, block.data(), size))
        return {};
    ok = true;
    return block;
}

} // namespace pcd
