// Every dialog of the wizard made from the resources as the program makes them, checked for its
// controls and their order, drawn with its picture and photographed for a person to look at.
#include "common/FileVersionInfo.h"
#include "res/Ids.h"
#include "testkit/WindowDriver.h"
#include "ui/PagePicture.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace {

// Creates the program's dialogs from the resources linked into the test program, checks each
// against a row of expectations, fills it with sample texts and saves a screenshot. The loop in
// the first test drives this: it creates the window, stores its picture under the window handle,
// runs the checks, then shows, paints, photographs and destroys. PageProc finds the picture again
// through that handle, so it must be stored before the window is painted and dropped once the
// window is gone. The second test draws the pictures into a memory bitmap and inspects pixels,
// then looks at the icons and version strings.
HINSTANCE Instance()
{
    return GetModuleHandleA(nullptr);
}

// Plain handles without a destructor: copying the struct does not duplicate the objects, and the
// test that loads them deletes them once the window is destroyed.
struct Picture {
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
};
// Keyed by dialog window, because PageProc is a plain callback and has just the handle to tell the
// dialogs apart.
std::map<HWND, Picture> g_pictures;

// Stands in for the dialogs' own procedures. TRUE for WM_INITDIALOG lets the system choose the
// first focus, and FALSE at the end hands the message to the dialog manager's default handling.
INT_PTR CALLBACK PageProc(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_DRAWITEM) {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // A dialog without an entry gets an empty one here, so both handles passed on are then
        // null.
        const Picture& p = g_pictures[dialog];
        DrawPicture(item->hDC, item->rcItem, p.bitmap, p.palette, BDR_SUNKENOUTER, BF_RECT);
        return TRUE;
    }
    return FALSE;
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

void Pump()
{
    MSG msg;
    // The inner loop ends as soon as the queue is empty; the further rounds pick up messages that
    // arrive just after that, so the controls have painted before the screenshot.
    for (int round = 0; round < 20; ++round) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    // GDI batches drawing calls per thread; flushing puts them on the screen before it is
    // photographed.
    GdiFlush();
}

// Walks the direct children in z-order, which for a fresh dialog is the order of its template and
// so the tab order. That makes the result fit for comparing order as well as presence.
std::vector<int> ChildIds(HWND dialog, bool radiosOnly)
{
    std::vector<int> ids;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const LONG style = GetWindowLongA(child, GWL_STYLE);
        // The low four bits hold the button type only for windows of class Button. Other classes
        // give these bits other meanings, so the class is tested first.
        if (!radiosOnly || (testkit::ClassName(child) == "Button" && (style & 0x0F) == BS_AUTORADIOBUTTON))
            ids.push_back(GetDlgCtrlID(child));
    }
    return ids;
}

// The letter a text's '&' marks, in upper case, or 0.
char Mnemonic(const std::string& text)
{
    // Stopping one short of the end means a trailing '&' marks nothing and an empty text gives 0.
    // In "A && &B" the pair at 2 and 3 is a literal ampersand and is skipped whole, so the '&' at
    // 5 is found and the result is 'B'. The cast keeps toupper defined for characters above 127.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '&' && text[i + 1] != '&')
            return char(std::toupper(static_cast<unsigned char>(text[i + 1])));
        if (text[i] == '&')
            ++i;
    }
    return 0;
}

// A user without a mouse reaches every control that takes input: it is a tab stop or lies in a
// group whose first control is one (the arrow keys move within it). No letter is marked twice,
// counting the wizard's own buttons beside a page, and a marked label leads to a control.
void CheckKeyboardReach(HWND dialog, int id, bool wizardPage)
{
    // Maps each letter taken so far to the text that took it, so that a clash can name both texts.
    std::map<char, std::string> marked;
    if (wizardPage) {
        // The button captions are string resources and not controls of the page, so their letters
        // are entered before the walk over the children.
        for (UINT label : {UINT(IDC_WIZ_BACK), UINT(IDC_WIZ_NEXT), UINT(IDC_WIZ_FINISH)}) {
            char text[64] = {};
            LoadStringA(Instance(), label, text, sizeof text);
            marked[Mnemonic(text)] = text;
        }
    }
    bool groupReachable = false;
    for (HWND w = GetWindow(dialog, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        const LONG style = GetWindowLongA(w, GWL_STYLE);
        const std::string kind = testkit::ClassName(w);
        const LONG buttonType = style & 0x0F;
        // A group box has the class Button but acts as a heading: it takes no input, and its
        // letter moves the focus on to a control after it.
        const bool label = kind == "Static" || (kind == "Button" && buttonType == BS_GROUPBOX);
        const bool picture = kind == "Button" && buttonType == BS_OWNERDRAW;
        // The answer holds until the next control with WS_GROUP. With radios A (group and tab
        // stop), B and C, the flag set at A lets B and C pass without a tab stop of their own.
        if (style & WS_GROUP)
            groupReachable = (style & WS_TABSTOP) != 0;
        if (!label && !picture && kind != "msctls_progress32") {
            EXPECT_TRUE((style & WS_TABSTOP) || groupReachable)
                << "dialog " << id << ": control " << GetDlgCtrlID(w) << " is out of keyboard reach";
        }
        const std::string text = testkit::WindowText(w);
        // With SS_NOPREFIX a static control shows '&' as an ordinary character, so it marks no
        // letter there.
        const char letter = (kind == "Static" && (style & SS_NOPREFIX)) ? 0 : Mnemonic(text);
        if (letter == 0)
            continue;
        EXPECT_EQ(marked.count(letter), 0u)
            << "dialog " << id << ": '" << letter << "' marks both \"" << text << "\" and \"" << marked[letter] << "\"";
        marked[letter] = text;
        if (label) {
            // The search starts at the label and looks for the next tab stop; getting null or the
            // label itself back means that none was found.
            HWND next = GetNextDlgTabItem(dialog, w, FALSE);
            EXPECT_TRUE(next && next != w) << "dialog " << id << ": \"" << text << "\" leads nowhere";
        }
    }
}

// What one dialog must look like. The ids in controls are looked up one by one, so their order is
// free and further controls may exist; radios is compared as a whole, so an empty list demands a
// dialog without automatic radio buttons.
struct DialogCase {
    int id;
    bool page; // a child page inside a host window, else a window of its own
    UINT picture; // 0 for none
    std::vector<int> controls; // ids that must be there
    std::vector<int> radios; // the radio buttons in tab order
};

// A dialog added to the program needs a row here to be checked. A row with a picture also requires
// an IDC_GRAPHIC control that is owner-drawn and disabled.
const std::vector<DialogCase> kDialogs = {
    {IDD_FIRST, true, IDB_PAGE_SOURCE, {IDC_GRAPHIC, IDC_VERSION}, {}},
    {IDD_SELECT_SOURCE, true, IDB_PAGE_SOURCE, {IDC_GRAPHIC}, {IDC_IMAGE_RADIO, IDC_CD_RADIO}},
    {IDD_IMAGE_FILE, true, IDB_PAGE_SOURCE, {IDC_GRAPHIC, IDC_IMAGE_PATH, IDC_SELECT_IMAGE}, {}},
    {IDD_DISC_SELECT, true, IDB_PAGE_SOURCE,
        {IDC_GRAPHIC, IDC_READER_LIST, IDC_DISC_NAME, IDC_READ_SPEED, IDC_MEDIA_LINE, IDC_PROPERTIES, IDC_RETEST}, {}},
    {IDD_DISC_REDBOOK, true, IDB_PAGE_SOURCE, {IDC_GRAPHIC, IDC_READER_LIST, IDC_DISC_NAME}, {}},
    {IDD_DEVICE_SELECT, true, IDB_PAGE_SOURCE, {IDC_GRAPHIC, IDC_RECORDER_LIST, IDC_SPEED_LIST, IDC_DISC_COPY_GROUP},
        {IDC_DIRECT_COPY, IDC_HARD_DISK_COPY}},
    {IDD_SIMULATION, true, IDB_PAGE_RECORD, {IDC_GRAPHIC, IDC_COPIES},
        {IDC_CREATE_ONLY, IDC_SIMULATE_CREATE, IDC_SIMULATE_ONLY}},
    {IDD_FINAL, true, IDB_PAGE_RECORD, {IDC_GRAPHIC}, {}},
    {IDD_CONNECTING, false, 0, {}, {}},
    {IDD_SPEED_TEST, false, 0, {IDC_PROGRESS}, {}},
    {IDD_WARNING, false, 0, {IDC_DONT_SHOW, IDOK}, {}},
    {IDD_CD_GENERAL, true, 0, {IDC_DISC_NAME, IDC_SESSION_COUNT, IDC_TRACK_COUNT}, {}},
    {IDD_CD_TRACKS, true, 0, {IDC_TRACK_LIST}, {}},
};

// What a user would see in each dialog at some moment of a copy.
void FillSample(HWND d, int id)
{
    // Dialogs without a case are photographed as their template leaves them.
    switch (id) {
    case IDD_FIRST:
        SetDlgItemTextA(d, IDC_VERSION, "Version 2.00.001");
        break;
    case IDD_SELECT_SOURCE:
        CheckRadioButton(d, IDC_IMAGE_RADIO, IDC_CD_RADIO, IDC_CD_RADIO);
        break;
    case IDD_IMAGE_FILE:
        SetDlgItemTextA(d, IDC_IMAGE_PATH, "C:\\Images\\Quiet Tones.cif");
        break;
    // Both pages share the sample. Setting the text of a control that a dialog does not have fails
    // without effect, so the lines for speed and media need no case of their own.
    case IDD_DISC_SELECT:
    case IDD_DISC_REDBOOK:
        SendDlgItemMessageA(d, IDC_READER_LIST, CB_ADDSTRING, 0, LPARAM("CD-ROM Drive D:"));
        SendDlgItemMessageA(d, IDC_READER_LIST, CB_SETCURSEL, 0, 0);
        SetDlgItemTextA(d, IDC_DISC_NAME, "Quiet Tones - Quiet Tones");
        SetDlgItemTextA(d, IDC_READ_SPEED, "Maximum Read Speed: 4X  (320 blocks per second)");
        SetDlgItemTextA(d, IDC_MEDIA_LINE, "Required Blank Media:  63 minute or 74 minute CD");
        break;
    case IDD_DEVICE_SELECT:
        SendDlgItemMessageA(d, IDC_RECORDER_LIST, CB_ADDSTRING, 0, LPARAM("Veltrix CDR-4 (SCSI 0:4:0)"));
        SendDlgItemMessageA(d, IDC_RECORDER_LIST, CB_SETCURSEL, 0, 0);
        for (const char* speed : {"1X", "2X", "4X"})
            SendDlgItemMessageA(d, IDC_SPEED_LIST, CB_ADDSTRING, 0, LPARAM(speed));
        // Index 2 is "4X" whether the list keeps the order of insertion or sorts its entries.
        SendDlgItemMessageA(d, IDC_SPEED_LIST, CB_SETCURSEL, 2, 0);
        CheckRadioButton(d, IDC_DIRECT_COPY, IDC_HARD_DISK_COPY, IDC_DIRECT_COPY);
        break;
    case IDD_SIMULATION:
        CheckDlgButton(d, IDC_CREATE_ONLY, BST_CHECKED);
        SetDlgItemTextA(d, IDC_COPIES, "1");
        break;
    case IDD_SPEED_TEST:
        // PBM_SETRANGE packs the minimum into the low word and the maximum into the high word.
        // Position 280 of 699 fills about 40 percent of the bar.
        SendDlgItemMessageA(d, IDC_PROGRESS, PBM_SETRANGE, 0, MAKELPARAM(0, 699));
        SendDlgItemMessageA(d, IDC_PROGRESS, PBM_SETPOS, 280, 0);
        break;
    case IDD_CD_GENERAL:
        SetDlgItemTextA(d, IDC_DISC_NAME, "Quiet Tones - Quiet Tones");
        SetDlgItemTextA(d, IDC_SESSION_COUNT, "1");
        SetDlgItemTextA(d, IDC_TRACK_COUNT, "3");
        break;
    case IDD_CD_TRACKS: {
        HWND list = GetDlgItem(d, IDC_TRACK_LIST);
        LVCOLUMNA column {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = LVCFMT_LEFT;
        column.cx = 140;
        column.pszText = const_cast<char*>("Name");
        ListView_InsertColumn(list, 0, &column);
        RECT client;
        GetClientRect(list, &client);
        // The second column takes what the 140 pixels of the first leave: a client width of 300
        // gives 160.
        column.cx = client.right - 140;
        column.pszText = const_cast<char*>("Type");
        ListView_InsertColumn(list, 1, &column);
        const char* rows[][2] = {{"Morning", "Audio"}, {"Noon", "Audio"}, {"Notes", "Data (Mode 1)"}};
        for (int i = 0; i < 3; ++i) {
            LVITEMA item {};
            item.mask = LVIF_TEXT;
            item.iItem = i;
            item.pszText = const_cast<char*>(rows[i][0]);
            // Inserting creates the row with the text of column 0; the text of column 1 can be set
            // once the row exists.
            ListView_InsertItem(list, &item);
            ListView_SetItemText(list, i, 1, const_cast<char*>(rows[i][1]));
        }
        break;
    }
    default:
        break;
    }
}

TEST(Dialogs, EachDialogHasItsControlsInOrderAndIsPhotographed)
{
    // The progress bar and list view classes must be registered before a dialog using them is
    // created, or CreateDialogParamA returns null.
    INITCOMMONCONTROLSEX controls {sizeof controls, ICC_PROGRESS_CLASS | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSA host {};
    host.lpfnWndProc = HostProc;
    host.hInstance = Instance();
    host.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    host.hCursor = LoadCursor(nullptr, IDC_ARROW);
    host.lpszClassName = "GemelonDialogHost";
    RegisterClassA(&host);
    const std::string folder = testkit::TestFolder() + "\\gemelon-dialogs";
    // The result is ignored because the call also fails when the folder is left from an earlier
    // run.
    CreateDirectoryA(folder.c_str(), nullptr);

    for (const DialogCase& c : kDialogs) {
        HWND frame = nullptr, dialog = nullptr;
        if (c.page) {
            // The page needs its parent at creation, before its own size is known, so 200 by 200
            // is provisional.
            frame = CreateWindowExA(0, "GemelonDialogHost", ("Gemelon dialog " + std::to_string(c.id)).c_str(),
                WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 40, 40, 200, 200, nullptr, nullptr, Instance(), nullptr);
            dialog = CreateDialogParamA(Instance(), MAKEINTRESOURCEA(c.id), frame, PageProc, 0);
            ASSERT_NE(dialog, nullptr) << c.id;
            // A wizard page is a borderless child; its host fits around it as the frame would.
            EXPECT_TRUE(GetWindowLongA(dialog, GWL_STYLE) & WS_CHILD) << c.id;
            RECT r;
            GetWindowRect(dialog, &r);
            // Adds 8 pixels on each side of the page, matching its position at 8, 8 below. A page
            // of 300 by 200 needs a client area of 316 by 216, which AdjustWindowRectEx then
            // enlarges by caption and borders.
            RECT outer {0, 0, r.right - r.left + 16, r.bottom - r.top + 16};
            AdjustWindowRectEx(&outer, WS_OVERLAPPED | WS_CAPTION, FALSE, 0);
            // Without SWP_NOZORDER the null handle means HWND_TOP, so this also raises the host
            // above other windows for the screenshot.
            SetWindowPos(frame, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top, SWP_NOMOVE);
            SetWindowPos(dialog, nullptr, 8, 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            EnableWindow(dialog, TRUE);
        } else {
            dialog = CreateDialogParamA(Instance(), MAKEINTRESOURCEA(c.id), nullptr, PageProc, 0);
            ASSERT_NE(dialog, nullptr) << c.id;
        }
        // The window handle is the key, so loading has to wait for the dialog to exist, and it
        // must come before the painting below.
        if (c.picture) {
            Picture& p = g_pictures[dialog];
            p.bitmap = LoadBitmapWithPalette(Instance(), c.picture, nullptr, 0, &p.palette);
            ASSERT_NE(p.bitmap, nullptr) << c.id;
            // Owner drawing makes the control send the WM_DRAWITEM that PageProc answers; being
            // disabled keeps the picture from taking the focus or clicks.
            EXPECT_EQ(GetWindowLongA(GetDlgItem(dialog, IDC_GRAPHIC), GWL_STYLE) & (BS_OWNERDRAW | WS_DISABLED),
                LONG(BS_OWNERDRAW | WS_DISABLED))
                << c.id;
        }
        const std::vector<int> ids = ChildIds(dialog, false);
        for (int want : c.controls)
            EXPECT_NE(std::find(ids.begin(), ids.end(), want), ids.end()) << "dialog " << c.id << " control " << want;
        EXPECT_EQ(ChildIds(dialog, true), c.radios) << c.id;
        if (!c.radios.empty()) {
            EXPECT_TRUE(GetWindowLongA(GetDlgItem(dialog, c.radios[0]), GWL_STYLE) & WS_GROUP) << c.id;
            // One group from the first radio to the last: no control between them starts another
            // (a text's default style would), or data exchange and the arrow keys stop short.
            const HWND last = GetDlgItem(dialog, c.radios.back());
            // The walk stops at the last radio, so a control after it may start the next group.
            for (HWND w = GetWindow(GetDlgItem(dialog, c.radios[0]), GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT)) {
                EXPECT_FALSE(GetWindowLongA(w, GWL_STYLE) & WS_GROUP) << c.id << " control " << GetDlgCtrlID(w);
                if (w == last)
                    break;
            }
        }
        // The two disc property pages are child pages too, but the Back, Next and Finish letters
        // are not counted against them. The check runs before FillSample, so it judges the texts
        // of the template.
        CheckKeyboardReach(dialog, c.id, c.page && c.id != IDD_CD_GENERAL && c.id != IDD_CD_TRACKS);
        FillSample(dialog, c.id);
        ShowWindow(dialog, SW_SHOW);
        UpdateWindow(frame ? frame : dialog);
        Pump();
        EXPECT_TRUE(testkit::Screenshot(folder + "\\" + std::to_string(c.id) + ".png")) << c.id;
        DestroyWindow(dialog);
        if (frame)
            DestroyWindow(frame);
        // The destroyed handle serves just as a key here. Dialogs without a picture get an empty
        // entry, for which DeleteObject merely fails. Erasing matters because Windows may reuse a
        // handle value, and a later dialog would then find deleted objects.
        Picture& p = g_pictures[dialog];
        DeleteObject(p.bitmap);
        DeleteObject(p.palette);
        g_pictures.erase(dialog);
    }
}

TEST(Dialogs, PicturesAreEightBitWithFullPalettesAndFillEverythingAroundThem)
{
    for (UINT id : {IDB_PAGE_SOURCE, IDB_PAGE_RECORD}) {
        HRSRC found = FindResourceA(Instance(), MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2));
        ASSERT_NE(found, nullptr);
        // A bitmap resource begins directly with its info header, without the file header of a
        // .bmp file.
        const auto* header = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(Instance(), found)));
        EXPECT_EQ(header->biBitCount, 8);
        // For 8 bits a count of 0 would also mean 256 colours; the test wants the number written
        // out.
        EXPECT_EQ(header->biClrUsed, 256u);
        HPALETTE palette = nullptr;
        HBITMAP bitmap = LoadBitmapWithPalette(Instance(), id, nullptr, 0, &palette);
        ASSERT_NE(bitmap, nullptr);
        ASSERT_NE(palette, nullptr);
        EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 256u);

        // Drawn into an area larger than itself, painted beforehand in a colour of its own: no
        // pixel of that colour may stay.
        BITMAPINFO info {};
        // At 32 bits a row needs no padding, so the 150 * 260 = 39000 pixels can be read as one
        // array. The positive height stores the rows bottom-up, which makes pixel[0] the bottom
        // left corner.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), 150, 260, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP target = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(dc, target);
        const RECT area {0, 0, 150, 260};
        HBRUSH marker = CreateSolidBrush(RGB(255, 0, 255));
        FillRect(dc, &area, marker);
        DeleteObject(marker);
        DrawPicture(dc, area, bitmap, palette, BDR_SUNKENOUTER, BF_RECT);
        // The drawing must be finished before the bitmap's memory is read directly.
        GdiFlush();
        const auto* pixel = static_cast<const uint32_t*>(bits);
        int left = 0;
        for (int i = 0; i < 150 * 260; ++i)
            left += (pixel[i] & 0xFFFFFF) == 0xFF00FF;
        EXPECT_EQ(left, 0) << id;
        const uint32_t face = GetSysColor(COLOR_BTNFACE);
        // A COLORREF keeps red in its lowest byte, while a 32-bit DIB pixel keeps blue there.
        // RGB(1, 2, 3) is 0x030201 as a COLORREF and 0x010203 as a pixel.
        const uint32_t faceBits = GetRValue(face) << 16 | GetGValue(face) << 8 | GetBValue(face);
        EXPECT_EQ(pixel[0] & 0xFFFFFF, faceBits) << "a corner shows the button face";
        // A bitmap cannot be deleted while it is selected into a device context, so the old one
        // goes back first.
        SelectObject(dc, old);
        DeleteObject(target);
        DeleteDC(dc);
        DeleteObject(bitmap);
        DeleteObject(palette);
    }
    EXPECT_NE(LoadIconA(Instance(), MAKEINTRESOURCEA(IDI_PROGRAM)), nullptr);
    EXPECT_NE(LoadIconA(Instance(), MAKEINTRESOURCEA(IDI_IMAGE_FILE)), nullptr);
    HICON small = static_cast<HICON>(LoadImageA(Instance(), MAKEINTRESOURCEA(IDI_PROGRAM), IMAGE_ICON, 16, 16, 0));
    EXPECT_NE(small, nullptr);

    char self[MAX_PATH];
    // The test program carries the resources itself, so its own file is the one whose version is
    // read.
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    CFileVersionInfo version;
    ASSERT_TRUE(version.Open(self));
    EXPECT_STREQ(version.GetString("FileVersion"), "2.00.001");
    EXPECT_STREQ(version.GetString("CompanyName"), "Veltrix");
}

} // namespace
