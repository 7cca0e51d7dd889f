// Tables, memos and index files from discs and other programs may be damaged or cut short: each
// gives an error code, never a crash, a hang or an allocation the file cannot back.
#include "DbfWriter.h"
#include "TestContext.h"

#include "testkit/TempDir.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using testkit::TempDir;

namespace {

// The raw bytes of a table and its memo file, held in memory so that a test can damage them before
// they are written to disk.
struct Fixture {
    std::string dbf, fpt;
};

Fixture Stock()
{
    // A record takes 24 bytes: the deletion flag, then 10, 10 and 3 for the fields. The offsets
    // used by the tests below depend on this layout and on there being three fields.
    DbfWriter dbf({{"MPFILE", 'C', 10}, {"MPBITMP", 'M', 10}, {"N", 'N', 3}}, 0xF5);
    FptWriter fpt;
    // This first memo is long enough that cutting the memo file at 612 bytes falls inside it.
    dbf.Add({"123000", MemoRef(fpt.Add(std::string(300, 'p'))), "  1"});
    dbf.Add({"123001", MemoRef(fpt.Add("short")), "  2"});
    return {dbf.Bytes(), fpt.Bytes()};
}

// Opens the pair and reads every field and memo of every record; returns the open's error code.
int OpenAndReadAll(const TempDir& dir, const Fixture& f)
{
    dir.Write("T.DBF", f.dbf);
    dir.Write("T.FPT", f.fpt);
    TestContext ctx;
    XB_TABLE* t = xbOpenTable(ctx.Get(), dir.File("T.DBF").c_str());
    // Error codes are negative, so a refused open can be told from the 0 returned for a table that
    // opened.
    if (!t) {
        EXPECT_LT(ctx.Error(), 0);
        return ctx.Error();
    }
    for (int rc = xbGoToTop(t); rc == XB_OK; rc = xbSkip(t, 1)) {
        // The loop ends when the field number runs past the last field and the handle comes back
        // null.
        for (int i = 1; XB_FIELD* field = xbFieldByNumber(t, i); ++i) {
            EXPECT_NE(xbFieldText(field), nullptr);
            // Memo calls are made on every field, whatever its type. A length of 0 or an error
            // code is accepted here; only a positive length must come with a pointer.
            long length = xbMemoLength(field);
            const void* memo = xbMemoPointer(field);
            if (length > 0) {
                EXPECT_NE(memo, nullptr);
            }
        }
    }
    return 0;
}

// Stores the low byte first, as the table header does: 0x0102 becomes 02 01. The string must
// already reach past the second byte, for nothing is appended.
void Set16(std::string& bytes, size_t at, unsigned v)
{
    bytes[at] = static_cast<char>(v & 0xFF);
    bytes[at + 1] = static_cast<char>(v >> 8);
}

// The low half goes first, so a count of 3 becomes 03 00 00 00.
void Set32(std::string& bytes, size_t at, uint32_t v)
{
    Set16(bytes, at, v & 0xFFFF);
    Set16(bytes, at + 2, v >> 16);
}

} // namespace

TEST(Damage, EveryTruncationOfATableIsRefused)
{
    TempDir dir;
    Fixture good = Stock();
    ASSERT_EQ(OpenAndReadAll(dir, good), 0);
    // Without its end marker a table is whole; any shorter cut loses a record or the header.
    Fixture f = good;
    f.dbf.pop_back();
    EXPECT_EQ(OpenAndReadAll(dir, f), 0);
    // The longest cut tried is two bytes short of the full file, which takes the end marker and
    // the last byte of record 2. One byte short is the valid case above.
    for (size_t length = 0; length + 1 < good.dbf.size(); ++length) {
        f.dbf = good.dbf.substr(0, length);
        EXPECT_EQ(OpenAndReadAll(dir, f), XB_ERR_TABLE) << "cut at " << length;
    }
}

TEST(Damage, BadHeaderFieldsAreRefused)
{
    // The lambdas capture nothing, so they convert to plain function pointers and each case fits
    // in one row of the table.
    struct Case {
        const char* what;
        void (*damage)(std::string&);
    };
    // The offsets are those of the DBF header: record count at 4, header length at 8, record
    // length at 10. The first field descriptor starts at 32, with its name first and its length 16
    // bytes in. A record length of 10 is too short for the 24 bytes the fields need, and a count
    // of 3 claims one record more than the two stored.
    const Case cases[] = {
        {"header length 0", [](std::string& b) { Set16(b, 8, 0); }},
        {"header length 32", [](std::string& b) { Set16(b, 8, 32); }},
        {"header length past the file", [](std::string& b) { Set16(b, 8, 0xFFFF); }},
        {"record length shorter than the fields", [](std::string& b) { Set16(b, 10, 10); }},
        {"record length 0", [](std::string& b) { Set16(b, 10, 0); }},
        {"record count of 4 G", [](std::string& b) { Set32(b, 4, 0xFFFFFFFF); }},
        {"record count one too many", [](std::string& b) { Set32(b, 4, 3); }},
        {"a field of length 0", [](std::string& b) { b[32 + 16] = 0; }},
        {"a field without a name", [](std::string& b) { b[32] = 0; }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        Fixture f = Stock();
        c.damage(f.dbf);
        EXPECT_EQ(OpenAndReadAll(dir, f), XB_ERR_TABLE) << c.what;
    }
}

TEST(Damage, ATableCutShortWhileOpenIsFoundByInspection)
{
    TempDir dir;
    Fixture f = Stock();
    dir.Write("T.DBF", f.dbf);
    dir.Write("T.FPT", f.fpt);
    TestContext ctx;
    XB_TABLE* t = xbOpenTable(ctx.Get(), dir.File("T.DBF").c_str());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(xbInspectTable(t), XB_OK);
    // Ten bytes take the end marker and the last nine bytes of record 2, so record 1 stays whole.
    // The file is rewritten under the open table, whose header was already read.
    dir.Write("T.DBF", f.dbf.substr(0, f.dbf.size() - 10));
    EXPECT_EQ(xbInspectTable(t), XB_ERR_TABLE);
    EXPECT_EQ(ctx.Error(), XB_ERR_TABLE);
    // The lost record cannot be read; the table says so and goes past the end.
    EXPECT_EQ(xbGoToRecord(t, 2), XB_ERR_READ);
    EXPECT_EQ(FieldText(t, "MPFILE"), "          ");
}

TEST(Damage, BadMemoFilesGiveMemoErrors)
{
    // Each damage is either found when the table opens or when the memo is read.
    struct Case {
        const char* what;
        void (*damage)(Fixture&);
        // True when xbOpenTable itself must fail, false when the table opens and the first memo
        // read fails.
        bool atOpen;
    };
    // In the memo file the block size is at bytes 6 and 7, and the first memo starts at 512 with a
    // four-byte type before its length. In the table, 32 + 3 * 32 + 1 is the header, then 1 for
    // the deletion flag and 10 for MPFILE, which gives 140, the memo reference of record 1. Each
    // replacement is 10 characters wide, so nothing after it shifts.
    const Case cases[] = {
        {"memo file missing", [](Fixture& f) { f.fpt.clear(); }, true},
        {"memo header cut short", [](Fixture& f) { f.fpt.resize(100); }, true},
        {"block size 0", [](Fixture& f) { f.fpt[6] = f.fpt[7] = 0; }, true},
        {"memo cut short", [](Fixture& f) { f.fpt.resize(512 + 100); }, false},
        {"length of 4 G", [](Fixture& f) { f.fpt.replace(512 + 4, 4, "\xFF\xFF\xFF\xFF"); }, false},
        {"block past the end", [](Fixture& f) { f.dbf.replace(32 + 3 * 32 + 1 + 1 + 10, 10, MemoRef(0x7FFFFFF)); },
            false},
        {"block inside the header", [](Fixture& f) { f.dbf.replace(32 + 3 * 32 + 1 + 1 + 10, 10, MemoRef(1)); }, false},
        {"reference that is not a number",
            [](Fixture& f) { f.dbf.replace(32 + 3 * 32 + 1 + 1 + 10, 10, "      12ab"); }, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        Fixture f = Stock();
        c.damage(f);
        // An emptied memo string stands for a file that does not exist, so T.FPT is not written at
        // all; writing it would test an empty file instead.
        if (f.fpt.empty()) {
            dir.Write("T.DBF", f.dbf);
            TestContext ctx;
            EXPECT_EQ(xbOpenTable(ctx.Get(), dir.File("T.DBF").c_str()), nullptr) << c.what;
            EXPECT_EQ(ctx.Error(), XB_ERR_MEMO) << c.what;
            continue;
        }
        dir.Write("T.DBF", f.dbf);
        dir.Write("T.FPT", f.fpt);
        TestContext ctx;
        XB_TABLE* t = xbOpenTable(ctx.Get(), dir.File("T.DBF").c_str());
        if (c.atOpen) {
            EXPECT_EQ(t, nullptr) << c.what;
            EXPECT_EQ(ctx.Error(), XB_ERR_MEMO) << c.what;
            continue;
        }
        ASSERT_NE(t, nullptr) << c.what;
        XB_FIELD* memo = xbFieldByName(t, "MPBITMP");
        // The length doubles as the error code, so a caller must check for a negative value before
        // using it as a size.
        EXPECT_EQ(xbMemoLength(memo), XB_ERR_MEMO) << c.what;
        EXPECT_EQ(xbMemoPointer(memo), nullptr) << c.what;
        EXPECT_EQ(ctx.Error(), XB_ERR_MEMO) << c.what;
        // The rest of the table still reads.
        EXPECT_EQ(FieldText(t, "MPFILE"), "123000    ") << c.what;
    }
}

TEST(Damage, DamagedIndexFilesAreRefused)
{
    TempDir dir;
    const XB_FIELD_DEF fields[] = {{"CODE", 'C', 3, 0}, {"N", 'N', 4, 0}, {nullptr, 0, 0, 0}};
    // The second tag sets a filter, uniqueness and descending order, so the index file holds more
    // than default values to damage.
    const XB_TAG_DEF tags[]
        = {{"UP", "UPPER(CODE)", "", 0, 0}, {"ONE", "CODE", "N=1", 20, 1}, {nullptr, nullptr, nullptr, 0, 0}};
    std::string path = dir.File("R.DBF");
    {
        TestContext ctx;
        ASSERT_NE(xbCreateTable(ctx.Get(), path.c_str(), fields, tags), nullptr);
    }
    const std::string good = testkit::ReadFile(dir.File("R.CDX"));
    // Each try uses a new context, so an error left by one damaged file cannot be mistaken for the
    // result of the next.
    auto open = [&](const std::string& bytes, int& error) {
        dir.Write("X.CDX", bytes);
        TestContext ctx;
        XB_TABLE* t = xbOpenTable(ctx.Get(), path.c_str());
        EXPECT_NE(t, nullptr);
        bool opened = xbOpenIndex(t, dir.File("X.CDX").c_str()) != nullptr;
        error = ctx.Error();
        return opened;
    };
    int error = 0;
    ASSERT_TRUE(open(good, error));
    for (size_t length = 0; length < good.size(); ++length) {
        EXPECT_FALSE(open(good.substr(0, length), error)) << "cut at " << length;
        EXPECT_EQ(error, XB_ERR_INDEX) << "cut at " << length;
    }
    // One extra byte is refused too, so a file must have exactly the length its contents call for.
    EXPECT_FALSE(open(good + "x", error));
    // Changed bytes: refused with an index error, or read as other valid definitions.
    std::mt19937 rng(11);
    // The fixed seed repeats the same 400 changes on every run, so a reported try number can be
    // reproduced. A new byte may equal the old one or still form a valid definition, which is why
    // opening without an error also passes.
    for (int i = 0; i < 400; ++i) {
        std::string bytes = good;
        bytes[rng() % bytes.size()] = static_cast<char>(rng());
        bool opened = open(bytes, error);
        EXPECT_TRUE(opened ? error == 0 : error == XB_ERR_INDEX) << "try " << i << " error " << error;
    }
}
