/*
 * Sets a control's text and background colours and returns the matching system brush, which the
 * caller must not delete.
 */
#include "common/PaletteSafeColour.h"

LRESULT PaletteSafeStaticColour(HDC dc, HWND control)
{
    char kind[16] = {};
    ::GetClassNameA(control, kind, sizeof kind);
    const BOOL edit = lstrcmpiA(kind, "Edit") == 0;
    ::SetTextColor(dc, ::GetSysColor(::IsWindowEnabled(control) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    // Without a palette every control, edit fields included, gets the button face colour.
    if (!(::GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE)) {
        ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
        return LRESULT(::GetSysColorBrush(COLOR_BTNFACE));
    }
    // This replaces the enabled or grey text colour chosen above.
    if (edit) {
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
        return LRESULT(::GetSysColorBrush(COLOR_WINDOW));
    }
    ::SetBkMode(dc, TRANSPARENT);
    return LRESULT(::GetSysColorBrush(COLOR_BTNFACE));
}
