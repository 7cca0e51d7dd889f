#pragma once
// The font the panes and the level meter write their labels in.
#include <classlib/Gdi.h>

// Makes `font` a copy of the system's user-interface font (the stock GUI font, else the stock
// variable-pitch one), owned by `font`, so that it can be selected like any other.
void CreateGuiFont(CFont& font);
