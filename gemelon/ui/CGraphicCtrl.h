#pragma once
// The picture at the left of a wizard page: an owner-drawn, disabled button (control 1002) that
// shows a bitmap resource centred on the button face, with its own palette and an optional edge.
#include <classlib/CButton.h>

class CGraphicCtrl : public CButton {
    DECLARE_DYNAMIC(CGraphicCtrl)
public:
    CGraphicCtrl() = default;
    ~CGraphicCtrl() override;

    // FALSE, and the old picture stays, when the bitmap cannot be loaded.
    BOOL LoadPicture(UINT id);
    void SetEdge(UINT type, UINT flags);
    void DrawItem(LPDRAWITEMSTRUCT item) override;

    CSize GetPictureSize() const { return m_sizeBitmap; }

protected:
    BOOL OnEraseBkgnd(HDC) { return TRUE; }
    LRESULT OnQueryNewPaletteMessage(WPARAM, LPARAM);
    LRESULT OnPaletteChangedMessage(WPARAM, LPARAM);
    BOOL RealizeOwnPalette(BOOL repaint);

    HBITMAP m_bitmap = nullptr;
    CSize m_sizeBitmap;
    HPALETTE m_hPalette = nullptr;
    BOOL m_bEdge = FALSE;
    UINT m_nEdgeType = 0;
    UINT m_nEdgeFlags = 0;

    DECLARE_MESSAGE_MAP()
};
