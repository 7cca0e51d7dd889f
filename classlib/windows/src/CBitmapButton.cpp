/*
 * Draws an owner-drawn button from up to four bitmaps, chosen by the button's state. LoadBitmaps
 * must succeed first; SizeToContent then fits the window to the up bitmap, and DrawItem copies the
 * chosen bitmap into the button's DC.
 */
#include <classlib/CBitmapButton.h>
#include <classlib/CDC.h>

IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

BOOL CBitmapButton::LoadBitmaps(LPCSTR up, LPCSTR down, LPCSTR focus, LPCSTR disabled)
{
    // All four go first, so a reload that names fewer bitmaps cannot leave an old picture behind
    // for a state.
    for (CBitmap* bitmap : {&m_bitmap, &m_bitmapSel, &m_bitmapFocus, &m_bitmapDisabled})
        bitmap->DeleteObject();
    if (!m_bitmap.LoadBitmap(up))
        return FALSE;
    // The others are optional; a missing one is drawn with the up bitmap.
    if (down)
        m_bitmapSel.LoadBitmap(down);
    if (focus)
        m_bitmapFocus.LoadBitmap(focus);
    if (disabled)
        m_bitmapDisabled.LoadBitmap(disabled);
    return TRUE;
}

BOOL CBitmapButton::LoadBitmaps(UINT up, UINT down, UINT focus, UINT disabled)
{
    // Zero becomes a null name, which the other overload takes as no bitmap for that state.
    const auto name = [](UINT id) { return id ? MAKEINTRESOURCEA(id) : nullptr; };
    return LoadBitmaps(name(up), name(down), name(focus), name(disabled));
}

void CBitmapButton::SizeToContent()
{
    BITMAP info = {};
    if (!m_bitmap.GetBitmap(&info))
        return;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, info.bmWidth, info.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    CBitmap* bitmap = &m_bitmap;
    // The order is a priority: a pressed button usually has the focus as well, and the pressed
    // picture must win. A state without its bitmap falls through to the next test.
    if ((lpDIS->itemState & ODS_SELECTED) && m_bitmapSel.m_hObject)
        bitmap = &m_bitmapSel;
    else if ((lpDIS->itemState & ODS_FOCUS) && m_bitmapFocus.m_hObject)
        bitmap = &m_bitmapFocus;
    else if ((lpDIS->itemState & ODS_DISABLED) && m_bitmapDisabled.m_hObject)
        bitmap = &m_bitmapDisabled;
    if (!bitmap->m_hObject)
        return;
    CDC memory;
    if (!memory.CreateCompatibleDC(CDC::FromHandle(lpDIS->hDC)))
        return;
    // Declared after the memory DC, so it goes first and takes the bitmap out before that DC is
    // deleted.
    CSelection keep(memory, *bitmap);
    const RECT& r = lpDIS->rcItem;
    ::BitBlt(lpDIS->hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, 0, 0, SRCCOPY);
}
