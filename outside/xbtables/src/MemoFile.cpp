#include "MemoFile.h"

#include "ByteReader.h"
#include "xbtables/xbtables.h"

namespace {

constexpr size_t kMemoHeaderSize = 512;
constexpr size_t kMemoBlockHeader = 8;

} // namespace

int MemoFile::Open(const std::string& path)
{
    if (!m_file.OpenExisting(path))
        return XB_ERR_MEMO;
    int64_t size = m_file.Size();
    uint8_t header[8];
    if (size < static_cast<int64_t>(kMemoHeaderSize) || !m_file.ReadAt(0, header, sizeof header))
        return XB_ERR_MEMO;
    ByteReader r(header, sizeof header);
    r.Seek(6);
    m_blockSize = r.U16be();
    m_size = static_cast<uint64_t>(size);
    return m_blockSize == 0 ? XB_ERR_MEMO : XB_OK;
}

int MemoFile::Read(uint32_t block, std::vector<uint8_t>& out)
{
    out.clear();
    if (block == 0)
        return XB_OK;
    uint64_t at = static_cast<uint64_t>(block) * m_blockSize;
    uint8_t head[kMemoBlockHeader];
    if (at < kMemoHeaderSize || at + kMemoBlockHeader > m_size || !m_file.ReadAt(at, head, sizeof head))
        return XB_ERR_MEMO;
    ByteReader r(head, sizeof head);
    r.U32be();
    uint64_t length = r.U32be();
    if (length > m_size - at - kMemoBlockHeader)
        return XB_ERR_MEMO;
    out.resize(static_cast<size_t>(length));
    if (length && !m_file.ReadAt(at + kMemoBlockHeader, out.data(), out.size())) {
        out.clear();
        return XB_ERR_MEMO;
    }
    return XB_OK;
}

bool ParseMemoReference(const uint8_t* bytes, uint32_t length, uint32_t& block)
{
    if (length == 4) {
        block = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
        return true;
    }
    uint64_t value = 0;
    bool digits = false;
    for (uint32_t i = 0; i < length; ++i) {
        uint8_t c = bytes[i];
        if (c == ' ' && !digits)
            continue;
        if (c == ' ' || c == 0)
            break;
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
        if (value > UINT32_MAX)
            return false;
        digits = true;
    }
    block = static_cast<uint32_t>(value);
    return true;
}
