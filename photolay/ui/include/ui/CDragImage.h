#pragma once
// The picture that follows the pointer while thumbnails are dragged from one pane to another:
// drawn into the window that holds both panes through a screen-door pattern, so half its pixels
// show the thumbnail and half what lies under it, with a solid outline. Each move patches the
// saved background and the new picture off screen and copies both at once, so nothing flickers.
#include <classlib/CObject.h>
#include <classlib/Gdi.h>
#include <windows.h>

class CDragImage : public CObject {
public:
    // Starts a drag of `pBitmap` (taken over) in `hWnd` with the pointer at `start` and the image's
    // corner at start + offset (window coordinates). Nothing shows until the first Move.
    CDragImage(HWND hWnd, CBitmap* pBitmap, POINT start, SIZE offset);
    ~CDragImage() override;
    CDragImage(const CDragImage&) = delete;
    CDragImage& operator=(const CDragImage&) = delete;

    BOOL IsValid() const { return m_hImage != nullptr; }
    // The image's corner follows the pointer.
    void Move(POINT pointer);
    // Flies back from where it is to where the drag started, in `nSteps` steps (at most 100).
    void FlyBack(int nSteps);
    // Removes the image, putting the saved background back when asked.
    void End(BOOL bRestore);

    HWND m_hWnd;
    int m_nLeft = 0, m_nTop = 0;
    int m_nWidth = 0, m_nHeight = 0;
    HBITMAP m_hThumb = nullptr;
    HBITMAP m_hImage = nullptr; // the thumbnail cleared where the pattern is white
    HBITMAP m_hSaved = nullptr; // the window's pixels under the image
    HBITMAP m_hPattern = nullptr;
    POINT m_ptLast {};
    RECT m_rectClient {};
    POINT m_ptStart {};
    SIZE m_offset {};
    CBitmap* m_pBitmap;

private:
    BOOL m_bShown = FALSE;
};
