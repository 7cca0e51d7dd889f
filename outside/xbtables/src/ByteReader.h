#pragma once
// Reads fixed-width fields from bytes it is handed, bounds-checked, with a sticky failure: a read
// past the end yields zeros and every later read fails too, so a parser checks once at the end.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    bool Failed() const { return m_failed; }
    size_t Position() const { return m_pos; }
    size_t Remaining() const { return m_failed ? 0 : m_size - m_pos; }

    void Seek(size_t pos)
    {
        if (pos > m_size)
            m_failed = true;
        else
            m_pos = pos;
    }
    uint8_t U8()
    {
        uint8_t b[1] = {};
        Bytes(b, 1);
        return b[0];
    }
    uint16_t U16le()
    {
        uint8_t b[2] = {};
        Bytes(b, 2);
        return static_cast<uint16_t>(b[0] | b[1] << 8);
    }
    uint32_t U32le()
    {
        uint8_t b[4] = {};
        Bytes(b, 4);
        return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
    }
    uint16_t U16be()
    {
        uint8_t b[2] = {};
        Bytes(b, 2);
        return static_cast<uint16_t>(b[0] << 8 | b[1]);
    }
    uint32_t U32be()
    {
        uint8_t b[4] = {};
        Bytes(b, 4);
        return static_cast<uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
    }
    std::string Text(size_t bytes)
    {
        if (bytes > Remaining()) {
            m_failed = true;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(m_data + m_pos), bytes);
        m_pos += bytes;
        return s;
    }
    void Bytes(void* out, size_t bytes)
    {
        if (bytes > Remaining()) {
            m_failed = true;
            std::memset(out, 0, bytes);
            return;
        }
        std::memcpy(out, m_data + m_pos, bytes);
        m_pos += bytes;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_failed = false;
};
