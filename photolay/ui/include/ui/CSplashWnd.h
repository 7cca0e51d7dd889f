#pragma once
// The splash window shown while the program starts: a modeless dialog whose one owner-drawn button
// shows the start picture in as many colours as the display has. A click anywhere closes it.
#include <classlib/CButton.h>
#include <classlib/CDialog.h>
#include <classlib/Gdi.h>

class CSplashPicture : public CButton {
public:
    ~CSplashPicture() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // Loads the bitmap resource with the palette of its own colour table.
    BOOL LoadPicture(UINT id);
    BOOL RealizeOwnPalette(BOOL bRepaint);

    HBITMAP m_hBitmap = nullptr;
    HPALETTE m_hPalette = nullptr;
    int m_cx = 0, m_cy = 0;
};

class CSplashWnd : public CDialog {
public:
    CSplashWnd();
    BOOL Create(CWnd* pParent);
    BOOL OnInitDialog() override;
    // The picture resource for a display of that many colours (-1 for "more than the table").
    static UINT PictureFor(int colours, int bitsPerPixel);

    void OnLButtonDown(UINT nFlags, CPoint point);
    LRESULT OnQueryNewPalette(WPARAM, LPARAM);
    LRESULT OnPaletteChanged(WPARAM, LPARAM);

    CSplashPicture m_picture;

protected:
    DECLARE_MESSAGE_MAP()
};
