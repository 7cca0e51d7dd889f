#pragma once
// The picture at the left of every wizard page: a bitmap resource made ready for the screen with
// its own palette, and its drawing centred on the button face with an optional edge.
#include <windows.h>

// Loads a 1-, 4- or 8-bit bitmap resource as a bitmap compatible with the screen. Colour-table
// entries equal to substitutions[2k] become substitutions[2k + 1]. An 8-bit picture also hands out
// its palette (owned by the caller). Null on failure.
HBITMAP LoadBitmapWithPalette(
    HINSTANCE instance, UINT id, const COLORREF* substitutions, int substitutionCount, HPALETTE* palette);

// Fills `area` of `dc` in the button-face colour everywhere the picture does not go, draws the
// picture centred (with its palette realised in the foreground when there is one), and, when
// edgeType is not 0, that edge around the picture itself.
void DrawPicture(HDC dc, const RECT& area, HBITMAP picture, HPALETTE palette, UINT edgeType, UINT edgeFlags);
