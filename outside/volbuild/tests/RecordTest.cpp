// Byte layouts of single records and descriptors, checked against ECMA-119 offsets.
#include "volbuild/RecordFormat.h"
#include "volbuild/VolumeDescriptor.h"

#include <gtest/gtest.h>

#include <vector>

using namespace volbuild;

namespace {

// Lays the record into a buffer filled with 0xEE and cuts it to the size the sink counted, so a
// byte that Lay passes over without writing shows as 0xEE in a comparison. 300 bytes are more than
// the 255 that the one-byte record length can state.
std::vector<uint8_t> Bytes(const CDDirRecord& r)
{
    std::vector<uint8_t> out(300, 0xEE);
    SpanSink sink(out.data(), out.size());
    r.Lay(sink);
    out.resize(sink.Size());
    return out;
}

} // namespace

// The expected sizes are 33 fixed bytes plus the identifier, rounded up to an even number, plus 14
// for the XA extension. For 18 bytes with XA: 33 + 18 = 51, padded to 52, and 52 + 14 = 66.
TEST(DirRecord, SizeFollowsIdentifierParityAndXa)
{
    struct Case {
        size_t idBytes;
        bool xa;
        size_t size;
    } cases[] = {
        {1, false, 34}, // "." and ".."
        {2, false, 36}, // a one-letter Joliet directory: one padding byte
        {8, false, 42}, // "A.;1" in UCS-2: LEN_FI 8 takes the padding byte
        {18, false, 52}, // README.;1 in UCS-2
        {9, false, 42},
        {18, true, 66},
        {1, true, 48},
    };
    for (const Case& c : cases) {
        CDDirRecord r;
        r.fileId.assign(c.idBytes, 'x');
        r.xa = c.xa;
        // The computed size, the bytes laid and the length byte at offset 0 must agree, because a
        // reader steps to the next record by that byte.
        EXPECT_EQ(CDDirRecord::GetDirRecordSize(c.idBytes, c.xa), c.size) << c.idBytes;
        EXPECT_EQ(Bytes(r).size(), c.size) << c.idBytes;
        EXPECT_EQ(Bytes(r)[0], c.size) << c.idBytes;
    }
}

TEST(DirRecord, FieldsLandAtTheirOffsets)
{
    CDDirRecord r;
    r.extentLBN = 0x01020304;
    r.dataLength = 2048;
    // The year is stored in one byte as years since 1900, so 2024 appears below as 124.
    r.time = {2024, 2, 29, 13, 14, 15, 0};
    r.flags.SetSubdir(true);
    // Hidden is bit 0 and subdirectory bit 1, which together make the flags byte 3.
    r.flags.SetHidden(true);
    // The length is given because the identifier starts with a zero byte; taken as a plain C
    // string it would be empty.
    r.fileId = std::string("\0A", 2);
    r.xa = true;
    const std::vector<uint8_t> b = Bytes(r);
    const std::vector<uint8_t> expected = {
        50, 0, 4, 3, 2, 1, 1, 2, 3, 4, // LEN_DR, XAR, extent both-endian
        0, 8, 0, 0, 0, 0, 8, 0, // data length both-endian
        124, 2, 29, 13, 14, 15, 0, // 9.1.5
        3, 0, 0, 1, 0, 0, 1, // flags, unit, gap, volume sequence both-endian
        2, 0, 'A', 0, // LEN_FI, identifier, padding
        0, 0, 0, 0, 0x8D, 0x55, 'X', 'A', 0, 0, 0, 0, 0, 0, // XA extension of a directory
    };
    EXPECT_EQ(b, expected);
}

TEST(DirRecord, ReadRefusesRecordsThatOverrun)
{
    CDDirRecord r;
    r.fileId = "HELLO.TXT;1";
    // 33 fixed bytes and 11 of identifier make a record of 44 bytes with no padding, so one byte
    // less leaves 43 readable for a record that claims 44.
    std::vector<uint8_t> b = Bytes(r);
    CDDirRecord back;
    ASSERT_TRUE(back.Read(b.data(), b.size()));
    EXPECT_EQ(back.fileId, "HELLO.TXT;1");
    EXPECT_FALSE(back.Read(b.data(), b.size() - 1)); // past what is readable
    b[32] = 200; // identifier past its own record
    EXPECT_FALSE(back.Read(b.data(), b.size()));
    b[0] = 20; // shorter than the fixed part
    EXPECT_FALSE(back.Read(b.data(), b.size()));
}

// The path table record is 8 fixed bytes plus the identifier, padded to even: 8 + 3 = 11, so 12.
// Extent and parent are each stored once, in the byte order that the second argument of Lay picks
// (true for big-endian).
TEST(PtRecord, BothByteOrdersAndPadding)
{
    CDPtRecord r;
    r.extentLBN = 0x11223344;
    r.parent = 0x0102;
    r.dirId = "ABC";
    std::vector<uint8_t> l(20), m(20);
    SpanSink sl(l.data(), l.size()), sm(m.data(), m.size());
    r.Lay(sl, false);
    r.Lay(sm, true);
    ASSERT_EQ(sl.Size(), 12u);
    ASSERT_EQ(CDPtRecord::GetPtRecordSize(3), 12u);
    EXPECT_EQ(std::vector<uint8_t>(l.begin(), l.begin() + 12),
        (std::vector<uint8_t> {3, 0, 0x44, 0x33, 0x22, 0x11, 2, 1, 'A', 'B', 'C', 0}));
    EXPECT_EQ(std::vector<uint8_t>(m.begin(), m.begin() + 12),
        (std::vector<uint8_t> {3, 0, 0x11, 0x22, 0x33, 0x44, 1, 2, 'A', 'B', 'C', 0}));
    EXPECT_EQ(CDPtRecord::GetPtRecordSize(1), 10u); // the root
    CDPtRecord back;
    ASSERT_TRUE(back.Read(m.data(), 12, true));
    EXPECT_EQ(back.extentLBN, 0x11223344u);
    EXPECT_EQ(back.parent, 0x0102);
    // 11 bytes hold the whole identifier but not the padding byte, and that is already refused.
    EXPECT_FALSE(back.Read(m.data(), 11, true));
}

TEST(Dates, DescriptorAndRecordForms)
{
    CDVdDate zero(0);
    std::vector<uint8_t> z(17);
    SpanSink sz(z.data(), z.size());
    zero.Lay(sz);
    EXPECT_EQ(std::string(z.begin(), z.begin() + 16), "0000000000000000");
    // The last of the 17 bytes is a binary zero, not the digit '0'.
    EXPECT_EQ(z[16], 0);

    CDVdDate d;
    d.isZero = false;
    d.time = {1999, 12, 31, 23, 59, 58, 0};
    std::vector<uint8_t> b(17);
    SpanSink sb(b.data(), b.size());
    d.Lay(sb);
    // Four digits of year, then two each for month, day, hour, minute, second and hundredths; the
    // hundredths are the final 00.
    EXPECT_EQ(std::string(b.begin(), b.begin() + 16), "1999123123595800");
    const CDVdDate back = CDVdDate::Read(b.data());
    EXPECT_FALSE(back.isZero);
    EXPECT_EQ(back.time.year, 1999);
    EXPECT_EQ(back.time.second, 58);
    EXPECT_TRUE(CDVdDate::Read(z.data()).isZero);
}

TEST(VolumeDescriptor, PrimaryLayoutAndReadBack)
{
    // The 0xEE fill makes fields that the formatter leaves unwritten visible to the checks for
    // spaces and zeros below.
    std::vector<uint8_t> sector(kSectorBytes, 0xEE);
    CDIsoPrimaryVd vd;
    vd.volumeId = "DISC";
    vd.publisherId = "PUB";
    vd.volumeSpaceSize = 0x1234;
    vd.pathTableSize = 10;
    vd.typeLTable = 19;
    vd.typeMTable = 20;
    vd.root.extentLBN = 21;
    vd.root.dataLength = 2048;
    vd.root.flags.SetSubdir(true);
    vd.root.xa = true; // the descriptor's root record never carries the extension
    vd.xa = true;
    FormatIsoPrimeVd f(sector.data());
    f << vd;
    ASSERT_TRUE(f.Ok());
    EXPECT_EQ(sector[0], 1);
    EXPECT_EQ(std::string(sector.begin() + 1, sector.begin() + 6), "CD001");
    EXPECT_EQ(std::string(sector.begin() + 40, sector.begin() + 72), "DISC" + std::string(28, ' '));
    EXPECT_EQ(GetLe32(&sector[80]), 0x1234u);
    EXPECT_EQ(GetBe32(&sector[84]), 0x1234u);
    EXPECT_EQ(GetLe16(&sector[128]), 2048);
    EXPECT_EQ(GetBe32(&sector[148]), 20u);
    // With the extension the root record would take 48 bytes and run over the field that starts at
    // 190.
    EXPECT_EQ(sector[156], 34); // root record: LEN_DR 34
    EXPECT_EQ(sector[156 + 33], 0); // followed by the volume set identifier's spaces
    EXPECT_EQ(sector[190], ' ');
    EXPECT_EQ(sector[881], 1);
    EXPECT_EQ(std::string(sector.begin() + 1024, sector.begin() + 1032), "CD-XA001");
    EXPECT_EQ(sector[2047], 0);

    ASSERT_TRUE(f.IsValid());
    // SetVd goes the other way from operator<<: it fills the given descriptor from the sector's
    // bytes.
    CDIsoPrimaryVd back;
    f.SetVd(back);
    EXPECT_EQ(back.volumeId, "DISC");
    EXPECT_EQ(back.publisherId, "PUB");
    EXPECT_EQ(back.root.extentLBN, 21u);
    EXPECT_EQ(back.typeMTable, 20u);
    EXPECT_TRUE(back.xa);

    // Both formatters work on the same sector. Once the terminator is written, f no longer finds a
    // primary descriptor there, which shows that IsValid looks at the current bytes and not at
    // what f wrote earlier.
    FormatIsoTermVd t(sector.data());
    ASSERT_TRUE(t.Format());
    EXPECT_TRUE(t.IsValid());
    EXPECT_FALSE(f.IsValid());
    EXPECT_EQ(sector[0], 255);
}
