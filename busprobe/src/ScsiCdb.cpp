#include "busprobe/ScsiCdb.h"

void ScsiCdb::SetBits(std::uint32_t pos, std::uint8_t mask)
{
    SetByte(pos, static_cast<std::uint8_t>(GetByte(pos) | mask));
}

void ScsiCdb::ClearBits(std::uint32_t pos, std::uint8_t mask)
{
    SetByte(pos, static_cast<std::uint8_t>(GetByte(pos) & ~mask));
}

InquiryCdb::InquiryCdb()
    : ScsiCdb(6)
{
    SetOpcode(kOperation);
    SetEvpd(0);
    SetPageCode(0);
    SetAllocLength(kStandardLength);
}

InquiryCdb::InquiryCdb(std::uint8_t lun, std::uint8_t allocationLength, std::uint8_t pageCode, std::uint8_t evpd)
    : ScsiCdb(6)
{
    SetOpcode(kOperation);
    SetLun(lun);
    SetEvpd(evpd);
    SetPageCode(pageCode);
    SetAllocLength(allocationLength);
}

void InquiryCdb::SetEvpd(std::uint8_t flag)
{
    if (flag == 1)
        SetBits(1, 0x01);
    else
        ClearBits(1, 0x01);
}
