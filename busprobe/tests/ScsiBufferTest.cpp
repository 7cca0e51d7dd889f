// The command buffers: checked accessors, ownership and the INQUIRY command block.
#include "busprobe/ScsiCdb.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<std::uint8_t> BytesOf(const ScsiBuffer& buffer)
{
    return {buffer.GetBytes(), buffer.GetBytes() + buffer.GetLength()};
}

TEST(ScsiBuffer, ReadsInBothByteOrdersInsideTheBuffer)
{
    std::uint8_t bytes[6] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
    ScsiBuffer buffer(6, bytes);
    struct Case {
        const char* what;
        std::uint32_t got, expected;
    } cases[] = {
        {"byte 5", buffer.GetByte(5), 0xBC},
        {"byte 6", buffer.GetByte(6), 0},
        {"word BE at 4", buffer.GetWordBE(4), 0x9ABC},
        {"word BE at 5", buffer.GetWordBE(5), 0},
        {"word LE at 0", buffer.GetWordLE(0), 0x3412},
        {"dword BE at 2", buffer.GetDwordBE(2), 0x56789ABC},
        {"dword BE at 3", buffer.GetDwordBE(3), 0},
        {"dword LE at 1", buffer.GetDwordLE(1), 0x9A785634},
        {"dword LE at 3", buffer.GetDwordLE(3), 0},
        // A position near the top of the range must not wrap round into the buffer.
        {"byte at 0xFFFFFFFF", buffer.GetByte(0xFFFFFFFFu), 0},
        {"word at 0xFFFFFFFF", buffer.GetWordBE(0xFFFFFFFFu), 0},
        {"dword at 0xFFFFFFFD", buffer.GetDwordLE(0xFFFFFFFDu), 0},
        {"BCD of 0x12", buffer.GetBCD(0), 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(ScsiBuffer, WritesOnlyInsideTheBuffer)
{
    ScsiBuffer buffer(6);
    buffer.SetWordLE(5, 0x1234);
    buffer.SetDwordBE(3, 0x01020304);
    buffer.SetByte(0xFFFFFFFFu, 0x55);
    buffer.SetWordBE(0xFFFFFFFFu, 0x5555);
    buffer.SetDwordLE(0xFFFFFFFEu, 0x55555555);
    EXPECT_EQ(BytesOf(buffer), std::vector<std::uint8_t>(6, 0));

    buffer.SetWordLE(4, 0x1234);
    buffer.SetDwordBE(0, 0x01020304);
    EXPECT_EQ(BytesOf(buffer), (std::vector<std::uint8_t> {1, 2, 3, 4, 0x34, 0x12}));
    buffer.SetDwordLE(1, 0xA1B2C3D4);
    buffer.SetWordBE(4, 0xEEFF);
    EXPECT_EQ(BytesOf(buffer), (std::vector<std::uint8_t> {1, 0xD4, 0xC3, 0xB2, 0xEE, 0xFF}));
    buffer.SetBCD(0, 59);
    EXPECT_EQ(buffer.GetByte(0), 0x59);
    EXPECT_EQ(buffer.GetBCD(0), 59);
}

TEST(ScsiBuffer, State)
{
    std::uint8_t byte = 0;
    EXPECT_EQ(ScsiBuffer(0, &byte).GetState(), 1);
    EXPECT_EQ(ScsiBuffer(4, nullptr).GetState(), 2);
    EXPECT_EQ(ScsiBuffer(4).GetState(), 0);
    ScsiBuffer none(4, nullptr);
    none.SetByte(0, 1);
    EXPECT_EQ(none.GetByte(0), 0);
}

TEST(ScsiBuffer, CopiesShareBorrowedBytesAndDuplicateOwnedOnes)
{
    std::uint8_t bytes[4] = {1, 2, 3, 4};
    ScsiBuffer borrowed(4, bytes);
    ScsiBuffer borrowedCopy(borrowed);
    EXPECT_EQ(borrowedCopy.GetBytes(), bytes);

    ScsiBuffer owned(4);
    owned.SetByte(0, 9);
    ScsiBuffer ownedCopy(owned);
    EXPECT_NE(ownedCopy.GetBytes(), owned.GetBytes());
    EXPECT_EQ(BytesOf(ownedCopy), BytesOf(owned));

    ScsiBuffer target(2);
    target = owned;
    target = target;
    EXPECT_EQ(BytesOf(target), BytesOf(owned));
    target = borrowed;
    EXPECT_EQ(target.GetBytes(), bytes);
    {
        ScsiBuffer goes(4, bytes);
    }
    // Destroying a borrowed buffer leaves the bytes alone (ASan would see a bad free).
    EXPECT_EQ(bytes[3], 4);
}

TEST(InquiryCdb, CommandBlocks)
{
    EXPECT_EQ(BytesOf(InquiryCdb()), (std::vector<std::uint8_t> {0x12, 0, 0, 0, 0x24, 0}));
    EXPECT_EQ(BytesOf(InquiryCdb(2, 96, 0x80, 1)), (std::vector<std::uint8_t> {0x12, 0x41, 0x80, 0, 0x60, 0}));
    InquiryCdb cdb(2, 96, 0x80, 1);
    cdb.SetEvpd(0);
    EXPECT_EQ(cdb.GetByte(1), 0x40);
    cdb.SetShort(2, 0x1234);
    EXPECT_EQ(cdb.GetShort(2), 0x1234);
    EXPECT_EQ(cdb.GetLong(2), 0x12346000u);
    cdb.SetLong(3, 1); // would end past the block
    EXPECT_EQ(cdb.GetByte(5), 0);
}

} // namespace
