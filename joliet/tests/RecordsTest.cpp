// UCS-2 identifiers and descriptor text fields of the Joliet volume.
#include "volume/JolietRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace joliet;
using volbuild::field::kCopyright;
using volbuild::field::kPublisher;
using volbuild::field::kVolume;

// Text is set through the Joliet formatters, checked as raw bytes and read back through the
// matching getters. The record formatters take the record as an argument, while
// FormatIsoSupplimentVd works directly on the sector buffer it is given, so a test can alter a
// byte in the sector and see the effect through the same object. The later tests cover field
// widths, blanks, escape sequences and a whole descriptor.
TEST(JolietRecords, IdentifiersAreUcs2HighByteFirst)
{
    volbuild::CDDirRecord r;
    JolietDirRec format;
    format.SetFileId(r, "A.;1");
    // The literal is split because "\01" would be read as one octal escape, and the length is
    // given because the string contains zero bytes.
    EXPECT_EQ(r.fileId,
        std::string("\0A\0.\0;\0"
                    "1",
            8));
    // 33 fixed bytes and 8 of identifier make 41, padded to an even 42.
    EXPECT_EQ(r.Size(), 42u);
    EXPECT_EQ(format.GetFileId(r), "A.;1");
    format.SetFileId(r, "caf\xe9");
    EXPECT_EQ(r.fileId, std::string("\0c\0a\0f\0\xe9", 8));
    format.SetFileId(r, "");
    // An empty name is stored as a single zero byte, not as a zero-length identifier.
    EXPECT_EQ(r.fileId, std::string(1, '\0'));
    EXPECT_EQ(format.GetFileId(r), "");
    format.SetFileId(r, std::string(200, 'x'));
    // 200 characters would need 400 bytes; 127 of them fit.
    EXPECT_EQ(r.fileId.size(), 254u); // whole characters within 255 bytes

    volbuild::CDPtRecord p;
    JolietTypeMPtRec().SetDirId(p, "D");
    EXPECT_EQ(p.dirId, std::string("\0D", 2));
    EXPECT_EQ(JolietTypeLPtRec().GetDirId(p), "D");
    // An odd trailing byte is dropped.
    EXPECT_EQ(DecodeUcs2(std::string("\0A\0", 3)), "A");
    bool lossless = true;
    // U+4E2D has no single-byte form, so it becomes "?" and clears the flag.
    EXPECT_EQ(DecodeUcs2(std::string("\x4e\x2d", 2), &lossless), "?");
    EXPECT_FALSE(lossless);
}

TEST(JolietRecords, TextFieldsAreCutToTheirWidth)
{
    std::vector<uint8_t> sector(volbuild::kSectorBytes, 0);
    FormatIsoSupplimentVd vd(sector.data());

    vd.SetVolumeId("DISC");
    std::vector<uint8_t> expected = {0, 'D', 0, 'I', 0, 'S', 0, 'C', 0, 0};
    // The text ends with a U+0000 terminator; the rest is filled with single 0x20 bytes, not with
    // UCS-2 blanks.
    expected.resize(32, 0x20);
    EXPECT_EQ(std::vector<uint8_t>(sector.begin() + 40, sector.begin() + 72), expected);
    EXPECT_EQ(vd.GetVolumeId(), "DISC");

    vd.SetPublisherId("");
    EXPECT_EQ(sector[318], 0);
    EXPECT_EQ(sector[319], 0);
    EXPECT_EQ(sector[320], 0x20);
    EXPECT_EQ(sector[445], 0x20);

    // A text longer than the field fills it without a terminator and leaves the next field alone.
    sector[446] = 0x77;
    // The field covers bytes 318 to 445, room for 64 characters; the marker at 446 would show an
    // overrun.
    vd.SetPublisherId(std::string(127, 'p'));
    EXPECT_EQ(sector[446], 0x77);
    EXPECT_EQ(vd.GetPublisherId(), std::string(64, 'p'));
    sector[739] = 0x77;
    // This field has 37 bytes, from 702 to 738: 18 characters take 36 and the odd last byte stays
    // filler. With 17 characters there is still room for the terminator.
    vd.SetCopyrightFileId(std::string(36, 'c'));
    EXPECT_EQ(sector[739], 0x77);
    EXPECT_EQ(sector[738], 0x20);
    EXPECT_EQ(vd.GetCopyrightFileId(), std::string(18, 'c'));
    vd.SetCopyrightFileId(std::string(17, 'c'));
    EXPECT_EQ(sector[702 + 34], 0);
    EXPECT_EQ(sector[702 + 35], 0);
    EXPECT_EQ(vd.GetCopyrightFileId(), std::string(17, 'c'));
}

// A text reads back as it was set, its own blanks included; the blanks (U+0020) with which other
// programs fill a field without a terminator are not part of it.
TEST(JolietRecords, TextFieldsReadBackWithTheirOwnBlanks)
{
    std::vector<uint8_t> sector(volbuild::kSectorBytes, 0);
    FormatIsoSupplimentVd vd(sector.data());
    // Trailing blanks survive because the terminator marks where the text ends.
    for (const std::string text : {"DISC ", " A B  ", "   "}) {
        vd.SetVolumeId(text);
        EXPECT_EQ(vd.GetVolumeId(), text);
    }
    const uint8_t foreign[] = {0, 'C', 0, 'D', 0, ' ', 0, '1'};
    std::fill(sector.begin() + 40, sector.begin() + 72, 0);
    // Each pair becomes 00 20, a UCS-2 blank. With no terminator the trailing blanks are trimmed,
    // but the one inside "CD 1" stays.
    for (size_t i = 0; i < 32; i += 2)
        sector[40 + i + 1] = ' ';
    std::copy(std::begin(foreign), std::end(foreign), sector.begin() + 40);
    EXPECT_EQ(vd.GetVolumeId(), "CD 1");
}

TEST(JolietRecords, EscapesOfAllThreeLevelsAreRecognised)
{
    std::vector<uint8_t> sector(volbuild::kSectorBytes, 0);
    volbuild::CDIsoSupplimentVd model;
    SetJolietEscapes(model);
    FormatIsoSupplimentVd vd(sector.data());
    vd << model;
    ASSERT_TRUE(vd.Ok());
    EXPECT_EQ(sector[0], 2);
    EXPECT_TRUE(HasJolietEscapes(sector.data()));
    // Byte 90 ends the three-byte escape sequence and tells the level; 0x41 belongs to none.
    for (uint8_t level : {0x40, 0x43}) {
        sector[90] = level;
        EXPECT_TRUE(HasJolietEscapes(sector.data()));
    }
    sector[90] = 0x41;
    EXPECT_FALSE(HasJolietEscapes(sector.data()));
}

TEST(JolietRecords, ADescriptorReadsBackThroughItsUcs2Fields)
{
    std::vector<uint8_t> sector(volbuild::kSectorBytes, 0);
    volbuild::CDIsoSupplimentVd model;
    model.volumeId = "SESSION";
    model.publisherId = "caf\xe9";
    model.logicalBlockSize = 1024;
    FormatIsoSupplimentVd format(sector.data());
    format << model;
    ASSERT_TRUE(format.Ok());
    volbuild::CDIsoSupplimentVd read;
    ASSERT_TRUE(GetJolietVd(sector.data(), read));
    EXPECT_EQ(read.volumeId, "SESSION");
    EXPECT_EQ(read.publisherId, "caf\xe9");
    EXPECT_EQ(read.logicalBlockSize, 1024);
    sector[6] = 2; // not descriptor version 1
    read.volumeId = "kept";
    EXPECT_FALSE(GetJolietVd(sector.data(), read));
    // A rejected descriptor leaves the caller's model untouched.
    EXPECT_EQ(read.volumeId, "kept");
}
