#pragma once
// SCSI command descriptor blocks (SPC-3 4.3): big-endian fields over an owned, zero-filled buffer.
#include "busprobe/ScsiBuffer.h"

class ScsiCdb : public ScsiBuffer {
public:
    explicit ScsiCdb(std::uint32_t length)
        : ScsiBuffer(length)
    {
    }

    virtual std::uint32_t GetLong(std::uint32_t pos) const { return GetDwordBE(pos); }
    virtual std::uint16_t GetShort(std::uint32_t pos) const { return GetWordBE(pos); }
    virtual void SetShort(std::uint32_t pos, std::uint16_t value) { SetWordBE(pos, value); }
    virtual void SetLong(std::uint32_t pos, std::uint32_t value) { SetDwordBE(pos, value); }

    // byte |= mask and byte &= ~mask, only inside the buffer.
    void SetBits(std::uint32_t pos, std::uint8_t mask);
    void ClearBits(std::uint32_t pos, std::uint8_t mask);
};

// The 6-byte INQUIRY command (SPC-3 6.4.1).
class InquiryCdb : public ScsiCdb {
public:
    static constexpr std::uint8_t kOperation = 0x12;
    static constexpr std::uint8_t kStandardLength = 36;

    // 12 00 00 00 24 00: standard inquiry data, 36 bytes.
    InquiryCdb();
    // evpd 1 sets the EVPD bit; any other value clears it. The logical unit goes in bits 5-7 of byte 1.
    InquiryCdb(std::uint8_t lun, std::uint8_t allocationLength, std::uint8_t pageCode, std::uint8_t evpd);

    void SetOpcode(std::uint8_t value) { SetByte(0, value); }
    void SetLun(std::uint8_t lun) { SetBits(1, static_cast<std::uint8_t>(lun << 5)); }
    void SetEvpd(std::uint8_t flag);
    void SetPageCode(std::uint8_t value) { SetByte(2, value); }
    void SetAllocLength(std::uint8_t value) { SetByte(4, value); }
};
