// The Joliet settings sheet as a user meets it under the test display: typed settings reach the
// disc, a refused date keeps the sheet open and Cancel then changes nothing, and dates after 2000
// show with four digits under a two-digit locale.
#include "plugin/JolietFileSys.h"
#include "plugin/LocaleDateTimeFormat.h"

#include "testkit/HostPath.h"
#include "testkit/Judge.h"
#include "testkit/TempDir.h"
#include "testkit/WindowDriver.h"

#include <Generation.h>
#include <ImageWriteTarget.h>

#include <burnwell/CVBTPrefs.h>
#include <classlib/CWinApp.h>
#include <database/DNode.h>
#include <database/Database.h>
#include <database/FileParams.h>

#include <gtest/gtest.h>

#include <thread>

using testkit::HostPath;
using testkit::Quote;
using testkit::RunJudge;

namespace {

// The sheet's OnCreate reads the help file path through AfxGetApp(), so an application object has
// to exist before a sheet is opened.
CWinApp g_app("JolietSheetTests");

// WIN.INI's [intl] for one test, put back afterwards.
struct Locale {
    // The old value is read before the new one is written. Use it as a named local: the setting
    // lasts until the end of the enclosing block.
    Locale(const char* shortDate)
    {
        char old[64] = {};
        GetProfileStringA("intl", "sShortDate", "", old, sizeof old);
        m_old = old;
        WriteProfileStringA("intl", "sShortDate", shortDate);
    }
    // A null value makes WriteProfileString delete the key, so a key that was absent before the
    // test is absent again afterwards.
    ~Locale() { WriteProfileStringA("intl", "sShortDate", m_old.empty() ? nullptr : m_old.c_str()); }
    std::string m_old;
};

TEST(LocaleDates, FormatsAndParsing)
{
    {
        Locale l("dd.MM.yyyy");
        LocaleDateTimeFormat f;
        EXPECT_EQ(f.DateFormat(), CString("%d.%m.%Y"));
        EXPECT_EQ(LocaleDateTimeFormat::FieldOrder(), CString("dmy"));
        // Noon differs from midnight, so the hour check below shows that parsing a date leaves the
        // clock part of t alone.
        CTime t(2000, 1, 1, 12, 0, 0);
        ASSERT_TRUE(LocaleDateTimeFormat::ParseDate("31.12.1999", t));
        EXPECT_EQ(t.GetYear(), 1999);
        EXPECT_EQ(t.GetMonth(), 12);
        EXPECT_EQ(t.GetDay(), 31);
        EXPECT_EQ(t.GetHour(), 12) << "the clock is kept";
    }
    Locale l("M/d/yy");
    LocaleDateTimeFormat f;
    EXPECT_EQ(f.DateFormat(), CString("%m/%d/%y"));
    EXPECT_EQ(f.FormatDate(CTime(2005, 3, 4, 0, 0, 0)), CString("03/04/2005")) << "four digits from 2000 on";
    EXPECT_EQ(f.FormatDate(CTime(1999, 3, 4, 0, 0, 0)), CString("03/04/99"));
    struct Case {
        const char* text;
        bool ok;
        int year;
    };
    // Short years count from 1900: "99" gives 1999 and "105" gives 2005, while "05" is refused
    // rather than taken for 2005. 1979 and 2100 lie outside the accepted years. 29 February passes
    // in 1996 and 2000 but not in 1999, and 31 April never does.
    for (const Case c : {Case {"12/31/99", true, 1999}, Case {"1/1/05", false, 0}, Case {"1/1/105", true, 2005},
             Case {"1/1/2005", true, 2005}, Case {"1/1/1979", false, 0}, Case {"1/1/2100", false, 0},
             Case {"2/29/2000", true, 2000}, Case {"2/29/1996", true, 1996}, Case {"2/29/1999", false, 0},
             Case {"4/31/1996", false, 0}, Case {"", false, 0}}) {
        SCOPED_TRACE(c.text);
        // No accepted case expects 2001, so the year check cannot pass on a value that ParseDate
        // left untouched.
        CTime t(2001, 1, 1, 0, 0, 0);
        EXPECT_EQ(LocaleDateTimeFormat::ParseDate(c.text, t) != 0, c.ok);
        if (c.ok) {
            EXPECT_EQ(t.GetYear(), c.year);
        }
    }
    CTime t(2001, 1, 1, 0, 0, 0);
    EXPECT_FALSE(LocaleDateTimeFormat::ParseTime("24:00:00", t));
    // The suffix does not move the hour: "7:05 PM" gives 7, not 19.
    ASSERT_TRUE(LocaleDateTimeFormat::ParseTime("7:05 PM", t));
    EXPECT_EQ(t.GetHour(), 7);
    EXPECT_EQ(t.GetMinute(), 5);
    // t still holds minute 5 from the parse above, so a 0 here proves that missing minutes are
    // cleared, not kept.
    ASSERT_TRUE(LocaleDateTimeFormat::ParseTime("7", t));
    EXPECT_EQ(t.GetMinute(), 0);
    // WIN.INI text is no format: a "%" in it stays a "%".
    WriteProfileStringA("intl", "sTime", "%");
    WriteProfileStringA("intl", "iTime", "1");
    WriteProfileStringA("intl", "s2359", " h");
    // The separator "%" is doubled to "%%" between %H and %M and again between %M and %S, and the
    // 24-hour suffix " h" follows unchanged.
    EXPECT_EQ(LocaleDateTimeFormat().TimeFormat(), CString("%H%%%M%%%S h"));
    for (const char* key : {"sTime", "iTime", "s2359"})
        WriteProfileStringA("intl", key, nullptr);
}

// Runs the sheet on this thread while `drive` works it from another.
void WithSheet(JolietPropertyContainer& container, const std::function<void(HWND)>& drive)
{
    // The driver starts first and waits for the window, because LoadPropertySheet holds this
    // thread while the sheet is open. `drive` therefore has to close the sheet, or the join is
    // never reached.
    std::thread driver([&] {
        HWND sheet = testkit::FindTopWindow(GetCurrentProcessId(), "Joliet");
        ASSERT_NE(sheet, nullptr);
        drive(sheet);
    });
    container.LoadPropertySheet();
    driver.join();
}

// Finds the page through its volume label edit (1127), whose parent is the page dialog. Returns
// null if the control does not turn up while waiting.
HWND Page(HWND sheet)
{
    HWND page = nullptr;
    testkit::WaitFor([&] { return (page = testkit::FindControl(sheet, 1127)) != nullptr; });
    return page ? GetParent(page) : nullptr;
}

TEST(Sheet, TypedSettingsReachTheDisc)
{
    Locale l("M/d/yy");
    testkit::TempDir dir;
    JolietPropertyContainer container;
    container.SetVolumeLabelA("OLD");
    // 127 characters is the longest publisher the page accepts, and more than the container keeps.
    const std::string publisher(127, 'P');
    WithSheet(container, [&](HWND sheet) {
        HWND page = Page(sheet);
        ASSERT_NE(page, nullptr);
        testkit::SetControlText(page, 1127, "NEWLABEL");
        testkit::SetControlText(page, 1122, publisher);
        // Selects the specific date. Without this click the page would ignore the date and time
        // typed below when it is applied.
        testkit::ClickButton(page, 1117);
        testkit::SetControlText(page, 1114, "3/4/2010");
        testkit::SetControlText(page, 1118, "10:20:30");
        testkit::WaitFor([&] { return testkit::ControlText(page, 1118) == "10:20:30"; });
        testkit::Screenshot(HostPath(dir.File("sheet.png")));
        testkit::ClickButton(sheet, IDOK);
    });
    EXPECT_EQ(container.GetVolumeLabel(), CString("NEWLABEL"));
    EXPECT_EQ(container.GetSpecificDateType(), UD_SPECIFIC);
    EXPECT_EQ(container.GetDateToUse().GetYear(), 2010);
    // The publisher field of the descriptor has 128 bytes, and at two bytes a character that is 64
    // characters.
    EXPECT_EQ(container.GetPubId().GetLength(), 64) << "cut to the Joliet field";

    // Reopened: the date after 2000 shows with four digits; a bad date is refused and Cancel keeps
    // everything as it was.
    const CTime before = container.GetDateToUse();
    // Has to be in place before the sheet opens: the refused date raises a message box, which
    // holds up the sheet's thread until it is answered.
    testkit::MessageBoxAnswerer answer(IDOK);
    std::string shownDate;
    WithSheet(container, [&](HWND sheet) {
        HWND page = Page(sheet);
        ASSERT_NE(page, nullptr);
        // Read before anything is typed, so this is the text that OnInitDialog formatted from the
        // stored date.
        shownDate = testkit::ControlText(page, 1114);
        testkit::SetControlText(page, 1127, "CHANGED");
        // 30 February is missing even from a leap year, so the text is well formed but names no
        // day.
        testkit::SetControlText(page, 1114, "2/30/1996");
        testkit::ClickButton(sheet, IDOK);
        // Cancel is sent only after the refusal has been seen, so the sheet has already handled OK
        // and stayed open.
        testkit::WaitFor([&] { return !answer.Seen().empty(); });
        testkit::ClickButton(sheet, IDCANCEL);
    });
    EXPECT_EQ(shownDate, "03/04/2010");
    ASSERT_FALSE(answer.Seen().empty());
    EXPECT_NE(answer.Seen()[0].text.find("2/30/1996"), std::string::npos);
    EXPECT_EQ(container.GetVolumeLabel(), CString("NEWLABEL"));
    EXPECT_EQ(container.GetDateToUse().GetTime(), before.GetTime());

    // Generated with those settings: the descriptor and the records carry them.
    CString name("sheet.lay");
    int ok = 0;
    Database db(name, ok, 1);
    CVBTPrefs prefs;
    db.SetVURPrefsPtr(&prefs);
    Database::SetGlobalDataMode(DM_MODE1);
    void* slot = &container;
    // A void pointer carries no type, and the address of a base part can differ from that of the
    // whole object, so the conversion to the base class is made before the address goes into the
    // slot.
    CFileSystemProperties* asBase = &container;
    slot = asBase;
    JolietFileSys fs(&db, &slot, 2048, 19);
    FileParams p;
    p.name = "FILE.TXT";
    // The length of the text "file" written as the source just below.
    p.size = 4;
    p.sourcePath = CString(std::string_view(dir.Write("f", "file")));
    p.onRemovableMedia = TRUE;
    db.GetRootNode()->AddFile(&p, 0, nullptr, nullptr);
    db.SetFamilyIsOKToUpdate(0);
    ImageWriteTarget target(0, 0);
    CVur worker;
    worker.SetTarget(&target);
    ASSERT_EQ(RunGeneration(fs, worker, dir.File("area"), GenerationObserver()), ISO_OK);
    auto d = RunJudge("isoinfo -d -J -i " + Quote(HostPath(dir.File("area"))) + " | grep -E 'Volume id|Publisher id'");
    EXPECT_EQ(d.output, "Volume id: NEWLABEL\nPublisher id: " + std::string(64, 'P') + "\n");
    // TZ=UTC keeps the lister from shifting the time by the machine's own zone. The typed
    // "3/4/2010" was in month-first order, hence 4 March.
    auto list = RunJudge("TZ=UTC 7z l " + Quote(HostPath(dir.File("area"))) + " | grep FILE.TXT");
    EXPECT_NE(list.output.find("2010-03-04 10:20:30"), std::string::npos) << list.output;
}

// Callback for EnumWindows; p carries the address of the counter. It returns TRUE for windows of
// other processes too, since FALSE would end the enumeration early.
BOOL CALLBACK CountWindow(HWND w, LPARAM p)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == GetCurrentProcessId())
        ++*reinterpret_cast<int*>(p);
    return TRUE;
}

// EnumWindows visits top-level windows, so controls and pages inside a sheet are not counted
// separately.
int WindowsOfThisProcess()
{
    int count = 0;
    EnumWindows(CountWindow, LPARAM(&count));
    return count;
}

// Wine counts no GDI objects for a process, so the windows are what is counted here.
TEST(Sheet, OpeningAndClosingTwoHundredTimesLeavesNoWindowBehind)
{
    JolietPropertyContainer container;
    // Taken before the first sheet opens, so windows that the process already had do not count as
    // left behind.
    const int windows = WindowsOfThisProcess();
    for (int i = 0; i < 200; ++i) {
        WithSheet(container, [&](HWND sheet) {
            ASSERT_NE(Page(sheet), nullptr);
            // Even rounds close with OK and odd ones with Cancel, so each way out runs a hundred
            // times.
            testkit::ClickButton(sheet, i % 2 ? IDCANCEL : IDOK);
        });
    }
    EXPECT_EQ(WindowsOfThisProcess(), windows);
}

} // namespace
