#pragma once
// The colours of a dialog's static texts, check boxes, radio buttons and read-only edits
// (WM_CTLCOLORSTATIC). A palette display shows a text background in the button-face colour as a
// black block, so there the labels are drawn over the face that is already filled, and read-only
// edits get the window colour. Elsewhere the usual colours.
#include <windows.h>

inline LRESULT PaletteSafeStaticColour(HDC dc, HWND control)
{
    char kind[16] = {};
    ::GetClassNameA(control, kind, sizeof kind);
    const BOOL edit = lstrcmpiA(kind, "Edit") == 0;
    ::SetTextColor(dc, ::GetSysColor(::IsWindowEnabled(control) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    if (!(::GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE)) {
        ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
        return LRESULT(::GetSysColorBrush(COLOR_BTNFACE));
    }
    if (edit) {
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
        return LRESULT(::GetSysColorBrush(COLOR_WINDOW));
    }
    ::SetBkMode(dc, TRANSPARENT);
    return LRESULT(::GetSysColorBrush(COLOR_BTNFACE));
}
