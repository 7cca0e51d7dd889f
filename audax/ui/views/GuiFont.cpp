/*
 * Builds a font the caller owns from the description of a stock font.
 */
#include "views/GuiFont.h"

void CreateGuiFont(CFont& font)
{
    HGDIOBJ stock = ::GetStockObject(DEFAULT_GUI_FONT);
    if (!stock)
        stock = ::GetStockObject(ANSI_VAR_FONT);
    LOGFONTA log {};
    ::GetObjectA(stock, sizeof log, &log);
    font.CreateFontIndirect(&log);
}
