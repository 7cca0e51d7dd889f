// The real photolay.exe against Burnwell's stand-in server, with a Photo CD copied into a folder
// served as a CD-ROM drive: the source pane shows the disc's thumbnails, a double click puts one
// into the layout (the title gains its mark and the layout pane shows it), Add All the rest.
#include "ProgramRun.h"

#include <optidrv/Tray.h>
#include <testkit/HostPath.h>
#include <testkit/Judge.h>
#include <testkit/TempDir.h>
#include <testkit/WindowDriver.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

constexpr char kLetter = 'P';
constexpr int kSourcePane = 109, kLayoutPane = 110, kAddAll = 32782, kBrief = 1022, kOriginalName = 1025;
constexpr int kToolBar = 0xE800, kStatusBar = 0xE801, kChooser = 1072, kCopy = 57634, kCreateCd = 32783,
              kJewelCase = 32803, kVolumeLabel = 1048, kPrintPreview = 57608;

// Screenshots into png until the client rectangle of window holds a picture; false after 30 s.
bool WaitForPicture(const std::string& png, HWND window, int left, int top, int right, int bottom)
{
    return testkit::WaitFor(
        [&] {
            return testkit::Screenshot(png) && Spread(png, ScreenRectOfClient(window, left, top, right, bottom)) > 0.02;
        },
        testkit::Millis(30000));
}

} // namespace

std::string DefaultValue(HKEY root, const char* path, const char* name = nullptr)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "<no key>";
    char value[512] = {};
    DWORD size = sizeof value, type = 0;
    const LONG read = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    return read == ERROR_SUCCESS ? std::string(value) : "<no value>";
}

TEST(Program, RegistersAndUnregistersWithoutAWindowAndLeavesAForeignFileType)
{
    const char* wizard = "Software\\Veltrix\\Burnwell\\Disc Wizard Extensions\\Lumo";
    testkit::Process reg("photolay.exe /regserver");
    ASSERT_TRUE(reg.Started());
    EXPECT_EQ(reg.WaitForExit(), std::optional<DWORD>(0));
    EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, ".pcl"), "Burnwell.PCDLayout");
    EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, "Burnwell.PCDLayout"), "Veltrix PCD Layout");
    std::string open = DefaultValue(HKEY_CLASSES_ROOT, "Burnwell.PCDLayout\\shell\\open\\command");
    CharLowerA(open.data());
    EXPECT_NE(open.find("photolay.exe %1"), std::string::npos) << open;
    EXPECT_EQ(DefaultValue(HKEY_LOCAL_MACHINE, wizard, "AppName"), "Veltrix Pictorum");
    const std::string command = DefaultValue(HKEY_LOCAL_MACHINE, wizard, "CmdLine");
    EXPECT_NE(command.find(" /WINDOW:%1,%2"), std::string::npos) << command;

    // Another program took ".pcl" over: unregistering leaves it and removes our own keys.
    RegSetValueA(HKEY_CLASSES_ROOT, ".pcl", REG_SZ, "Other.Layout", 12);
    testkit::Process unreg("photolay.exe xx/UNREGSERVERxx");
    ASSERT_TRUE(unreg.Started());
    EXPECT_EQ(unreg.WaitForExit(), std::optional<DWORD>(0));
    EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, ".pcl"), "Other.Layout");
    EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, "Burnwell.PCDLayout"), "<no key>");
    EXPECT_EQ(DefaultValue(HKEY_LOCAL_MACHINE, wizard, "AppName"), "<no key>");
    RegDeleteKeyA(HKEY_CLASSES_ROOT, ".pcl");
}

TEST(Program, ShowsADiscsThumbnailsAndTakesThemIntoTheLayout)
{
    testkit::TempDir dir;
    const BurnwellRun burnwell(dir);
    const std::string disc = MakePhotoCd(dir, {"768x512", "512x768", "768x512", "768x512", "768x512"});
    InsertSourceDisc(kLetter, disc);

    PhotolayRun program;
    HWND frame = program.Frame();
    ASSERT_NE(frame, nullptr);
    HWND source = testkit::FindControl(frame, kSourcePane);
    HWND layout = testkit::FindControl(frame, kLayoutPane);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(layout, nullptr);
    const std::string shots = testkit::TestFolder();
    const std::string first = shots + "\\photolay-disc.png";
    // Cell 1 holds a picture; the space beyond the last cell is the plain background.
    ASSERT_TRUE(WaitForPicture(first, source, 20, 20, 90, 60));
    EXPECT_LT(Spread(first, ScreenRectOfClient(source, 20, 150, 200, 190)), 0.001);
    EXPECT_LT(Spread(first, ScreenRectOfClient(layout, 20, 20, 90, 60)), 0.001);

    // A double click on cell 2 puts that picture into the layout.
    PostMessageA(source, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(160, 40));
    PostMessageA(source, WM_LBUTTONUP, 0, MAKELPARAM(160, 40));
    PostMessageA(source, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(160, 40));
    PostMessageA(source, WM_LBUTTONUP, 0, MAKELPARAM(160, 40));
    EXPECT_TRUE(testkit::WaitFor(
        [&] { return testkit::WindowText(frame).find('*') != std::string::npos; }, testkit::Millis(10000)))
        << testkit::WindowText(frame) << "\n"
        << burnwell.Log();
    const std::string second = shots + "\\photolay-one-added.png";
    EXPECT_TRUE(WaitForPicture(second, layout, 20, 20, 90, 60));

    // A drag of cell 4 from the source pane onto the top of the layout pane puts it before the
    // image there; the layout then holds two pictures and the source pane marks both.
    POINT onLayout {60, 5};
    MapWindowPoints(layout, source, &onLayout, 1);
    // Held half way over the layout pane, the thumbnail shows through a screen door over what lies
    // under it; then it is dropped at the top.
    const POINT from {360, 40}, half {(from.x + onLayout.x) / 2, onLayout.y + 150};
    PostMessageA(source, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    for (int i = 1; i <= 8; ++i)
        PostMessageA(source, WM_MOUSEMOVE, MK_LBUTTON,
            MAKELPARAM(from.x + (half.x - from.x) * i / 8, from.y + (half.y - from.y) * i / 8));
    // The pointer always lies on the image, so the place round it shows picture through the door.
    EXPECT_TRUE(WaitForPicture(
        shots + "\\photolay-drag-image.png", source, half.x - 20, half.y - 20, half.x + 20, half.y + 20));
    for (int i = 1; i <= 8; ++i)
        PostMessageA(source, WM_MOUSEMOVE, MK_LBUTTON,
            MAKELPARAM(half.x + (onLayout.x - half.x) * i / 8, half.y + (onLayout.y - half.y) * i / 8));
    PostMessageA(source, WM_LBUTTONUP, 0, MAKELPARAM(onLayout.x, onLayout.y));
    const std::string dragged = shots + "\\photolay-dragged.png";
    EXPECT_TRUE(WaitForPicture(dragged, layout, 20, 150, 90, 190));

    // A double click on the layout's first image shows its properties; a new brief stays in the
    // layout and is drawn beside the image.
    PostMessageA(layout, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 40));
    PostMessageA(layout, WM_LBUTTONUP, 0, MAKELPARAM(60, 40));
    PostMessageA(layout, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(60, 40));
    PostMessageA(layout, WM_LBUTTONUP, 0, MAKELPARAM(60, 40));
    HWND properties = testkit::FindTopWindow(program.Id(), "Image Properties");
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(testkit::ControlText(properties, kOriginalName), "IMG0004.PCD");
    ASSERT_TRUE(testkit::SetControlText(properties, kBrief, "Harbour at dusk"));
    ASSERT_TRUE(testkit::Screenshot(shots + "\\photolay-image-properties.png"));
    ASSERT_TRUE(testkit::ClickButton(properties, IDOK));
    EXPECT_TRUE(testkit::WaitFor([&] { return !IsWindow(properties); }));

    // Add All puts the three others after them, each into Burnwell's layout as well.
    ASSERT_TRUE(testkit::PostCommand(frame, kAddAll));
    EXPECT_TRUE(testkit::WaitFor([&] { return burnwell.Count(".AddFile(") == 5; }, testkit::Millis(30000)))
        << burnwell.Log();
    ASSERT_TRUE(testkit::Screenshot(shots + "\\photolay-all-added.png"));

    // The pointer resting on the context-help button shows the program's own tip under it and the
    // command's prompt in the status bar. The button stands just left of the chooser's place.
    HWND bar = testkit::FindControl(frame, kToolBar);
    HWND chooser = testkit::FindControl(frame, kChooser);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(chooser, nullptr);
    EXPECT_FALSE(IsWindowVisible(chooser));
    RECT chooserRect {}, barRect {};
    GetWindowRect(chooser, &chooserRect);
    GetWindowRect(bar, &barRect);
    SetCursorPos(chooserRect.left - 8 - 11, (barRect.top + barRect.bottom) / 2);
    HWND tip = testkit::FindTopWindow(program.Id(), "Screen/Menu Help", nullptr, testkit::Millis(10000));
    EXPECT_NE(tip, nullptr);
    EXPECT_TRUE(testkit::WaitFor([&] {
        return testkit::WindowText(testkit::FindControl(frame, kStatusBar)).find("for help") != std::string::npos;
    })) << testkit::WindowText(testkit::FindControl(frame, kStatusBar));
    ASSERT_TRUE(testkit::Screenshot(shots + "\\photolay-tool-tip.png"));
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 4, GetSystemMetrics(SM_CYSCREEN) - 4);
    EXPECT_TRUE(testkit::WaitFor([&] { return !tip || !IsWindow(tip); }));

    // Copy of the layout's first image: its file's picture at 192 x 128, 24 bits, as CF_DIB.
    PostMessageA(layout, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 40));
    PostMessageA(layout, WM_LBUTTONUP, 0, MAKELPARAM(60, 40));
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    ASSERT_TRUE(testkit::PostCommand(frame, kCopy));
    BITMAPINFOHEADER copied {};
    EXPECT_TRUE(testkit::WaitFor([&] {
        if (!IsClipboardFormatAvailable(CF_DIB) || !OpenClipboard(nullptr))
            return false;
        if (HGLOBAL dib = GetClipboardData(CF_DIB)) {
            copied = *static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
            GlobalUnlock(dib);
        }
        CloseClipboard();
        return copied.biWidth != 0;
    }));
    EXPECT_EQ(copied.biWidth, 192);
    EXPECT_EQ(copied.biHeight, 128);
    EXPECT_EQ(copied.biBitCount, 24);

    // The jewel case takes the five thumbnails; Create CD records the layout with its catalog.
    ASSERT_TRUE(testkit::PostCommand(frame, kJewelCase));
    EXPECT_TRUE(testkit::WaitFor([&] { return burnwell.Count(".InsertPicture(") == 5; }, testkit::Millis(30000)))
        << burnwell.Log();
    ASSERT_TRUE(testkit::PostCommand(frame, kCreateCd));
    HWND create = testkit::FindTopWindow(program.Id(), "Create CD From Layout");
    ASSERT_NE(create, nullptr);
    ASSERT_TRUE(testkit::SetControlText(create, kVolumeLabel, "HOLIDAY_96"));
    ASSERT_TRUE(testkit::Screenshot(shots + "\\photolay-create-cd.png"));
    ASSERT_TRUE(testkit::ClickButton(create, IDOK));
    // Burnwell writes the jewel-case page once the disc image is whole.
    EXPECT_TRUE(
        testkit::WaitFor([&] { return burnwell.Count("wrote the jewel case page: ") == 1; }, testkit::Millis(60000)))
        << burnwell.Log();
    std::string iso;
    WIN32_FIND_DATAA found {};
    HANDLE find = FindFirstFileA((burnwell.Output() + "\\*.iso").c_str(), &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE) << burnwell.Log();
    FindClose(find);
    iso = burnwell.Output() + "\\" + found.cFileName;
    const std::string page = iso.substr(0, iso.size() - 4) + " jewel case.bmp";
    const auto judged = testkit::RunJudge("identify -regard-warnings " + testkit::Quote(testkit::HostPath(page)));
    EXPECT_EQ(judged.exitCode, 0) << judged.output;
    const auto volume = testkit::RunJudge("isoinfo -d -i " + testkit::Quote(testkit::HostPath(iso)));
    EXPECT_NE(volume.output.find("Volume id: HOLIDAY_96"), std::string::npos) << volume.output;
    const std::string next = dir.File("next");
    CreateDirectoryA(next.c_str(), nullptr);
    const auto out = testkit::RunJudge(
        "7z x -y -o" + testkit::Quote(testkit::HostPath(next)) + " " + testkit::Quote(testkit::HostPath(iso)));
    ASSERT_EQ(out.exitCode, 0) << out.output;
    for (int n = 1; n <= 5; ++n) {
        const std::string name = "IMG000" + std::to_string(n) + ".PCD";
        EXPECT_EQ(
            testkit::ReadFile(next + "\\VELTRIX\\" + name), testkit::ReadFile(disc + "\\PHOTO_CD\\IMAGES\\" + name))
            << name;
    }
    // The catalog names the five in layout order, the first with the brief typed for it.
    const std::string catalog = testkit::ReadFile(next + "\\PHOTOS.CLC");
    EXPECT_EQ(catalog.compare(0, 4, "RIFF"), 0);
    EXPECT_EQ(catalog.find("IMG0004.PCD"), 1026 + 12) << catalog.size();
    const std::string infoIni = testkit::ReadFile(next + "\\UTILS\\INFO.INI");
    EXPECT_NE(
        infoIni.find("[HOLIDAY_96]\r\nCatalog=1\r\nIMG0004.PCD=Harbour at dusk\r\nIMG0002.PCD=\r\n"), std::string::npos)
        << infoIni;

    // The recorded disc in the drive: the pane follows the change and lists it as a catalog disc,
    // whose chooser holds the one brief given.
    optidrv::SetDriveSetting(kLetter, "Tray", "Open");
    EXPECT_TRUE(testkit::WaitFor([&] {
        return testkit::Screenshot(shots + "\\photolay-ejected.png")
            && Spread(shots + "\\photolay-ejected.png", ScreenRectOfClient(source, 20, 20, 90, 60)) < 0.001;
    }));
    std::string error;
    ASSERT_TRUE(optidrv::DefineCdromLetter(kLetter, testkit::HostPath(next), &error)) << error;
    optidrv::SetDriveSetting(kLetter, "Tray", "");
    EXPECT_TRUE(testkit::WaitFor([&] { return SendMessageA(chooser, CB_GETCOUNT, 0, 0) == 1; }))
        << SendMessageA(chooser, CB_GETCOUNT, 0, 0);
    // The layout pane had the focus and keeps it; the chooser shows while the source pane has it.
    PostMessageA(source, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 40));
    PostMessageA(source, WM_LBUTTONUP, 0, MAKELPARAM(60, 40));
    EXPECT_TRUE(testkit::WaitFor([&] { return IsWindowVisible(chooser) != FALSE; }));
    EXPECT_TRUE(WaitForPicture(shots + "\\photolay-catalog-disc.png", source, 20, 20, 90, 60));
    // The entry stands for the disc's first image, the one whose brief was typed.
    EXPECT_EQ(SendMessageA(chooser, CB_GETITEMDATA, 0, 0), 1);
    EXPECT_EQ(testkit::WindowText(chooser), "Harbour at dusk");

    // The layout's pages in the preview, on the page the library uses without a printer.
    ASSERT_TRUE(testkit::PostCommand(frame, kPrintPreview));
    HWND preview = testkit::FindTopWindow(program.Id(), "Print Preview");
    ASSERT_NE(preview, nullptr);
    // The screenshot is kept once the preview has drawn its page over its background (the band
    // across the middle holds both).
    RECT client {};
    GetClientRect(preview, &client);
    EXPECT_TRUE(WaitForPicture(
        shots + "\\photolay-print-preview.png", preview, 0, client.bottom / 3, client.right, client.bottom * 2 / 3));
    // Every printed item lies on the page: the background beside the page (shown as large as fits,
    // 8.5 x 11 inches, below the buttons) stays plain on both sides.
    const int areaWidth = client.right - 32, areaHeight = client.bottom - 56;
    int pageWidth = areaWidth;
    if (MulDiv(pageWidth, 22, 17) > areaHeight)
        pageWidth = MulDiv(areaHeight, 17, 22);
    const int pageLeft = 16 + (areaWidth - pageWidth) / 2, pageRight = pageLeft + pageWidth;
    const std::string previewShot = shots + "\\photolay-print-preview.png";
    EXPECT_LT(Spread(previewShot, ScreenRectOfClient(preview, 2, 40, pageLeft - 2, client.bottom - 2)), 0.001);
    EXPECT_LT(Spread(previewShot, ScreenRectOfClient(preview, pageRight + 8, 40, client.right - 2, client.bottom - 2)),
        0.001);
    PostMessageA(preview, WM_CLOSE, 0, 0);
    EXPECT_TRUE(testkit::WaitFor([&] { return !IsWindow(preview); }));

    program.Close();
}
