#include "busprobe/ScsiBuffer.h"

#include <new>

ScsiBuffer::ScsiBuffer(std::uint32_t length)
    : m_borrowed(0)
    , m_length(length)
    , m_bytes(new (std::nothrow) std::uint8_t[length]())
{
}

ScsiBuffer::ScsiBuffer(std::uint32_t length, std::uint8_t* bytes)
    : m_borrowed(1)
    , m_length(length)
    , m_bytes(bytes)
{
}

ScsiBuffer::ScsiBuffer(const ScsiBuffer& other)
    : m_borrowed(1)
    , m_length(0)
    , m_bytes(nullptr)
{
    CopyFrom(other);
}

ScsiBuffer& ScsiBuffer::operator=(const ScsiBuffer& other)
{
    if (this != &other) {
        Release();
        CopyFrom(other);
    }
    return *this;
}

ScsiBuffer::~ScsiBuffer()
{
    Release();
}

void ScsiBuffer::CopyFrom(const ScsiBuffer& other)
{
    m_borrowed = other.m_borrowed;
    m_length = other.m_length;
    if (m_borrowed || !other.m_bytes) {
        m_bytes = other.m_bytes;
        return;
    }
    m_bytes = new (std::nothrow) std::uint8_t[m_length];
    for (std::uint32_t i = 0; m_bytes && i < m_length; ++i)
        m_bytes[i] = other.m_bytes[i];
}

void ScsiBuffer::Release()
{
    if (!m_borrowed)
        delete[] m_bytes;
    m_bytes = nullptr;
}

std::uint8_t ScsiBuffer::GetBCD(std::uint32_t pos) const
{
    std::uint8_t packed = GetByte(pos);
    return static_cast<std::uint8_t>((packed >> 4) * 10 + (packed & 0x0F));
}

std::uint8_t ScsiBuffer::GetByte(std::uint32_t pos) const
{
    return Fits(pos, 1) ? m_bytes[pos] : 0;
}

std::uint16_t ScsiBuffer::GetWordLE(std::uint32_t pos) const
{
    if (!Fits(pos, 2))
        return 0;
    return static_cast<std::uint16_t>(m_bytes[pos] | m_bytes[pos + 1] << 8);
}

std::uint32_t ScsiBuffer::GetDwordLE(std::uint32_t pos) const
{
    if (!Fits(pos, 4))
        return 0;
    return std::uint32_t(m_bytes[pos]) | std::uint32_t(m_bytes[pos + 1]) << 8 | std::uint32_t(m_bytes[pos + 2]) << 16
        | std::uint32_t(m_bytes[pos + 3]) << 24;
}

std::uint16_t ScsiBuffer::GetWordBE(std::uint32_t pos) const
{
    if (!Fits(pos, 2))
        return 0;
    return static_cast<std::uint16_t>(GetByte(pos) * 256 + GetByte(pos + 1));
}

std::uint32_t ScsiBuffer::GetDwordBE(std::uint32_t pos) const
{
    if (!Fits(pos, 4))
        return 0;
    return std::uint32_t(GetWordBE(pos)) * 65536 + GetWordBE(pos + 2);
}

void ScsiBuffer::SetBCD(std::uint32_t pos, std::uint8_t value)
{
    SetByte(pos, static_cast<std::uint8_t>((value / 10) * 16 + value % 10));
}

void ScsiBuffer::SetByte(std::uint32_t pos, std::uint8_t value)
{
    if (Fits(pos, 1))
        m_bytes[pos] = value;
}

void ScsiBuffer::SetWordLE(std::uint32_t pos, std::uint16_t value)
{
    if (!Fits(pos, 2))
        return;
    m_bytes[pos] = static_cast<std::uint8_t>(value);
    m_bytes[pos + 1] = static_cast<std::uint8_t>(value >> 8);
}

void ScsiBuffer::SetDwordLE(std::uint32_t pos, std::uint32_t value)
{
    if (!Fits(pos, 4))
        return;
    for (std::uint32_t i = 0; i < 4; ++i)
        m_bytes[pos + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void ScsiBuffer::SetWordBE(std::uint32_t pos, std::uint16_t value)
{
    if (!Fits(pos, 2))
        return;
    SetByte(pos, static_cast<std::uint8_t>(value >> 8));
    SetByte(pos + 1, static_cast<std::uint8_t>(value));
}

void ScsiBuffer::SetDwordBE(std::uint32_t pos, std::uint32_t value)
{
    if (!Fits(pos, 4))
        return;
    for (std::uint32_t i = 0; i < 4; ++i)
        SetByte(pos + i, static_cast<std::uint8_t>(value >> (24 - 8 * i)));
}

int ScsiBuffer::GetState() const
{
    if (!m_bytes)
        return 2;
    return m_length == 0 ? 1 : 0;
}
