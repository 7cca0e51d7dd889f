/*
 * Tests the name rules, the INI lookups and the catalog reader on data held in memory, without
 * touching a disk. Catalogs come from WriteCatalog, pass through a MemoryByteFile into
 * ReadCatalog, and the thumbnails are then fetched by entry from the same file object. The damage
 * tests alter one field or cut the bytes short and check how much of the catalog survives.
 */
#include "CatalogWriter.h"
#include "sources/CatalogReader.h"
#include "sources/IniText.h"
#include "sources/NameRules.h"

#include <gtest/gtest.h>

using namespace sources;

TEST(Names, DosNamesAndPathParts)
{
    // Each pair is an input and its expected result. They cover names that already fit, names
    // without a dot, a leading dot, and several dots, where only the last one starts the
    // extension.
    const std::pair<const char*, const char*> dos[] = {
        {"MY.LONG NAME.PCD", "MY_LONG_.PCD"},
        {"README", "README"},
        {"ABCDEFGHIJ", "ABCDEFGH"},
        {".PROFILE", "PROFILE"},
        {"IMG0001.PCD", "IMG0001.PCD"},
        {"A.B", "A.B"},
        {"LONGSTEMNAME.PCD", "LONGSTEM.PCD"},
        {"X.JPEG", "X.JPE"},
        {"", ""},
        {"..X", "_.X"},
    };
    for (const auto& [in, out] : dos) {
        std::string name = in;
        MakeDosName(name);
        EXPECT_EQ(name, out) << in;
    }
    EXPECT_EQ(FileNamePart("C:\\PICS\\"), 0u);
    // The result is an offset into the path, so substr from it gives the file name.
    EXPECT_EQ(std::string("C:\\PICS\\A.PCD").substr(FileNamePart("C:\\PICS\\A.PCD")), "A.PCD");
    EXPECT_EQ(FileNamePart("a/b"), 2u);
    EXPECT_EQ(RemoveFirstDot("VOL.1.X"), "VOL1.X");
    EXPECT_EQ(ThumbnailWidth(2), 96);
    EXPECT_EQ(ThumbnailWidth(3), 192);
    EXPECT_EQ(ThumbnailWidth(0), 124);
    // Separators and a drive colon are refused, and so is the empty name.
    for (const char* bad : {"", "..\\A.PCD", "A/B", "C:X"})
        EXPECT_FALSE(IsPlainEntryName(bad)) << bad;
    EXPECT_TRUE(IsPlainEntryName("IMG0001.PCD"));
}

TEST(Ini, LookupsFollowTheCursorAndWrapAround)
{
    // The same key stands twice and in different case, so that the results show which line was
    // taken.
    IniText ini("[Images]\r\nimg0002.pcd=second\r\nIMG0001.PCD=first\r\nIMG0002.PCD=again\nnoequals\nX=\n");
    EXPECT_EQ(ini.Lookup("IMG0002.PCD"), "second");
    EXPECT_EQ(ini.Lookup("IMG0002.PCD"), "again"); // the first occurrence after the cursor
    EXPECT_EQ(ini.Lookup("IMG0001.PCD"), "first"); // found by wrapping to the start
    // A section line, a line without an equals sign, a missing key and an empty value give the
    // same empty text.
    EXPECT_EQ(ini.Lookup("[IMAGES]"), "");
    EXPECT_EQ(ini.Lookup("NOEQUALS"), "");
    EXPECT_EQ(ini.Lookup("MISSING"), "");
    EXPECT_EQ(ini.Lookup("X"), "");
}

namespace {

Catalog Read(const std::string& bytes)
{
    MemoryByteFile file(bytes);
    return ReadCatalog(file);
}

std::vector<std::string> Names(const Catalog& c)
{
    std::vector<std::string> out;
    for (const auto& e : c.entries)
        out.push_back(e.name);
    return out;
}

} // namespace

TEST(Catalog, EntriesNamesThumbnailsAndTheFlaggedChunk)
{
    const std::string small = TestDib24(8, 5, 1), big = TestDib24(12, 20, 2);
    // The first entry carries flag 1 and must not be listed; the second is in small letters and
    // must come back in capitals.
    const std::vector<TestEntry> entries
        = {{"skipped.pcd", small, 1}, {"img0001.pcd", small}, {"IMG02.PCD", big}, {"NOTHUMB.PCD", ""}};
    const std::string bytes = WriteCatalog(entries);
    // 20 bytes of leading fields and the 1006-byte header put the first chunk at 1026.
    ASSERT_EQ(bytes.substr(1026, 4), "cate");
    MemoryByteFile file(bytes);
    const Catalog c = ReadCatalog(file);
    ASSERT_EQ(c.status, CatalogStatus::Ok);
    EXPECT_EQ(c.firstChunk, 1026u);
    EXPECT_EQ(Names(c), (std::vector<std::string> {"IMG0001.PCD", "IMG02.PCD", "NOTHUMB.PCD"}));
    // The largest side among the listed thumbnails of 8 by 5 and 12 by 20.
    EXPECT_EQ(c.maxThumb, 20);
    // With the flagged entry left out, index 1 is IMG02.PCD, whose thumbnail must match byte for
    // byte.
    const pictures::Bytes t = ReadCatalogThumbnail(file, c.entries[1]);
    EXPECT_EQ(std::string(t.begin(), t.end()), big);
    EXPECT_TRUE(ReadCatalogThumbnail(file, c.entries[2]).empty());
}

TEST(Catalog, UnknownFormatAndMissingBytes)
{
    EXPECT_EQ(Read("").status, CatalogStatus::Unreadable);
    std::string notRiff = WriteCatalog({});
    // Byte 8 begins the form tag CLCz after RIFF and the size, so the RIFF mark itself stays
    // whole.
    notRiff[8] = 'X';
    EXPECT_EQ(Read(notRiff).status, CatalogStatus::UnknownFormat);
    EXPECT_EQ(Read(WriteCatalog({})).entries.size(), 0u);
}

// Damage in one field of the second of three entries: what the reader keeps of the catalog.
TEST(Catalog, DamagedFieldsEndTheCatalogSkipTheEntryOrDropTheThumbnail)
{
    const std::string dib = TestDib24(6, 4, 3);
    // The depth of the damage decides the loss. A bad chunk size hides where the next chunk
    // starts, so the list ends at A.PCD. A bad name costs just its own entry, because the chunk
    // size still leads on to C.PCD. A bad DIB keeps the entry but leaves it without a thumbnail.
    struct Case {
        const char* what;
        TestEntry entry;
        std::vector<std::string> names;
        bool secondHasThumb;
    } cases[] = {
        {"chunk size that wraps", {"B.PCD", dib, 0, 0xFFFFFFF8}, {"A.PCD"}, false},
        {"chunk size past the file", {"B.PCD", dib, 0, 0x7FFFFFF0}, {"A.PCD"}, false},
        {"name longer than 256", {"B.PCD", dib, 0, -1, 300}, {"A.PCD", "C.PCD"}, false},
        {"name longer than its chunk", {"B.PCD", dib, 0, -1, 60000}, {"A.PCD", "C.PCD"}, false},
        {"parent folder in the name", {"..\\B.PCD", dib}, {"A.PCD", "C.PCD"}, false},
        {"drive in the name", {"C:B.PCD", dib}, {"A.PCD", "C.PCD"}, false},
        {"DIB length below 2", {"B.PCD", dib, 0, -1, -1, 1}, {"A.PCD", "B.PCD", "C.PCD"}, false},
        {"DIB length past the chunk", {"B.PCD", dib, 0, -1, -1, 100000}, {"A.PCD", "B.PCD", "C.PCD"}, false},
        {"DIB header cut", {"B.PCD", dib.substr(0, 30), 0, -1, -1}, {"A.PCD", "B.PCD", "C.PCD"}, false},
        {"sound", {"B.PCD", dib}, {"A.PCD", "B.PCD", "C.PCD"}, true},
    };
    for (const Case& k : cases) {
        const std::string bytes = WriteCatalog({{"A.PCD", dib}, k.entry, {"C.PCD", dib}});
        MemoryByteFile file(bytes);
        const Catalog c = ReadCatalog(file);
        EXPECT_EQ(Names(c), k.names) << k.what;
        // The thumbnail is checked only when all three entries survive, since otherwise index 1 is
        // not the damaged one.
        if (c.entries.size() == 3) {
            EXPECT_EQ(!ReadCatalogThumbnail(file, c.entries[1]).empty(), k.secondHasThumb) << k.what;
        }
    }
}

TEST(Catalog, EveryTruncationIsReadWithoutFault)
{
    const std::string bytes = WriteCatalog({{"A.PCD", TestDib24(5, 3, 1)}, {"B.PCD", TestDib24(3, 7, 2)}});
    // Each shorter length is tried, from an empty file to one byte less than the whole, so the cut
    // falls once at each position in each field.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        MemoryByteFile file(bytes.substr(0, n));
        const Catalog c = ReadCatalog(file);
        ASSERT_LE(c.entries.size(), 2u) << n;
        for (const auto& e : c.entries) {
            const pictures::Bytes t = ReadCatalogThumbnail(file, e);
            // A cut may cost the thumbnail, but one that is returned must pass the check as a
            // complete packed DIB.
            if (!t.empty()) {
                EXPECT_TRUE(pictures::CheckPackedDib(t.data(), t.size())) << n;
            }
        }
    }
}

// A 24-bit thumbnail 7 pixels wide written without its top row's padding still gives whole rows.
TEST(Catalog, ThumbnailWithoutItsLastPaddingCoversEveryRow)
{
    const std::string trimmed = TestDib24(7, 3, 9, true);
    const std::string full = TestDib24(7, 3, 9);
    // A row of 7 pixels has 21 bytes and is padded to 24, so the trimmed bitmap is 3 bytes short.
    ASSERT_EQ(full.size() - trimmed.size(), 3u);
    const std::string bytes = WriteCatalog({{"A.PCD", trimmed}});
    MemoryByteFile file(bytes);
    const Catalog c = ReadCatalog(file);
    ASSERT_EQ(c.entries.size(), 1u);
    const pictures::Bytes t = ReadCatalogThumbnail(file, c.entries[0]);
    // The reader is expected to put the missing padding back as zeros.
    EXPECT_EQ(std::string(t.begin(), t.end()), full);
}
