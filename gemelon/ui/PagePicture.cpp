#include "PagePicture.h"

#include <cstdint>
#include <cstring>
#include <vector>

HBITMAP LoadBitmapWithPalette(
    HINSTANCE instance, UINT id, const COLORREF* substitutions, int substitutionCount, HPALETTE* palette)
{
    if (palette)
        *palette = nullptr;
    HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2) /* RT_BITMAP */);
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    const auto* bytes = static_cast<const uint8_t*>(loaded ? LockResource(loaded) : nullptr);
    const DWORD size = found ? SizeofResource(instance, found) : 0;
    if (!bytes || size < sizeof(BITMAPINFOHEADER))
        return nullptr;
    BITMAPINFOHEADER header;
    std::memcpy(&header, bytes, sizeof header);
    if (header.biBitCount != 1 && header.biBitCount != 4 && header.biBitCount != 8)
        return nullptr;
    const DWORD tableEntries = 1u << header.biBitCount;
    const DWORD headerSize = header.biSize;
    if (headerSize < sizeof header || headerSize > size || tableEntries * 4 > size - headerSize)
        return nullptr;
    const LONG width = header.biWidth, height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    const DWORD stride = ((DWORD(width) * header.biBitCount + 31) / 32) * 4;
    const DWORD pixelsAt = headerSize + tableEntries * 4;
    if (width <= 0 || height <= 0 || uint64_t(stride) * uint64_t(height) > size - pixelsAt)
        return nullptr;

    // A private copy of the header and colour table, so that substitutions leave the resource alone.
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + tableEntries * 4);
    std::memcpy(info.data(), &header, sizeof header);
    reinterpret_cast<BITMAPINFOHEADER*>(info.data())->biSize = sizeof header;
    std::memcpy(info.data() + sizeof header, bytes + headerSize, tableEntries * 4);
    auto* table = reinterpret_cast<RGBQUAD*>(info.data() + sizeof header);
    for (DWORD i = 0; i < tableEntries; ++i) {
        for (int k = 0; k + 1 < substitutionCount * 2; k += 2) {
            if (RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue) == substitutions[k]) {
                table[i].rgbRed = GetRValue(substitutions[k + 1]);
                table[i].rgbGreen = GetGValue(substitutions[k + 1]);
                table[i].rgbBlue = GetBValue(substitutions[k + 1]);
            }
        }
    }
    DWORD entries = header.biClrUsed;
    if (entries == 0 || entries > tableEntries)
        entries = tableEntries;
    HPALETTE own = nullptr;
    if (header.biBitCount == 8) {
        std::vector<uint8_t> logical(sizeof(LOGPALETTE) + entries * sizeof(PALETTEENTRY));
        auto* pal = reinterpret_cast<LOGPALETTE*>(logical.data());
        pal->palVersion = 0x300;
        pal->palNumEntries = WORD(entries);
        for (DWORD i = 0; i < entries; ++i)
            pal->palPalEntry[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
        own = CreatePalette(pal);
        if (!own)
            return nullptr;
    }
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    if (bitmap) {
        HDC memory = CreateCompatibleDC(screen);
        HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
        HPALETTE oldPalette = own ? SelectPalette(memory, own, FALSE) : nullptr;
        if (own)
            RealizePalette(memory);
        StretchDIBits(memory, 0, 0, width, height, 0, 0, width, height, bytes + pixelsAt,
            reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY);
        if (own)
            SelectPalette(memory, oldPalette, FALSE);
        SelectObject(memory, oldBitmap);
        DeleteDC(memory);
    }
    ReleaseDC(nullptr, screen);
    if (!bitmap) {
        if (own)
            DeleteObject(own);
        return nullptr;
    }
    if (palette)
        *palette = own;
    else if (own)
        DeleteObject(own);
    return bitmap;
}

void DrawPicture(HDC dc, const RECT& area, HBITMAP picture, HPALETTE palette, UINT edgeType, UINT edgeFlags)
{
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    BITMAP info {};
    if (!picture || !GetObjectA(picture, sizeof info, &info)) {
        FillRect(dc, &area, face);
        return;
    }
    const int w = area.right - area.left, h = area.bottom - area.top;
    const int x = area.left + (w - info.bmWidth) / 2, y = area.top + (h - info.bmHeight) / 2;
    // Everything around the picture: above, below, then left and right of it.
    const RECT strips[]
        = {{area.left, area.top, area.right, y}, {area.left, y + info.bmHeight, area.right, area.bottom},
            {area.left, y, x, y + info.bmHeight}, {x + info.bmWidth, y, area.right, y + info.bmHeight}};
    for (const RECT& strip : strips) {
        if (strip.right > strip.left && strip.bottom > strip.top)
            FillRect(dc, &strip, face);
    }
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, picture);
    HPALETTE oldPalette = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
    if (palette)
        RealizePalette(dc);
    BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    if (palette)
        SelectPalette(dc, oldPalette, FALSE);
    SelectObject(memory, old);
    DeleteDC(memory);
    if (edgeType != 0) {
        RECT edge {x, y, x + info.bmWidth, y + info.bmHeight};
        DrawEdge(dc, &edge, edgeType, edgeFlags);
    }
}
