// The library's only contact with Win32: global memory, files by handle and drawing through GDI.
#include <windows.h>

#include "BitmapInfo.h"
#include "Platform.h"
#include "picfilt/Image.h"

namespace picfilt {

void* GlobalBytes(std::size_t size)
{
    if (size == 0 || size > 0x7FFFFFFFu)
        return nullptr;
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!handle)
        return nullptr;
    void* memory = GlobalLock(handle);
    if (!memory)
        GlobalFree(handle);
    return memory;
}

void FreeGlobalBytes(void* memory)
{
    if (!memory)
        return;
    HGLOBAL handle = GlobalHandle(memory);
    GlobalUnlock(handle);
    GlobalFree(handle);
}

void* LockHandle(void* handle)
{
    return handle ? GlobalLock(static_cast<HGLOBAL>(handle)) : nullptr;
}

void UnlockHandle(void* handle)
{
    if (handle)
        GlobalUnlock(static_cast<HGLOBAL>(handle));
}

int FileCreate(const char* path)
{
    HFILE file = _lcreat(path, 0);
    return file == HFILE_ERROR ? -1 : int(file);
}

long FileWrite(int handle, const void* data, long length)
{
    long written = _hwrite(HFILE(handle), static_cast<LPCCH>(data), length);
    return written == long(HFILE_ERROR) ? -1 : written;
}

bool FileClose(int handle)
{
    return _lclose(HFILE(handle)) != HFILE_ERROR;
}

} // namespace picfilt

namespace {

// A BITMAPINFO with the colour table GDI expects for the image, freed when the drawing is done.
class DrawInfo {
public:
    explicit DrawInfo(Image& image)
        : m_memory(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD))
    {
        auto* info = m_memory.As<BITMAPINFO>();
        if (!info)
            return;
        int colours = picfilt::TableColours(image);
        image.FillBitmapinfo(&info->bmiHeader, colours);
        picfilt::FillDrawTable(image, reinterpret_cast<BYTE*>(info->bmiColors), colours);
    }
    BITMAPINFO* Get() const { return m_memory.As<BITMAPINFO>(); }

private:
    picfilt::GlobalBuffer m_memory;
};

// Hands GDI the image's header, colour table and pixels (from a B, G, R copy when GDI cannot take
// the image as it stands: Y, Cb, Cr or R, G, B order); an empty image draws nothing.
template<class Blit> void DrawWith(Image& image, Blit blit)
{
    if (!image.pixels || image.width == 0)
        return;
    DrawInfo info(image);
    if (!info.Get())
        return;
    picfilt::DrawablePixels source(image);
    if (source.Bits())
        blit(source.Bits(), info.Get());
}

} // namespace

void Image::Draw(HDC__* dc, int x, int y)
{
    DrawWith(*this, [&](const void* bits, const BITMAPINFO* info) {
        SetDIBitsToDevice(dc, x, y, width, height, 0, 0, 0, height, bits, info, DIB_RGB_COLORS);
    });
}

void Image::DrawStretch(HDC__* dc, int x, int y)
{
    DrawWith(*this, [&](const void* bits, const BITMAPINFO* info) {
        StretchDIBits(dc, x, y, width, height, 0, 0, width, height, bits, info, DIB_RGB_COLORS, SRCCOPY);
    });
}
