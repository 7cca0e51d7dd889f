// The two callers' own sequences of calls: the wizard's audio-CD title database, written here and
// read back by dbfread, and a stock photo library that python3-dbf wrote.
#include "TestContext.h"

#include "testkit/HostPath.h"
#include "testkit/Judge.h"
#include "testkit/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using testkit::TempDir;

namespace {

struct TableSpec {
    const char* file;
    const XB_FIELD_DEF* fields;
    const XB_TAG_DEF* tags;
};
const TableSpec kDiscs = {"CDAUDIOD", kDiscFields, kDiscTags};
const TableSpec kTitles = {"CDAUDIOT", kTitleFields, kTitleTags};

// Opens a table as the wizard does: check the fields, open the index beside it, find every tag and
// select the first. Null when any step fails.
XB_TABLE* OpenLikeTheWizard(XB_CONTEXT* ctx, const TempDir& dir, const TableSpec& spec)
{
    XB_TABLE* t = xbOpenTable(ctx, dir.File(std::string(spec.file) + ".DBF").c_str());
    if (!t)
        return nullptr;
    xbInspectTable(t);
    for (const XB_FIELD_DEF* f = spec.fields; f->name; ++f) {
        if (!xbFieldByName(t, f->name))
            return nullptr;
    }
    if (!xbOpenIndex(t, dir.File(std::string(spec.file) + ".CDX").c_str()))
        return nullptr;
    for (const XB_TAG_DEF* tag = spec.tags; tag->name; ++tag) {
        if (!xbTagByName(t, tag->name))
            return nullptr;
    }
    xbSelectTag(t, xbTagByName(t, spec.tags[0].name));
    return t;
}

std::string Copy(XB_TABLE* t, const char* field, int size)
{
    std::vector<char> out(static_cast<size_t>(size));
    xbCopyText(out.data(), xbFieldText(xbFieldByName(t, field)), size);
    return out.data();
}

std::string Key(const char* format, unsigned long id, unsigned n)
{
    char key[32];
    std::snprintf(key, sizeof key, format, id, n);
    return key;
}

void WriteTitle(XB_TABLE* t, unsigned long id, unsigned record, unsigned mode, const std::string& part)
{
    bool found = xbSeek(t, Key("%8lX%3u", id, record).c_str()) == XB_OK;
    if (!found)
        xbStartAppend(t, 0);
    xbBlankRecord(t);
    xbAssignText(xbFieldByName(t, "TRACK_SIG"), Key("%8lX", id, 0).c_str());
    xbAssignLong(xbFieldByName(t, "TRACK"), static_cast<long>(record));
    xbAssignText(xbFieldByName(t, "MODE"), Key("%2X", mode, 0).c_str());
    xbAssignText(xbFieldByName(t, "NAME"), part.c_str());
    if (!found) {
        EXPECT_EQ(xbAppend(t), XB_OK);
    }
    EXPECT_EQ(xbEndWrite(t), XB_OK);
}

std::string Dbfread(const std::string& path, const char* fields)
{
    std::string script = std::string("import dbfread,sys\n"
                                     "for r in dbfread.DBF(sys.argv[1]):\n"
                                     "    print('|'.join(repr(r[f]) for f in '")
        + fields + "'.split()))\n";
    auto result = testkit::RunJudge(
        "/usr/bin/python3 -c " + testkit::Quote(script) + " " + testkit::Quote(testkit::HostPath(path)));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result.output;
}

} // namespace

TEST(Caller, TheWizardsTitleDatabaseKeepsALongTitle)
{
    TempDir dir;
    const unsigned long id = 0x2A0F31;
    // 95 characters whose 40th is a blank: stored as 40, 40 and 15.
    const std::string title = std::string("A title of ninety-five characters whose")
        + " and a tail that fills it up to ninety-five characters in all.";
    ASSERT_GE(title.size(), 95u);
    const std::string stored = title.substr(0, 95);
    ASSERT_EQ(stored[39], ' ');
    {
        // The first start: the tables are created without tags, then given their index.
        TestContext ctx;
        for (const TableSpec* spec : {&kDiscs, &kTitles}) {
            XB_TABLE* t
                = xbCreateTable(ctx.Get(), dir.File(std::string(spec->file) + ".DBF").c_str(), spec->fields, nullptr);
            ASSERT_NE(t, nullptr) << ctx.Error();
            ASSERT_NE(xbCreateIndex(t, nullptr, spec->tags), nullptr) << ctx.Error();
        }
    }
    TestContext ctx;
    XB_TABLE* discs = OpenLikeTheWizard(ctx.Get(), dir, kDiscs);
    XB_TABLE* titles = OpenLikeTheWizard(ctx.Get(), dir, kTitles);
    ASSERT_TRUE(discs && titles) << ctx.Error();
    EXPECT_EQ(ctx.Error(), 0);

    EXPECT_NE(xbSeek(discs, Key("%8lX", id, 0).c_str()), XB_OK);
    xbStartAppend(discs, 0);
    xbBlankRecord(discs);
    xbAssignText(xbFieldByName(discs, "DISK_SIG"), Key("%8lX", id, 0).c_str());
    xbAssignLong(xbFieldByName(discs, "TRACKS"), 2);
    xbAssignText(xbFieldByName(discs, "TOTAL"), Key("%8lX", 22000, 0).c_str());
    xbAssignText(xbFieldByName(discs, "ARTIST"), "Artist");
    xbAssignText(xbFieldByName(discs, "DISK"), "Disc");
    ASSERT_EQ(xbAppend(discs), XB_OK);
    xbEndWrite(discs);
    for (unsigned part = 0; part < 3; ++part)
        WriteTitle(titles, id, part + 1, part ? 0x80 : 0, stored.substr(part * 40, 40));
    WriteTitle(titles, id, 4, 0, "Track two");

    EXPECT_EQ(Dbfread(dir.File("CDAUDIOT.DBF"), "TRACK MODE NAME"),
        "1|' 0'|'" + stored.substr(0, 39) + "'\n2|'80'|'" + stored.substr(40, 40) + "'\n3|'80'|'" + stored.substr(80)
            + "'\n4|' 0'|'Track two'\n");

    // Reading back as the wizard does: records by number until one is missing.
    std::string read;
    unsigned record = 1;
    for (; xbSeek(titles, Key("%8lX%3u", id, record).c_str()) == XB_OK; ++record) {
        unsigned long mode = std::strtoul(Copy(titles, "MODE", 9).c_str(), nullptr, 16);
        std::string name = Copy(titles, "NAME", 41);
        read += (mode & 0x80 ? "" : "\n") + name;
    }
    EXPECT_EQ(record, 5u);
    // The parts are whole fields: the blank at the end of the first one is kept.
    EXPECT_EQ(read.substr(1, 95), stored);

    // A stored disc is updated in place.
    ASSERT_EQ(xbSeek(discs, Key("%8lX", id, 0).c_str()), XB_OK);
    xbBlankRecord(discs);
    xbAssignText(xbFieldByName(discs, "DISK_SIG"), Key("%8lX", id, 0).c_str());
    xbAssignText(xbFieldByName(discs, "ARTIST"), "Another artist");
    ASSERT_EQ(xbEndWrite(discs), XB_OK);
    EXPECT_EQ(Dbfread(dir.File("CDAUDIOD.DBF"), "DISK_SIG ARTIST"), "'  2A0F31'|'Another artist'\n");

    // A table given up on loses its index only; the next start builds it again over the records.
    ASSERT_EQ(xbDiscardTable(titles), XB_OK);
    EXPECT_FALSE(testkit::FileExists(dir.File("CDAUDIOT.CDX")));
    XB_TABLE* again = xbOpenTable(ctx.Get(), dir.File("CDAUDIOT.DBF").c_str());
    ASSERT_NE(again, nullptr);
    ASSERT_NE(xbCreateIndex(again, nullptr, kTitleTags), nullptr);
    xbSelectTag(again, xbTagByName(again, "TRACK_TAG"));
    EXPECT_EQ(xbSeek(again, Key("%8lX%3u", id, 4).c_str()), XB_OK);
    EXPECT_EQ(Copy(again, "NAME", 41).substr(0, 9), "Track two");
}

TEST(Caller, TheStockLibraryReadsAsThePhotoProgramReadsIt)
{
    // 150 thumbnails in two series; the first memo has six bytes before its bitmap, the second
    // is empty; picture 123005 has no record in the picture table.
    TempDir dir;
    std::string script
        = "import dbf,sys,os\n"
          "d = sys.argv[1]\n"
          "b = dbf.Table(os.path.join(d, 'MPBMP.DBF'), 'mpfile C(10); mpbitmp G', dbf_type='fp')\n"
          "b.open(dbf.READ_WRITE)\n"
          "for i in range(150):\n"
          "    memo = b'' if i == 1 else (b'\\x00' * 6 if i == 0 else b'') + b'BM' + bytes([i % 256]) * 60\n"
          "    b.append(('%d' % (123000 + i), memo))\n"
          "b.close()\n"
          "p = dbf.Table(os.path.join(d, 'MPPICT.DBF'), 'mpfile C(10); mpsize C(10); mptitle C(40)', "
          "dbf_type='db3')\n"
          "p.open(dbf.READ_WRITE)\n"
          "for i in reversed(range(150)):\n"
          "    if i != 5: p.append(('%d' % (123000 + i), '%d' % (1000 + i), 'Picture %d' % i))\n"
          "p.close()\n"
          "s = dbf.Table(os.path.join(d, 'MPSERIES.DBF'), 'msseriekey C(10); mstitle C(30)', dbf_type='db3')\n"
          "s.open(dbf.READ_WRITE)\n"
          "s.append(('1230', 'Harbours'))\n"
          "s.append(('1231', 'Hills'))\n"
          "s.close()\n";
    dir.Write("make.py", script);
    auto made = testkit::RunJudge("/usr/bin/python3 " + testkit::Quote(testkit::HostPath(dir.File("make.py"))) + " "
        + testkit::Quote(testkit::HostPath(dir.Path())));
    ASSERT_EQ(made.exitCode, 0) << made.output;

    // The photo program's context is 780 bytes; it clears the last 64 and sets byte 152.
    TestContext ctx(780);
    std::memset(reinterpret_cast<uint8_t*>(ctx.Get()) + 716, 0, 64);
    XB_TABLE* thumbs = xbOpenTable(ctx.Get(), dir.File("MPBMP.DBF").c_str());
    XB_TABLE* pictures = xbOpenTable(ctx.Get(), dir.File("MPPICT.DBF").c_str());
    XB_TABLE* series = xbOpenTable(ctx.Get(), dir.File("MPSERIES.DBF").c_str());
    ASSERT_TRUE(thumbs && pictures && series) << ctx.Error();
    EXPECT_EQ(ctx.Error(), 0);

    std::vector<std::string> titles;
    for (int rc = xbGoToTop(series); rc == XB_OK; rc = xbSkip(series, 1))
        titles.push_back(
            FieldText(series, "mstitle").substr(0, 8) + std::to_string(atol(FieldText(series, "msseriekey").c_str())));
    EXPECT_EQ(titles, (std::vector<std::string> {"Harbours1230", "Hills   1231"}));
    EXPECT_EQ(xbRecordCount(series), 2);

    // Choosing series 1231: blocks of 100 from the top until the first file number matches.
    auto baseOf = [&](long key) {
        long base = 0;
        if (xbGoToTop(thumbs) != XB_OK)
            return -1L;
        while (atol(FieldText(thumbs, "mpfile").c_str()) / 100 != key / 100) {
            base += 100;
            if (xbSkip(thumbs, 100) != XB_OK)
                return 0L;
        }
        return base;
    };
    EXPECT_EQ(baseOf(1230 * 100), 0);
    EXPECT_EQ(baseOf(1231 * 100), 100);
    EXPECT_EQ(baseOf(9999 * 100), 0);

    XB_FIELD* memo = xbFieldByName(thumbs, "Mpbitmp");
    ASSERT_EQ(xbGoToRecord(thumbs, 1), XB_OK);
    ASSERT_EQ(xbMemoLength(memo), 68);
    EXPECT_EQ(std::memcmp(static_cast<const char*>(xbMemoPointer(memo)) + 6, "BM", 2), 0);
    ASSERT_EQ(xbGoToRecord(thumbs, 2), XB_OK);
    EXPECT_EQ(xbMemoLength(memo), 0);
    EXPECT_EQ(xbGoToRecord(thumbs, 100 + 50), XB_OK);
    EXPECT_EQ(FieldText(thumbs, "MPFILE"), "123149    ");
    EXPECT_NE(xbGoToRecord(thumbs, 100 + 51), XB_OK) << "the short last series ends";

    // A picture's record, found by the file number up to its first blank.
    auto describe = [&](long record) {
        xbGoToRecord(thumbs, record);
        std::string key = FieldText(thumbs, "mpfile");
        xbSelectTag(pictures, xbTagByName(pictures, "mpfile"));
        int rc = xbSeekLength(pictures, key.c_str(), static_cast<int>(key.find(' ')));
        return std::to_string(rc) + " " + FieldText(pictures, "mpsize").substr(0, 4) + " "
            + FieldText(pictures, "mptitle").substr(0, 11);
    };
    EXPECT_EQ(describe(8), "0 1007 Picture 7  ");
    EXPECT_EQ(describe(6), "2 1006 Picture 6  ") << "a missing picture is not found";

    EXPECT_EQ(xbCloseAll(ctx.Get()), XB_OK);
    EXPECT_EQ(xbReleaseContext(ctx.Get()), XB_OK);
}
