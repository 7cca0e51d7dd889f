#pragma once
// Owners for the GDI objects and selections the picture's drawing makes: each is undone when its
// guard goes, in the reverse order of making.
#include <classlib/Win32Handles.h>
#include <windows.h>

inline BOOL DeleteGdiObject(HGDIOBJ h)
{
    return DeleteObject(h);
}
CLASSLIB_HANDLE_KIND(UniqueBitmap, HBITMAP, nullptr, DeleteGdiObject)
CLASSLIB_HANDLE_KIND(UniqueBrush, HBRUSH, nullptr, DeleteGdiObject)
CLASSLIB_HANDLE_KIND(UniquePen, HPEN, nullptr, DeleteGdiObject)

class SelectGuard {
public:
    SelectGuard(HDC dc, HGDIOBJ object)
        : m_dc(dc)
        , m_old(object ? SelectObject(dc, object) : nullptr)
    {
    }
    ~SelectGuard()
    {
        if (m_old)
            SelectObject(m_dc, m_old);
    }
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;
    HGDIOBJ Old() const { return m_old; }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// The program's halftone palette, selected as a background palette and realised for one drawing.
class PaletteGuard {
public:
    PaletteGuard(HDC dc, HPALETTE palette)
        : m_dc(dc)
        , m_old(palette ? SelectPalette(dc, palette, TRUE) : nullptr)
    {
        if (palette)
            RealizePalette(dc);
    }
    ~PaletteGuard()
    {
        if (m_old)
            SelectPalette(m_dc, m_old, TRUE);
    }
    PaletteGuard(const PaletteGuard&) = delete;
    PaletteGuard& operator=(const PaletteGuard&) = delete;

private:
    HDC m_dc;
    HPALETTE m_old;
};
