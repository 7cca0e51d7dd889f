// The real photolay.exe looking at a catalog disc in a folder, as a user would: the note of an
// empty source pane, the Options sheet reaching the panes, Find and Find Next over the briefs, an
// image's properties, the slide show past an unreadable picture in both modes, Choose Items with
// its folder picker, and renaming in the layout pane's own edit. Screenshots of every window are
// kept beside the test for a person to look at.
#include "../../sources/tests/CatalogWriter.h"
#include "ProgramRun.h"

#include <testkit/HostPath.h>
#include <testkit/Judge.h>
#include <testkit/TempDir.h>
#include <testkit/WindowDriver.h>

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kSourcePane = 109, kLayoutPane = 110;
constexpr int kOptions = 32795, kFind = 32796, kFindNext = 32797, kViewSelected = 32792, kViewAll = 32804,
              kSourceProperties = 32800, kShowPcdFiles = 32794, kAddAll = 32782, kImageProperties = 32802;
constexpr int kFindText = 1051, kThumbMarny = 1110, kThumbKodak = 1111, kThumbSize = 1114, kSlideAutomatic = 1044,
              kSlideDelay = 1045, kLayoutCatalog = 1117, kLayoutList = 1118, kShowBrief = 1078, kChooseFolder = 1102,
              kChooseList = 1098, kChooseBrowse = 1104, kNewName = 1021, kTabControl = 301;

void MakePcd(const std::string& path, const std::string& size, int seed)
{
    const auto made = testkit::RunJudge("convert -size " + size + " plasma:fractal -seed " + std::to_string(seed)
        + " PCD:" + testkit::Quote(testkit::HostPath(path)));
    ASSERT_EQ(made.exitCode, 0) << made.output;
}

// A catalog disc in a folder: four pictures with briefs, the third of them not a picture at all.
std::string MakeCatalogDisc(const testkit::TempDir& dir)
{
    for (const char* folder : {"CAT", "CAT\\UTILS", "CAT\\VELTRIX"})
        CreateDirectoryA(dir.File(folder).c_str(), nullptr);
    MakePcd(dir.File("CAT\\VELTRIX\\IMG0001.PCD"), "768x512", 1);
    MakePcd(dir.File("CAT\\VELTRIX\\IMG0002.PCD"), "512x768", 2);
    dir.Write("CAT\\VELTRIX\\IMG0003.PCD", std::string(4096, 'x'));
    MakePcd(dir.File("CAT\\VELTRIX\\IMG0004.PCD"), "768x512", 4);
    dir.Write("CAT\\UTILS\\INFO.INI",
        "[Briefs]\r\nIMG0001.PCD=Lighthouse at dawn\r\nIMG0002.PCD=Harbour wall\r\nIMG0003.PCD=Harbour, damaged\r\n"
        "IMG0004.PCD=Boats in the harbour\r\n");
    dir.Write("CAT\\PHOTOS.CLC",
        WriteCatalog({{"img0001.pcd", TestDib24(96, 64, 1)}, {"img0002.pcd", TestDib24(64, 96, 2)},
            {"img0003.pcd", TestDib24(96, 64, 3)}, {"img0004.pcd", TestDib24(96, 64, 4)}}));
    return dir.File("CAT");
}

std::string Shot(const std::string& name)
{
    const std::string png = testkit::TestFolder() + "\\photolay-" + name + ".png";
    EXPECT_TRUE(testkit::Screenshot(png)) << png;
    return png;
}

// The title of the slide show that command opens, once it shows; empty when none came.
HWND OpenSlideShow(HWND frame, DWORD process, int command)
{
    testkit::PostCommand(frame, command);
    return testkit::FindTopWindow(process, ".PCD", "#32770", testkit::Millis(20000));
}

std::vector<HWND> Edits(HWND pane)
{
    std::vector<HWND> edits;
    for (HWND child = GetWindow(pane, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (testkit::ClassName(child) == "Edit" && IsWindowVisible(child))
            edits.push_back(child);
    return edits;
}

// The layout pane's name edits from the top down.
std::vector<HWND> EditsByRow(HWND pane)
{
    std::vector<HWND> edits = Edits(pane);
    std::sort(edits.begin(), edits.end(), [](HWND a, HWND b) {
        RECT ra {}, rb {};
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        return ra.top < rb.top;
    });
    return edits;
}

HWND FirstEdit(HWND pane)
{
    const std::vector<HWND> edits = EditsByRow(pane);
    return edits.empty() ? nullptr : edits.front();
}

void SendText(HWND window, const std::string& text)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutA(window, WM_SETTEXT, 0, LPARAM(text.c_str()), SMTO_ABORTIFHUNG, 5000, &result);
}

// Picks page `page` of the Options sheet by clicking its tab.
void ShowPage(HWND sheet, int page)
{
    HWND tab = testkit::FindControl(sheet, kTabControl);
    ASSERT_NE(tab, nullptr);
    RECT r {};
    GetClientRect(tab, &r);
    // The tabs' widths follow their captions; each lies within a third of 300 pixels.
    static const int centres[] = {40, 120, 195};
    testkit::Click(tab, POINT {centres[page], 10});
    Sleep(300);
}

} // namespace

TEST(Viewing, OptionsFindPropertiesSlideShowChooseItemsAndRenaming)
{
    testkit::TempDir dir;
    const BurnwellRun burnwell(dir);
    const std::string disc = MakeCatalogDisc(dir);
    CreateDirectoryA(dir.File("LOOSE").c_str(), nullptr);
    CreateDirectoryA(dir.File("LOOSE\\MORE").c_str(), nullptr);
    MakePcd(dir.File("LOOSE\\SHORE.PCD"), "768x512", 7);
    MakePcd(dir.File("LOOSE\\CLIFF.PCD"), "768x512", 8);
    dir.Write("LOOSE\\NOTES.TXT", "not a picture");
    dir.Write("LOOSE\\BROKEN.PCD", std::string(3000, 'b'));
    // Nothing to show at first: the pane shows its note.
    SetProfile("Paths", "ImagePath", dir.File("NOWHERE"));
    SetProfile("Paths", "CheckName", "");

    PhotolayRun program;
    const DWORD id = program.Id();
    HWND frame = program.Frame();
    ASSERT_NE(frame, nullptr);
    HWND source = testkit::FindControl(frame, kSourcePane);
    HWND layout = testkit::FindControl(frame, kLayoutPane);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(layout, nullptr);
    HWND note = nullptr;
    EXPECT_TRUE(testkit::WaitFor([&] {
        note = GetWindow(source, GW_CHILD);
        return note && IsWindowVisible(note);
    })) << "no note on the empty source pane";
    Shot("empty-source-note");

    // A thumbnail size chosen while the pane shows nothing reaches it all the same.
    testkit::PostCommand(frame, kOptions);
    HWND early = testkit::FindTopWindow(id, "Options");
    ASSERT_NE(early, nullptr);
    EXPECT_TRUE(testkit::WaitFor([&] { return testkit::FindControl(early, kThumbSize) != nullptr; }));
    testkit::ClickButton(early, kThumbKodak);
    EXPECT_TRUE(testkit::WaitFor([&] { return testkit::ControlText(early, kThumbSize) == "96"; }));
    testkit::ClickButton(early, IDOK);
    EXPECT_TRUE(testkit::WaitFor([&] { return !IsWindow(early); }));

    // ----- Choose Items: a folder's PCD files and sub-folders, the folder picker, and View.
    testkit::PostCommand(frame, kShowPcdFiles);
    HWND choose = testkit::FindTopWindow(id, "Choose Items");
    ASSERT_NE(choose, nullptr);
    HWND list = testkit::FindControl(choose, kChooseList);
    HWND folderEdit = testkit::FindControl(choose, kChooseFolder);
    ASSERT_TRUE(testkit::SetControlText(choose, kChooseFolder, dir.File("LOOSE")));
    // Enter in the folder edit lists that folder and keeps the dialog open.
    testkit::Click(folderEdit, POINT {5, 5});
    PostMessageA(folderEdit, WM_KEYDOWN, VK_RETURN, 0);
    PostMessageA(folderEdit, WM_KEYUP, VK_RETURN, 0);
    // The parent entry, MORE, and the three pictures; the text file is left out.
    EXPECT_TRUE(testkit::WaitFor([&] { return SendMessageA(list, LB_GETCOUNT, 0, 0) == 5; }))
        << SendMessageA(list, LB_GETCOUNT, 0, 0);
    Shot("choose-items");
    testkit::ClickButton(choose, kChooseBrowse);
    HWND browse = testkit::FindTopWindow(id, "Browse");
    EXPECT_NE(browse, nullptr);
    if (browse) {
        Shot("folder-picker");
        testkit::ClickButton(browse, IDCANCEL);
        EXPECT_TRUE(testkit::WaitFor([&] { return !IsWindow(browse); }));
    }
    // Sorted: the parent entry, the folder, then BROKEN, CLIFF and SHORE. All go to the pane.
    for (int index : {2, 3, 4})
        SendMessageA(list, LB_SETSEL, TRUE, index);
    testkit::ClickButton(choose, IDOK);
    EXPECT_TRUE(testkit::WaitFor([&] { return !IsWindow(choose); }));
    // The damaged file is reported once, when its cell is first painted, and not by every repaint.
    auto damaged = testkit::WaitForMessageBox(id);
    ASSERT_TRUE(damaged.has_value());
    EXPECT_NE(damaged->text.find("PhotoCD image file"), std::string::npos) << damaged->text;
    testkit::AnswerMessageBox(*damaged, IDOK);
    RedrawWindow(source, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_FALSE(testkit::WaitForMessageBox(id, testkit::Millis(2000)).has_value()) << "reported again";
    EXPECT_TRUE(testkit::WaitFor([&] { return !IsWindow(note); })) << "the note stays over the pictures";
    SendMessageA(source, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 30));
    SendMessageA(source, WM_LBUTTONUP, 0, MAKELPARAM(30, 30));
    testkit::PostCommand(frame, kSourceProperties);
    HWND props = testkit::FindTopWindow(id, "Source Image Properties");
    ASSERT_NE(props, nullptr);
    // Loose files are named by their path below the drive's root.
    const std::string looseName = testkit::ControlText(props, 1107);
    EXPECT_NE(looseName.find("LOOSE\\BROKEN.PCD"), std::string::npos) << looseName;
    testkit::Click(props, POINT {3, 3});
    EXPECT_TRUE(testkit::WaitFor([&] { return !IsWindow(props); })) << "a click closes the properties";

    testkit::PostCommand(frame, kOptions);
    early = testkit::FindTopWindow(id, "Options");
    ASSERT_NE(early, nullptr);
    EXPECT_TRUE(testkit::WaitFor([&] { return testkit::ControlText(early, kThumbSize) == "96"; }))
        << "the pane shows cells of " << testkit::ControlText(early, kThumbSize);
    testkit::ClickButton(early, IDCANCEL);
    EXPECT_TRUE(testkit::WaitFor([&] { return !IsWindow(early); }));

    // A refresh of a folder whose pictures are gone leaves the pane empty, with its note again.
    DeleteFileA(dir.File("LOOSE\\BROKEN.PCD").c_str());
    DeleteFileA(dir.File("LOOSE\\CLIFF.PCD").c_str());
    DeleteFileA(dir.File("LOOSE\\SHORE.PCD").c_str());
    testkit::PostCommand(frame, 32777);
    EXPECT_TRUE(testkit::WaitFor([&] {
        HWND again = GetWindow(source, GW_CHILD);
        return again && IsWindowVisible(again);
    })) << "no note once the source is gone";

    // ----- the catalog disc, by way of Choose Items' folder: the folder itself is the source.
    // Nothing above changed the layout, so closing asks nothing.
    program.Close(PhotolayRun::Question::None);
    SetProfile("Paths", "ImagePath", disc);
    PhotolayRun second;
    const DWORD id2 = second.Id();
    frame = second.Frame();
    ASSERT_NE(frame, nullptr);
    source = testkit::FindControl(frame, kSourcePane);
    layout = testkit::FindControl(frame, kLayoutPane);
    // The catalog is read once its briefs fill the tool bar's chooser.
    HWND chooser = testkit::FindControl(frame, 1072);
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(testkit::WaitFor([&] { return SendMessageA(chooser, CB_GETCOUNT, 0, 0) > 0; }, testkit::Millis(30000)));

    // Find down from image 1: image 2, then 3, then 4; then no more.
    testkit::PostCommand(frame, kFind);
    HWND find = testkit::FindTopWindow(id2, "Find", "#32770");
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(testkit::SetControlText(find, kFindText, "HARBOUR"));
    Shot("find");
    testkit::ClickButton(find, IDOK);
    EXPECT_TRUE(testkit::WaitFor([&] { return !IsWindow(find); }));
    HWND slide = OpenSlideShow(frame, id2, kViewSelected);
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(testkit::WindowText(slide), "IMG0002.PCD");
    testkit::ClickButton(slide, IDOK);
    EXPECT_TRUE(testkit::WaitFor([&] { return !IsWindow(slide); }));
    testkit::PostCommand(frame, kFindNext);
    testkit::PostCommand(frame, kFindNext);
    slide = OpenSlideShow(frame, id2, kViewSelected);
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(testkit::WindowText(slide), "IMG0004.PCD");
    testkit::ClickButton(slide, IDOK);
    EXPECT_TRUE(testkit::WaitFor([&] { return !IsWindow(slide); }));
    testkit::PostCommand(frame, kFindNext);
    auto box = testkit::WaitForMessageBox(id2);
    ASSERT_TRUE(box.has_value());
    EXPECT_NE(box->text.find("Text not found"), std::string::npos) << box->text;
    testkit::AnswerMessageBox(*box, IDOK);

    // Properties of image 4.
    testkit::PostCommand(frame, kSourceProperties);
    HWND props2 = testkit::FindTopWindow(id2, "Source Image Properties");
    ASSERT_NE(props2, nullptr);
    EXPECT_EQ(testkit::ControlText(props2, 1107), "IMG0004.PCD");
    EXPECT_EQ(testkit::ControlText(props2, 1046), "Boats in the harbour");
    EXPECT_EQ(
        testkit::ControlText(props2, 1108), std::to_string(testkit::ReadFile(disc + "\\VELTRIX\\IMG0004.PCD").size()));
    Shot("source-image-properties");
    testkit::ClickButton(props2, IDOK);
    EXPECT_TRUE(testkit::WaitFor([&] { return !IsWindow(props2); }));

    // ----- Options: a one-second automatic show, Photo CD thumbnails, the catalog view.
    testkit::PostCommand(frame, kOptions);
    HWND sheet = testkit::FindTopWindow(id2, "Options");
    ASSERT_NE(sheet, nullptr);
    HWND page = nullptr;
    EXPECT_TRUE(testkit::WaitFor([&] { return (page = testkit::FindControl(sheet, kThumbSize)) != nullptr; }));
    testkit::ClickButton(sheet, kThumbMarny);
    EXPECT_TRUE(testkit::WaitFor([&] { return testkit::ControlText(sheet, kThumbSize) == "124"; }))
        << testkit::ControlText(sheet, kThumbSize);
    testkit::ClickButton(sheet, kThumbKodak);
    EXPECT_TRUE(testkit::WaitFor([&] { return testkit::ControlText(sheet, kThumbSize) == "96"; }))
        << testkit::ControlText(sheet, kThumbSize);
    Shot("options-source-images");
    ShowPage(sheet, 1);
    EXPECT_TRUE(testkit::WaitFor([&] { return testkit::FindControl(sheet, kSlideDelay) != nullptr; }));
    ASSERT_TRUE(testkit::SetControlText(sheet, kSlideDelay, "1"));
    Shot("options-detail-view");
    ShowPage(sheet, 2);
    EXPECT_TRUE(testkit::WaitFor([&] { return testkit::FindControl(sheet, kShowBrief) != nullptr; }));
    testkit::ClickButton(sheet, kLayoutCatalog);
    EXPECT_TRUE(testkit::WaitFor([&] { return !IsWindowEnabled(testkit::FindControl(sheet, kShowBrief)); }))
        << "the text lines stay enabled in the catalog view";
    Shot("options-pcd-layout");
    testkit::ClickButton(sheet, kLayoutList);
    EXPECT_TRUE(testkit::WaitFor([&] { return IsWindowEnabled(testkit::FindControl(sheet, kShowBrief)) != FALSE; }));
    testkit::ClickButton(sheet, IDOK);
    EXPECT_TRUE(testkit::WaitFor([&] { return !IsWindow(sheet); }));
    // Opened again, the sheet shows what the pane now uses: Photo CD cells.
    testkit::PostCommand(frame, kOptions);
    sheet = testkit::FindTopWindow(id2, "Options");
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(testkit::WaitFor([&] { return testkit::ControlText(sheet, kThumbSize) == "96"; }))
        << testkit::ControlText(sheet, kThumbSize);
    EXPECT_EQ(SendMessageA(testkit::FindControl(sheet, kThumbKodak), BM_GETCHECK, 0, 0), BST_CHECKED);
    testkit::ClickButton(sheet, IDCANCEL);
    EXPECT_TRUE(testkit::WaitFor([&] { return !IsWindow(sheet); }));

    // ----- the automatic slide show of all four: the unreadable third is passed over and the show
    // still ends by itself.
    slide = OpenSlideShow(frame, id2, kViewAll);
    ASSERT_NE(slide, nullptr);
    std::set<std::string> titles;
    bool shot = false;
    const bool ended = testkit::WaitFor(
        [&] {
            if (!IsWindow(slide))
                return true;
            const std::string title = testkit::WindowText(slide);
            if (!title.empty()) // a window already gone answers with no text
                titles.insert(title);
            if (!shot && titles.size() == 2) {
                Shot("slide-show");
                shot = true;
            }
            return false;
        },
        testkit::Millis(30000));
    EXPECT_TRUE(ended) << "the automatic show never ended";
    EXPECT_EQ(titles, (std::set<std::string> {"IMG0001.PCD", "IMG0002.PCD", "IMG0004.PCD"}));

    // ----- manual mode: Next shows the picture read meanwhile, a repaint never does, and the
    // unreadable picture is passed over here too.
    testkit::PostCommand(frame, kOptions);
    sheet = testkit::FindTopWindow(id2, "Options");
    ASSERT_NE(sheet, nullptr);
    ShowPage(sheet, 1);
    EXPECT_TRUE(testkit::WaitFor([&] { return testkit::FindControl(sheet, kSlideAutomatic) != nullptr; }));
    testkit::ClickButton(sheet, kSlideAutomatic);
    EXPECT_TRUE(testkit::WaitFor([&] { return !IsWindowEnabled(testkit::FindControl(sheet, kSlideDelay)); }))
        << "the delay stays enabled in manual mode";
    testkit::ClickButton(sheet, IDOK);
    EXPECT_TRUE(testkit::WaitFor([&] { return !IsWindow(sheet); }));
    slide = OpenSlideShow(frame, id2, kViewAll);
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(testkit::WindowText(slide), "IMG0001.PCD");
    EXPECT_EQ(testkit::ControlText(slide, IDOK), "Next");
    Sleep(1500); // the next picture is read meanwhile
    RedrawWindow(slide, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(600);
    EXPECT_EQ(testkit::WindowText(slide), "IMG0001.PCD") << "a repaint took the next picture";
    for (const char* next : {"IMG0002.PCD", "IMG0004.PCD"}) {
        testkit::ClickButton(slide, IDOK);
        EXPECT_TRUE(testkit::WaitFor([&] { return testkit::WindowText(slide) == next; }, testkit::Millis(10000)))
            << testkit::WindowText(slide);
    }
    testkit::ClickButton(slide, IDOK);
    EXPECT_TRUE(testkit::WaitFor([&] { return !IsWindow(slide); })) << "Next after the last picture closes";
    // One picture: the button stays Cancel.
    SendMessageA(source, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 30));
    SendMessageA(source, WM_LBUTTONUP, 0, MAKELPARAM(30, 30));
    slide = OpenSlideShow(frame, id2, kViewSelected);
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(testkit::ControlText(slide, IDOK), "Cancel");
    testkit::ClickButton(slide, IDOK);
    EXPECT_TRUE(testkit::WaitFor([&] { return !IsWindow(slide); }));

    // ----- renaming in the layout pane's list view. Insert adds the selected image (the first),
    // Add All the others.
    SendMessageA(source, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 30));
    SendMessageA(source, WM_LBUTTONUP, 0, MAKELPARAM(30, 30));
    PostMessageA(source, WM_KEYDOWN, VK_INSERT, 0);
    EXPECT_TRUE(testkit::WaitFor([&] { return testkit::WindowText(frame).find('*') != std::string::npos; }))
        << "Insert added nothing";
    // The same image again: the user is told it is there already.
    PostMessageA(source, WM_KEYDOWN, VK_INSERT, 0);
    auto already = testkit::WaitForMessageBox(id2);
    ASSERT_TRUE(already.has_value());
    EXPECT_NE(already->text.find("already in your PCD Layout"), std::string::npos) << already->text;
    EXPECT_EQ(already->title, "Add Image");
    testkit::AnswerMessageBox(*already, IDOK);
    testkit::PostCommand(frame, kAddAll);
    // Every change of the layout makes the edits afresh: the four of the whole layout are waited for.
    EXPECT_TRUE(testkit::WaitFor([&] { return EditsByRow(layout).size() == 4; })) << EditsByRow(layout).size();
    Sleep(500);
    HWND edit = FirstEdit(layout);
    ASSERT_NE(edit, nullptr);
    testkit::Click(edit, POINT {5, 5});
    SendText(edit, "PIER");
    PostMessageA(edit, WM_CHAR, ':', 0); // never typed
    PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(testkit::WaitFor([&] { return testkit::WindowText(edit) == "PIER.PCD"; })) << testkit::WindowText(edit);
    Shot("layout-rename");
    testkit::PostCommand(frame, kImageProperties);
    HWND image = testkit::FindTopWindow(id2, "Image Properties");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(testkit::ControlText(image, kNewName), "PIER.PCD");
    testkit::ClickButton(image, IDCANCEL);
    EXPECT_TRUE(testkit::WaitFor([&] { return !IsWindow(image); }));

    // A name still being typed when a sort comes is taken first; the edits made afresh show it.
    std::vector<HWND> rows = EditsByRow(layout);
    ASSERT_GE(rows.size(), 2u);
    testkit::Click(rows[1], POINT {5, 5});
    SendText(rows[1], "QUAY");
    testkit::PostCommand(frame, 32786);
    EXPECT_TRUE(testkit::WaitFor([&] {
        rows = EditsByRow(layout);
        return rows.size() >= 2 && testkit::WindowText(rows[1]) == "QUAY.PCD";
    })) << (rows.size() >= 2 ? testkit::WindowText(rows[1]) : std::string("no edits"));
    // A name another image has is refused and the focus stays in the edit.
    testkit::Click(rows[1], POINT {5, 5});
    SendText(rows[1], "PIER");
    PostMessageA(rows[1], WM_KEYDOWN, VK_RETURN, 0);
    auto taken = testkit::WaitForMessageBox(id2);
    ASSERT_TRUE(taken.has_value());
    EXPECT_NE(taken->text.find("already a file named"), std::string::npos) << taken->text;
    testkit::AnswerMessageBox(*taken, IDOK);
    // Esc gives back the last name taken.
    PostMessageA(rows[1], WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(testkit::WaitFor([&] { return testkit::WindowText(rows[1]) == "QUAY.PCD"; }))
        << testkit::WindowText(rows[1]);
    Shot("layout-rename-refused");

    second.Close();
}
