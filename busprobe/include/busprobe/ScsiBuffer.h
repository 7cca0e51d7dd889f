#pragma once
// A byte buffer with checked accessors for SCSI command blocks and data. SCSI fields are big-endian
// (SAM-2 3.4); the little-endian accessors serve data the host itself writes. No read or write
// ever leaves the buffer: out of range, a read answers 0 and a write does nothing, and so does
// every accessor of a buffer without bytes.
#include <cstdint>

class ScsiBuffer {
public:
    // Owns length new bytes, zero-filled; when memory is lacking the buffer has no bytes.
    explicit ScsiBuffer(std::uint32_t length);
    // Borrows the caller's bytes, which must outlive the buffer.
    ScsiBuffer(std::uint32_t length, std::uint8_t* bytes);
    // A borrowed source gives a borrowed copy of the same bytes; an owned one, an owned copy.
    ScsiBuffer(const ScsiBuffer& other);
    ScsiBuffer& operator=(const ScsiBuffer& other);
    virtual ~ScsiBuffer();

    virtual std::uint8_t GetBCD(std::uint32_t pos) const;
    virtual std::uint8_t GetByte(std::uint32_t pos) const;
    virtual std::uint16_t GetWordLE(std::uint32_t pos) const;
    virtual std::uint32_t GetDwordLE(std::uint32_t pos) const;
    virtual std::uint16_t GetWordBE(std::uint32_t pos) const;
    virtual std::uint32_t GetDwordBE(std::uint32_t pos) const;
    virtual void SetBCD(std::uint32_t pos, std::uint8_t value);
    virtual void SetByte(std::uint32_t pos, std::uint8_t value);
    virtual void SetWordLE(std::uint32_t pos, std::uint16_t value);
    virtual void SetDwordLE(std::uint32_t pos, std::uint32_t value);
    virtual void SetWordBE(std::uint32_t pos, std::uint16_t value);
    virtual void SetDwordBE(std::uint32_t pos, std::uint32_t value);
    // 2 when there are no bytes, 1 when the length is 0, else 0.
    virtual int GetState() const;

    std::uint8_t* GetBytes() const { return m_bytes; }
    std::uint32_t GetLength() const { return m_length; }

protected:
    // True when n bytes from pos lie inside the buffer; worded so that no sum can wrap.
    bool Fits(std::uint32_t pos, std::uint32_t n) const { return m_bytes && n <= m_length && pos <= m_length - n; }

private:
    void CopyFrom(const ScsiBuffer& other);
    void Release();

    std::uint32_t m_borrowed; // 1 when the bytes belong to someone else
    std::uint32_t m_length;
    std::uint8_t* m_bytes;
};
