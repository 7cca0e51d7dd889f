/*
 * Sets a control's text and background colours in the given device context and returns the
 * matching system brush, which the caller must not delete.
 */
#include <classlib/PaletteSafeColour.h>

LRESULT PaletteSafeStaticColour(HDC dc, HWND control)
{
    return StaticColourFor(dc, control, (::GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0);
}

LRESULT StaticColourFor(HDC dc, HWND control, BOOL palette)
{
    char kind[16] = {};
    ::GetClassNameA(control, kind, sizeof kind);
    const BOOL edit = lstrcmpiA(kind, "Edit") == 0;
    ::SetTextColor(dc, ::GetSysColor(::IsWindowEnabled(control) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    if (!palette) {
        ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
        return LRESULT(::GetSysColorBrush(COLOR_BTNFACE));
    }
    if (edit) {
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
        return LRESULT(::GetSysColorBrush(COLOR_WINDOW));
    }
    ::SetBkMode(dc, TRANSPARENT);
    // A solid background colour could differ from the dithered face brush, so the text is drawn
    // transparently over it.
    return LRESULT(::GetSysColorBrush(COLOR_BTNFACE));
}
