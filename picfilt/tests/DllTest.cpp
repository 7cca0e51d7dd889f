// The real DLL through its exports, as an outside client would use it: the plain C entry points
// found by name, and drawing through GDI.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "Fixtures.h"
#include "testkit/Judge.h"

using namespace fixtures;

namespace {

using CreateFn = Image*(__cdecl*)(const char*);
using DeleteFn = void(__cdecl*)(Image*);
using WriteFn = int(__cdecl*)(Image*, const char*);

// Looks up an export by its undecorated name. The step through void* avoids a direct cast between
// unrelated function types. A missing name gives null, which the caller has to check; F must match
// the export's signature and calling convention, as nothing verifies it.
template<class F> F Export(HMODULE module, const char* name)
{
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// A top-down 24-bit DIB section of w x h, white, selected into a memory DC.
struct Canvas {
    Canvas(int w, int h)
        : width(w)
        , height(h)
    {
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        // A negative height makes the section top-down, so row 0 in memory is the top row.
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        old = SelectObject(dc, bitmap);
        // DIB rows are padded to a multiple of 4 bytes: width 5 needs 15 bytes and takes 16.
        std::memset(bits, 0xFF, std::size_t((3 * w + 3) & ~3) * h);
    }
    ~Canvas()
    {
        // The old object goes back first, because GDI does not delete a bitmap that is still
        // selected into a DC.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    std::string Rgb(int x, int y) const
    {
        // GDI may batch drawing calls, so they are flushed before the memory is read directly. The
        // section stores B, G, R, hence the reversed order below.
        GdiFlush();
        const BYTE* p = bits + std::size_t((3 * width + 3) & ~3) * y + 3 * x;
        return {char(p[2]), char(p[1]), char(p[0])};
    }
    int width, height;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    // Points into the section's memory, which belongs to the bitmap and goes away with it.
    BYTE* bits = nullptr;
};

} // namespace

TEST(Dll, PlainEntryPointsLoadAndWriteJpeg)
{
    testkit::TempDir dir;
    std::string bmp = dir.File("a.bmp"), jpg = dir.File("a.jpg");
    ASSERT_TRUE(Convert("rose: bmp3:" + Host(bmp)));
    HMODULE module = LoadLibraryA("picfilt.dll");
    ASSERT_NE(nullptr, module);
    auto create = Export<CreateFn>(module, "CreateImage");
    auto destroy = Export<DeleteFn>(module, "DeleteImage");
    auto write = Export<WriteFn>(module, "WriteJPEG");
    ASSERT_TRUE(create && destroy && write);
    Image* image = create(bmp.c_str());
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(70, image->width);
    EXPECT_EQ(0, write(image, jpg.c_str()));
    destroy(image);
    // A file that cannot be opened still yields an object, only an empty one, so it must be
    // destroyed too. Writing it fails with -1 and has to leave the earlier JPEG in place, since
    // the comparison below reads that file.
    Image* missing = create(dir.File("none.bmp").c_str());
    ASSERT_NE(nullptr, missing);
    EXPECT_EQ(0, missing->width);
    EXPECT_EQ(-1, write(missing, jpg.c_str()));
    destroy(missing);
    auto psnr
        = testkit::RunJudge("compare -regard-warnings -metric PSNR " + Host(jpg) + " " + Host(bmp) + " null: 2>&1");
    EXPECT_GE(std::atof(psnr.output.c_str()), 28.0) << psnr.output;
    // Unloaded last: both images were made and destroyed by code inside the module.
    FreeLibrary(module);
}

// Drawing gives GDI what it needs: a table for every palette depth, B, G, R pixels whatever the
// image holds.
TEST(Dll, DrawShowsTheRightColours)
{
    // A packed DIB with biClrUsed 0: 256 table entries, then the bits.
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40 + 1024 + 8);
    auto* dib = static_cast<BYTE*>(GlobalLock(handle));
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib);
    header->biSize = 40;
    header->biWidth = 2;
    header->biHeight = 2;
    header->biPlanes = 1;
    header->biBitCount = 8;
    auto* table = reinterpret_cast<RGBQUAD*>(dib + 40);
    table[3] = RGBQUAD {255, 0, 0, 0}; // blue
    table[9] = RGBQUAD {0, 0, 255, 0}; // red
    BYTE* pixels = dib + 40 + 1024;
    pixels[0] = 3; // bottom row, left
    pixels[4 + 1] = 9; // top row, right
    GlobalUnlock(handle);
    Image view(static_cast<void*>(handle));
    ASSERT_EQ(2, view.width);
    // Doubling turns the bottom-left blue pixel into a 2 x 2 block covering (0, 3) and the
    // top-right red one into a block covering (3, 0). The depth differs, so view keeps its own
    // pixels and can be drawn again below.
    Image big(view, IMG_BGR, 24, 4, 4);
    ASSERT_EQ(4, big.width);
    Canvas canvas(8, 8);
    big.Draw(canvas.dc, 0, 0);
    EXPECT_EQ(Bytes({0, 0, 255}), canvas.Rgb(0, 3));
    EXPECT_EQ(Bytes({255, 0, 0}), canvas.Rgb(3, 0));
    // Here 4, 4 is the position: the 2 x 2 image puts its top-right pixel at (5, 4) and its
    // bottom-left at (4, 5).
    view.DrawStretch(canvas.dc, 4, 4);
    EXPECT_EQ(Bytes({255, 0, 0}), canvas.Rgb(5, 4));
    EXPECT_EQ(Bytes({0, 0, 255}), canvas.Rgb(4, 5));

    // Three cases for Draw: R, G, B pixels that must be swapped for GDI, 8-bit pixels without a
    // palette that must appear as grey levels, and an empty image that must leave the white canvas
    // untouched.
    Image rgb(24, 2, 1, 0), grey(8, 2, 1, 0), empty;
    std::memcpy(rgb.pixels, "\xFF\0\0\0\xFF\0", 6);
    grey.pixels[1] = 128;
    Canvas second(4, 4);
    rgb.Draw(second.dc, 0, 0);
    grey.Draw(second.dc, 0, 1);
    empty.Draw(second.dc, 0, 2);
    EXPECT_EQ(Bytes({255, 0, 0}), second.Rgb(0, 0));
    EXPECT_EQ(Bytes({0, 255, 0}), second.Rgb(1, 0));
    EXPECT_EQ(Bytes({0, 0, 0}), second.Rgb(0, 1));
    EXPECT_EQ(Bytes({128, 128, 128}), second.Rgb(1, 1));
    EXPECT_EQ(Bytes({255, 255, 255}), second.Rgb(0, 2));
    // The test frees the block, not the image made from it, and only after the last drawing.
    GlobalFree(handle);
}
