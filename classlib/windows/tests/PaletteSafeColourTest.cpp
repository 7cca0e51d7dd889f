// The label colours on a palette device and on any other, for each kind of control a dialog
// colours through WM_CTLCOLORSTATIC, and the choice between them made from the device's caps.
#include <classlib/PaletteSafeColour.h>

#include <gtest/gtest.h>

namespace {

// A hidden window with one child control of each kind.
struct Controls {
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    HWND Make(const char* kind, DWORD style) const
    {
        return CreateWindowExA(
            0, kind, "Label", WS_CHILD | WS_VISIBLE | style, 0, 0, 80, 20, parent, nullptr, nullptr, nullptr);
    }
    ~Controls() { DestroyWindow(parent); }
};

struct Answer {
    HBRUSH brush;
    int mode;
    COLORREF text, back;
};

// The answer for `control` on a fresh memory DC whose colours start as none that the answer sets.
Answer AnswerOn(HWND control, int palette)
{
    const HDC dc = CreateCompatibleDC(nullptr);
    SetBkMode(dc, OPAQUE);
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkColor(dc, RGB(4, 5, 6));
    const LRESULT brush = palette < 0 ? PaletteSafeStaticColour(dc, control) : StaticColourFor(dc, control, palette);
    const Answer answer {HBRUSH(brush), GetBkMode(dc), GetTextColor(dc), GetBkColor(dc)};
    DeleteDC(dc);
    return answer;
}

} // namespace

TEST(PaletteSafeColour, LabelsLieOverTheFaceOnlyOnAPalette)
{
    Controls c;
    const HWND disabled = c.Make("STATIC", WS_DISABLED);
    const struct {
        const char* name;
        HWND control;
        COLORREF text;
    } labels[] = {
        {"static text", c.Make("STATIC", SS_LEFT), GetSysColor(COLOR_BTNTEXT)},
        {"disabled static text", disabled, GetSysColor(COLOR_GRAYTEXT)},
        {"check box", c.Make("BUTTON", BS_AUTOCHECKBOX), GetSysColor(COLOR_BTNTEXT)},
        {"radio button", c.Make("BUTTON", BS_AUTORADIOBUTTON), GetSysColor(COLOR_BTNTEXT)},
    };
    const HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    for (const auto& label : labels) {
        ASSERT_NE(label.control, nullptr) << label.name;
        // Elsewhere the colours every dialog gives: the face as an opaque text background.
        const Answer plain = AnswerOn(label.control, FALSE);
        EXPECT_EQ(plain.brush, face) << label.name;
        EXPECT_EQ(plain.mode, OPAQUE) << label.name;
        EXPECT_EQ(plain.back, GetSysColor(COLOR_BTNFACE)) << label.name;
        EXPECT_EQ(plain.text, label.text) << label.name;
        // On a palette the text is drawn with no background of its own over the face.
        const Answer palette = AnswerOn(label.control, TRUE);
        EXPECT_EQ(palette.brush, face) << label.name;
        EXPECT_EQ(palette.mode, TRANSPARENT) << label.name;
        EXPECT_EQ(palette.text, label.text) << label.name;
    }
}

TEST(PaletteSafeColour, AReadOnlyEditTakesTheWindowColourOnAPalette)
{
    Controls c;
    const HWND edit = c.Make("EDIT", ES_READONLY);
    ASSERT_NE(edit, nullptr);
    const Answer palette = AnswerOn(edit, TRUE);
    EXPECT_EQ(palette.brush, GetSysColorBrush(COLOR_WINDOW));
    EXPECT_EQ(palette.mode, OPAQUE);
    EXPECT_EQ(palette.back, GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(palette.text, GetSysColor(COLOR_WINDOWTEXT));
    const Answer plain = AnswerOn(edit, FALSE);
    EXPECT_EQ(plain.brush, GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(plain.back, GetSysColor(COLOR_BTNFACE));
}

TEST(PaletteSafeColour, TheDeviceDecidesOnTheDisplaysOwnDc)
{
    Controls c;
    const HWND label = c.Make("STATIC", SS_LEFT);
    ASSERT_NE(label, nullptr);
    // The control's own DC draws on the display: a palette display gets the palette answer.
    const HDC dc = GetDC(label);
    ASSERT_NE(dc, nullptr);
    const BOOL palette = (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0;
    SetBkMode(dc, OPAQUE);
    const HBRUSH brush = HBRUSH(PaletteSafeStaticColour(dc, label));
    EXPECT_EQ(brush, GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(GetBkMode(dc), palette ? TRANSPARENT : OPAQUE);
    ReleaseDC(label, dc);
    // A memory DC made for no device is a copy of the display, and is answered the same way.
    const HDC memory = CreateCompatibleDC(nullptr);
    const BOOL memoryPalette = (GetDeviceCaps(memory, RASTERCAPS) & RC_PALETTE) != 0;
    DeleteDC(memory);
    EXPECT_EQ(AnswerOn(label, -1).mode, memoryPalette ? TRANSPARENT : OPAQUE);
}
