// GDI objects and device contexts as owners: what they make is gone when they go, what they wrap is
// left alone, and a selection is undone by its guard.
#include <windows.h>

#include <classlib/CDC.h>
#include <classlib/CWnd.h>
#include <classlib/core.h>

#include <gtest/gtest.h>

namespace {

// Checks who deletes a GDI object by keeping its raw handle beyond the life of the wrapper and
// asking the system about it again. GetObjectType answers 0 for a handle that names no object. The
// inner blocks of the tests set the wrappers' lifetimes, so the checks after a closing brace see
// what the destructors did. They come straight after it, because the system may give a freed
// handle value to a new object.
bool Alive(HGDIOBJ h)
{
    return GetObjectType(h) != 0;
}

TEST(Gdi, EveryOwnerDeletesWhatItMade)
{
    HGDIOBJ made[6] = {};
    {
        CPen pen(PS_SOLID, 2, RGB(1, 2, 3));
        CBrush brush(RGB(4, 5, 6));
        CFont font;
        ASSERT_TRUE(font.CreateFont(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial"));
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateBitmap(8, 8, 1, 1, nullptr));
        CRgn region;
        ASSERT_TRUE(region.CreateRectRgn(0, 0, 10, 10));
        CPalette palette;
        // One colour entry fits the array of one that LOGPALETTE declares, so no larger buffer is
        // needed.
        LOGPALETTE grey {0x300, 1, {{128, 128, 128, 0}}};
        ASSERT_TRUE(palette.CreatePalette(&grey));
        const HGDIOBJ handles[6] = {pen, brush, font, bitmap, region, palette};
        for (int i = 0; i < 6; ++i) {
            made[i] = handles[i];
            EXPECT_TRUE(Alive(made[i])) << i;
        }
        // Making a new one in the same owner deletes the old one.
        const HGDIOBJ first = pen;
        ASSERT_TRUE(pen.CreatePen(PS_DOT, 1, RGB(0, 0, 0)));
        EXPECT_FALSE(Alive(first));
        // The first pen is already gone, so its place takes the new handle. Otherwise the final
        // loop would not check the second pen.
        made[0] = pen;
    }
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(Alive(made[i])) << i;
}

TEST(Gdi, WrappedAndDetachedHandlesAreLeftAlone)
{
    const HGDIOBJ own = CreateSolidBrush(RGB(9, 9, 9));
    {
        CBrush* wrapped = CBrush::FromHandle(static_cast<HBRUSH>(own));
        EXPECT_EQ(wrapped, CBrush::FromHandle(static_cast<HBRUSH>(own)));
        EXPECT_EQ(wrapped->m_hObject, own);
        // Drops the temporary wrappers but not the handles they wrap. The pointer wrapped must not
        // be used after this.
        AfxDeleteTempGdiObjects();
    }
    EXPECT_TRUE(Alive(own));
    HGDIOBJ given = nullptr;
    {
        CBrush brush;
        EXPECT_TRUE(brush.Attach(own));
        // The brush already holds a handle, so a second one is refused and the first is not lost.
        EXPECT_FALSE(brush.Attach(GetStockObject(BLACK_BRUSH)));
        // After Detach the wrapper holds nothing, so its destructor leaves the handle alone.
        given = brush.Detach();
    }
    EXPECT_EQ(given, own);
    EXPECT_TRUE(Alive(own));
    {
        CBrush brush;
        // This time there is no Detach, so the end of the block deletes the handle.
        brush.Attach(own);
    }
    EXPECT_FALSE(Alive(own));
    // A stock object is never deleted by the object that holds it.
    {
        CGdiObject stock;
        ASSERT_TRUE(stock.CreateStockObject(WHITE_BRUSH));
    }
    EXPECT_TRUE(Alive(GetStockObject(WHITE_BRUSH)));
}

TEST(Gdi, DrawingIntoAMemoryBitmapAndSelectionsPutBack)
{
    CClientDC screen(nullptr);
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
    const HDC memoryHandle = memory;
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 20, 10));
    const HGDIOBJ originalBitmap = GetCurrentObject(memory, OBJ_BITMAP);
    const HGDIOBJ originalPen = GetCurrentObject(memory, OBJ_PEN);
    {
        // Puts the original bitmap back at the end of the block. A bitmap still selected into a DC
        // could not be deleted properly further down.
        CSelection keepBitmap(memory, bitmap);
        ASSERT_TRUE(keepBitmap);
        memory.FillSolidRect(CRect(0, 0, 20, 10), RGB(255, 255, 255));
        // Position and size, not corners: it covers x 5 to 7 and y 2 to 4, so pixel (6, 3) is red
        // and (1, 1) stays white.
        memory.FillSolidRect(5, 2, 3, 3, RGB(255, 0, 0));
        CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
        CPen* before = memory.SelectObject(&pen);
        ASSERT_NE(before, nullptr);
        EXPECT_EQ(before->m_hObject, originalPen);
        memory.MoveTo(0, 8);
        // LineTo leaves out its end point, so the line covers x 0 to 19, the full width of the
        // bitmap.
        memory.LineTo(20, 8);
        // The old pen goes back before the new one is destroyed at the end of the block, since a
        // selected pen must not be deleted.
        memory.SelectObject(before);
        EXPECT_EQ(memory.GetPixel(6, 3), RGB(255, 0, 0));
        EXPECT_EQ(memory.GetPixel(1, 1), RGB(255, 255, 255));
        EXPECT_EQ(memory.GetPixel(10, 8), RGB(0, 0, 255));
        EXPECT_EQ(GetCurrentObject(memory, OBJ_BITMAP), bitmap.m_hObject);
    }
    EXPECT_EQ(GetCurrentObject(memory, OBJ_BITMAP), originalBitmap);
    // Deselected, the bitmap can go; the DC goes with its owner.
    EXPECT_TRUE(bitmap.DeleteObject());
    memory.DeleteDC();
    EXPECT_EQ(GetObjectType(memoryHandle), 0u);
}

TEST(Gdi, RegionsCombineAndAnswer)
{
    CRgn a, b, both;
    ASSERT_TRUE(a.CreateRectRgn(0, 0, 10, 10));
    ASSERT_TRUE(b.CreateRectRgn(5, 5, 20, 20));
    // CombineRgn writes into a region that already exists, so an empty one is made first.
    ASSERT_TRUE(both.CreateRectRgn(0, 0, 0, 0));
    // The squares overlap from 5 to 10 on both axes. That is a single rectangle, hence
    // SIMPLEREGION.
    EXPECT_EQ(both.CombineRgn(&a, &b, RGN_AND), SIMPLEREGION);
    CRect box;
    GetRgnBox(both, box);
    EXPECT_EQ(box, CRect(5, 5, 10, 10));
    EXPECT_TRUE(both.PtInRegion(7, 7));
    EXPECT_FALSE(both.PtInRegion(2, 2));
    both.SetRectRgn(0, 0, 0, 0);
    GetRgnBox(both, box);
    EXPECT_TRUE(box.IsRectEmpty());
}

} // namespace
