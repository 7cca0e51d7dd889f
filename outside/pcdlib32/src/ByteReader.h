#pragma once
// Reads fixed-position fields from a block of bytes. A read past the end answers zeros and makes
// the error sticky, so that a parser checks once, after all its reads.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pcd {

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    bool Failed() const { return m_failed; }

    std::uint8_t U8(std::size_t at) { return Has(at, 1) ? m_data[at] : 0; }
    std::uint16_t U16BE(std::size_t at)
    {
        return Has(at, 2) ? static_cast<std::uint16_t>(m_data[at] << 8 | m_data[at + 1]) : 0;
    }
    std::uint32_t U32BE(std::size_t at)
    {
        if (!Has(at, 4))
            return 0;
        return std::uint32_t {m_data[at]} << 24 | std::uint32_t {m_data[at + 1]} << 16
            | std::uint32_t {m_data[at + 2]} << 8 | m_data[at + 3];
    }
    // Copies `size` bytes; zeros when they are not all there.
    void Copy(std::size_t at, void* out, std::size_t size)
    {
        if (Has(at, size))
            std::memcpy(out, m_data + at, size);
        else
            std::memset(out, 0, size);
    }
    bool Matches(std::size_t at, const char* text)
    {
        std::size_t n = std::strlen(text);
        return Has(at, n) && std::memcmp(m_data + at, text, n) == 0;
    }

private:
    bool Has(std::size_t at, std::size_t n)
    {
        if (at <= m_size && n <= m_size - at)
            return true;
        m_failed = true;
        return false;
    }

    const std::uint8_t* m_data;
    std::size_t m_size;
    bool m_failed = false;
};

} // namespace pcd
