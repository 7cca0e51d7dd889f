// Reading, moving through and writing tables, judged by the bytes of the files and by dbfread.
#include "DbfWriter.h"
#include "TestContext.h"

#include "testkit/HostPath.h"
#include "testkit/Judge.h"
#include "testkit/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using testkit::TempDir;

namespace {

// A thumbnail table as a stock library keeps it: a file number and a binary memo.
struct StockFixture {
    TempDir dir;
    std::string path;
    std::string picture; // memo of record 1: six other bytes, then a bitmap file
    std::string large; // memo of record 3: longer than 16 bits can count
    StockFixture(uint8_t version = 0xF5, bool fourByteRefs = false)
    {
        // The width of the memo field has to match the form of the reference: ten characters of
        // text or four bytes of binary. Otherwise DbfWriter would pad or cut the block number.
        int refLength = fourByteRefs ? 4 : 10;
        auto ref = [&](uint32_t block) { return fourByteRefs ? MemoRef4(block) : MemoRef(block); };
        DbfWriter dbf({{"MPFILE", 'C', 10}, {"MPBITMP", 'G', refLength}, {"COUNT", 'N', 5}}, version);
        FptWriter fpt;
        // The length 6 is given because the text contains zero bytes, at the first of which the
        // string would otherwise end. The memo has 6 + 2 + 40 + 6 = 54 bytes, and with its 8-byte
        // block header it fits in one 64-byte block.
        picture = std::string("\x01\x02\x00\x1A\xFF\x00", 6) + "BM" + std::string(40, '\x00') + "pixels";
        large.assign(70000, 'x');
        // The leading zero byte would make a reader that treats memos as C strings see an empty
        // one. A length kept in 16 bits would come out as 70000 - 65536 = 4464.
        large[0] = '\0';
        // The first memo gets block 8, and the large one below gets block 9.
        dbf.Add({"123000", ref(fpt.Add(picture)), Right("17", 5)});
        dbf.Add({"123001", ref(0), Right("-4", 5)});
        // The empty COUNT is written as five blanks, to test how a number that was never filled in
        // is read.
        dbf.Add({"123002", ref(fpt.Add(large, 1)), ""}, true);
        // The two files share a base name because xbOpenTable is given only the path of the table
        // and has to find the memo file from it.
        path = dir.Write("MPBMP.DBF", dbf.Bytes());
        dir.Write("MPBMP.FPT", fpt.Bytes());
    }
};

} // namespace

TEST(Table, ReadsFieldsMemosAndMovesThroughRecords)
{
    for (bool fourByteRefs : {false, true}) {
        StockFixture f(fourByteRefs ? 0x30 : 0xF5, fourByteRefs);
        TestContext ctx;
        XB_TABLE* t = xbOpenTable(ctx.Get(), f.path.c_str());
        ASSERT_NE(t, nullptr) << ctx.Error();
        EXPECT_EQ(ctx.Error(), 0);
        EXPECT_EQ(xbRecordCount(t), 3);

        // Names are found in any case; texts are whole fields, blanks kept.
        XB_FIELD* file = xbFieldByName(t, "mpfile");
        // Field handles are fetched once and stay good while the table moves: each read below
        // gives the value of the record that is current at the time.
        XB_FIELD* memo = xbFieldByName(t, "Mpbitmp");
        ASSERT_TRUE(file && memo);
        EXPECT_EQ(xbFieldByName(t, "nothing"), nullptr);
        EXPECT_EQ(ctx.Error(), 0) << "a missing field sets no error";
        EXPECT_EQ(xbFieldByNumber(t, 1), file);
        // Field numbers start at 1 and the table has three fields, so 4 is the first one out of
        // range.
        EXPECT_EQ(xbFieldByNumber(t, 4), nullptr);
        EXPECT_EQ(std::string(xbFieldText(file)), "123000    ");
        EXPECT_EQ(xbFieldInteger(xbFieldByName(t, "COUNT")), 17);

        ASSERT_EQ(xbMemoLength(memo), static_cast<long>(f.picture.size()));
        // The length is passed along because the memo contains zero bytes.
        EXPECT_EQ(std::string(static_cast<const char*>(xbMemoPointer(memo)), f.picture.size()), f.picture);

        EXPECT_EQ(xbSkip(t, 1), XB_OK);
        EXPECT_EQ(xbFieldInteger(xbFieldByName(t, "count")), -4);
        // This record has no memo block. That is not an error: the length is 0 and the pointer is
        // null, so callers must check before they read.
        EXPECT_EQ(xbMemoLength(memo), 0);
        EXPECT_EQ(xbMemoPointer(memo), nullptr);

        // A deleted record is still a record; its memo is longer than 65,535 bytes.
        EXPECT_EQ(xbGoToRecord(t, 3), XB_OK);
        ASSERT_EQ(xbMemoLength(memo), 70000);
        EXPECT_EQ(std::string(static_cast<const char*>(xbMemoPointer(memo)), 70000), f.large);
        // A numeric field of blanks reads as 0.
        EXPECT_EQ(xbFieldInteger(xbFieldByName(t, "COUNT")), 0);

        // Past either end.
        EXPECT_EQ(xbSkip(t, 1), XB_EOF);
        // Past the end the table shows a blank record, not the values of the last one.
        EXPECT_EQ(std::string(xbFieldText(file)), "          ");
        // The place past the end counts as a position of its own, so one step back reaches record
        // 3, not record 2.
        EXPECT_EQ(xbSkip(t, -1), XB_OK);
        EXPECT_EQ(std::string(xbFieldText(file)), "123002    ");
        // Five back from record 3 would lie before the first record. The table stops at record 1,
        // whose values can be read although the result is XB_BOF.
        EXPECT_EQ(xbSkip(t, -5), XB_BOF);
        EXPECT_EQ(std::string(xbFieldText(file)), "123000    ");
        // An exact record number is not moved to the nearest one: both 4 and 0 give XB_EOF.
        EXPECT_EQ(xbGoToRecord(t, 4), XB_EOF);
        EXPECT_EQ(xbGoToRecord(t, 0), XB_EOF);
        EXPECT_EQ(xbGoToTop(t), XB_OK);
        EXPECT_EQ(xbSkip(t, 100), XB_EOF);
        // The table is already past its end, so adding LONG_MAX to the position would overflow a
        // long. LONG_MIN is the other trap, since it cannot be negated.
        EXPECT_EQ(xbSkip(t, LONG_MAX), XB_EOF);
        EXPECT_EQ(xbSkip(t, LONG_MIN), XB_BOF);
        EXPECT_EQ(ctx.Error(), 0) << "positions are not errors";
    }
}

TEST(Table, ATableWithoutFieldsStillCountsItsRecords)
{
    TempDir dir;
    DbfWriter dbf({});
    // With no fields the record is just its one-byte deletion flag, the shortest a record can be.
    dbf.Add({});
    TestContext ctx;
    XB_TABLE* t = xbOpenTable(ctx.Get(), dir.Write("EMPTY.DBF", dbf.Bytes()).c_str());
    ASSERT_NE(t, nullptr) << ctx.Error();
    EXPECT_EQ(xbRecordCount(t), 1);
    EXPECT_EQ(xbFieldByNumber(t, 1), nullptr);
    EXPECT_EQ(xbSkip(t, 1), XB_EOF);
}

TEST(Table, ContextErrorsAndStaleHandles)
{
    TempDir dir;
    TestContext ctx;
    EXPECT_EQ(xbOpenTable(ctx.Get(), dir.File("MISSING.DBF").c_str()), nullptr);
    EXPECT_EQ(ctx.Error(), XB_ERR_OPEN);
    // xbSetError returns the code it replaces, so setting 0 both reads and clears the error.
    EXPECT_EQ(xbSetError(ctx.Get(), 0), XB_ERR_OPEN);
    EXPECT_EQ(ctx.Error(), 0);

    StockFixture f;
    XB_TABLE* t = xbOpenTable(ctx.Get(), f.path.c_str());
    ASSERT_NE(t, nullptr);
    // Fetched before the table is closed, so that a field handle is tested when stale as well as
    // the table handle.
    XB_FIELD* file = xbFieldByName(t, "MPFILE");
    EXPECT_EQ(xbCloseTable(t), XB_OK);
    // Handles of a closed table are refused, never followed.
    EXPECT_EQ(xbRecordCount(t), XB_ERR_ARGUMENT);
    EXPECT_EQ(xbFieldText(file), nullptr);
    EXPECT_EQ(xbSkip(t, 1), XB_ERR_ARGUMENT);
    // A seek reports a refused handle with its own result code, not with XB_ERR_ARGUMENT as the
    // calls above do.
    EXPECT_EQ(xbSeek(t, "123000"), XB_SEEK_ERROR);

    // Closing everything leaves a context that can be used again.
    ASSERT_NE(xbOpenTable(ctx.Get(), f.path.c_str()), nullptr);
    EXPECT_EQ(xbCloseAll(ctx.Get()), XB_OK);
    ASSERT_NE(xbOpenTable(ctx.Get(), f.path.c_str()), nullptr);
    EXPECT_EQ(xbReleaseContext(ctx.Get()), XB_OK);

    char out[4];
    // The size counts the ending zero, so four bytes hold three characters. The result is the
    // number of characters copied, not the length of the source.
    EXPECT_EQ(xbCopyText(out, "abcdef", 4), 3);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(xbCopyText(out, "ab", 4), 2);
    EXPECT_STREQ(out, "ab");
}

TEST(Table, AVersionTableWrittenByAnotherProgramReads)
{
    // python3-dbf writes a FoxPro table with a picture memo; its bytes are not ours.
    TempDir dir;
    std::string script = "import dbf,sys\n"
                         "t = dbf.Table(sys.argv[1], 'mpfile C(10); mpbitmp G; mptitle C(20)', dbf_type='fp')\n"
                         "t.open(dbf.READ_WRITE)\n"
                         "t.append(('123000', b'xxxxxxBM' + bytes(range(256)) * 3, 'Harbour at dawn'))\n"
                         "t.append(('123001', b'', 'Empty'))\n"
                         "t.close()\n";
    dir.Write("make.py", script);
    // Both paths are quoted because they become part of one command line.
    auto made = testkit::RunJudge("/usr/bin/python3 " + testkit::Quote(testkit::HostPath(dir.File("make.py"))) + " "
        + testkit::Quote(testkit::HostPath(dir.File("pict.dbf"))));
    ASSERT_EQ(made.exitCode, 0) << made.output;

    TestContext ctx;
    XB_TABLE* t = xbOpenTable(ctx.Get(), dir.File("pict.dbf").c_str());
    ASSERT_NE(t, nullptr) << ctx.Error();
    XB_FIELD* memo = xbFieldByName(t, "MPBITMP");
    // Rebuilds the memo from the script: 8 bytes and then each byte value from 0 to 255 three
    // times, 776 bytes in all. Any byte that is changed or taken as an end mark on the way would
    // show.
    std::string expected = "xxxxxxBM";
    for (int i = 0; i < 3; ++i) {
        for (int b = 0; b < 256; ++b)
            expected += static_cast<char>(b);
    }
    ASSERT_EQ(xbMemoLength(memo), static_cast<long>(expected.size()));
    EXPECT_EQ(std::string(static_cast<const char*>(xbMemoPointer(memo)), expected.size()), expected);
    // The 15 characters are padded to the 20 of the field, and FieldText keeps the blanks.
    EXPECT_EQ(FieldText(t, "mptitle"), "Harbour at dawn     ");
    EXPECT_EQ(xbSkip(t, 1), XB_OK);
    EXPECT_EQ(xbMemoLength(memo), 0);
    EXPECT_EQ(xbSkip(t, 1), XB_EOF);
}

namespace {

void AddTitle(XB_TABLE* t, const char* sig, long track, const char* mode, const char* name)
{
    ASSERT_EQ(xbStartAppend(t, 0), XB_OK);
    // Blanks the fields that are not set here, which is why START and its neighbour come out as ''
    // in the listings.
    ASSERT_EQ(xbBlankRecord(t), XB_OK);
    xbAssignText(xbFieldByName(t, "TRACK_SIG"), sig);
    xbAssignLong(xbFieldByName(t, "TRACK"), track);
    xbAssignText(xbFieldByName(t, "MODE"), mode);
    xbAssignText(xbFieldByName(t, "NAME"), name);
    ASSERT_EQ(xbAppend(t), XB_OK);
    ASSERT_EQ(xbEndWrite(t), XB_OK);
}

// What dbfread, an independent reader, finds in the file: one line a record, fields joined by '|'.
std::string ReadWithDbfread(const std::string& path)
{
    // repr puts quotes around texts, which makes leading blanks visible in the comparison, and
    // leaves numbers bare.
    std::string script = "import dbfread,sys\n"
                         "for r in dbfread.DBF(sys.argv[1], char_decode_errors='replace'):\n"
                         "    print('|'.join(repr(v) for v in r.values()))\n";
    auto result = testkit::RunJudge(
        "/usr/bin/python3 -c " + testkit::Quote(script) + " " + testkit::Quote(testkit::HostPath(path)));
    // EXPECT_EQ and not ASSERT_EQ, because this function returns a value and a fatal assertion
    // needs a void one.
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result.output;
}

} // namespace

TEST(Table, WritesAreInTheFileAtOnce)
{
    TempDir dir;
    std::string path = dir.File("CDAUDIOT.DBF");
    TestContext ctx;
    XB_TABLE* t = xbCreateTable(ctx.Get(), path.c_str(), kTitleFields, nullptr);
    ASSERT_NE(t, nullptr) << ctx.Error();
    EXPECT_EQ(xbCreateTable(ctx.Get(), path.c_str(), kTitleFields, nullptr), nullptr) << "never replaces a table";
    EXPECT_EQ(ctx.Error(), XB_ERR_CREATE);
    ctx.Clear();

    AddTitle(t, " 1A2B3C4", 1, " 0", "A title whose fortieth character is a b");
    AddTitle(t, " 1A2B3C4", 2, "80", "  leading blanks stay");
    // Read while the table is still open: what was appended is already in the file.
    EXPECT_EQ(ReadWithDbfread(path),
        "' 1A2B3C4'|1|' 0'|''|''|'A title whose fortieth character is a b'\n"
        "' 1A2B3C4'|2|'80'|''|''|'  leading blanks stay'\n");

    // An update in place, with the current record changed and the write ended.
    ASSERT_EQ(xbGoToRecord(t, 1), XB_OK);
    xbAssignText(xbFieldByName(t, "NAME"), "Changed");
    xbAssignText(xbFieldByName(t, "START"), "      96");
    ASSERT_EQ(xbEndWrite(t), XB_OK);
    EXPECT_EQ(ReadWithDbfread(path),
        "' 1A2B3C4'|1|' 0'|'      96'|''|'Changed'\n"
        "' 1A2B3C4'|2|'80'|''|''|'  leading blanks stay'\n");

    // A change is written when the table moves on, and a begun append that is not made is dropped.
    xbAssignText(xbFieldByName(t, "MODE"), " 1");
    ASSERT_EQ(xbSkip(t, 1), XB_OK);
    ASSERT_EQ(xbStartAppend(t, 0), XB_OK);
    xbAssignText(xbFieldByName(t, "NAME"), "never appended");
    // Ends the write without xbAppend. The count stays at 2, and the current record is again
    // record 2 with its stored values, not the text that was just assigned.
    ASSERT_EQ(xbEndWrite(t), XB_OK);
    EXPECT_EQ(xbRecordCount(t), 2);
    EXPECT_EQ(FieldText(t, "NAME").substr(0, 21), "  leading blanks stay");
    EXPECT_EQ(ReadWithDbfread(path),
        "' 1A2B3C4'|1|' 1'|'      96'|''|'Changed'\n"
        "' 1A2B3C4'|2|'80'|''|''|'  leading blanks stay'\n");

    // Refused values leave the record as it was.
    EXPECT_EQ(xbAssignText(xbFieldByName(t, "TRACK"), "1234"), XB_ERR_FIELD);
    EXPECT_EQ(xbAssignLong(xbFieldByName(t, "TRACK"), 1000), XB_ERR_FIELD);
    // No append has been started since the last one was dropped, so there is nothing to add.
    EXPECT_EQ(xbAppend(t), XB_ERR_STATE);
    EXPECT_EQ(xbCloseTable(t), XB_OK);

    // The file's own bytes: header and record lengths, the count, the end marker.
    std::string bytes = testkit::ReadFile(path);
    // 32 bytes of header, six field entries of 32 and one end byte make 225. Two records of 71 add
    // 142 and the end marker 1, so the file has 368 bytes.
    ASSERT_EQ(bytes.size(), 32 + 6 * 32 + 1 + 2 * 71 + 1u);
    EXPECT_EQ(bytes[0], '\x03');
    EXPECT_EQ(static_cast<uint8_t>(bytes[4]), 2);
    // The header length is stored low byte first and needs both bytes put together. The count and
    // the record length fit in one byte, so only their low bytes are read.
    EXPECT_EQ(static_cast<uint8_t>(bytes[8]) | static_cast<uint8_t>(bytes[9]) << 8, 32 + 6 * 32 + 1);
    EXPECT_EQ(static_cast<uint8_t>(bytes[10]), 71);
    EXPECT_EQ(bytes.back(), '\x1A');
}

TEST(Table, RefusesFieldDefinitions)
{
    struct Case {
        const char* what;
        XB_FIELD_DEF field;
    };
    // Each definition breaks one rule. For the decimals, a digit, the point and two decimals need
    // four places, and the field has three.
    const Case cases[] = {
        {"empty name", {"", 'C', 5, 0}},
        {"name of 11 characters", {"ABCDEFGHIJK", 'C', 5, 0}},
        {"name with a blank", {"A B", 'C', 5, 0}},
        {"name starting with a digit", {"1A", 'C', 5, 0}},
        {"character field of 0", {"A", 'C', 0, 0}},
        {"character field of 255", {"A", 'C', 255, 0}},
        {"numeric field of 21", {"A", 'N', 21, 0}},
        {"decimals that leave no room", {"A", 'N', 3, 2}},
        {"date of 6", {"A", 'D', 6, 0}},
        {"memo field", {"A", 'M', 10, 0}},
        {"unknown type", {"A", 'Q', 4, 0}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        TestContext ctx;
        // The entry with the null name ends the list, so each case creates a table of just one
        // field.
        XB_FIELD_DEF list[] = {c.field, {nullptr, 0, 0, 0}};
        EXPECT_EQ(xbCreateTable(ctx.Get(), dir.File("T.DBF").c_str(), list, nullptr), nullptr) << c.what;
        EXPECT_EQ(ctx.Error(), XB_ERR_FIELD) << c.what;
        // A refused definition must leave no file behind, not even an empty one.
        EXPECT_FALSE(testkit::FileExists(dir.File("T.DBF"))) << c.what;
    }
    TempDir dir;
    TestContext ctx;
    // Fields are found in any letter case, so these two names would mean the same field and count
    // as a duplicate.
    XB_FIELD_DEF twice[] = {{"NAME", 'C', 5, 0}, {"name", 'C', 5, 0}, {nullptr, 0, 0, 0}};
    EXPECT_EQ(xbCreateTable(ctx.Get(), dir.File("T.DBF").c_str(), twice, nullptr), nullptr);
    EXPECT_EQ(ctx.Error(), XB_ERR_FIELD);
}
