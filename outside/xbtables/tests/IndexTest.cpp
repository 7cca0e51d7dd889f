// Tags: key expressions, filters, unique and descending order, seeking, and the index file that
// keeps the definitions, against a plain sorted model.
#include "DbfWriter.h"
#include "TestContext.h"

#include "testkit/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using testkit::TempDir;

namespace {

std::string Hex8(unsigned long v)
{
    char text[16];
    // Pads with blanks on the left, so 0xFFFF becomes "    FFFF". A blank sorts before digits and
    // letters, which makes the text order of these eight-character keys the same as their numeric
    // order.
    std::snprintf(text, sizeof text, "%8lX", v);
    return text;
}

// Hands back the result of xbAppend instead of asserting it, because some callers expect a
// refusal. xbEndWrite runs either way, so a refused append does not stay pending on the table.
int AddDisc(XB_TABLE* t, unsigned long id, const char* artist)
{
    xbStartAppend(t, 0);
    xbBlankRecord(t);
    xbAssignText(xbFieldByName(t, "DISK_SIG"), Hex8(id).c_str());
    xbAssignLong(xbFieldByName(t, "TRACKS"), 12);
    xbAssignText(xbFieldByName(t, "ARTIST"), artist);
    xbAssignText(xbFieldByName(t, "DISK"), artist);
    int rc = xbAppend(t);
    xbEndWrite(t);
    return rc;
}

// Returns void because ASSERT_EQ needs that. A failed assertion leaves only this helper, and the
// calling test goes on. The length is stored as blank-padded hex text, so 0x50 reads back as "
// 50".
void AddTitle(XB_TABLE* t, unsigned long id, long record, unsigned long length)
{
    xbStartAppend(t, 0);
    xbBlankRecord(t);
    xbAssignText(xbFieldByName(t, "TRACK_SIG"), Hex8(id).c_str());
    xbAssignLong(xbFieldByName(t, "TRACK"), record);
    xbAssignText(xbFieldByName(t, "LENGTH"), Hex8(length).c_str());
    ASSERT_EQ(xbAppend(t), XB_OK);
    xbEndWrite(t);
}

// The records in the selected tag's order, by a field's text.
std::vector<std::string> Walk(XB_TABLE* t, const char* field)
{
    std::vector<std::string> out;
    // Any code other than XB_OK ends the loop, an error as well as the end of the file, so a
    // failure shows up as a list that is too short. The walk leaves the table past its last
    // record; callers must position it again before they use the current record.
    for (int rc = xbGoToTop(t); rc == XB_OK; rc = xbSkip(t, 1))
        out.push_back(FieldText(t, field));
    return out;
}

} // namespace

TEST(Index, TheTitleDatabaseFindsItsKeys)
{
    TempDir dir;
    TestContext ctx;
    XB_TABLE* discs = xbCreateTable(ctx.Get(), dir.File("CDAUDIOD.DBF").c_str(), kDiscFields, nullptr);
    ASSERT_NE(discs, nullptr);
    // With a null name the index file takes the name of the table, with the ending .CDX, as the
    // next check shows.
    ASSERT_NE(xbCreateIndex(discs, nullptr, kDiscTags), nullptr) << ctx.Error();
    EXPECT_TRUE(testkit::FileExists(dir.File("CDAUDIOD.CDX")));
    XB_TAG* byId = xbTagByName(discs, "disk_tag");
    ASSERT_NE(byId, nullptr);
    EXPECT_EQ(xbTagByName(discs, "Artist"), xbTagByName(discs, "ARTIST"));
    EXPECT_EQ(xbTagByName(discs, "NONE"), nullptr);
    EXPECT_EQ(ctx.Error(), 0);
    ASSERT_EQ(xbSelectTag(discs, byId), XB_OK);
    EXPECT_EQ(xbSelectedTag(discs), byId);

    // The ids are added out of key order, so the walk below cannot pass by merely following record
    // order.
    EXPECT_EQ(AddDisc(discs, 0x1A2B3C4, "the Band"), XB_OK);
    EXPECT_EQ(AddDisc(discs, 0xFFFF, "Another"), XB_OK);
    EXPECT_EQ(AddDisc(discs, 0x89ABCDEF, "zither"), XB_OK);
    // The unique tag refuses a second record with a key it holds; nothing is added.
    EXPECT_EQ(AddDisc(discs, 0xFFFF, "Copy"), XB_ERR_UNIQUE);
    EXPECT_EQ(xbRecordCount(discs), 3);
    ctx.Clear();

    // Keys keep the blanks in front of a short number.
    EXPECT_EQ(xbSeek(discs, Hex8(0xFFFF).c_str()), XB_OK);
    EXPECT_EQ(FieldText(discs, "ARTIST").substr(0, 7), "Another");
    // "    FFFE" is not held, so the seek stops at the next higher key, "    FFFF", and says so
    // with XB_AFTER. "FFFFFFFF" lies above the highest key, "89ABCDEF", so there is no record to
    // stop at.
    EXPECT_EQ(xbSeek(discs, "    FFFE"), XB_AFTER);
    EXPECT_EQ(FieldText(discs, "DISK_SIG"), "    FFFF");
    EXPECT_EQ(xbSeek(discs, "FFFFFFFF"), XB_EOF);
    EXPECT_EQ(Walk(discs, "DISK_SIG"), (std::vector<std::string> {"    FFFF", " 1A2B3C4", "89ABCDEF"}));

    ASSERT_EQ(xbSelectTag(discs, xbTagByName(discs, "ARTIST")), XB_OK);
    // The field holds "the Band", yet the capitals match: this tag's keys are in upper case, and a
    // caller must give the sought text in that form.
    EXPECT_EQ(xbSeek(discs, "THE BAND"), XB_OK);
    EXPECT_EQ(FieldText(discs, "DISK_SIG"), " 1A2B3C4");
    EXPECT_EQ(xbSeek(discs, "ZI"), XB_OK) << "a shorter key finds the first key that begins with it";

    // An update in place moves the record in every tag.
    ASSERT_EQ(xbSeek(discs, "ANOTHER"), XB_OK);
    xbAssignText(xbFieldByName(discs, "ARTIST"), "Zed");
    ASSERT_EQ(xbEndWrite(discs), XB_OK);
    // The remaining keys begin with THE BAND, ZED and ZITHER, so a seek for the old name now lands
    // on the first of them.
    EXPECT_EQ(xbSeek(discs, "ANOTHER"), XB_AFTER);
    EXPECT_EQ(xbSeek(discs, "ZED"), XB_OK);
    EXPECT_EQ(FieldText(discs, "DISK_SIG"), "    FFFF");

    XB_TABLE* titles = xbCreateTable(ctx.Get(), dir.File("CDAUDIOT.DBF").c_str(), kTitleFields, nullptr);
    ASSERT_NE(titles, nullptr);
    ASSERT_NE(xbCreateIndex(titles, nullptr, kTitleTags), nullptr) << ctx.Error();
    // Tracks 2, 1 and 10 of one disc, out of order, with another disc's track 1 between them. Only
    // the two track 1 records belong in the filtered tag checked at the end.
    AddTitle(titles, 0x1A2B3C4, 2, 0x300);
    AddTitle(titles, 0x1A2B3C4, 1, 0x500);
    AddTitle(titles, 0xFFFF, 1, 0x100);
    AddTitle(titles, 0x1A2B3C4, 10, 0x50);
    ASSERT_EQ(xbSelectTag(titles, xbTagByName(titles, "TRACK_TAG")), XB_OK);
    char key[16];
    // The key joins the eight-character id and the track number in three places, here " 1A2B3C4
    // 10". It has to be padded exactly as the tag pads it, or the seek misses.
    std::snprintf(key, sizeof key, "%8lX%3u", 0x1A2B3C4ul, 10u);
    EXPECT_EQ(xbSeek(titles, key), XB_OK);
    EXPECT_EQ(xbFieldInteger(xbFieldByName(titles, "TRACK")), 10);
    // Track 3 does not exist. Its "  3" sorts after "  2" and before " 10", because the blank in
    // the second place is lower than the 1, so the seek stops at track 10.
    std::snprintf(key, sizeof key, "%8lX%3u", 0x1A2B3C4ul, 3u);
    EXPECT_EQ(xbSeek(titles, key), XB_AFTER);

    // The filtered tag holds the first records of each disc only, ordered by length.
    ASSERT_EQ(xbSelectTag(titles, xbTagByName(titles, "track1")), XB_OK);
    // The lengths 300 and 50 belong to tracks 2 and 10 and are left out. The remaining two were
    // added as 500, then 100, so the tag has to reorder them.
    EXPECT_EQ(Walk(titles, "LENGTH"), (std::vector<std::string> {"     100", "     500"}));
}

TEST(Index, TheIndexFileBringsItsTagsBack)
{
    TempDir dir;
    std::string path = dir.File("CDAUDIOD.DBF");
    {
        TestContext ctx;
        XB_TABLE* t = xbCreateTable(ctx.Get(), path.c_str(), kDiscFields, kDiscTags);
        ASSERT_NE(t, nullptr) << ctx.Error();
        AddDisc(t, 1, "b");
        AddDisc(t, 2, "a");
    }
    TestContext ctx;
    XB_TABLE* t = xbOpenTable(ctx.Get(), path.c_str());
    ASSERT_NE(t, nullptr);
    // xbOpenTable does not load the index by itself, even though a .CDX with the table's name lies
    // beside it.
    EXPECT_EQ(xbTagByName(t, "DISK_TAG"), nullptr) << "no index is open yet";
    ASSERT_NE(xbOpenIndex(t, dir.File("CDAUDIOD.CDX").c_str()), nullptr) << ctx.Error();
    ASSERT_EQ(xbSelectTag(t, xbTagByName(t, "ARTIST")), XB_OK);
    // Record 2 has the artist "a" and record 1 has "b", so artist order is the reverse of record
    // order.
    EXPECT_EQ(Walk(t, "DISK_SIG"), (std::vector<std::string> {"       2", "       1"}));
    // The unique rule came back with the definitions.
    EXPECT_EQ(AddDisc(t, 1, "c"), XB_ERR_UNIQUE);
    ctx.Clear();

    // Discarding closes the table and deletes the index, never the table.
    EXPECT_EQ(xbDiscardTable(t), XB_OK);
    EXPECT_FALSE(testkit::FileExists(dir.File("CDAUDIOD.CDX")));
    EXPECT_TRUE(testkit::FileExists(path));
    // The table handle is stale after the discard and is answered with an error code instead of a
    // count.
    EXPECT_EQ(xbRecordCount(t), XB_ERR_ARGUMENT);
}

TEST(Index, AFieldServesAsATagWhenNoIndexIsOpen)
{
    // The picture table of a stock library, opened without an index: "mpfile" is sought by the
    // file number up to its first blank.
    TempDir dir;
    DbfWriter dbf({{"MPFILE", 'C', 10}, {"MPSIZE", 'C', 10}, {"MPTITLE", 'C', 30}});
    // This number also begins with 123001 and comes first in the file. In key order it follows
    // "123001    ", since a blank sorts before 0, so finding "Harbour" below proves that the seek
    // goes by key and not by record order.
    dbf.Add({"1230010", "77", "Long number"});
    dbf.Add({"123001", "55", "Harbour"});
    dbf.Add({"123000", "44", "Dawn"});
    std::string path = dir.Write("MPPICT.DBF", dbf.Bytes());
    dir.Write("MPPICT.CDX", "a foreign index file that must not be needed");
    TestContext ctx;
    XB_TABLE* t = xbOpenTable(ctx.Get(), path.c_str());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(xbSeek(t, "123001"), XB_SEEK_ERROR) << "no tag is selected";
    EXPECT_EQ(ctx.Error(), XB_ERR_TAG);
    ctx.Clear();
    XB_TAG* tag = xbTagByName(t, "mpfile");
    ASSERT_NE(tag, nullptr);
    // Asking again, in other letter case, gives the same handle and not a second tag for the
    // field.
    EXPECT_EQ(xbTagByName(t, "MPFILE"), tag);
    ASSERT_EQ(xbSelectTag(t, tag), XB_OK);
    // Only the first six characters are compared, so the blanks after the number play no part.
    EXPECT_EQ(xbSeekLength(t, "123001    ", 6), XB_OK);
    EXPECT_EQ(FieldText(t, "MPTITLE").substr(0, 7), "Harbour");
    // No key begins with 123002 and none is higher, so the result is XB_EOF and not XB_AFTER.
    EXPECT_EQ(xbSeekLength(t, "123002", 6), XB_EOF);
    EXPECT_EQ(xbTagByName(t, "MPTITLEX"), nullptr);
    // A foreign index file is refused with an error, not taken for ours.
    EXPECT_EQ(xbOpenIndex(t, nullptr), nullptr);
    EXPECT_EQ(ctx.Error(), XB_ERR_INDEX);
}

TEST(Index, OrderMatchesASortedModel)
{
    // Random keys with repeats, in a table another program wrote; each tag's walk forward and back
    // equals the model's order.
    struct Row {
        std::string code;
        long n;
    };
    // The fixed seed gives the same rows in every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::vector<Row> rows;
    DbfWriter dbf({{"CODE", 'C', 3}, {"N", 'N', 4}});
    for (int i = 0; i < 300; ++i) {
        // 5 * 3 gives at most 15 different codes for 300 rows, so codes must repeat many times.
        // The blank fills the third place of the field, which lets the model's text equal the
        // field's text without trimming.
        Row r {{static_cast<char>('A' + rng() % 5), static_cast<char>('a' + rng() % 3), ' '},
            static_cast<long>(rng() % 30)};
        dbf.Add({r.code, Right(std::to_string(r.n), 4)});
        rows.push_back(r);
    }
    TempDir dir;
    TestContext ctx;
    XB_TABLE* t = xbOpenTable(ctx.Get(), dir.Write("R.DBF", dbf.Bytes()).c_str());
    ASSERT_NE(t, nullptr);
    // STR(N,4) right-aligns the number, so UP sorts 9 before 10 as text, just as the model does
    // with numbers. The last value of an entry asks for descending order. The entry with null
    // pointers ends the list.
    const XB_TAG_DEF tags[] = {{"UP", "CODE+STR(N,4)", "", 0, 0}, {"DOWN", "CODE", "", 0, 1},
        {"ONCE", "CODE", "N>=10", XB_UNIQUE, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    // The rows already repeat their codes, and the build still succeeds: building the unique tag
    // passes over repeats, whereas a later append of one is refused.
    ASSERT_NE(xbCreateIndex(t, nullptr, tags), nullptr) << ctx.Error();

    auto walk = [&](const char* tag, int direction) {
        std::vector<std::string> out;
        xbSelectTag(t, xbTagByName(t, tag));
        int rc = xbGoToTop(t);
        if (direction < 0) {
            // 100000 is far more than the 300 rows, so this skip ends past the last record, and
            // the step back then stands on the last one in tag order. The result of the first skip
            // is ignored on purpose, since it is not XB_OK.
            xbSkip(t, 100000);
            rc = xbSkip(t, -1);
        }
        for (; rc == XB_OK; rc = xbSkip(t, direction))
            out.push_back(FieldText(t, "CODE") + FieldText(t, "N"));
        return out;
    };
    auto expect = [&](const std::vector<Row>& model, const char* tag) {
        std::vector<std::string> want;
        for (const Row& r : model)
            want.push_back(r.code + Right(std::to_string(r.n), 4));
        EXPECT_EQ(walk(tag, 1), want) << tag;
        // The backward walk must be the exact mirror of the forward one, including the records
        // whose keys are equal.
        std::reverse(want.begin(), want.end());
        EXPECT_EQ(walk(tag, -1), want) << tag;
    };
    std::vector<Row> up = rows;
    std::stable_sort(up.begin(), up.end(),
        [](const Row& a, const Row& b) { return a.code != b.code ? a.code < b.code : a.n < b.n; });
    expect(up, "UP");
    std::vector<Row> down = rows;
    // Equal codes keep their record order here although the codes descend. N is not part of this
    // key but is part of the compared text, so a tag that also reversed its equal keys would fail.
    std::stable_sort(down.begin(), down.end(), [](const Row& a, const Row& b) { return a.code > b.code; });
    expect(down, "DOWN");
    // The unique tag lists, of each code, the first record that passes the filter.
    std::vector<Row> once;
    for (const Row& r : rows) {
        bool seen = std::any_of(once.begin(), once.end(), [&](const Row& o) { return o.code == r.code; });
        if (r.n >= 10 && !seen)
            once.push_back(r);
    }
    // Each code occurs only once in this list, so there are no ties and a stable sort is not
    // needed.
    std::sort(once.begin(), once.end(), [](const Row& a, const Row& b) { return a.code < b.code; });
    expect(once, "ONCE");

    // A repeat that the filter lets in is refused; one it keeps out is not.
    ASSERT_EQ(xbStartAppend(t, 0), XB_OK);
    xbAssignText(xbFieldByName(t, "CODE"), once[0].code.c_str());
    // 10 just passes N>=10, so the key would enter ONCE, which already holds that code. With 9,
    // below, the record stays out of ONCE and the repeat does no harm, which gives 300 + 1
    // records.
    xbAssignLong(xbFieldByName(t, "N"), 10);
    EXPECT_EQ(xbAppend(t), XB_ERR_UNIQUE);
    // A new append can begin straight after the refused one, without xbEndWrite between them.
    ASSERT_EQ(xbStartAppend(t, 0), XB_OK);
    xbAssignText(xbFieldByName(t, "CODE"), once[0].code.c_str());
    xbAssignLong(xbFieldByName(t, "N"), 9);
    EXPECT_EQ(xbAppend(t), XB_OK);
    EXPECT_EQ(xbRecordCount(t), 301);
}

TEST(Index, RefusesTagsItCannotBuild)
{
    struct Case {
        const char* what;
        XB_TAG_DEF tag;
        int error;
    };
    // Each entry has one fault in a definition that is otherwise usable. The key of STR(N,241)
    // would be 241 characters, one over the limit. The tag name that is too long has its own error
    // code; the others are faults of an expression.
    const Case cases[] = {
        {"unknown field", {"T", "NOPE", "", 0, 0}, XB_ERR_EXPRESSION},
        {"numeric key", {"T", "N", "", 0, 0}, XB_ERR_EXPRESSION},
        {"text plus number", {"T", "CODE+N", "", 0, 0}, XB_ERR_EXPRESSION},
        {"unknown function", {"T", "LOWER(CODE)", "", 0, 0}, XB_ERR_EXPRESSION},
        {"unclosed call", {"T", "UPPER(CODE", "", 0, 0}, XB_ERR_EXPRESSION},
        {"trailing text", {"T", "CODE CODE", "", 0, 0}, XB_ERR_EXPRESSION},
        {"filter that is not a test", {"T", "CODE", "N", 0, 0}, XB_ERR_EXPRESSION},
        {"filter comparing text with a number", {"T", "CODE", "CODE=1", 0, 0}, XB_ERR_EXPRESSION},
        {"key longer than 240", {"T", "STR(N,241)", "", 0, 0}, XB_ERR_EXPRESSION},
        {"name of 11", {"ABCDEFGHIJK", "CODE", "", 0, 0}, XB_ERR_TAG},
    };
    // Expressions deep or long enough to exhaust a stack, as a damaged index file might hold.
    static const std::string deep = std::string(5000, '(') + "CODE" + std::string(5000, ')');
    std::string sum = "STR(1";
    for (int i = 0; i < 20000; ++i)
        sum += "+1";
    static const std::string longSum = sum + ")";
    // The definitions hold bare pointers into the two long strings, which therefore have to
    // outlive the loop that uses them.
    const Case limits[] = {{"nesting 5000 deep", {"T", deep.c_str(), "", 0, 0}, XB_ERR_EXPRESSION},
        {"20,000 terms", {"T", longSum.c_str(), "", 0, 0}, XB_ERR_EXPRESSION},
        {"filter of 20,000 terms", {"T", "CODE", longSum.c_str(), 0, 0}, XB_ERR_EXPRESSION}};
    const XB_FIELD_DEF fields[] = {{"CODE", 'C', 3, 0}, {"N", 'N', 4, 0}, {nullptr, 0, 0, 0}};
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.insert(all.end(), std::begin(limits), std::end(limits));
    for (const Case& c : all) {
        // A new directory for each case, so the check for R.CDX cannot see a file left by an
        // earlier one.
        TempDir dir;
        TestContext ctx;
        XB_TABLE* t = xbCreateTable(ctx.Get(), dir.File("R.DBF").c_str(), fields, nullptr);
        ASSERT_NE(t, nullptr);
        XB_TAG_DEF list[] = {c.tag, {nullptr, nullptr, nullptr, 0, 0}};
        EXPECT_EQ(xbCreateIndex(t, nullptr, list), nullptr) << c.what;
        EXPECT_EQ(ctx.Error(), c.error) << c.what;
        // A refused definition must not leave a partly built index file behind.
        EXPECT_FALSE(testkit::FileExists(dir.File("R.CDX"))) << c.what;
    }
}
