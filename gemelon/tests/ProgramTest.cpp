// The real gemelon.exe: registration switches, the refusal without Burnwell, and a wizard that
// opens an image file from its command line and reports a Burnwell that cannot be started.
#include "DiscFixture.h"
#include "Fixtures.h"
#include "imagefile/ImageWriter.h"
#include "logic/Registration.h"
#include "res/Ids.h"
#include "testkit/TempDir.h"
#include "testkit/WindowDriver.h"

#include <common/Registry.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Runs the real wizard program as a separate process and judges it from outside, by the registry
// keys it leaves, the texts of its controls and its message boxes. The tests that open the wizard
// first plant a registry class for the recording server whose program file is missing. The wizard
// therefore opens as usual, and the failure shows only when Next reaches the recorder page. The
// helper objects write registry entries when they are built and delete them when they are
// destroyed, so each is declared before the process that depends on it.
std::string ShortProgram()
{
    const std::string full = testkit::BinFolder() + "\\gemelon.exe";
    char shortPath[MAX_PATH] = {};
    // The call works only for a file that exists; if it fails, the zeroed buffer gives an empty
    // string and the comparisons below fail. The expected command lines carry no quotation marks,
    // as fits a path without blanks.
    GetShortPathNameA(full.c_str(), shortPath, MAX_PATH);
    return shortPath;
}

// Burnwell's class as the registry names it, with a server program that is not there.
class FakeBurnwell {
public:
    FakeBurnwell()
    {
        RegSetValueA(HKEY_CLASSES_ROOT, "Burnwell.Document.1\\CLSID", REG_SZ, kClsid, DWORD(std::strlen(kClsid)));
        const std::string server = std::string("CLSID\\") + kClsid + "\\LocalServer32";
        // The length counts the characters without the closing null: 3 for the drive, 7 for the
        // folder, 1 for the backslash and 12 for the file name make 23. The call also creates the
        // keys on the way that do not exist yet.
        RegSetValueA(HKEY_CLASSES_ROOT, server.c_str(), REG_SZ, "C:\\NOWHERE\\BURNWELL.EXE", 23);
    }
    ~FakeBurnwell()
    {
        // Each call takes a whole tree: the first the class with its CLSID key, the second the
        // CLSID entry with LocalServer32 below it.
        gemelon::DeleteKeyTree(HKEY_CLASSES_ROOT, "Burnwell.Document.1");
        gemelon::DeleteKeyTree(HKEY_CLASSES_ROOT, (std::string("CLSID\\") + kClsid).c_str());
    }
    static constexpr const char* kClsid = "{5B1E7A40-2C3D-4E5F-8A9B-0C1D2E3F4A5B}";
};

TEST(Program, RegistersAndUnregistersWithoutAWindow)
{
    testkit::Process reg("gemelon.exe /regserver");
    ASSERT_TRUE(reg.Started());
    // The other process writes the keys, so they can be read only after it has ended.
    ASSERT_TRUE(reg.WaitForExit().has_value());
    const std::string program = ShortProgram();
    EXPECT_EQ(fixtures::RegistryText(HKEY_LOCAL_MACHINE, gemelon::kWizardKey, "DiscCmdLine"), program + " %s");
    // %1 and %2 are expected as literal text: registration leaves these places unfilled.
    EXPECT_EQ(fixtures::RegistryText(HKEY_LOCAL_MACHINE, gemelon::kExtensionKey, "CmdLine"),
        program + " /WINDOW:%1,%2 /DISCTODISC");
    EXPECT_EQ(fixtures::RegistryText(HKEY_CLASSES_ROOT, ".cif", nullptr), "Twinmaker.DiscImage");
    // This switch is in capitals and the one above in small letters, so the test also shows that
    // case does not matter.
    testkit::Process unreg("gemelon.exe /UNREGSERVER");
    ASSERT_TRUE(unreg.WaitForExit().has_value());
    EXPECT_EQ(fixtures::RegistryText(HKEY_LOCAL_MACHINE, gemelon::kWizardKey, "DiscCmdLine"), "<no key>");
    EXPECT_EQ(fixtures::RegistryText(HKEY_CLASSES_ROOT, ".cif", nullptr), "<no key>");
}

TEST(Program, EndsWithItsMessageWhenBurnwellIsNotInstalled)
{
    // Any class entry left on the machine would lead past the refusal, so it is removed before the
    // program starts.
    gemelon::DeleteKeyTree(HKEY_CLASSES_ROOT, "Burnwell.Document.1");
    testkit::Process program("gemelon.exe");
    ASSERT_TRUE(program.Started());
    const auto box = testkit::WaitForMessageBox(program.Id());
    ASSERT_TRUE(box.has_value());
    EXPECT_NE(box->text.find("Burnwell 2 is not installed"), std::string::npos) << box->text;
    EXPECT_TRUE(testkit::AnswerMessageBox(*box, IDOK));
    EXPECT_TRUE(program.WaitForExit().has_value());
}

TEST(Program, AnImageOnTheCommandLineOpensItsPageAndAMissingServerIsReported)
{
    // Declared first, so the class is in place before the wizard starts and goes only after the
    // later objects are destroyed.
    FakeBurnwell burnwell;
    testkit::TempDir dir;
    const std::string image = fixtures::OneTrackImage(dir, "Quiet Tones.cif", 0);
    ASSERT_FALSE(image.empty());

    // The file name has a blank in it, so without the quotation marks the path would be split in
    // two.
    testkit::Process program("gemelon.exe \"" + image + "\"");
    ASSERT_TRUE(program.Started());
    HWND wizard = testkit::FindTopWindow(program.Id(), "Veltrix Twinmaker");
    ASSERT_NE(wizard, nullptr);
    // The window can be found before its page is filled, so the text is polled until it equals the
    // path.
    ASSERT_TRUE(testkit::WaitFor([&] { return testkit::ControlText(wizard, IDC_IMAGE_PATH) == image; }))
        << testkit::ControlText(wizard, IDC_IMAGE_PATH);
    HWND next = testkit::FindControl(wizard, IDC_WIZ_NEXT);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(IsWindowEnabled(next));
    const std::string shots = testkit::TestFolder() + "\\gemelon-dialogs";
    // The result is ignored because the folder may exist from an earlier test.
    CreateDirectoryA(shots.c_str(), nullptr);
    EXPECT_TRUE(testkit::Screenshot(shots + "\\program-image-page.png"));

    // Next goes to the recorder page, whose first showing starts Burnwell.
    EXPECT_TRUE(testkit::ClickButton(wizard, IDC_WIZ_NEXT));
    const auto box = testkit::WaitForMessageBox(program.Id());
    ASSERT_TRUE(box.has_value());
    EXPECT_NE(box->text.find("Twinmaker could not load Burnwell"), std::string::npos) << box->text;
    EXPECT_TRUE(testkit::Screenshot(shots + "\\program-no-server.png"));
    EXPECT_TRUE(testkit::AnswerMessageBox(*box, IDOK));
    // Nothing closes the wizard here; it must end by itself once its box is answered.
    EXPECT_TRUE(program.WaitForExit().has_value()) << "a failed start of Burnwell ends the wizard";
}

// The title database in a folder of the test's own while the object lives.
class DatabaseInFolder {
public:
    explicit DatabaseInFolder(const std::string& file)
    {
        HKEY key = nullptr;
        DWORD disposition = 0;
        RegCreateKeyExA(
            HKEY_CURRENT_USER, gemelon::kDatabaseKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition);
        // Path names the database file itself, not its folder.
        RegWriteString(key, "Path", file.c_str());
        RegCloseKey(key);
    }
    // Deletes the whole key, so any other value under it goes too.
    ~DatabaseInFolder() { gemelon::DeleteKeyTree(HKEY_CURRENT_USER, gemelon::kDatabaseKey); }
};

TEST(Program, ADriveOnTheCommandLineOpensTheDiscPageWithItsProperties)
{
    FakeBurnwell burnwell;
    cdtest::DiscFixture disc;
    // The database lies in the disc fixture's folder, so the fixture must be built first and
    // outlive this object.
    DatabaseInFolder database(disc.Dir().File("caudiodb.cdb"));
    disc.Insert(disc.MakeDisc({{"AUDIO", 600}, {"MODE1/2352", 900}}));
    // Without a cached speed for M: the wizard has to measure the drive again.
    gemelon::DeleteKeyTree(HKEY_LOCAL_MACHINE, (std::string(gemelon::kPerformanceKey) + "\\M:").c_str());

    testkit::Process program("gemelon.exe M:\\");
    ASSERT_TRUE(program.Started());
    HWND wizard = testkit::FindTopWindow(program.Id(), "Veltrix Twinmaker");
    ASSERT_NE(wizard, nullptr);
    // The disc is typed and measured once; then the page shows the reader's speed and the medium.
    ASSERT_TRUE(testkit::WaitFor([&] {
        // The controls below are read at once, without a wait of their own, so this wait has to
        // cover them too.
        return testkit::ControlText(wizard, IDC_MEDIA_LINE) == "Required Blank Media:  63 minute or 74 minute CD";
    })) << testkit::ControlText(wizard, IDC_READ_SPEED);
    // A search that may match only at position 0 is a prefix test; the speed after it depends on
    // the measurement.
    EXPECT_EQ(testkit::ControlText(wizard, IDC_READ_SPEED).rfind("Maximum Read Speed: ", 0), 0u);
    EXPECT_EQ(testkit::ControlText(wizard, IDC_DISC_NAME), "<Untitled> Source disc for duplication");
    EXPECT_EQ(testkit::WindowText(testkit::FindControl(wizard, IDC_READER_LIST)), "CD-ROM Drive M:");
    const std::string shots = testkit::TestFolder() + "\\gemelon-dialogs";
    CreateDirectoryA(shots.c_str(), nullptr);
    EXPECT_TRUE(testkit::Screenshot(shots + "\\program-disc-page.png"));

    EXPECT_TRUE(testkit::ClickButton(wizard, IDC_PROPERTIES));
    HWND sheet = testkit::FindTopWindow(program.Id(), "Disc Properties");
    ASSERT_NE(sheet, nullptr);
    // The two tracks given to MakeDisc; the sheet fills this in after it appears, hence the wait.
    ASSERT_TRUE(testkit::WaitFor([&] { return testkit::ControlText(sheet, IDC_TRACK_COUNT) == "2"; }));
    EXPECT_EQ(testkit::ControlText(sheet, IDC_SESSION_COUNT), "1");
    EXPECT_EQ(testkit::ControlText(sheet, IDC_DISC_NAME), "<Untitled> Source disc for duplication");
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(sheet, 59904))) << "no Apply Now";
    // OK and Cancel end at the right edge of the pages, as on every sheet.
    RECT cancel {}, tabs {};
    // Both rectangles are in screen coordinates, so their right edges compare directly.
    GetWindowRect(GetDlgItem(sheet, IDCANCEL), &cancel);
    GetWindowRect(FindWindowExA(sheet, nullptr, "SysTabControl32", nullptr), &tabs);
    EXPECT_EQ(cancel.right, tabs.right) << "the buttons close up at the right";
    EXPECT_TRUE(testkit::Screenshot(shots + "\\program-disc-properties.png"));
    EXPECT_TRUE(testkit::ClickButton(sheet, IDCANCEL));
    // Next is clicked only once the sheet is gone.
    ASSERT_TRUE(testkit::WaitFor([&] { return !IsWindow(sheet); }));

    // The disc passes its checks: Next goes on to the recorder page, which starts Burnwell.
    EXPECT_TRUE(testkit::ClickButton(wizard, IDC_WIZ_NEXT));
    const auto box = testkit::WaitForMessageBox(program.Id());
    ASSERT_TRUE(box.has_value());
    EXPECT_NE(box->text.find("Twinmaker could not load Burnwell"), std::string::npos) << box->text;
    EXPECT_TRUE(testkit::AnswerMessageBox(*box, IDOK));
    EXPECT_TRUE(program.WaitForExit().has_value());
}

} // namespace
