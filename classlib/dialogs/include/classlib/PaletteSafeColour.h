#pragma once
// The colours of a dialog's static texts, check boxes, radio buttons and read-only edits, as a
// dialog or page answers WM_CTLCOLORSTATIC. A palette display shows a text background in the
// button-face colour as a black block, so there the labels are drawn transparently over the face
// that is already filled, and read-only edits get the window colour. Elsewhere the usual colours
// (the face as text background and brush), so that other displays look as they always did.
#include <classlib/core.h>

#include <windows.h>

// Sets the colours into `dc` for the device it draws on and returns the brush for the control's
// background; the brush is the system's and is never to be deleted.
CLASSLIB_API LRESULT PaletteSafeStaticColour(HDC dc, HWND control);

// The same for a device that does (`palette`) or does not use a palette, whatever `dc` draws on.
CLASSLIB_API LRESULT StaticColourFor(HDC dc, HWND control, BOOL palette);
