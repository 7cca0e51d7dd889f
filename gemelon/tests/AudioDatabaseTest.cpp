// The title database over real tables: titles from TUNECHEST.INI copied into the tables and read
// back whole, damaged tables set aside without losing titles, and stored play lists.
#include "DiscView.h"
#include "logic/CAudioDatabase.h"
#include "testkit/HostPath.h"
#include "testkit/Judge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using cdtest::DiscFixture;

namespace {

// TUNECHEST.INI in the Windows folder for as long as the object lives.
class TunechestIni {
public:
    // Deletes a file left over from before, so that a test starts without titles from it.
    TunechestIni()
    {
        char windows[MAX_PATH];
        GetWindowsDirectoryA(windows, MAX_PATH);
        m_path = std::string(windows) + "\\TUNECHEST.INI";
        DeleteFileA(m_path.c_str());
    }
    ~TunechestIni() { DeleteFileA(m_path.c_str()); }
    void Set(uint32_t section, const char* key, const std::string& value)
    {
        WritePrivateProfileStringA(std::to_string(section).c_str(), key, value.c_str(), m_path.c_str());
        // The call with three nulls flushes the cached profile to disk, so that the next lookup
        // finds the new value.
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, m_path.c_str());
    }
    void Remove() { DeleteFileA(m_path.c_str()); }

private:
    std::string m_path;
};

// Runs a Python script and returns what it printed, so the tables are checked by a reader other
// than the code that wrote them. A failing script fails the test with its output, but the function
// still returns.
std::string Judge(const std::string& python)
{
    const auto run = testkit::RunJudge("/usr/bin/python3 -c " + testkit::Quote(python));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return run.output;
}

// A 95-character title whose 40th character is a blank.
const std::string kLongTitle = std::string(39, 'a') + " " + std::string(40, 'b') + std::string(15, 'c');

// Follows one disc through three states: no titles, titles from the INI file, and titles from the
// tables alone.
TEST(AudioDatabase, IniTitlesAreStoredInPartsAndReadBackWhole)
{
    DiscFixture disc;
    TunechestIni ini;
    RecordingView view;
    disc.Insert(disc.MakeDisc({{"AUDIO", 400}}));
    auto player = OpenPlayer(disc, view.messages);
    ASSERT_TRUE(player->PollMedia(FALSE));
    CTrackList& list = player->GetTrackList();
    EXPECT_NE(list.TitlesNotFound(), 0);
    EXPECT_STREQ(list.GetTrackTitle(0), "Track 1");
    SourceDisc source(*player, view);
    EXPECT_STREQ(source.ProposedName(TRUE), "<Untitled> Source disc for duplication");

    const uint32_t section = CAudioDatabase::IniDiscId(*list.GetToc());
    ini.Set(section, "DiscTitle", "Quiet Tones");
    ini.Set(section, "Track1", kLongTitle);
    ASSERT_TRUE(player->PollMedia(FALSE));
    EXPECT_EQ(list.TitlesNotFound(), 0);
    // Only DiscTitle was set, and it is expected as both artist and title.
    EXPECT_STREQ(source.ProposedName(TRUE), "Quiet Tones - Quiet Tones");
    EXPECT_EQ(list.GetTrackTitle(0).Str(), kLongTitle);
    // Ends the first player before a separate process opens its tables. The reference list belongs
    // to that player and must not be used from here on.
    player.reset();

    const std::string dbf = testkit::HostPath(disc.Dir().File("CDAUDIOT.DBF"));
    // Three rows carry the one title in parts of 40, 40 and 15 characters. The first prints as 39
    // because its closing blank does not show, and the later rows are marked '80' instead of ' 0'.
    EXPECT_EQ(Judge("import dbfread\nfor r in dbfread.DBF('" + dbf
                  + "'): print(repr(r['MODE']), r['TRACK'], repr(r['NAME']))"),
        "' 0' 1 '" + std::string(39, 'a') + "'\n'80' 2 '" + std::string(40, 'b') + "'\n'80' 3 '" + std::string(15, 'c')
            + "'\n");
    EXPECT_EQ(Judge("import dbfread\nfor r in dbfread.DBF('" + testkit::HostPath(disc.Dir().File("CDAUDIOD.DBF"))
                  + "'): print(r['ARTIST'], '/', r['DISK'], r['TRACKS'])"),
        "Quiet Tones / Quiet Tones 1\n");

    // Without the INI file the tables name the disc, the title whole.
    ini.Remove();
    player = OpenPlayer(disc, view.messages);
    ASSERT_TRUE(player->PollMedia(FALSE));
    EXPECT_EQ(player->GetTrackList().TitlesNotFound(), 0);
    // Equal only if the blank that the first row no longer shows is back between the parts.
    EXPECT_EQ(player->GetTrackList().GetTrackTitle(0).Str(), kLongTitle);
    EXPECT_STREQ(player->GetTrackList().GetArtist(), "Quiet Tones");
}

// Runs twice, with the backup possible and then blocked. The damaged table may leave its place
// only when its bytes are in the .BAK file; otherwise it must stay as it was.
TEST(AudioDatabase, ATableWithoutAFieldIsSetAsideOnlyOnceItsCopyIsWhole)
{
    for (const bool backupBlocked : {false, true}) {
        DiscFixture disc;
        RecordingView view;
        disc.Insert(disc.MakeDisc({{"AUDIO", 400}}));
        OpenPlayer(disc, view.messages).reset(); // all three tables
        DeleteFileA(disc.Dir().File("CDAUDIOT.DBF").c_str());
        DeleteFileA(disc.Dir().File("CDAUDIOT.CDX").c_str());
        {
            Tables tables;
            // Lacks the MODE field that the first test reads from the same table.
            const XB_FIELD_DEF fields[]
                = {{"TRACK_SIG", 'C', 8, 0}, {"TRACK", 'N', 3, 0}, {"NAME", 'C', 40, 0}, {nullptr, 0, 0, 0}};
            ASSERT_NE(xbCreateTable(tables.context, disc.Dir().File("CDAUDIOT.DBF").c_str(), fields, nullptr), nullptr);
        }
        const std::string before = testkit::ReadFile(disc.Dir().File("CDAUDIOT.DBF"));
        // A folder of the same name keeps the backup file from being created.
        if (backupBlocked)
            CreateDirectoryA(disc.Dir().File("CDAUDIOT.BAK").c_str(), nullptr);
        auto player = OpenPlayer(disc, view.messages);
        ASSERT_TRUE(player->PollMedia(FALSE));
        EXPECT_STREQ(player->GetTrackList().GetTrackTitle(0), "Track 1");
        player.reset();
        if (backupBlocked) {
            EXPECT_EQ(testkit::ReadFile(disc.Dir().File("CDAUDIOT.DBF")), before) << "the titles stay";
        } else {
            EXPECT_FALSE(testkit::FileExists(disc.Dir().File("CDAUDIOT.DBF")));
            EXPECT_EQ(testkit::ReadFile(disc.Dir().File("CDAUDIOT.BAK")), before);
            EXPECT_TRUE(testkit::FileExists(disc.Dir().File("CDAUDIOD.DBF"))) << "the other tables open";
            // The next start makes the table anew.
            player = OpenPlayer(disc, view.messages);
            player.reset();
            EXPECT_TRUE(testkit::FileExists(disc.Dir().File("CDAUDIOT.DBF")));
        }
        // Clears the blocking folder. In the other round the name belongs to a file, which
        // RemoveDirectoryA leaves alone.
        RemoveDirectoryA(disc.Dir().File("CDAUDIOT.BAK").c_str());
    }
}

TEST(AudioDatabase, AStoredPlayListReordersOnlyTracksOfTheDisc)
{
    DiscFixture disc;
    TunechestIni ini;
    RecordingView view;
    disc.Insert(disc.MakeDisc({{"AUDIO", 300}, {"AUDIO", 310}, {"AUDIO", 320}}));
    auto player = OpenPlayer(disc, view.messages);
    ASSERT_TRUE(player->PollMedia(FALSE));
    const uint32_t section = CAudioDatabase::IniDiscId(*player->GetTrackList().GetToc());
    ini.Set(section, "DiscTitle", "Three");
    ASSERT_TRUE(player->PollMedia(FALSE)); // stores the titles
    // Read before the reset, as the table of contents is reached through the player.
    const uint32_t discId = player->GetTrackList().GetToc()->m_discId;
    player.reset();
    ini.Remove();

    {
        Tables tables;
        XB_TABLE* table = xbOpenTable(tables.context, disc.Dir().File("CDAUDIOP.DBF").c_str());
        ASSERT_NE(table, nullptr);
        xbStartAppend(table, 0);
        xbBlankRecord(table);
        char sig[16];
        // Pads with blanks to 8 places, so a short id is right-aligned: 1A2B becomes four blanks
        // and 1A2B.
        std::snprintf(sig, sizeof sig, "%8lX", static_cast<unsigned long>(discId));
        xbAssignText(xbFieldByName(table, "PROG_SIG"), sig);
        xbAssignLong(xbFieldByName(table, "INDEX"), 0);
        // Track 3 first, then a track the disc lacks and track 3 again, then track 1.
        xbAssignText(xbFieldByName(table, "PLAYLIST"), "\x03\x63\x03\x01");
        // 5 is binary 101. With it the first and third entries are expected selected and the
        // second not, so a set bit stands for a played track despite the field's name.
        xbAssignText(xbFieldByName(table, "EXCLUDE"), "\x05");
        ASSERT_EQ(xbAppend(table), 0);
        xbEndWrite(table);
    }
    player = OpenPlayer(disc, view.messages);
    ASSERT_TRUE(player->PollMedia(FALSE));
    CTrackList& list = player->GetTrackList();
    // The unknown number 99 (\x63) and the repeated 3 add no entry. Track 2 is not in the stored
    // list, yet it stays in the list of the disc, in the middle and unselected.
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list.GetEntry(0)->GetTrack(), 3);
    EXPECT_EQ(list.GetEntry(1)->GetTrack(), 2);
    EXPECT_EQ(list.GetEntry(2)->GetTrack(), 1);
    EXPECT_TRUE(list.GetEntry(0)->IsSelected());
    EXPECT_FALSE(list.GetEntry(1)->IsSelected());
    EXPECT_TRUE(list.GetEntry(2)->IsSelected());
    EXPECT_EQ(list.TotalSelectedLength(), list.GetTrackLength(0) + list.GetTrackLength(2));
}

} // namespace
