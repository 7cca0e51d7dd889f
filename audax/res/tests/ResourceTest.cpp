// The editor's resources as a user meets them: every dialog is made from its template and shown in a
// property sheet as the editor will show it, at the normal font size and at the size of a 120 DPI
// screen, and checked for clipped labels, controls outside the page or on top of one another, and
// mnemonics used twice. Menus must not use a mnemonic twice either. Screenshots land in
// tests/audax-res/ for a person to look at.
#include "res/AudaxIds.h"

#include <classlib/CPropertySheet.h>

#include "testkit/TempDir.h"
#include "testkit/WindowDriver.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

struct DialogCase {
    const char* name;
    int id;
    // Controls that stand in one place for sounds of one or two channels: one of each pair is
    // always hidden.
    std::vector<std::pair<int, int>> alternatives;
};

const std::vector<DialogCase>& Pages()
{
    static const std::vector<DialogCase> pages = {
        {"echo", IDD_FX_ECHO, {}},
        {"flange", IDD_FX_FLANGE, {}},
        {"pitch", IDD_FX_PITCH, {}},
        {"popremoval", IDD_FX_POPREMOVAL, {}},
        {"graphiceq", IDD_FX_GRAPHICEQ, {}},
        {"format", IDD_FX_FORMAT, {}},
        {"fade", IDD_FX_FADE, {}},
        {"invert", IDD_FX_INVERT, {{IDC_INVERT_DATA, IDC_INVERT_LEFT}}},
        {"dcoffset", IDD_FX_DCOFFSET,
            {{IDC_DC_AMOUNT_LABEL, IDC_DC_LEFT_LABEL}, {IDC_DC_AMOUNT, IDC_DC_LEFT},
                {IDC_DC_AMOUNT_SPIN, IDC_DC_LEFT_SPIN}, {IDC_DC_AMOUNT, IDC_DC_LEFT_SPIN},
                {IDC_DC_AMOUNT_SPIN, IDC_DC_LEFT}}},
        {"amplify", IDD_FX_AMPLIFY, {}},
    };
    return pages;
}

// A copy of a dialog template with another font size: the layout a screen of another DPI gives,
// since dialog units follow the font.
std::vector<BYTE> WithFontSize(int id, WORD points)
{
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5));
    EXPECT_TRUE(found) << id;
    if (!found)
        return {};
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
    std::vector<BYTE> copy(bytes, bytes + SizeofResource(nullptr, found));
    // DLGTEMPLATEEX: 26 bytes of header, then the menu, the class and the title, then the size.
    const auto* words = reinterpret_cast<const WORD*>(copy.data() + 26);
    auto skip = [&] {
        if (*words == 0xFFFF)
            words += 2;
        else
            while (*words++ != 0) { }
    };
    skip(); // menu
    skip(); // class
    while (*words++ != 0) { } // title
    EXPECT_EQ(*words, 8) << "dialog " << id << " should use the 8-point font";
    *const_cast<WORD*>(words) = points;
    return copy;
}

std::string ClassOf(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    std::string s = name;
    std::transform(s.begin(), s.end(), s.begin(), [](char c) { return char(std::tolower(uint8_t(c))); });
    return s;
}

// The room a control's text has, and the text's own width in the dialog's font.
struct TextFit {
    int room = 0;
    int needed = 0;
};

TextFit FitOf(HWND control, HFONT font)
{
    TextFit fit;
    const std::string text = testkit::WindowText(control);
    const LONG type = GetWindowLongA(control, GWL_STYLE) & SS_TYPEMASK;
    if (text.empty() || (ClassOf(control) == "static" && (type == SS_ICON || type == SS_BITMAP)))
        return fit;
    RECT client;
    GetClientRect(control, &client);
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, font);
    RECT need {0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), -1, &need, DT_CALCRECT | DT_SINGLELINE);
    TEXTMETRICA metrics;
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    fit.needed = need.right - need.left;
    fit.room = client.right - client.left;
    const std::string kind = ClassOf(control);
    const LONG style = GetWindowLongA(control, GWL_STYLE);
    if (kind == "button") {
        const LONG type = style & BS_TYPEMASK;
        if (type == BS_GROUPBOX)
            fit.room -= 2 * metrics.tmAveCharWidth; // the frame's corner on each side of the caption
        else if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON)
            fit.room -= 6; // the button's edges
        else
            fit.room -= GetSystemMetrics(SM_CXMENUCHECK) + 4; // the box or the dot before the text
    }
    return fit;
}

// Dialogs that only need to be there and be looked at.
INT_PTR CALLBACK QuietDialog(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

bool Overlap(const RECT& a, const RECT& b)
{
    RECT both;
    return IntersectRect(&both, &a, &b) != 0;
}

bool Contains(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
        && inner.bottom <= outer.bottom;
}

// Checks one dialog as made: everything inside, no label clipped, nothing on top of anything else
// but what a group box holds, no mnemonic twice. `reserved` holds the mnemonics of the window
// around it (the sheet's Preview).
void CheckLayout(HWND dialog, const DialogCase& c, const std::string& where, const std::string& reserved)
{
    const HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    RECT page;
    GetClientRect(dialog, &page);
    struct Control {
        HWND hwnd;
        int id;
        RECT rect;
        bool group;
    };
    std::vector<Control> controls;
    std::map<char, std::string> mnemonics;
    for (char m : reserved)
        mnemonics[m] = "the sheet";
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        const LONG style = GetWindowLongA(child, GWL_STYLE);
        if (!(style & WS_VISIBLE))
            continue;
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        const std::string text = testkit::WindowText(child);
        const std::string name = "control " + std::to_string(id) + " \"" + text + "\"";
        EXPECT_TRUE(Contains(page, r)) << where << ": " << name << " reaches outside the page";
        const TextFit fit = FitOf(child, font);
        EXPECT_LE(fit.needed, fit.room) << where << ": " << name << " is clipped";
        const size_t amp = text.find('&');
        if (amp != std::string::npos && amp + 1 < text.size() && text[amp + 1] != '&') {
            const char m = char(std::tolower(uint8_t(text[amp + 1])));
            EXPECT_EQ(mnemonics.count(m), 0u)
                << where << ": the mnemonic " << m << " of " << name << " is also " << mnemonics[m] << "'s";
            mnemonics[m] = name;
        }
        const bool group = ClassOf(child) == "button" && (style & BS_TYPEMASK) == BS_GROUPBOX;
        controls.push_back({child, id, r, group});
    }
    auto alternative = [&](int a, int b) {
        for (const auto& [x, y] : c.alternatives)
            if ((a == x && b == y) || (a == y && b == x))
                return true;
        return false;
    };
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const Control &a = controls[i], &b = controls[j];
            if (!Overlap(a.rect, b.rect) || alternative(a.id, b.id))
                continue;
            // An up-down sits on the edge of the box it belongs to.
            auto buddy = [](const Control& spin, const Control& box) {
                return ClassOf(spin.hwnd) == "msctls_updown32"
                    && HWND(SendMessageA(spin.hwnd, UDM_GETBUDDY, 0, 0)) == box.hwnd;
            };
            if (buddy(a, b) || buddy(b, a))
                continue;
            // A group box holds its controls; two group boxes must not cross.
            if ((a.group && !b.group && Contains(a.rect, b.rect)) || (b.group && !a.group && Contains(b.rect, a.rect)))
                continue;
            ADD_FAILURE() << where << ": controls " << a.id << " \"" << testkit::WindowText(a.hwnd) << "\" and " << b.id
                          << " \"" << testkit::WindowText(b.hwnd) << "\" overlap";
        }
}

// Shows a page from a template in memory inside a plain window that sizes to it.
class PageHost {
public:
    explicit PageHost(const std::vector<BYTE>& page)
    {
        m_host = CreateWindowExA(WS_EX_DLGMODALFRAME, "#32770", "Page", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 40, 100,
            100, nullptr, nullptr, nullptr, nullptr);
        m_page = CreateDialogIndirectParamA(
            GetModuleHandleA(nullptr), reinterpret_cast<LPCDLGTEMPLATEA>(page.data()), m_host, QuietDialog, 0);
        if (!m_page)
            return;
        RECT r;
        GetWindowRect(m_page, &r);
        RECT frame {0, 0, r.right - r.left, r.bottom - r.top};
        AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION, FALSE, WS_EX_DLGMODALFRAME);
        SetWindowPos(m_host, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_NOMOVE);
        SetWindowLongA(m_page, GWL_STYLE, GetWindowLongA(m_page, GWL_STYLE) & ~WS_CAPTION);
        SetWindowPos(m_page, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_FRAMECHANGED);
        ShowWindow(m_page, SW_SHOW);
        ShowWindow(m_host, SW_SHOW);
        UpdateWindow(m_host);
    }
    ~PageHost() { DestroyWindow(m_host); }
    HWND Page() const { return m_page; }

private:
    HWND m_host = nullptr;
    HWND m_page = nullptr;
};

void Pump()
{
    testkit::WaitFor([] { return false; }, testkit::Millis(150));
}

// The windows of this process paint while its thread handles messages, so the picture is taken
// from another thread meanwhile.
bool Shot(const std::string& path)
{
    std::atomic<int> result {-1};
    std::thread taker([&] { result = testkit::Screenshot(path) ? 1 : 0; });
    testkit::WaitFor([&] { return result >= 0; }, testkit::Millis(30000));
    taker.join();
    return result == 1;
}

std::string ShotFolder()
{
    const std::string folder = testkit::TestFolder() + "\\audax-res";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

class Resources : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        INITCOMMONCONTROLSEX controls {sizeof controls, ICC_BAR_CLASSES | ICC_UPDOWN_CLASS | ICC_WIN95_CLASSES};
        InitCommonControlsEx(&controls);
    }
};

} // namespace

TEST_F(Resources, EveryEffectPageFitsInItsSheetAtBothSizes)
{
    const std::string folder = ShotFolder();
    for (const DialogCase& c : Pages()) {
        // As the editor shows it: the page in a property sheet with its Preview mnemonic reserved.
        {
            CPropertySheet sheet("Settings");
            CPropertyPage page(UINT(c.id));
            sheet.AddPage(&page);
            ASSERT_TRUE(sheet.Create()) << c.name;
            sheet.ShowWindow(SW_SHOW);
            Pump();
            ASSERT_TRUE(page.m_hWnd) << c.name;
            CheckLayout(page.m_hWnd, c, std::string(c.name) + " at 8 points", "p");
            EXPECT_TRUE(Shot(folder + "\\" + c.name + "-96.png"));
            sheet.DestroyWindow();
        }
        // The font of a 120 DPI screen: ten points where the template asks for eight.
        {
            const std::vector<BYTE> larger = WithFontSize(c.id, 10);
            PageHost host(larger);
            ASSERT_TRUE(host.Page()) << c.name;
            Pump();
            CheckLayout(host.Page(), c, std::string(c.name) + " at 10 points", "p");
            EXPECT_TRUE(Shot(folder + "\\" + c.name + "-120.png"));
        }
    }
}

TEST_F(Resources, AboutBoxAndTheEmptyBar)
{
    const std::string folder = ShotFolder();
    for (WORD points : {WORD(8), WORD(10)}) {
        const std::vector<BYTE> about = WithFontSize(IDD_ABOUTBOX, points);
        HWND box = CreateDialogIndirectParamA(
            GetModuleHandleA(nullptr), reinterpret_cast<LPCDLGTEMPLATEA>(about.data()), nullptr, QuietDialog, 0);
        ASSERT_TRUE(box);
        ShowWindow(box, SW_SHOW);
        Pump();
        EXPECT_EQ(testkit::WindowText(box), "About Veltrix Sonara");
        EXPECT_TRUE(testkit::FindControlByText(box, "Veltrix Sonara"));
        EXPECT_TRUE(testkit::FindControl(box, IDOK));
        HWND icon = GetWindow(box, GW_CHILD);
        EXPECT_TRUE(icon && SendMessageA(icon, STM_GETICON, 0, 0)) << "the About box shows no icon";
        CheckLayout(box, {"about", IDD_ABOUTBOX, {}}, "about box at " + std::to_string(points) + " points", "");
        EXPECT_TRUE(Shot(folder + "\\about-" + std::to_string(points) + ".png"));
        DestroyWindow(box);
    }
    // The bar template is empty, 160 x 17 dialog units.
    HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND bar = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_EMPTY_BAR), host, QuietDialog, 0);
    ASSERT_TRUE(bar);
    EXPECT_FALSE(GetWindow(bar, GW_CHILD));
    RECT units {0, 0, 160, 17}, r;
    MapDialogRect(bar, &units);
    GetWindowRect(bar, &r);
    EXPECT_EQ(r.right - r.left, units.right);
    EXPECT_EQ(r.bottom - r.top, units.bottom);
    DestroyWindow(host);
}

TEST_F(Resources, MenusAcceleratorsStringsAndPictures)
{
    // No popup uses a mnemonic twice, and the two menus carry their popups in order.
    struct MenuCase {
        int id;
        std::vector<std::string> popups;
    } menus[] = {
        {IDR_MAINFRAME, {"&File", "&Help"}},
        {IDR_WAVETYPE, {"&File", "&Edit", "E&ffects", "&Transport", "&Window", "&Help"}},
    };
    for (const MenuCase& m : menus) {
        HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(m.id));
        ASSERT_TRUE(menu);
        ASSERT_EQ(GetMenuItemCount(menu), int(m.popups.size()));
        std::set<char> top;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            char text[128] = {};
            GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
            EXPECT_EQ(text, m.popups[size_t(i)]);
            HMENU popup = GetSubMenu(menu, i);
            ASSERT_TRUE(popup);
            std::set<char> used;
            for (int k = 0; k < GetMenuItemCount(popup); ++k) {
                char item[128] = {};
                GetMenuStringA(popup, UINT(k), item, sizeof item, MF_BYPOSITION);
                const char* amp = std::strchr(item, '&');
                if (!amp)
                    continue;
                const char key = char(std::tolower(uint8_t(amp[1])));
                EXPECT_TRUE(used.insert(key).second) << "menu " << m.id << ", " << text << ": " << item;
            }
        }
        DestroyMenu(menu);
    }
    HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(IDR_WAVETYPE));
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(menu, 2)), 10) << "ten effects";
    EXPECT_EQ(GetMenuItemID(GetSubMenu(menu, 2), 0), UINT(ID_EFFECT_AMPLIFY));
    DestroyMenu(menu);

    HACCEL keys = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(IDR_MAINFRAME));
    ASSERT_TRUE(keys);
    ACCEL table[32];
    const int count = CopyAcceleratorTableA(keys, table, 32);
    EXPECT_EQ(count, 14);
    auto has = [&](BYTE virt, WORD key, WORD command) {
        return std::any_of(table, table + count, [&](const ACCEL& a) {
            return (a.fVirt & ~FNOINVERT) == (virt | FVIRTKEY) && a.key == key && a.cmd == command;
        });
    };
    EXPECT_TRUE(has(FCONTROL, 'Z', ID_EDIT_UNDO));
    EXPECT_TRUE(has(FALT, VK_BACK, ID_EDIT_UNDO));
    EXPECT_TRUE(has(FSHIFT, VK_INSERT, ID_EDIT_PASTE));
    EXPECT_TRUE(has(FSHIFT, VK_F6, ID_PREV_PANE));
    DestroyAcceleratorTable(keys);

    auto text = [](UINT id) {
        char buffer[512] = {};
        LoadStringA(nullptr, id, buffer, sizeof buffer);
        return std::string(buffer);
    };
    EXPECT_EQ(text(IDR_WAVETYPE), "\nWAVE\nWAVE\nWAVE Files (*.wav)\n.WAV\naudax.Document\nWAVE Document");
    EXPECT_EQ(text(IDS_APP_TITLE), "Veltrix Sonara");
    EXPECT_EQ(text(IDS_VERSION_PRESET), "01\n");
    EXPECT_EQ(text(IDS_SETTINGS_KEY), "Software\\Veltrix\\Sonara");
    EXPECT_EQ(text(IDP_ASK_TO_SAVE), "Save changes to %1?");
    EXPECT_EQ(text(IDS_FX_NAME_ECHO), "Echo...\nEcho");
    EXPECT_EQ(text(IDS_SHEET_FORMAT), "Audio Format Conversion");
    // The document window's panes are sized by their strings; the folder tree and the file
    // dialogs' button name their texts.
    const std::pair<UINT, const char*> panes[] = {{ID_PANE_ZOOM_RATIO, "1:XXXXX"}, {ID_PANE_ZOOM_LABEL, "Zoom Level"},
        {ID_PANE_ZOOM_SLIDER, "--- This pane contains the zoom slider ---"}, {ID_PANE_START, "Start 000.00s"},
        {ID_PANE_CURSOR, "Cursor 000.00s"}, {ID_PANE_SIZE, "Size 000.00s"},
        {ID_PANE_FILL, "--- Variable length invisible pane ---"}, {ID_ZOOM_SLIDER, "Change zoom level."},
        {ID_ZOOM_LEVEL, "Zoom Level"}, {IDS_MY_COMPUTER, "My Computer"}, {IDS_PREVIEW_BUTTON, "Preview"},
        {IDS_STOP_BUTTON, "Stop"}};
    for (const auto& [id, expected] : panes)
        EXPECT_EQ(text(id), expected) << id;
    // The preference pages, the start-up prompt and the file dialogs' templates are the program's.
    const LPCSTR templates[] = {MAKEINTRESOURCEA(IDD_PREF_MEMORY), MAKEINTRESOURCEA(IDD_PREF_DEFAULTS),
        MAKEINTRESOURCEA(IDD_PREF_TOOLBARS), MAKEINTRESOURCEA(IDD_PREF_DISPLAY), MAKEINTRESOURCEA(IDD_PREF_DIRECTORIES),
        MAKEINTRESOURCEA(IDD_ASSOCIATE), IDD_OPEN_FILE, IDD_OPEN_FILE_NT};
    for (LPCSTR name : templates)
        EXPECT_TRUE(FindResourceA(nullptr, name, MAKEINTRESOURCEA(5)))
            << (IS_INTRESOURCE(name) ? std::to_string(reinterpret_cast<uintptr_t>(name)) : name);
    // Every command of the menus and the toolbars has its prompt.
    for (UINT id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_PREFERENCES,
             ID_APP_EXIT, ID_EDIT_UNDO, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_MIXPASTE, ID_EFFECT_AMPLIFY,
             ID_EFFECT_DCOFFSET, ID_EFFECT_ECHO, ID_EFFECT_FADE, ID_EFFECT_FLANGE, ID_EFFECT_FORMAT,
             ID_EFFECT_GRAPHICEQ, ID_EFFECT_INVERT, ID_EFFECT_PITCH, ID_EFFECT_POPREMOVAL, ID_TRANSPORT_RECORD,
             ID_TRANSPORT_PLAY, ID_TRANSPORT_PAUSE, ID_TRANSPORT_STOP, ID_TRANSPORT_PLAYCLIPBOARD, ID_TRANSPORT_REWIND,
             ID_TRANSPORT_TOEND, ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_ARRANGE, ID_HELP_FINDER,
             ID_HELP_USING, ID_APP_ABOUT, ID_CONTEXT_HELP, ID_STOP_PROCESSING})
        EXPECT_FALSE(text(id).empty()) << "no prompt for command " << id;

    // The toolbar strips hold 16 x 15 buttons: 11 and 6 of them; the Stop button's two faces match.
    struct Picture {
        int id, width, height;
    } pictures[] = {{IDB_STANDARD_BAR, 11 * 16, 15}, {IDB_TRANSPORT_BAR, 6 * 16, 15}, {IDB_STOP_UP, 44, 18},
        {IDB_STOP_DOWN, 44, 18}};
    for (const Picture& p : pictures) {
        HBITMAP bitmap = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(p.id));
        ASSERT_TRUE(bitmap) << p.id;
        BITMAP info {};
        GetObjectA(bitmap, sizeof info, &info);
        EXPECT_EQ(info.bmWidth, p.width) << p.id;
        EXPECT_EQ(info.bmHeight, p.height) << p.id;
        DeleteObject(bitmap);
    }
    for (int id : {IDR_MAINFRAME, IDR_WAVETYPE})
        for (int size : {16, 32}) {
            HICON icon = HICON(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, 0));
            EXPECT_TRUE(icon) << "icon " << id << " at " << size;
            DestroyIcon(icon);
        }

    // The version record names the program.
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    DWORD handle = 0;
    std::vector<char> version(GetFileVersionInfoSizeA(path, &handle));
    ASSERT_FALSE(version.empty());
    ASSERT_TRUE(GetFileVersionInfoA(path, 0, DWORD(version.size()), version.data()));
    char* product = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(
        version.data(), "\\StringFileInfo\\040904E4\\ProductName", reinterpret_cast<void**>(&product), &length));
    EXPECT_STREQ(product, "Veltrix Sonara");
}
