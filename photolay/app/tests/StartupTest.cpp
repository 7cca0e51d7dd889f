// The real photolay.exe where it cannot work: Burnwell not installed, no CD-ROM drive driver beside
// it, Burnwell registered but not to be started, and a layout too big for a disc. Each is told in
// the program's own words, and nothing is recorded. Then the source pane following disc changes:
// a disc with the same label and another serial number, and a disc without a label, also after an
// addition that ended on an image already in the layout.
#include "ProgramRun.h"

#include <optidrv/Tray.h>

namespace {

constexpr char kLetter = 'P';
constexpr int kSourcePane = 109, kAddAll = 32782, kCreateCd = 32783, kVolumeLabel = 1048;
const char kBurnwellClass[] = "Burnwell.Document.1\\CLSID";

std::string DefaultValue(const std::string& path)
{
    char value[512] = {};
    LONG size = sizeof value;
    return RegQueryValueA(HKEY_CLASSES_ROOT, path.c_str(), value, &size) == ERROR_SUCCESS ? std::string(value) : "";
}

// Starts photolay.exe from `program` and expects one message box holding `text`; after OK the
// program ends with `exitCode`.
void ExpectRefusal(const std::string& program, const std::string& text, DWORD exitCode)
{
    testkit::Process run(program);
    ASSERT_TRUE(run.Started()) << program;
    auto box = testkit::WaitForMessageBox(run.Id(), testkit::Millis(30000));
    ASSERT_TRUE(box.has_value()) << "no message for " << text;
    EXPECT_NE(box->text.find(text), std::string::npos) << box->text;
    testkit::AnswerMessageBox(*box, IDOK);
    EXPECT_EQ(run.WaitForExit(testkit::Millis(20000)), std::optional<DWORD>(exitCode)) << text;
}

// Cell n of the first row of the source pane (cells of 96 + 3 pixels, five to a row) holds a picture.
bool CellShows(HWND pane, int n)
{
    const std::string png = testkit::TestFolder() + "\\photolay-disc-change.png";
    const int left = 20 + (n - 1) * 100;
    return testkit::Screenshot(png) && Spread(png, ScreenRectOfClient(pane, left, 20, left + 70, 60)) > 0.02;
}

} // namespace

TEST(Startup, TellsWhyItCannotStartAndRefusesALayoutTooBigForADisc)
{
    testkit::TempDir dir;
    // Burnwell not installed: message 130.
    {
        const BurnwellRun registered(dir);
    }
    testkit::Process unreg(testkit::BinFolder() + "\\burnwell.exe /UnregServer");
    ASSERT_TRUE(unreg.Started());
    ASSERT_EQ(unreg.WaitForExit(), std::optional<DWORD>(0));
    ASSERT_EQ(DefaultValue(kBurnwellClass), "");
    ExpectRefusal("photolay.exe", "cannot load because Burnwell 2 is not installed", 0);

    // Registered, but the server it names cannot be started: message 17 with the system's code.
    const BurnwellRun burnwell(dir);
    const std::string server = "CLSID\\" + DefaultValue(kBurnwellClass) + "\\LocalServer32";
    const std::string real = DefaultValue(server);
    ASSERT_FALSE(real.empty());
    const std::string nowhere = "C:\\nowhere\\burnwell.exe";
    RegSetValueA(HKEY_CLASSES_ROOT, server.c_str(), REG_SZ, nowhere.c_str(), DWORD(nowhere.size()));
    ExpectRefusal("photolay.exe", "Burnwell could not be started", 1);
    RegSetValueA(HKEY_CLASSES_ROOT, server.c_str(), REG_SZ, real.c_str(), DWORD(real.size()));

    // The program without the drive driver beside it finds no drive it may use: message 162.
    const std::string alone = dir.File("alone");
    CreateDirectoryA(alone.c_str(), nullptr);
    for (const char* file : {"photolay.exe", "classlib.dll", "libgcc_s_dw2-1.dll", "libstdc++-6.dll",
             "libwinpthread-1.dll", "pcdlib32.dll", "xbtables.dll"})
        ASSERT_TRUE(CopyFileA((testkit::BinFolder() + "\\" + file).c_str(), (alone + "\\" + file).c_str(), FALSE))
            << file;
    ExpectRefusal(alone + "\\photolay.exe", "could not find any CD-ROM drives controlled by", 0);

    // A layout of one picture file that is larger than a disc: message 19, and no disc is made.
    const std::string disc = MakePhotoCd(dir, {"768x512"});
    HANDLE big = CreateFileA(
        (disc + "\\PHOTO_CD\\IMAGES\\IMG0001.PCD").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(big, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size {};
    size.QuadPart = 700000000;
    SetFilePointerEx(big, size, nullptr, FILE_BEGIN);
    SetEndOfFile(big);
    CloseHandle(big);
    InsertSourceDisc(kLetter, disc);
    PhotolayRun program;
    HWND frame = program.Frame();
    ASSERT_NE(frame, nullptr);
    // Add All is taken once the disc is read.
    EXPECT_TRUE(testkit::WaitFor(
        [&] {
            testkit::PostCommand(frame, kAddAll);
            return testkit::WaitFor(
                [&] { return testkit::WindowText(frame).find('*') != std::string::npos; }, testkit::Millis(1000));
        },
        testkit::Millis(30000)))
        << "the picture never went into the layout";
    ASSERT_TRUE(testkit::PostCommand(frame, kCreateCd));
    HWND create = testkit::FindTopWindow(program.Id(), "Create CD From Layout");
    ASSERT_NE(create, nullptr);
    ASSERT_TRUE(testkit::SetControlText(create, kVolumeLabel, "TOO_BIG"));
    ASSERT_TRUE(testkit::ClickButton(create, IDOK));
    auto tooBig = testkit::WaitForMessageBox(program.Id(), testkit::Millis(30000));
    ASSERT_TRUE(tooBig.has_value());
    EXPECT_NE(tooBig->text.find("too big to fit onto a CD"), std::string::npos) << tooBig->text;
    testkit::AnswerMessageBox(*tooBig, IDOK);
    program.Close();
    WIN32_FIND_DATAA found {};
    HANDLE find = FindFirstFileA(dir.File("discs\\*.iso").c_str(), &found);
    EXPECT_EQ(find, INVALID_HANDLE_VALUE) << "a disc was recorded: " << found.cFileName;
    if (find != INVALID_HANDLE_VALUE)
        FindClose(find);
}

TEST(DiscChange, FollowsAnotherSerialUnderTheSameLabelAndADiscWithoutALabel)
{
    testkit::TempDir first, second, third;
    const BurnwellRun burnwell(first);
    // Two discs under one label with other serial numbers, and one without a label; they hold 2, 3
    // and 4 pictures, which tells them apart on the screen.
    const std::string a = MakePhotoCd(first, {"768x512", "768x512"});
    const std::string b = MakePhotoCd(second, {"768x512", "768x512", "768x512"});
    const std::string c = MakePhotoCd(third, {"768x512", "768x512", "768x512", "768x512"});
    first.Write("CD\\.windows-label", "HOLIDAY\n");
    first.Write("CD\\.windows-serial", "1234abcd\n");
    second.Write("CD\\.windows-label", "HOLIDAY\n");
    second.Write("CD\\.windows-serial", "5678ef01\n");
    InsertSourceDisc(kLetter, a);
    const auto volume = [](std::string& label) {
        char name[MAX_PATH] = {};
        DWORD serial = 0;
        const std::string root = std::string(1, kLetter) + ":\\";
        GetVolumeInformationA(root.c_str(), name, MAX_PATH, &serial, nullptr, nullptr, nullptr, 0);
        label = name;
        return serial;
    };
    std::string label;
    const DWORD serialA = volume(label);
    ASSERT_EQ(label, "HOLIDAY") << "the fixture's label is not seen";

    PhotolayRun program;
    HWND frame = program.Frame();
    ASSERT_NE(frame, nullptr);
    HWND source = testkit::FindControl(frame, kSourcePane);
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(testkit::WaitFor([&] { return CellShows(source, 2); }, testkit::Millis(30000)));
    EXPECT_FALSE(CellShows(source, 3));

    // Image 2 goes in by a double click; then the range 1..2 is added, which ends on image 2, already there.
    PostMessageA(source, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(160, 40));
    PostMessageA(source, WM_LBUTTONUP, 0, MAKELPARAM(160, 40));
    PostMessageA(source, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(160, 40));
    PostMessageA(source, WM_LBUTTONUP, 0, MAKELPARAM(160, 40));
    ASSERT_TRUE(testkit::WaitFor([&] { return testkit::WindowText(frame).find('*') != std::string::npos; }));
    PostMessageA(source, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 40));
    PostMessageA(source, WM_LBUTTONUP, 0, MAKELPARAM(60, 40));
    PostMessageA(source, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(160, 40));
    PostMessageA(source, WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(160, 40));
    PostMessageA(source, WM_KEYDOWN, VK_INSERT, 0);
    PostMessageA(source, WM_KEYUP, VK_INSERT, 0);

    // Out and in again: another serial number under the same label is another disc.
    optidrv::SetDriveSetting(kLetter, "Tray", "Open");
    EXPECT_TRUE(testkit::WaitFor([&] { return !CellShows(source, 1); })) << "the pane kept the ejected disc";
    std::string error;
    ASSERT_TRUE(optidrv::DefineCdromLetter(kLetter, testkit::HostPath(b), &error)) << error;
    optidrv::SetDriveSetting(kLetter, "Tray", "");
    const DWORD serialB = volume(label);
    EXPECT_EQ(label, "HOLIDAY");
    EXPECT_NE(serialA, serialB);
    EXPECT_TRUE(testkit::WaitFor([&] { return CellShows(source, 3); }, testkit::Millis(30000)))
        << "the disc with the same label was not read";

    // A disc without a label.
    optidrv::SetDriveSetting(kLetter, "Tray", "Open");
    EXPECT_TRUE(testkit::WaitFor([&] { return !CellShows(source, 1); })) << "the pane kept the ejected disc";
    ASSERT_TRUE(optidrv::DefineCdromLetter(kLetter, testkit::HostPath(c), &error)) << error;
    optidrv::SetDriveSetting(kLetter, "Tray", "");
    volume(label);
    EXPECT_EQ(label, "");
    EXPECT_TRUE(testkit::WaitFor([&] { return CellShows(source, 4); }, testkit::Millis(30000)))
        << "the disc without a label was not read";

    program.Close();
}
