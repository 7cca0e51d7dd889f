#pragma once
// The two sinks that every on-disc record is laid through. A record's layout is one template
// function over a sink: run with SizeSink it plans the record's length, run with SpanSink it writes
// the same bytes, so the size a writer reserves can never differ from what it writes. Multi-byte
// numbers follow ECMA-119 7.2 and 7.3 (little-endian, big-endian, or both in that order).

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace volbuild {

// Counts the bytes a layout would write.
class SizeSink {
public:
    void Bytes(const void*, size_t n) { m_size += n; }
    void Fill(uint8_t, size_t n) { m_size += n; }
    size_t Size() const { return m_size; }

private:
    size_t m_size = 0;
};

// Writes a layout into a fixed buffer; a write past its end writes nothing and sticks as an error.
class SpanSink {
public:
    SpanSink(uint8_t* data, size_t capacity)
        : m_data(data)
        , m_capacity(capacity)
    {
    }

    void Bytes(const void* bytes, size_t n)
    {
        if (!Reserve(n))
            return;
        std::memcpy(m_data + m_size, bytes, n);
        m_size += n;
    }
    void Fill(uint8_t value, size_t n)
    {
        if (!Reserve(n))
            return;
        std::memset(m_data + m_size, value, n);
        m_size += n;
    }
    size_t Size() const { return m_size; }
    bool Failed() const { return m_failed; }

private:
    bool Reserve(size_t n)
    {
        if (m_failed || n > m_capacity - m_size)
            m_failed = true;
        return !m_failed;
    }

    uint8_t* m_data;
    size_t m_capacity;
    size_t m_size = 0;
    bool m_failed = false;
};

template<class Sink> void PutU8(Sink& sink, uint8_t value)
{
    sink.Bytes(&value, 1);
}

// ECMA-119 7.2.1 / 7.3.1.
template<class Sink> void PutLe16(Sink& sink, uint16_t value)
{
    const uint8_t b[2] = {uint8_t(value), uint8_t(value >> 8)};
    sink.Bytes(b, 2);
}
// ECMA-119 7.2.2.
template<class Sink> void PutBe16(Sink& sink, uint16_t value)
{
    const uint8_t b[2] = {uint8_t(value >> 8), uint8_t(value)};
    sink.Bytes(b, 2);
}
template<class Sink> void PutLe32(Sink& sink, uint32_t value)
{
    const uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    sink.Bytes(b, 4);
}
template<class Sink> void PutBe32(Sink& sink, uint32_t value)
{
    const uint8_t b[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    sink.Bytes(b, 4);
}
// ECMA-119 7.2.3: both byte orders.
template<class Sink> void PutBoth16(Sink& sink, uint16_t value)
{
    PutLe16(sink, value);
    PutBe16(sink, value);
}
// ECMA-119 7.3.3: both byte orders.
template<class Sink> void PutBoth32(Sink& sink, uint32_t value)
{
    PutLe32(sink, value);
    PutBe32(sink, value);
}

// Reading side of the same formats, for records read back from a disc.
inline uint16_t GetLe16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}
inline uint16_t GetBe16(const uint8_t* p)
{
    return uint16_t(p[0] << 8 | p[1]);
}
inline uint32_t GetLe32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint32_t GetBe32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

} // namespace volbuild
