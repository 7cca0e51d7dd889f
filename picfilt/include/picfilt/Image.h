#pragma once
// The image library's one in-memory picture, its byte streams and its three plain entry points.
//
// An Image owns its pixel buffer (Windows global memory, zero-filled, locked for its whole life)
// unless IMG_BORROWED says that someone else does. Row y counted from the top is GetRow(y), whatever
// the storage order. Every reader, writer and converter reports failure as a negative number and
// success as 0; nothing throws, shows a message or keeps a setting. One JPEG job runs at a time in a
// process, without a lock: callers on several threads serialise their JPEG work.
#include <cstddef>
#include <cstdio>

#if defined(_WIN32) && !defined(PICFILT_STATIC)
#ifdef PICFILT_BUILD
#define PICFILT_API __declspec(dllexport)
#else
#define PICFILT_API __declspec(dllimport)
#endif
#else
#define PICFILT_API
#endif

#ifndef _WIN32
#define __cdecl
#endif

typedef unsigned char BYTE;
typedef unsigned short WORD;

// The Windows types the drawing members take, declared as windows.h declares them.
struct HDC__;
struct tagBITMAPINFOHEADER;
struct tagRGBQUAD;

constexpr WORD IMG_YCBCR = 0x01; // 24-bit pixels and the palette hold Y, Cb, Cr
constexpr WORD IMG_PALETTE = 0x02; // pixels are palette indices
constexpr WORD IMG_GREY = 0x04; // with IMG_PALETTE: the palette is the grey ramp
constexpr WORD IMG_CUBE236 = 0x08; // with IMG_PALETTE: the palette is the 236-colour palette
constexpr WORD IMG_BOTTOMUP = 0x10; // rows are stored bottom row first
constexpr WORD IMG_BGR = 0x20; // 24-bit pixels are stored B, G, R
constexpr WORD IMG_BORROWED = 0x40; // the pixel memory belongs to someone else

// An abstract byte sink. The writers use only Write and Put. The results of a client's stream are
// not checked; the library's own file streams remember any failure.
class PICFILT_API tStreamAble {
public:
    virtual ~tStreamAble();
    virtual int Write(const void* data, int length) = 0;
    virtual int Put(int byte) = 0;
    virtual tStreamAble& operator<<(const char* text) = 0;
    virtual tStreamAble& operator<<(long value) = 0;
    virtual tStreamAble& operator<<(short value) = 0;
    virtual tStreamAble& operator<<(char value) = 0;
    virtual int IsOpen();
};

// A file written through the C library (mode "wb"). Failed() is true once any write or flush failed;
// Finish() flushes and closes, and answers whether every byte reached the file.
class PICFILT_API tFileStream : public tStreamAble {
public:
    explicit tFileStream(const char* path);
    ~tFileStream() override;
    tFileStream(const tFileStream&) = delete;
    tFileStream& operator=(const tFileStream&) = delete;
    int Write(const void* data, int length) override;
    int Put(int byte) override;
    tStreamAble& operator<<(const char* text) override;
    tStreamAble& operator<<(long value) override;
    tStreamAble& operator<<(short value) override;
    tStreamAble& operator<<(char value) override;
    int IsOpen() override;
    virtual int Seek(long offset);
    bool Failed() const { return m_failed; }
    bool Finish();

private:
    std::FILE* m_file;
    bool m_failed = false;
};

// A file written through a Windows file handle (created or truncated). Same failure rules.
class PICFILT_API tHFileStream : public tStreamAble {
public:
    explicit tHFileStream(const char* path);
    ~tHFileStream() override;
    tHFileStream(const tHFileStream&) = delete;
    tHFileStream& operator=(const tHFileStream&) = delete;
    int Write(const void* data, int length) override;
    int Put(int byte) override;
    tStreamAble& operator<<(const char* text) override;
    tStreamAble& operator<<(long value) override;
    tStreamAble& operator<<(short value) override;
    tStreamAble& operator<<(char value) override;
    int IsOpen() override;
    bool Failed() const { return m_failed; }
    bool Finish();

private:
    int m_handle;
    bool m_failed = false;
};

// The destructor is not virtual: images are destroyed as Image. Assignment is not offered; use
// CopyFrom.
class PICFILT_API Image {
public:
    Image();
    Image(WORD bits, WORD width, WORD height, WORD flags);
    // A view of a packed DIB (global-memory handle) that borrows its bits: the client keeps the DIB
    // alive while the image is used. Compressed, 16- and 32-bit DIBs give an empty image.
    explicit Image(void* dib);
    // A copy that always owns its pixels; an empty source gives an empty copy.
    Image(Image& src);
    Image(const char* path, WORD flags);
    // Converts src to the asked size, depth and flags. When nothing needs changing, the new image takes
    // over src's pixel buffer and src is left empty (width 0), and the flags are src's, not `flags`.
    Image(Image& src, WORD flags, WORD bits, WORD width, WORD height);
    // Crops the rectangle at pixel (x, y); columns and rows past src's edges stay zero.
    Image(WORD x, WORD y, WORD w, WORD h, Image& src);
    ~Image();
    Image& operator=(const Image&) = delete;

    // (Re)makes the pixel buffer. A stride that does not fit 16 bits, or no memory, leaves the image
    // empty (pixels null, width 0).
    virtual void Create(WORD bits, WORD width, WORD height, WORD flags);
    virtual int FreeBits();
    // Draw 1:1 at (x, y); an empty image draws nothing.
    virtual void Draw(HDC__* dc, int x, int y);
    virtual void DrawStretch(HDC__* dc, int x, int y);

    void FillBitmapinfo(tagBITMAPINFOHEADER* header, int colours);
    void FillColormapInfo(tagRGBQUAD* out);

    // Writers: to `stream` when given, else to a file made on `path`. -1 when the image or the
    // arguments cannot be encoded (checked before any file is made), -8 when output failed.
    int Write_BMP(const char* path, tStreamAble* stream);
    int Write_GIF(const char* path, tStreamAble* stream);
    int Write_PCX(const char* path, tStreamAble* stream);
    int Write_MIC(const char* path, tStreamAble* stream);
    // quality 2 (finest) to 255 (coarsest), 50 being the standard tables; type 1/5 JFIF 4:4:4,
    // 2/6 TIFF 4:4:4, 3 JFIF 4:2:0, 4 TIFF 4:2:0.
    int Write_JPEG(const char* path, tStreamAble* stream, WORD quality, WORD type);

    BYTE* GetRow(WORD y) const
    {
        std::size_t r = (flags & IMG_BOTTOMUP) ? std::size_t(height - 1 - y) : y;
        return pixels + r * stride;
    }

    // Loads by the file's first bytes. On failure width is 0 and the result negative.
    int Load(const char* path, WORD flags);

    void SetGreyPalette();
    void Set236Palette();
    void PaletteToYCbCr(BYTE* out);
    void RgbToYCbCr(const BYTE* in, BYTE* out, WORD count);
    void BgrToYCbCr(const BYTE* in, BYTE* out, WORD count);
    BYTE DitherIndex236(BYTE r, BYTE g, BYTE b, WORD x, WORD y);
    void CopyFrom(Image& src);
    static int CompareLongs(const void* a, const void* b);

    // The steps the constructors and the converting constructor chain together.
    int ReadBMP(std::FILE* file, WORD flags);
    int ReadGIF(std::FILE* file, WORD flags);
    int ReadMIC(std::FILE* file, WORD flags);
    int ReadJPEG(std::FILE* file, WORD flags);
    void Convert(Image& src, WORD flags, WORD bits, WORD width, WORD height);
    void Resample(Image& src);
    void NearestResize(Image& src);
    void ToGrey(Image& src);
    void ResizeDither236(Image& src);
    void PaletteTo24(Image& src, WORD flags);
    void TakeOver(Image& src);

    BYTE whiteIndex;
    BYTE blackIndex;
    WORD bits;
    WORD width;
    WORD height;
    WORD rowBytes;
    WORD stride;
    WORD flags;
    BYTE palette[256][3];
    BYTE* pixels;
};

extern "C" {
// A new image loaded from path with flags 0; width 0 when the file could not be read. Null only when
// memory for the object is lacking. Destroy it with DeleteImage.
PICFILT_API Image* __cdecl CreateImage(const char* path);
PICFILT_API void __cdecl DeleteImage(Image* image);
// Writes the image as JFIF at quality 50: 0, or the negative result of Write_JPEG; -1 for a null
// image or path.
PICFILT_API int __cdecl WriteJPEG(Image* image, const char* path);
}
