#pragma once
// The picture type of the photo layout program: a packed DIB in one movable global block, locked
// for the object's life (so it can go to the clipboard as CF_DIB). A block made by the Photo CD
// library is given back to it; every other block is the object's own. A constructor that fails
// leaves the object empty (no block, size 0, bit count 0) with m_nError set, and the operations do
// nothing on an empty object.
#include "pictures/PackedDib.h"

#include <classlib/CArchive.h>
#include <classlib/CDC.h>
#include <classlib/CFile.h>
#include <classlib/CObject.h>
#include <pcdlib32/pcdlib32.h>
#include <windows.h>

namespace pictures {
class ScaleProgress;
}

class CDib : public CObject {
    DECLARE_SERIAL(CDib)
public:
    enum Error : BYTE { errNone = 0, errMemory = 1, errLibrary = 2, errDimensions = 3 };

    CDib();
    // A packed DIB read from the file's current position; refused (errLibrary) when it is damaged.
    CDib(CFile* pFile, DWORD dwSize);
    CDib(const CDib& other);
    // Overview picture `nImage` (from 1) of an open overview, 8 bits when `bPaletteDisplay`.
    CDib(HPCDOVERVIEW hOverview, WORD nImage, BOOL bPaletteDisplay);
    // A whole image file at a resolution and format (format 13 forced on palette displays).
    CDib(HPCDIMAGE hImage, int nResolution, int nFormat, BOOL bPaletteDisplay);
    // A copy of the bitmap selected into a memory device context, at `nBitCount` (1, 4, 8, 24) or
    // the bitmap's own depth, run-length coded when `bCompress` asks for it at 4 or 8 bits.
    CDib(CDC* pMemDC, int nBitCount, BOOL bCompress);
    // A copy of a packed DIB in memory; refused (errLibrary) when the bytes are not a whole picture.
    CDib(const void* pDib, DWORD dwSize);
    // A new zero-filled picture; `nColours` entries of `pColours` (RGBQUAD) are copied.
    CDib(int nWidth, int nHeight, int nBitCount, const RGBQUAD* pColours = nullptr, int nColours = 0);
    CDib& operator=(const CDib&) = delete;
    ~CDib() override;

    void Serialize(CArchive& ar) override;

    BOOL IsEmpty() const { return m_pDib == nullptr; }
    int Width() const { return m_pHeader ? m_pHeader->biWidth : 0; }
    int Height() const { return m_pHeader ? m_pHeader->biHeight : 0; }

    // The program's halftone palette (null on true-colour displays) and the icon an empty cell
    // shows. The main window sets both once; every drawing selects the palette as a background one.
    static void SetDisplayPalette(CPalette* pPalette);
    static void SetEmptyCellIcon(HICON hIcon);

    // The whole picture stretched into the rectangle; cx 0 draws it at its natural size.
    BOOL Draw(CDC* pDC, int x, int y, int cx = 0, int cy = 0) const;
    // A thumbnail cell: background bands, the picture (or the icon) centred as `nCentre` asks
    // (bit 0 across, bit 1 down), a sunken frame round it and a raised frame round the cell.
    BOOL DrawInCell(CDC* pDC, int x, int y, int cx, int cy, UINT nCentre, BOOL bSelected) const;
    // A device-dependent copy for drag images; the caller owns it. Null and 0 x 0 when empty.
    CBitmap* MakeBitmap(CDC* pDC, int& nWidth, int& nHeight);

    HGLOBAL CopyToGlobal() const;
    BOOL WriteBitmapFile(CFile* pFile, BOOL bFileHeader) const;
    // Fills this picture (made at its target size) from `source` by nearest neighbour.
    void StretchFrom(const CDib& source, pictures::ScaleProgress* pProgress = nullptr);
    // A new picture turned a quarter clockwise, for pictures taller than wide; null otherwise.
    CDib* MakeTransposed() const;
    // A 24-bit picture becomes 8 bits on the program's 236 colours, always or on palette displays.
    void DitherTo236(BOOL bAlways, BOOL bPaletteDisplay = FALSE, int nFreeColours = 236);
    BOOL GetMonoColours(COLORREF& c0, COLORREF& c1) const;
    void SetMonoColours(COLORREF c0, COLORREF c1);

    BYTE* m_pDib = nullptr;
    DWORD m_dwSize = 0;
    DWORD m_nBitCount = 0;
    BITMAPINFOHEADER* m_pHeader = nullptr;
    BITMAPINFO* m_pInfo = nullptr;
    BYTE* m_pBits = nullptr;
    HGLOBAL m_hLibDib = nullptr;
    BYTE m_nError = errNone;

private:
    // Takes a new own block of m_dwSize bytes, or resizes the present one; false leaves it empty.
    BOOL Allocate(BOOL bResize = FALSE);
    BOOL AdoptBytes(const pictures::Bytes& bytes);
    BOOL AdoptLibraryDib(HGLOBAL hDib);
    void Release();
    void SetPointers();
};
