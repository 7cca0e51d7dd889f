// What the picture does with device contexts: drawing, thumbnail cells, drag bitmaps and captures.
#include "pictures/CDib.h"

#include "pictures/GdiGuards.h"

#include <cstring>

namespace {

// Both handles are borrowed, shared by all pictures and not deleted here, so their owner must keep
// them alive as long as pictures are drawn.
HPALETTE g_displayPalette = nullptr;
HICON g_emptyCellIcon = nullptr;

constexpr COLORREF kSelectedCell = RGB(166, 202, 240);
constexpr int kIconSide = 32;

// Bands turned inside out, as a picture larger than its cell gives, are skipped.
void FillBand(HDC dc, HBRUSH brush, int left, int top, int right, int bottom)
{
    const RECT r {left, top, right, bottom};
    if (left < right && top < bottom)
        FillRect(dc, &r, brush);
}

// Two lines of one pen: from `a` to `b` to `c`.
void Corner(HDC dc, HPEN pen, POINT a, POINT b, POINT c)
{
    const SelectGuard select(dc, pen);
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
    LineTo(dc, c.x, c.y);
}

} // namespace

void CDib::SetDisplayPalette(CPalette* pPalette)
{
    g_displayPalette = pPalette ? static_cast<HPALETTE>(pPalette->GetSafeHandle()) : nullptr;
}

void CDib::SetEmptyCellIcon(HICON hIcon)
{
    g_emptyCellIcon = hIcon;
}

BOOL CDib::Draw(CDC* pDC, int x, int y, int cx, int cy) const
{
    const HDC hDC = pDC ? pDC->GetSafeHdc() : nullptr;
    if (IsEmpty() || hDC == nullptr)
        return FALSE;
    const int w = Width(), h = Height();
    if (cx == 0) {
        cx = w;
        cy = h;
    }
    const PaletteGuard palette(hDC, g_displayPalette);
    const int lines = StretchDIBits(hDC, x, y, cx, cy, 0, 0, w, h, m_pBits, m_pInfo, DIB_RGB_COLORS, SRCCOPY);
    return lines != 0 && lines != int(GDI_ERROR);
}

BOOL CDib::DrawInCell(CDC* pDC, int x, int y, int cx, int cy, UINT nCentre, BOOL bSelected) const
{
    const HDC hDC = pDC ? pDC->GetSafeHdc() : nullptr;
    if (hDC == nullptr)
        return TRUE;
    const int width = IsEmpty() ? cx : Width();
    const int height = IsEmpty() ? cy : Height();
    // Half the spare room, rounded up: a 61-wide picture in a 100-wide cell gets (100 - 61 + 1) /
    // 2 = 20 on the left. An empty object counts as filling the cell, which makes its margins 0.
    const int mx = (nCentre & 1) ? (cx - width + 1) / 2 : 0;
    const int my = (nCentre & 2) ? (cy - height + 1) / 2 : 0;
    const int ix = x + mx, iy = y + my;

    const UniqueBrush brush(CreateSolidBrush(bSelected ? kSelectedCell : GetSysColor(COLOR_BTNFACE)));
    // The bands keep off the picture and off the one-pixel lines the two frames need. A margin of
    // up to 2 pixels has no room for a band between them.
    if (my > 2)
        FillBand(hDC, brush.Get(), x + 1, y + 1, x + cx - 1, iy - 1);
    FillBand(hDC, brush.Get(), x + 1, iy + height + 1, x + cx - 1, y + cy - 1);
    if (mx > 2)
        FillBand(hDC, brush.Get(), x + 1, iy - 1, ix - 1, iy + height + 1);
    FillBand(hDC, brush.Get(), ix + width + 1, iy - 1, x + cx - 1, iy + height + 1);

    if (!IsEmpty())
        Draw(pDC, ix, iy);
    else if (g_emptyCellIcon)
        DrawIcon(hDC, x + (cx - kIconSide) / 2, y + (cy - kIconSide) / 2, g_emptyCellIcon);

    const UniquePen shadow(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
    const UniquePen light(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)));
    // The picture sunk into the cell ...
    Corner(hDC, shadow.Get(), {ix - 1, iy + height}, {ix - 1, iy - 1}, {ix + width, iy - 1});
    // LineTo leaves out the end point, so each pen starts on the corner pixel where the other
    // stopped and the frame closes.
    Corner(hDC, light.Get(), {ix + width, iy - 1}, {ix + width, iy + height}, {ix - 1, iy + height});
    // ... and the cell raised from the list.
    Corner(hDC, light.Get(), {x, y + cy}, {x, y}, {x + cx, y});
    Corner(hDC, shadow.Get(), {x + cx, y}, {x + cx, y + cy}, {x, y + cy});
    return TRUE;
}

CBitmap* CDib::MakeBitmap(CDC* pDC, int& nWidth, int& nHeight)
{
    nWidth = 0;
    nHeight = 0;
    const HDC hDC = pDC ? pDC->GetSafeHdc() : nullptr;
    if (IsEmpty() || hDC == nullptr)
        return nullptr;
    const PaletteGuard palette(hDC, g_displayPalette);
    const BOOL mono = m_nBitCount == 1;
    // CreateDIBitmap takes its format from the bitmap selected in the context. On a memory context
    // this probe therefore decides it: one bit a pixel for a two-colour picture, the device's own
    // format for others.
    const UniqueBitmap probe(mono
            ? CreateBitmap(1, 1, 1, 1, nullptr)
            : CreateBitmap(1, 1, GetDeviceCaps(hDC, PLANES), GetDeviceCaps(hDC, BITSPIXEL), nullptr));
    const SelectGuard select(hDC, probe.Get());
    COLORREF c0 = 0, c1 = 0;
    const BOOL hadMono = mono && GetMonoColours(c0, c1);
    // The picture's own table is lent black and white for the conversion, so that a two-colour
    // bitmap receives the plain indexes. Nothing may return before the old pair is put back.
    if (hadMono)
        SetMonoColours(RGB(0, 0, 0), RGB(255, 255, 255));
    HBITMAP bitmap = CreateDIBitmap(hDC, m_pHeader, CBM_INIT, m_pBits, m_pInfo, DIB_RGB_COLORS);
    if (hadMono)
        SetMonoColours(c0, c1);
    if (bitmap == nullptr)
        return nullptr;
    BITMAP info {};
    GetObjectA(bitmap, sizeof info, &info);
    nWidth = info.bmWidth;
    nHeight = info.bmHeight;
    auto* owner = new CBitmap;
    owner->Attach(bitmap);
    return owner;
}

CDib::CDib(CDC* pMemDC, int nBitCount, BOOL bCompress)
{
    const HDC hMemDC = pMemDC ? pMemDC->GetSafeHdc() : nullptr;
    if (hMemDC == nullptr) {
        m_nError = errLibrary;
        return;
    }
    const PaletteGuard palette(hMemDC, g_displayPalette);
    // Made before the guard that selects it, so the source bitmap is back in the context by the
    // time this one is deleted.
    const UniqueBitmap empty(CreateBitmap(0, 0, 1, 1, nullptr));
    // Selecting a stand-in frees the picture's bitmap for GetDIBits and tells which it is.
    const SelectGuard select(hMemDC, empty.Get());
    auto* source = static_cast<HBITMAP>(select.Old());
    BITMAP bm {};
    if (source == nullptr || GetObjectA(source, sizeof bm, &bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight <= 0) {
        m_nError = errDimensions;
        return;
    }
    const int bits = (nBitCount == 1 || nBitCount == 4 || nBitCount == 8 || nBitCount == 24)
        ? nBitCount
        : bm.bmPlanes * bm.bmBitsPixel;
    // A 16- or 32-bit screen bitmap is taken as 24 bits, the deepest form CheckPackedDib accepts.
    const int depth = bits <= 1 ? 1 : bits <= 4 ? 4 : bits <= 8 ? 8 : 24;
    const DWORD colours = depth == 24 ? 0 : 1u << depth;
    const DWORD head = sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD);
    // Rounds up to whole 32-bit words: 10 pixels of 24 bits give (240 + 31) / 32 = 8 words, or 32
    // bytes.
    const DWORD stride = DWORD(((bm.bmWidth * depth + 31) / 32) * 4);
    // Room for the largest answer GetDIBits can give: uncompressed rows (coded data is smaller or
    // falls back to them).
    m_dwSize = head + stride * DWORD(bm.bmHeight);
    if (!Allocate()) {
        m_nError = errMemory;
        return;
    }
    // Fields not set here are 0 from the allocation; a biClrUsed of 0 stands for the full table
    // that head makes room for.
    BITMAPINFOHEADER& h = *m_pHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = bm.bmWidth;
    h.biHeight = bm.bmHeight;
    h.biPlanes = 1;
    h.biBitCount = WORD(depth);
    h.biCompression = bCompress && depth == 4 ? BI_RLE4 : bCompress && depth == 8 ? BI_RLE8 : BI_RGB;
    // Without a buffer GetDIBits only fills in the header, biSizeImage included. No answer, or one
    // larger than the room allocated, falls back to uncompressed rows.
    if (GetDIBits(hMemDC, source, 0, UINT(bm.bmHeight), nullptr, m_pInfo, DIB_RGB_COLORS) == 0 || h.biSizeImage == 0
        || h.biSizeImage > stride * DWORD(bm.bmHeight)) {
        h.biCompression = BI_RGB;
        h.biSizeImage = stride * DWORD(bm.bmHeight);
    }
    // Coded rows may need less than the block has, so m_dwSize now counts the bytes in use. The
    // bit pointer is set by hand because SetPointers needs a finished picture.
    m_dwSize = head + h.biSizeImage;
    m_pBits = m_pDib + head;
    if (GetDIBits(hMemDC, source, 0, UINT(bm.bmHeight), m_pBits, m_pInfo, DIB_RGB_COLORS) == 0
        || !pictures::CheckPackedDib(m_pDib, m_dwSize)) {
        m_nError = errLibrary;
        Release();
        return;
    }
    m_nBitCount = DWORD(depth);
}
