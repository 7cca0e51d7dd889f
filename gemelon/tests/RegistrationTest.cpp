// The registry entries, their removal, the server check, and reading the command line.
#include "logic/Registration.h"
#include "Fixtures.h"
#include "optidrv/Tray.h"
#include "res/Ids.h"
#include "testkit/HostPath.h"
#include "testkit/TempDir.h"

#include <common/Registry.h>
#include <gtest/gtest.h>

#include <string>

using namespace gemelon;

namespace {

// Calls the registration, command line and path functions directly and compares their results with
// exact texts. The registry test works on the real keys, so its order counts: it registers, checks
// the values, adds a subkey, removes everything and checks again. The other tests run tables or
// short lists of inputs, with odd and failing ones among them.
bool KeyExists(HKEY root, const char* path)
{
    HKEY key = nullptr;
    // Any failure to open counts as a missing key, a refused access included.
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

TEST(Registration, WritesQuotedCommandLinesAndRemovesEveryKeyWithItsSubkeys)
{
    // The blank in this path is what makes the quotation marks necessary in every command line
    // below.
    const CString program = "C:\\Program Files\\Veltrix\\GEMELON.EXE";
    RegisterFileType(program);
    EXPECT_TRUE(RegisterWizardExtension(program));

    const std::string quoted = "\"C:\\Program Files\\Veltrix\\GEMELON.EXE\"";
    EXPECT_EQ(fixtures::RegistryText(HKEY_LOCAL_MACHINE, kWizardKey, "DiscCmdLine"), quoted + " %s");
    EXPECT_EQ(fixtures::RegistryText(HKEY_LOCAL_MACHINE, kWizardKey, "ImageCmdLine"), quoted + " %s");
    EXPECT_EQ(
        fixtures::RegistryText(HKEY_LOCAL_MACHINE, kExtensionKey, "CmdLine"), quoted + " /WINDOW:%1,%2 /DISCTODISC");
    // Icon entries take the bare path even though it has a blank, followed by a comma and the
    // icon's index: 0 here, 1 for the file type.
    EXPECT_EQ(fixtures::RegistryText(HKEY_LOCAL_MACHINE, kExtensionKey, "ListIcon"), std::string(program) + ",0");
    EXPECT_EQ(fixtures::RegistryText(HKEY_LOCAL_MACHINE, kExtensionKey, "AppName"), "Veltrix Twinmaker");
    EXPECT_EQ(
        fixtures::RegistryText(HKEY_LOCAL_MACHINE, kExtensionKey, "ListText"), "Create a copy of an existing CD.");
    HKEY ext = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kExtensionKey, 0, KEY_READ, &ext), ERROR_SUCCESS);
    EXPECT_EQ(RegReadDword(ext, "GrossType", 0), 1u);
    RegCloseKey(ext);
    EXPECT_EQ(fixtures::RegistryText(HKEY_CLASSES_ROOT, ".cif", nullptr), "Twinmaker.DiscImage");
    EXPECT_EQ(fixtures::RegistryText(HKEY_CLASSES_ROOT, "Twinmaker.DiscImage", nullptr), "Veltrix CD Image File");
    EXPECT_EQ(fixtures::RegistryText(HKEY_CLASSES_ROOT, "Twinmaker.DiscImage\\shell\\Record to CD\\command", nullptr),
        quoted + " %1");
    EXPECT_EQ(fixtures::RegistryText(HKEY_CLASSES_ROOT, "Twinmaker.DiscImage\\DefaultIcon", nullptr),
        std::string(program) + ",1");

    // A path without blanks stays bare.
    EXPECT_STREQ(CommandPath("C:\\PROGRA~1\\GEMELON.EXE"), "C:\\PROGRA~1\\GEMELON.EXE");

    // A cached read speed puts subkeys under the wizard's key; removal takes them too.
    HKEY perf = nullptr;
    DWORD disposition = 0;
    // Creates the missing keys between the wizard's key and the drive's as well, which gives the
    // removal a tree several levels deep.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, (std::string(kPerformanceKey) + "\\D:").c_str(), 0, nullptr, 0,
                  KEY_ALL_ACCESS, nullptr, &perf, &disposition),
        ERROR_SUCCESS);
    RegWriteDword(perf, "Audio", 600);
    RegCloseKey(perf);
    // One call has to undo both registrations made above.
    UnregisterAll();
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kWizardKey));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kExtensionKey));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "Twinmaker.DiscImage"));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ".cif"));

    // An extension that another program has taken over stays its own.
    RegisterFileType(program);
    // Points the extension at another type, as a second program would; 10 is the length of the
    // text without its closing null.
    RegSetValueA(HKEY_CLASSES_ROOT, ".cif", REG_SZ, "Other.Type", 10);
    UnregisterAll();
    // The extension's key stays because its value no longer names this program's type, while the
    // type's own key goes as before.
    EXPECT_EQ(fixtures::RegistryText(HKEY_CLASSES_ROOT, ".cif", nullptr), "Other.Type");
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "Twinmaker.DiscImage"));
    // UnregisterAll has left this key on purpose, so the test clears it away itself.
    DeleteKeyTree(HKEY_CLASSES_ROOT, ".cif");
}

TEST(Registration, StartFailuresNameTheirMessages)
{
    const struct {
        // Unsigned, because the codes from 0x80000000 up do not fit a signed HRESULT in a braced
        // list; the calls below cast them.
        DWORD code;
        UINT message;
        // Small hex digits without prefix or leading zeros, so 0x00000001 becomes "1".
        const char* text;
    } cases[] = {
        {0x80040154, IDS_CONNECT_DAMAGED, "80040154"},
        {0x800401F3, IDS_CONNECT_MISSING, "800401f3"},
        {0x800401F5, IDS_CONNECT_NOT_FOUND, "800401f5"},
        {0x80080005, IDS_CONNECT_NOT_FOUND, "80080005"},
        {0x80040152, IDS_CONNECT_OLE, "80040152"},
        {0x8007000E, IDS_CONNECT_OLE, "8007000e"},
        {0x00000001, IDS_CONNECT_OLE, "1"},
    };
    for (const auto& c : cases) {
        // Several codes share a message, so the code's text is what tells such failures apart.
        EXPECT_EQ(ConnectFailureMessage(HRESULT(c.code)), c.message) << c.text;
        EXPECT_STREQ(StatusCodeText(HRESULT(c.code)), c.text);
    }
}

TEST(Registration, CommandLinesAndDroppedNamesAreClassified)
{
    testkit::TempDir dir;
    std::string error;
    ASSERT_TRUE(optidrv::DefineCdromLetter('M', testkit::HostPath(dir.Path()), &error)) << error;
    const struct {
        const char* line;
        // 0 is no source, 1 the root of a CD-ROM drive, 2 an image file.
        int kind;
        // Set only when both numbers are there: "/WINDOW:10" leaves it FALSE and x and y at 0,
        // while "-5,7" is accepted with its sign.
        BOOL window;
        int x, y;
        BOOL discToDisc;
    } cases[] = {
        {"M:\\", 1, FALSE, 0, 0, FALSE},
        {"m:\\", 1, FALSE, 0, 0, FALSE},
        {"M:\\x", 0, FALSE, 0, 0, FALSE},
        {"M:", 0, FALSE, 0, 0, FALSE},
        {"C:\\", 0, FALSE, 0, 0, FALSE},
        {"C:\\Images\\Disc.CIF", 2, FALSE, 0, 0, FALSE},
        {"\"C:\\My Images\\disc.cif\"", 2, FALSE, 0, 0, FALSE},
        {"disc.cifx", 0, FALSE, 0, 0, FALSE},
        {"disc.ci", 0, FALSE, 0, 0, FALSE},
        {"/WINDOW:10,20 /DISCTODISC", 0, TRUE, 10, 20, TRUE},
        {"/window:-5,7", 0, TRUE, -5, 7, FALSE},
        {"/WINDOW:10", 0, FALSE, 0, 0, FALSE},
        {"", 0, FALSE, 0, 0, FALSE},
    };
    for (const auto& c : cases) {
        const CommandLine parsed = ParseCommandLine(c.line);
        EXPECT_EQ(parsed.sourceKind, c.kind) << c.line;
        EXPECT_EQ(parsed.hasWindowPos, c.window) << c.line;
        EXPECT_EQ(parsed.x, c.x) << c.line;
        EXPECT_EQ(parsed.y, c.y) << c.line;
        EXPECT_EQ(parsed.discToDisc, c.discToDisc) << c.line;
    }
    // The quotation marks are taken off the stored path.
    EXPECT_STREQ(ParseCommandLine("\"C:\\My Images\\disc.cif\"").source, "C:\\My Images\\disc.cif");
    EXPECT_TRUE(HasSwitch("gemelon /regserver", "/REGSERVER"));
    // The switch is looked for with its slash, so "/unregserver" does not match: "un" stands
    // between the slash and "regserver". The next line shows that text around a switch does no
    // harm.
    EXPECT_FALSE(HasSwitch("gemelon /unregserver", "/REGSERVER"));
    EXPECT_TRUE(HasSwitch("x/UnRegServerx", "/UNREGSERVER"));
}

TEST(Registration, PathsSplitIntoTheirParts)
{
    CString drive, dir, name, ext;
    EXPECT_EQ(SplitPath("C:\\BURNWELL\\DATA\\CAUDIODB.CDB", &drive, &dir, &name, &ext), 0);
    EXPECT_STREQ(drive, "C:");
    EXPECT_STREQ(dir, "\\BURNWELL\\DATA\\");
    EXPECT_STREQ(name, "CAUDIODB");
    EXPECT_STREQ(ext, ".CDB");
    // The extension starts at the first dot here, so "A.B.C" gives "A" and ".B.C".
    // GetFileExtension below goes by the last dot instead and gives ".cif" for "a.b.cif". Parts
    // that are absent are emptied, so the drive and folder of the path before do not linger.
    EXPECT_EQ(SplitPath("A.B.C", &drive, &dir, &name, &ext), 0);
    EXPECT_STREQ(drive, "");
    EXPECT_STREQ(dir, "");
    EXPECT_STREQ(name, "A");
    EXPECT_STREQ(ext, ".B.C");
    // A name of 600 characters is well beyond MAX_PATH and must come back uncut; null stands for a
    // part the caller does not want.
    EXPECT_EQ(SplitPath(std::string(600, 'x').c_str(), nullptr, nullptr, &name, nullptr), 0);
    EXPECT_EQ(name.GetLength(), 600);
    // A null path is an error, yet the outputs are still cleared: the name held 600 characters
    // until now.
    EXPECT_EQ(SplitPath(nullptr, &drive, &dir, &name, &ext), -1);
    EXPECT_STREQ(name, "");

    EXPECT_STREQ(GetFileExtension("DISC.CIF"), ".CIF");
    EXPECT_STREQ(GetFileExtension("a.b.cif"), ".cif");
    // An extension of more than three letters gives an empty text, and so does a lone dot.
    EXPECT_STREQ(GetFileExtension("disc.cifx"), "");
    EXPECT_STREQ(GetFileExtension("disc."), "");
    EXPECT_STREQ(GetFileExtension("disc"), "");
}

} // namespace
