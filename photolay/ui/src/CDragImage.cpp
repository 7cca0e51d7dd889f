/*
 * Drags a half-transparent picture over a window by saving and restoring the pixels beneath it.
 * The constructor prepares a black and white pattern and a masked copy of the thumbnail but draws
 * nothing; the first Move shows the picture. Each Move composes the new place off screen, and the
 * saved background always belongs to the current position. FlyBack repeats Move towards the start
 * point, and End(TRUE) takes the picture off the window.
 */
#include "ui/CDragImage.h"

#include "pictures/GdiGuards.h"

#include <algorithm>
// The resources' names come last: they stand for the same numbers as the class library's own.
#include "resource.h"

namespace {
// A memory device context compatible with the window's, released with the guard.
class MemoryDC {
public:
    explicit MemoryDC(HDC like)
        : m_dc(::CreateCompatibleDC(like))
    {
    }
    ~MemoryDC() { ::DeleteDC(m_dc); }
    // A copy would delete the same context twice.
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    operator HDC() const { return m_dc; }

private:
    HDC m_dc;
};

// The window's device context, drawing over its children too.
class WindowDC {
public:
    explicit WindowDC(HWND hWnd)
        : m_hWnd(hWnd)
        , m_dc(::GetDCEx(hWnd, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS))
    {
    }
    ~WindowDC() { ::ReleaseDC(m_hWnd, m_dc); }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    operator HDC() const { return m_dc; }

private:
    HWND m_hWnd;
    HDC m_dc;
};
} // namespace

// Takes ownership of pBitmap, which End deletes; m_hThumb is only its handle. The offset runs from
// the pointer to the top left corner: a start of (100, 80) with offset (-16, -16) puts the image
// at (84, 64).
CDragImage::CDragImage(HWND hWnd, CBitmap* pBitmap, POINT start, SIZE offset)
    : m_hWnd(hWnd)
    , m_ptLast(start)
    , m_ptStart(start)
    , m_offset(offset)
    , m_pBitmap(pBitmap)
{
    ::GetClientRect(hWnd, &m_rectClient);
    m_hThumb = pBitmap ? HBITMAP(pBitmap->m_hObject) : nullptr;
    BITMAP info {};
    if (!m_hThumb || !::GetObjectA(m_hThumb, sizeof info, &info))
        return;
    m_nWidth = info.bmWidth;
    m_nHeight = info.bmHeight;
    m_nLeft = start.x + offset.cx;
    m_nTop = start.y + offset.cy;
    const WindowDC window(hWnd);
    m_hSaved = ::CreateCompatibleBitmap(window, m_nWidth, m_nHeight);
    m_hPattern = ::CreateCompatibleBitmap(window, m_nWidth, m_nHeight);
    m_hImage = ::CreateCompatibleBitmap(window, m_nWidth, m_nHeight);
    if (!m_hSaved || !m_hPattern || !m_hImage) {
        // Releases whichever bitmaps were made; the destructor's later call to End then finds only
        // nulls.
        End(FALSE);
        return;
    }
    const MemoryDC pattern(window), image(window), source(window);
    {
        // The pattern: the 32 x 32 checkerboard tiled over the image, outlined in black.
        const SelectGuard onPattern(pattern, m_hPattern);
        // Black pattern pixels will show the thumbnail and white ones the window. Without the
        // checkerboard the pattern is all black, so the picture is opaque.
        const UniqueBitmap checker(::LoadBitmapA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_SHADOW_CHECKER)));
        if (checker.Get()) {
            const UniqueBrush tiles(::CreatePatternBrush(checker.Get()));
            RECT all = {0, 0, m_nWidth, m_nHeight};
            ::SetTextColor(pattern, RGB(0, 0, 0));
            ::SetBkColor(pattern, RGB(255, 255, 255));
            ::FillRect(pattern, &all, tiles.Get());
        } else {
            ::PatBlt(pattern, 0, 0, m_nWidth, m_nHeight, BLACKNESS);
        }
        // Two black frames, one inside the other, keep a 2-pixel border of the thumbnail solid.
        for (int edge = 0; edge < 2; ++edge) {
            RECT line = {edge, edge, m_nWidth - edge, m_nHeight - edge};
            ::FrameRect(pattern, &line, HBRUSH(::GetStockObject(BLACK_BRUSH)));
        }
        // The masked image: the thumbnail, cleared where the pattern is white.
        const SelectGuard onImage(image, m_hImage);
        ::BitBlt(image, 0, 0, m_nWidth, m_nHeight, pattern, 0, 0, SRCCOPY);
        // SRCERASE keeps the source where the target is black and gives black where it is white.
        // Those black pixels leave the background unchanged when Move combines the image by OR.
        const SelectGuard onThumb(source, m_hThumb);
        ::BitBlt(image, 0, 0, m_nWidth, m_nHeight, source, 0, 0, SRCERASE);
    }
    // What lies under the image where it starts.
    const SelectGuard onSaved(source, m_hSaved);
    ::BitBlt(source, 0, 0, m_nWidth, m_nHeight, window, m_nLeft, m_nTop, SRCCOPY);
}

CDragImage::~CDragImage()
{
    End(FALSE);
}

// Needs the window beneath to stay unchanged while the picture is shown: the saved pixels are a
// snapshot and are put back as they were.
void CDragImage::Move(POINT pointer)
{
    if (!IsValid())
        return;
    const int left = m_nLeft + (pointer.x - m_ptLast.x), top = m_nTop + (pointer.y - m_ptLast.y);
    m_ptLast = pointer;
    // The first call goes on even without movement, since the picture is not on the window yet.
    if (m_bShown && left == m_nLeft && top == m_nTop)
        return;
    const WindowDC window(m_hWnd);
    const MemoryDC oldBack(window), newBack(window), picture(window), pattern(window), image(window);
    const UniqueBitmap background(::CreateCompatibleBitmap(window, m_nWidth, m_nHeight));
    const UniqueBitmap composed(::CreateCompatibleBitmap(window, m_nWidth, m_nHeight));
    if (!background.Get() || !composed.Get())
        return;
    // Declared after the contexts and bitmaps, these guards are destroyed before them, so no
    // bitmap is deleted while still selected.
    const SelectGuard onOld(oldBack, m_hSaved), onNew(newBack, background.Get()), onPicture(picture, composed.Get());
    const SelectGuard onPattern(pattern, m_hPattern), onImage(image, m_hImage);
    // The background under the new place: the screen, except where the image stands now, which the
    // old saved background holds.
    ::BitBlt(newBack, 0, 0, m_nWidth, m_nHeight, window, left, top, SRCCOPY);
    // Going from left 84 to 90 makes dx 6. The old background then lies at -6 in the new one, and
    // the new picture at +6 in the old one.
    const int dx = left - m_nLeft, dy = top - m_nTop;
    if (m_bShown)
        ::BitBlt(newBack, -dx, -dy, m_nWidth, m_nHeight, oldBack, 0, 0, SRCCOPY);
    // The new picture: background AND pattern OR masked image.
    ::BitBlt(picture, 0, 0, m_nWidth, m_nHeight, newBack, 0, 0, SRCCOPY);
    ::BitBlt(picture, 0, 0, m_nWidth, m_nHeight, pattern, 0, 0, SRCAND);
    ::BitBlt(picture, 0, 0, m_nWidth, m_nHeight, image, 0, 0, SRCPAINT);
    if (m_bShown) {
        // The old background gets the new picture where the two places overlap, then goes back.
        ::BitBlt(oldBack, dx, dy, m_nWidth, m_nHeight, picture, 0, 0, SRCCOPY);
        ::BitBlt(window, m_nLeft, m_nTop, m_nWidth, m_nHeight, oldBack, 0, 0, SRCCOPY);
    }
    ::BitBlt(window, left, top, m_nWidth, m_nHeight, picture, 0, 0, SRCCOPY);
    ::BitBlt(oldBack, 0, 0, m_nWidth, m_nHeight, newBack, 0, 0, SRCCOPY);
    // The position changes only after m_hSaved has received the new background, because the two
    // describe the same place.
    m_nLeft = left;
    m_nTop = top;
    m_bShown = TRUE;
}

// Blocks the calling thread for about 10 ms per step, at most 100 steps. The picture is still
// shown afterwards, so End(TRUE) has to follow.
void CDragImage::FlyBack(int nSteps)
{
    if (nSteps <= 0)
        nSteps = 10;
    nSteps = std::min(nSteps, 100);
    // Move overwrites m_ptLast, so the origin is kept apart.
    const POINT from = m_ptLast;
    POINT previous = from;
    for (int i = 1; i <= nSteps; ++i) {
        // Computing each point from the fixed origin keeps rounding from adding up, and the last
        // step lands exactly on the start. From x = 250 to 100 in 10 steps the points are 235, 220
        // and so on.
        const POINT p = {from.x + (m_ptStart.x - from.x) * i / nSteps, from.y + (m_ptStart.y - from.y) * i / nSteps};
        if (p.x == previous.x && p.y == previous.y)
            continue;
        Move(p);
        previous = p;
        ::Sleep(10);
    }
}

// May be called repeatedly, since each pointer is cleared after its release. With FALSE, as from
// the destructor, the picture is left on the window.
void CDragImage::End(BOOL bRestore)
{
    // Restoring comes first because it needs m_hSaved, which is deleted below.
    if (bRestore && m_bShown && m_hSaved) {
        const WindowDC window(m_hWnd);
        const MemoryDC saved(window);
        const SelectGuard onSaved(saved, m_hSaved);
        ::BitBlt(window, m_nLeft, m_nTop, m_nWidth, m_nHeight, saved, 0, 0, SRCCOPY);
    }
    m_bShown = FALSE;
    for (HBITMAP* bitmap : {&m_hSaved, &m_hPattern, &m_hImage}) {
        if (*bitmap)
            ::DeleteObject(*bitmap);
        *bitmap = nullptr;
    }
    delete m_pBitmap;
    m_pBitmap = nullptr;
    m_hThumb = nullptr;
}
