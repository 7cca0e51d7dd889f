// Every dialog of the program made from its resources, as the system makes it, at the 8-point
// font of 96 DPI and the 10-point font that 120 DPI gives it: no control leaves its dialog, every
// label fits its control, the mnemonics of a dialog differ, and a screenshot of each is kept for
// a person to look at (photolay-dialogs beside the test program).
#include "resource.h"

#include <testkit/HostPath.h>
#include <testkit/Judge.h>
#include <testkit/WindowDriver.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Each id here is built twice, at 8 and at 10 points, so the 16 templates give 32 screenshots. A
// dialog that is not listed is not checked by the first test.
const int kDialogs[] = {IDD_ABOUT, IDD_HINT, IDD_SELECT_DRIVE, IDD_SOURCE_DISK, IDD_IMAGE_PROPS, IDD_CREATE_CD,
    IDD_SPLASH, IDD_SLIDE_SHOW, IDD_RENAME_ALL, IDD_OPT_DETAIL, IDD_FIND, IDD_OPT_LAYOUT, IDD_SOURCE_PROPS,
    IDD_OPT_SOURCE, IDD_CHOOSE_ITEMS, IDD_FOLDER};

// Skips one sz_Or_Ord field of a dialog template.
const WORD* SkipField(const WORD* p)
{
    // 0xFFFF marks an ordinal, which takes exactly one more word. Otherwise the field is a
    // zero-terminated wide string; an absent one is a single 0 word, so the function then moves on
    // by one word.
    if (*p == 0xFFFF)
        return p + 2;
    while (*p)
        ++p;
    return p + 1;
}

// A copy of the template with the point size of its font changed.
std::vector<BYTE> TemplateAt(int id, WORD pointSize)
{
    // EXPECT is used because gtest's ASSERT macros return without a value and so cannot stand in a
    // function that returns a vector.
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), reinterpret_cast<LPCSTR>(RT_DIALOG));
    EXPECT_NE(found, nullptr) << id;
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
    // Resource memory is not for writing, so the size is changed in a copy.
    std::vector<BYTE> copy(data, data + SizeofResource(nullptr, found));
    auto* tmpl = reinterpret_cast<DLGTEMPLATE*>(copy.data());
    // The point size is present in a template only with DS_SETFONT; without that style the word
    // found below would belong to something else.
    EXPECT_TRUE(tmpl->style & DS_SETFONT) << id;
    const WORD* p = reinterpret_cast<const WORD*>(tmpl + 1);
    // The three variable-length fields follow the fixed header directly, and the point size is the
    // word after them. Overwriting it in place moves nothing else. Dialog units scale with the
    // font, so controls grow with the text: 10 points at 96 DPI are 10 * 96 / 72 = 13.3 pixels,
    // the same as 8 points at 120 DPI.
    p = SkipField(SkipField(SkipField(p))); // menu, class, title
    *const_cast<WORD*>(p) = pointSize;
    return copy;
}

// The frame around a WS_CHILD dialog, set by Make and null for other dialogs. Make never clears
// it, so a test destroys it and sets it back to null before the next Make.
HWND g_parent = nullptr;

// Stands in for the painting of owner-drawn controls, so that they show up in the screenshots: the
// splash bitmap centred in its control, a sunken edge for the others.
void DrawOwnerControl(const DRAWITEMSTRUCT& item)
{
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    if (item.CtlID == IDC_SPLASH_PICTURE) {
        HBITMAP bitmap = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_SPLASH_256));
        BITMAP info {};
        GetObjectA(bitmap, sizeof info, &info);
        HDC memory = CreateCompatibleDC(item.hDC);
        HGDIOBJ old = SelectObject(memory, bitmap);
        const int w = item.rcItem.right - item.rcItem.left, h = item.rcItem.bottom - item.rcItem.top;
        // Centres the bitmap: a 360-pixel picture in a control 370 wide starts at 5. In a narrower
        // control the start is negative and both sides are cut off equally.
        BitBlt(item.hDC, (w - info.bmWidth) / 2, (h - info.bmHeight) / 2, info.bmWidth, info.bmHeight, memory, 0, 0,
            SRCCOPY);
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(bitmap);
    } else {
        DrawEdge(item.hDC, const_cast<RECT*>(&item.rcItem), EDGE_SUNKEN, BF_RECT);
    }
}

INT_PTR CALLBACK DialogProc(HWND, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_DRAWITEM) {
        DrawOwnerControl(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    }
    // TRUE for WM_INITDIALOG lets the system set the focus to the first control; 0 for other
    // messages leaves them to the default handling.
    return message == WM_INITDIALOG;
}

// The text as it appears on screen, for measuring: "Find &Next" gives "Find Next" and "A && B"
// gives "A & B". A lone '&' at the very end is kept.
std::string Label(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

// The upper-cased letter after the first single '&', or 0 when there is none. Upper case makes
// "&next" and "&Next" count as the same key; "&&" is a literal ampersand and is stepped over.
char Mnemonic(const std::string& text)
{
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '&' && text[i + 1] == '&')
            ++i;
        else if (text[i] == '&')
            return char(std::toupper(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

struct Problem {
    std::string where;
};

// What a control's text needs, in pixels, compared with what it has; empty when it fits.
std::string CheckFits(HWND control)
{
    const std::string cls = testkit::ClassName(control);
    const std::string text = testkit::WindowText(control);
    const LONG style = GetWindowLongA(control, GWL_STYLE);
    // Hidden controls and those without text have nothing to measure.
    if (text.empty() || !(style & WS_VISIBLE))
        return {};
    RECT r;
    GetClientRect(control, &r);
    HDC dc = GetDC(control);
    // A fresh DC holds the system font, so the control's own font must be selected or the extents
    // would be those of another face.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
    SIZE extent {};
    const std::string label = Label(text);
    GetTextExtentPoint32A(dc, label.c_str(), int(label.size()), &extent);
    std::string problem;
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (_stricmp(cls.c_str(), "Static") == 0) {
        const int type = style & SS_TYPEMASK;
        if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) {
            // DT_CALCRECT keeps the given width and lets the bottom grow with each wrapped line.
            // It widens the rectangle only when a single word is too long for it, hence the test
            // of both sides. DrawText handles '&' itself, so it gets the raw text and not the
            // stripped label.
            RECT need {0, 0, width, 0};
            DrawTextA(
                dc, text.c_str(), -1, &need, DT_CALCRECT | DT_WORDBREAK | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0));
            if (need.bottom > height || need.right > width)
                problem = "needs " + std::to_string(need.right) + " x " + std::to_string(need.bottom);
        } else if (type == SS_LEFTNOWORDWRAP && extent.cx > width) {
            problem = "needs width " + std::to_string(extent.cx);
        }
    } else if (_stricmp(cls.c_str(), "Button") == 0) {
        const int type = style & BS_TYPEMASK;
        // Room for the check mark or radio circle and the gap before the text.
        const int check = GetSystemMetrics(SM_CXMENUCHECK) + 4;
        int need = extent.cx;
        if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON
            || type == BS_3STATE || type == BS_AUTO3STATE)
            need += check;
        else if (type == BS_GROUPBOX)
            need += 16;
        else if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON)
            need += 8;
        // A push button whose label is 45 pixels wide needs 45 + 8 = 53, so one with 50 is
        // reported. A group box is tested for width alone, since its height is that of the frame
        // and not of a text line; owner-drawn buttons are not tested.
        if (type != BS_OWNERDRAW && (need > width || (type != BS_GROUPBOX && extent.cy > height)))
            problem = "needs " + std::to_string(need) + " x " + std::to_string(extent.cy);
    }
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    // The message reads like: "Close" (50 x 14) needs 53 x 13.
    if (!problem.empty())
        problem = "\"" + text + "\" (" + std::to_string(width) + " x " + std::to_string(height) + ") " + problem;
    return problem;
}

// Creates one dialog modeless and shows it at a fixed place on the screen, so that the screenshot
// can find it. Gives null when creation fails; the caller destroys the dialog and, if set,
// g_parent.
HWND Make(int id, WORD pointSize)
{
    const std::vector<BYTE> tmpl = TemplateAt(id, pointSize);
    const auto* header = reinterpret_cast<const DLGTEMPLATE*>(tmpl.data());
    HWND parent = nullptr;
    if (header->style & WS_CHILD) {
        // A page or a note lives inside a window of the program; a plain frame stands for it.
        parent = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_BORDER | WS_VISIBLE | SS_GRAYRECT, 20, 20, 10, 10,
            nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        g_parent = parent;
    }
    HWND dialog = CreateDialogIndirectParamA(
        GetModuleHandleA(nullptr), reinterpret_cast<LPCDLGTEMPLATEA>(tmpl.data()), parent, DialogProc, 0);
    if (!dialog)
        return nullptr;
    RECT r;
    GetWindowRect(dialog, &r);
    if (parent) {
        // The frame was made at a token size because the dialog's size in pixels is known only
        // once it exists. The extra 2 are the one-pixel border on each side: a 300 x 200 page gets
        // a 302 x 202 frame.
        SetWindowPos(parent, HWND_TOP, 20, 20, r.right - r.left + 2, r.bottom - r.top + 2, SWP_SHOWWINDOW);
        SetWindowPos(dialog, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        EnableWindow(dialog, TRUE);
    } else {
        SetWindowPos(dialog, HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    }
    ShowWindow(dialog, SW_SHOW);
    UpdateWindow(dialog);
    return dialog;
}

// Handles the queued messages, then waits 20 ms, `rounds` times over. A modeless dialog has no
// loop of its own, so its painting depends on this.
void Pump(int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(20);
    }
}

} // namespace

TEST(Dialogs, FitTheirTextAndKeepTheirControlsInside)
{
    // The up-down class must be registered first: a dialog with a control of an unknown class is
    // normally not created at all.
    INITCOMMONCONTROLSEX init {sizeof init, ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);
    const std::string shots = testkit::TestFolder() + "\\photolay-dialogs";
    // The result is ignored because the folder may remain from an earlier run.
    CreateDirectoryA(shots.c_str(), nullptr);
    for (const WORD points : {WORD(8), WORD(10)}) {
        for (const int id : kDialogs) {
            const std::string name = "dialog " + std::to_string(id) + " at " + std::to_string(points) + " points";
            HWND dialog = Make(id, points);
            ASSERT_NE(dialog, nullptr) << name;
            Pump(5);
            RECT client;
            GetClientRect(dialog, &client);
            std::map<char, std::string> mnemonics;
            int controls = 0;
            // A user without a mouse reaches every control that takes input: it is a tab stop, or it
            // lies in a group whose first control is one (the arrow keys move within it).
            bool groupReachable = false;
            // The siblings come in the order of the template, which is also the tab order; the
            // group tracking below relies on that.
            for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                ++controls;
                const LONG style = GetWindowLongA(c, GWL_STYLE);
                const std::string kind = testkit::ClassName(c);
                const LONG buttonType = style & BS_TYPEMASK;
                const bool label = kind == "Static" || (kind == "Button" && buttonType == BS_GROUPBOX);
                // WS_GROUP opens a new group, and its first control decides for the rest. In a set
                // of radio buttons only the first need be a tab stop; the others pass through this
                // flag.
                if (style & WS_GROUP)
                    groupReachable = (style & WS_TABSTOP) != 0;
                if (!label && (style & WS_VISIBLE) && !(kind == "Button" && buttonType == BS_OWNERDRAW)) {
                    EXPECT_TRUE((style & WS_TABSTOP) || groupReachable)
                        << name << ": control " << GetDlgCtrlID(c) << " is out of keyboard reach";
                }
                // The mnemonic of a label moves the focus to the next tab stop after it, so there
                // must be one other than the label itself.
                if (label && Mnemonic(testkit::WindowText(c)) && !(style & SS_NOPREFIX)) {
                    HWND next = GetNextDlgTabItem(dialog, c, FALSE);
                    EXPECT_TRUE(next && next != c) << name << ": \"" << testkit::WindowText(c) << "\" leads nowhere";
                }
                RECT r;
                GetWindowRect(c, &r);
                // Turns the screen rectangle into client coordinates of the dialog, as two points.
                // Right and bottom are exclusive, so a control may end exactly at the client edge.
                MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
                EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
                    << name << ": control " << GetDlgCtrlID(c) << " leaves the dialog";
                const std::string fits = CheckFits(c);
                EXPECT_TRUE(fits.empty()) << name << ": " << fits;
                const std::string text = testkit::WindowText(c);
                const char m = (GetWindowLongA(c, GWL_STYLE) & SS_NOPREFIX) ? 0 : Mnemonic(text);
                if (m) {
                    // "&New" and "&Next" in one dialog would both give 'N' and fail here. The
                    // later text replaces the earlier one, so a third clash is reported against
                    // the second.
                    EXPECT_EQ(mnemonics.count(m), 0u)
                        << name << ": '" << m << "' in \"" << text << "\" and \"" << mnemonics[m] << "\"";
                    mnemonics[m] = text;
                }
            }
            // Only IDD_HINT may be without controls.
            EXPECT_TRUE(controls > 0 || id == IDD_HINT) << name;
            RECT window;
            // A child dialog is photographed with its frame, other dialogs by their own window
            // rectangle.
            GetWindowRect(g_parent && (GetWindowLongA(dialog, GWL_STYLE) & WS_CHILD) ? g_parent : dialog, &window);
            const std::string png
                = shots + "\\dialog" + std::to_string(id) + "-" + (points == 8 ? "96" : "120") + ".png";
            // The geometry is width x height + left + top, such as 302x202+20+20 on the root
            // window. It captures what is really on the screen, so the dialog must be painted and
            // uncovered by now.
            const auto shot
                = testkit::RunJudge("import -window root -crop " + std::to_string(window.right - window.left) + "x"
                    + std::to_string(window.bottom - window.top) + "+" + std::to_string(window.left) + "+"
                    + std::to_string(window.top) + " +repage " + testkit::Quote(testkit::HostPath(png)));
            EXPECT_EQ(shot.exitCode, 0) << shot.output;
            DestroyWindow(dialog);
            if (g_parent) {
                DestroyWindow(g_parent);
                g_parent = nullptr;
            }
            // Lets the closing messages run before the next dialog appears in the same place.
            Pump(1);
        }
    }
}

// The read-only fields show their longest usual values whole: a loose file is named with its
// folder, and a date with its time.
TEST(Dialogs, ReadOnlyFieldsHoldTheirValuesWhole)
{
    const struct {
        int dialog, control;
        const char* text;
    } cases[] = {
        {IDD_SOURCE_PROPS, IDC_SOURCE_NAME, "PICTURES\\IMG0001.PCD"},
        {IDD_SOURCE_PROPS, IDC_SOURCE_DATE, "12/31/2026   10:59:59 PM"},
        {IDD_SOURCE_DISK, IDC_DISK_TIME, "12/31/2026   10:59:59 PM"},
    };
    for (const WORD points : {WORD(8), WORD(10)}) {
        for (const auto& c : cases) {
            HWND dialog = Make(c.dialog, points);
            ASSERT_NE(dialog, nullptr) << c.dialog;
            HWND field = GetDlgItem(dialog, c.control);
            ASSERT_NE(field, nullptr) << c.control;
            SetWindowTextA(field, c.text);
            RECT r;
            // The formatting rectangle of an edit control is where its text is drawn; it leaves
            // out the margins that the client rectangle would include.
            SendMessageA(field, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
            HDC dc = GetDC(field);
            HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(field, WM_GETFONT, 0, 0)));
            SIZE extent {};
            GetTextExtentPoint32A(dc, c.text, int(std::strlen(c.text)), &extent);
            SelectObject(dc, old);
            ReleaseDC(field, dc);
            EXPECT_LE(extent.cx, r.right - r.left) << "dialog " << c.dialog << " at " << points << " points: \""
                                                   << c.text << "\" in control " << c.control;
            DestroyWindow(dialog);
            if (g_parent)
                DestroyWindow(g_parent);
            g_parent = nullptr;
        }
    }
}

TEST(Resources, MenusKeysStringsAndPictures)
{
    HINSTANCE self = GetModuleHandleA(nullptr);
    HMENU menu = LoadMenuA(self, MAKEINTRESOURCEA(IDR_MAINFRAME));
    ASSERT_NE(menu, nullptr);
    // Every command of the program is reachable from the menu bar.
    std::map<UINT, std::string> items;
    // A std::function, because the lambda calls itself for submenus. Only leaf items are recorded,
    // by command id; separators have id 0 and are left out.
    std::function<void(HMENU)> walk = [&](HMENU m) {
        for (int i = 0; i < GetMenuItemCount(m); ++i) {
            char text[128] = {};
            GetMenuStringA(m, UINT(i), text, sizeof text, MF_BYPOSITION);
            if (HMENU sub = GetSubMenu(m, i))
                walk(sub);
            else if (GetMenuItemID(m, i) != 0)
                items[GetMenuItemID(m, i)] = text;
        }
    };
    walk(menu);
    // A command and its status bar prompt share one id, so each number is looked up both in the
    // menu and in the string table. LoadString returns the length, 0 for a missing string.
    for (UINT id : {32771u, 32774u, 32775u, 32777u, 32778u, 32779u, 32780u, 32781u, 32782u, 32783u, 32784u, 32786u,
             32787u, 32788u, 32792u, 32793u, 32794u, 32795u, 32796u, 32797u, 32800u, 32802u, 32803u, 32804u}) {
        ASSERT_EQ(items.count(id), 1u) << id;
        char prompt[256] = {};
        EXPECT_GT(LoadStringA(self, id, prompt, sizeof prompt), 10) << "no status prompt for " << id;
    }
    EXPECT_EQ(items[32771], "Select CD-ROM &Drive...\tCtrl+D");
    EXPECT_EQ(items[32797], "Find &Next F3");
    DestroyMenu(menu);
    HMENU popups = LoadMenuA(self, MAKEINTRESOURCEA(IDR_POPUPS));
    ASSERT_NE(popups, nullptr);
    // These counts include separators.
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(popups, 0)), 5);
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(popups, 1)), 4);
    DestroyMenu(popups);
    HACCEL keys = LoadAcceleratorsA(self, MAKEINTRESOURCEA(IDR_MAINFRAME));
    ASSERT_NE(keys, nullptr);
    ACCEL table[32];
    const int count = CopyAcceleratorTableA(keys, table, 32);
    std::map<UINT, int> byCommand;
    for (int i = 0; i < count; ++i)
        byCommand[table[i].cmd]++;
    // Exactly one key for each command: a missing id reads as 0 and a doubled one as 2, and both
    // fail.
    for (UINT id : {32771u, 32792u, 32794u, 32797u, 57634u, 57643u, 57607u})
        EXPECT_EQ(byCommand[id], 1) << id;
    // The strings the Parts give, spot-checked where their spacing is odd.
    const std::pair<UINT, const char*> strings[] = {
        {2, "Pictorum\nUntitled\nPCD Layout\nPCD Layout Files (*.pcl)\n.pcl\nPCDLayoutDoc\nPCD Layout File"},
        {30, "An error occured accessing the PhotoCD image file"},
        {62, "Nothing to print "},
        {162,
            "Pictorum could not find any CD-ROM drives controlled by the Marny Enhanced CD-ROM drivers. Check that "
            "drivers  OPTASPI.VXD and OPTIDRV.VXD are  installed on your computer. "},
        {57345, "For Help, press F1"},
    };
    for (const auto& [id, text] : strings) {
        char loaded[512] = {};
        LoadStringA(self, id, loaded, sizeof loaded);
        EXPECT_STREQ(loaded, text) << id;
    }
    int given = 0;
    // Counts the nonempty strings below 32768 and four ids above it; the menu prompts from 32771
    // on are not part of the total. The small buffer cuts the text short, which does not matter as
    // only its presence is asked. Adding or removing a string in this range changes the expected
    // number.
    for (UINT id = 2; id < 60000; ++id) {
        char loaded[8];
        if (LoadStringA(self, id, loaded, sizeof loaded) > 0
            && (id < 32768 || id == 57344 || id == 57345 || id == 57347 || id == 59394))
            ++given;
    }
    // And one of the program's own: 73 "Unknown", the date of a source disc that records none.
    EXPECT_EQ(given, 74);
    // Pictures: sizes as the windows expect them.
    const struct {
        int id, width, height;
    } pictures[] = {{IDB_TOOLBAR, 176, 15}, {IDB_CHECKER, 8, 8}, {IDB_STATUS_PICTURES, 96, 32}, {IDB_TICK, 13, 13},
        {IDB_TICK_MASK, 13, 13}, {IDB_SPLASH_256, 360, 244}, {IDB_SPLASH_16, 360, 244}, {IDB_SPLASH_2, 360, 244},
        {IDB_FILE_ICONS, 64, 15}, {IDB_SHADOW_CHECKER, 32, 32}};
    for (const auto& p : pictures) {
        HBITMAP b = LoadBitmapA(self, MAKEINTRESOURCEA(p.id));
        ASSERT_NE(b, nullptr) << p.id;
        BITMAP info {};
        GetObjectA(b, sizeof info, &info);
        EXPECT_EQ(info.bmWidth, p.width) << p.id;
        EXPECT_EQ(info.bmHeight, p.height) << p.id;
        DeleteObject(b);
    }
    // The pictures whose colours the program maps carry those colours in their tables.
    const struct {
        int id;
        // RGBQUAD runs blue, green, red: {255, 0, 0, 0} is pure blue and {192, 192, 192, 0} light
        // grey.
        RGBQUAD colour;
    } mapped[] = {
        {IDB_STATUS_PICTURES, {192, 192, 192, 0}}, {IDB_FILE_ICONS, {255, 0, 0, 0}}, {IDB_TOOLBAR, {192, 192, 192, 0}}};
    for (const auto& m : mapped) {
        // The raw resource is read because a loaded bitmap may have been converted to the colours
        // of the display, and its table would be lost.
        HRSRC found = FindResourceA(self, MAKEINTRESOURCEA(m.id), reinterpret_cast<LPCSTR>(RT_BITMAP));
        ASSERT_NE(found, nullptr) << m.id;
        const auto* info = static_cast<const BITMAPINFO*>(LockResource(LoadResource(self, found)));
        // A biClrUsed of 0 means a full table: 4 bits a pixel give 1 << 4 = 16 colours.
        const int colours
            = info->bmiHeader.biClrUsed ? int(info->bmiHeader.biClrUsed) : 1 << info->bmiHeader.biBitCount;
        bool present = false;
        // Three bytes are compared, so the reserved fourth byte of an entry does not count.
        for (int i = 0; i < colours; ++i)
            present = present || std::memcmp(&info->bmiColors[i], &m.colour, 3) == 0;
        EXPECT_TRUE(present) << m.id;
    }
    EXPECT_NE(LoadIconA(self, MAKEINTRESOURCEA(IDR_MAINFRAME)), nullptr);
    EXPECT_NE(LoadIconA(self, MAKEINTRESOURCEA(IDI_DOCUMENT)), nullptr);
}
