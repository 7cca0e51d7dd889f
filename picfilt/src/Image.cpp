// The Image object: its buffer and palettes, copying, cropping, loading by signature and the three
// plain entry points.
#include <cstring>
#include <new>

#include "BitmapInfo.h"
#include "Colour.h"
#include "Platform.h"
#include "picfilt/Image.h"

#include <common/OrderedDither.h>

using namespace picfilt;

namespace {

// Sets the fields without freeing anything, so it suits raw storage alone. The constructors run it
// first because Create and Load test `pixels` before they do anything else.
void Clear(Image& image)
{
    // 215 is the last entry of the 6x6x6 cube, 36 * 5 + 6 * 5 + 5, which Set236Palette makes
    // white; entry 0 is its black.
    image.whiteIndex = 215;
    image.blackIndex = 0;
    image.bits = 0;
    image.width = 0;
    image.height = 0;
    image.rowBytes = 0;
    image.stride = 0;
    image.flags = 0;
    std::memset(image.palette, 0, sizeof image.palette);
    image.pixels = nullptr;
}

bool EndsWith(const char* path, const char* ending)
{
    // The length test keeps `path + n - m` inside the string. Case matters, so Load asks for both
    // spellings.
    std::size_t n = std::strlen(path), m = std::strlen(ending);
    return n >= m && std::memcmp(path + n - m, ending, m) == 0;
}

// The bytes of one row's pixel data; a crop of a packed row copies pixel by pixel.
void CopyPixels(const BYTE* from, int fromX, BYTE* to, int count, int bits)
{
    if (bits >= 8) {
        int bpp = bits / 8;
        std::memcpy(to, from + std::size_t(fromX) * bpp, std::size_t(count) * bpp);
        return;
    }
    // Packed pixels start at bit 0 of the target whatever bit `fromX` falls on, so the bytes
    // cannot simply be copied.
    for (int i = 0; i < count; ++i)
        SetPackedPixel(to, bits, i, PackedPixel(from, bits, fromX + i));
}

} // namespace

Image::Image()
{
    Clear(*this);
}

Image::Image(WORD bits_, WORD width_, WORD height_, WORD flags_)
{
    Clear(*this);
    Create(bits_, width_, height_, flags_);
}

Image::Image(Image& src)
{
    Clear(*this);
    CopyFrom(src);
}

Image::Image(const char* path, WORD flags_)
{
    Clear(*this);
    Load(path, flags_);
}

Image::Image(Image& src, WORD flags_, WORD bits_, WORD width_, WORD height_)
{
    Clear(*this);
    Convert(src, flags_, bits_, width_, height_);
}

Image::Image(WORD x, WORD y, WORD w, WORD h, Image& src)
{
    Clear(*this);
    whiteIndex = src.whiteIndex;
    blackIndex = src.blackIndex;
    if (!src.pixels || x >= src.width || y >= src.height)
        return;
    Create(src.bits, w, h, WORD(src.flags & ~IMG_BORROWED));
    if (!pixels)
        return;
    // The result keeps the full w by h; just the part that overlaps the source is copied. With a
    // source 100 wide, x = 90 and w = 20, `copied` is 10.
    int copied = w;
    if (x + w > src.width)
        copied = src.width - x;
    for (int i = 0; i < h && y + i < src.height; ++i)
        CopyPixels(src.GetRow(WORD(y + i)), x, GetRow(WORD(i)), copied, bits);
    // Has to follow Create, which fills in a standard palette when the flags name one.
    std::memcpy(palette, src.palette, sizeof palette);
}

Image::Image(void* dib)
{
    Clear(*this);
    auto* header = static_cast<const DibHeader*>(LockHandle(dib));
    if (!header)
        return;
    int depth = header->bitCount;
    bool known = depth == 1 || depth == 4 || depth == 8 || depth == 24;
    // The bounds make width and height fit a WORD, and a height of at least -0xFFFF can be negated
    // without overflow.
    if (known && header->compression == 0 && header->size >= 40 && header->width > 0 && header->width <= 0xFFFF
        && header->height != 0 && header->height >= -0xFFFF && header->height <= 0xFFFF) {
        // A colour count of 0 means the full table of the depth (BITMAPINFOHEADER rules).
        std::uint32_t colours = depth <= 8 ? (header->clrUsed ? header->clrUsed : 1u << depth) : header->clrUsed;
        if (colours <= 256 || depth > 8) {
            WORD f = IMG_BGR | IMG_BORROWED;
            if (header->height > 0)
                f |= IMG_BOTTOMUP;
            if (depth <= 8)
                f |= IMG_PALETTE;
            int rows = header->height > 0 ? header->height : -header->height;
            // With IMG_BORROWED, Create allocates nothing and just sets the geometry; `pixels` is
            // pointed into the DIB afterwards.
            Create(WORD(depth), WORD(header->width), WORD(rows), f);
            const BYTE* table = reinterpret_cast<const BYTE*>(header) + header->size;
            // Pixels follow the header and its 4-byte colour entries: an 8-bit DIB with a 40-byte
            // header and clrUsed 0 has them at 40 + 4 * 256 = 1064.
            pixels = const_cast<BYTE*>(table) + 4 * std::size_t(colours);
            for (std::uint32_t i = 0; i < colours && i < 256; ++i) {
                // DIB entries are stored B, G, R; the palette takes them as R, G, B, although
                // IMG_BGR is set for the pixels.
                palette[i][0] = table[4 * i + 2];
                palette[i][1] = table[4 * i + 1];
                palette[i][2] = table[4 * i];
            }
        }
    }
    UnlockHandle(dib);
}

Image::~Image()
{
    if (!(flags & IMG_BORROWED))
        FreeGlobalBytes(pixels);
    pixels = nullptr;
    width = height = 0;
}

void Image::Create(WORD bits_, WORD width_, WORD height_, WORD flags_)
{
    // Must come before `flags` is overwritten: FreeBits reads IMG_BORROWED to learn whether the
    // old buffer is ours to free.
    if (pixels)
        FreeBits();
    // Worked out in unsigned so that a stride too big for a WORD is noticed instead of wrapping.
    // At 24 bits, 21844 pixels give 65532 and fit; 21845 give 65535, rounded up to 65536, and are
    // refused with an empty image.
    unsigned rowBytesWide = (unsigned(bits_) * width_ + 7) / 8;
    unsigned strideWide = (rowBytesWide + 3) & ~3u;
    bits = bits_;
    flags = flags_;
    if (strideWide > 0xFFFF) {
        width = height = rowBytes = stride = 0;
        return;
    }
    width = width_;
    height = height_;
    rowBytes = WORD(rowBytesWide);
    stride = WORD(strideWide);
    if (!(flags & IMG_BORROWED)) {
        pixels = static_cast<BYTE*>(GlobalBytes(std::size_t(height) * stride));
        if (!pixels)
            width = height = 0;
    }
    // Grey wins when both standard palettes are asked for. Otherwise the palette is left
    // untouched, which ReadGIF relies on: it reads the colour table before it calls Create.
    if ((flags & (IMG_PALETTE | IMG_GREY)) == (IMG_PALETTE | IMG_GREY))
        SetGreyPalette();
    else if ((flags & (IMG_PALETTE | IMG_CUBE236)) == (IMG_PALETTE | IMG_CUBE236))
        Set236Palette();
}

int Image::FreeBits()
{
    if (!(flags & IMG_BORROWED))
        FreeGlobalBytes(pixels);
    pixels = nullptr;
    width = height = 0;
    return 0;
}

void Image::CopyFrom(Image& src)
{
    if (!src.pixels || src.width == 0) {
        FreeBits();
        return;
    }
    // The copy owns its pixels, so the borrowed flag is dropped. Create derives the stride from
    // bits and width, which lets the rows be copied as one block.
    Create(src.bits, src.width, src.height, WORD(src.flags & ~IMG_BORROWED));
    whiteIndex = src.whiteIndex;
    blackIndex = src.blackIndex;
    if (pixels)
        std::memcpy(pixels, src.pixels, std::size_t(height) * stride);
    std::memcpy(palette, src.palette, sizeof palette);
}

// Moves the buffer instead of copying it. IMG_BORROWED travels with the flags, so the duty to
// free, or not to, passes along; clearing the source's pointer keeps its destructor from freeing
// the same memory.
void Image::TakeOver(Image& src)
{
    if (pixels)
        FreeBits();
    whiteIndex = src.whiteIndex;
    blackIndex = src.blackIndex;
    bits = src.bits;
    width = src.width;
    height = src.height;
    rowBytes = src.rowBytes;
    stride = src.stride;
    flags = src.flags;
    std::memcpy(palette, src.palette, sizeof palette);
    pixels = src.pixels;
    src.pixels = nullptr;
    src.width = src.height = 0;
}

void Image::SetGreyPalette()
{
    for (int i = 0; i < 256; ++i)
        palette[i][0] = palette[i][1] = palette[i][2] = BYTE(i);
}

void Image::Set236Palette()
{
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) {
                // DitherIndex236 builds its index by the same formula, so the two must change
                // together. Levels 1, 2, 3 give entry 36 + 12 + 3 = 51, holding 51, 102, 153.
                BYTE* entry = palette[36 * r + 6 * g + b];
                entry[0] = BYTE(51 * r);
                entry[1] = BYTE(51 * g);
                entry[2] = BYTE(51 * b);
            }
    // Twenty greys from 0 to 255 fill entries 216 to 235; entries from 236 on keep what they held.
    for (int i = 0; i < 20; ++i)
        palette[216 + i][0] = palette[216 + i][1] = palette[216 + i][2] = BYTE(i * 255 / 19);
}

void Image::PaletteToYCbCr(BYTE* out)
{
    // A null `out` converts the palette in place. The flags are not touched, and a second call
    // would convert values that are already Y, Cb, Cr.
    BYTE* to = out ? out : &palette[0][0];
    for (int i = 0; i < 256; ++i) {
        BYTE entry[3];
        ToYCbCr(palette[i][0], palette[i][1], palette[i][2], entry);
        std::memcpy(to + 3 * i, entry, 3);
    }
}

void Image::RgbToYCbCr(const BYTE* in, BYTE* out, WORD count)
{
    // A null `out` overwrites the input despite its const, so the buffer must then be writable.
    // `count` is in pixels, not bytes.
    BYTE* to = out ? out : const_cast<BYTE*>(in);
    for (int i = 0; i < count; ++i) {
        BYTE p[3];
        ToYCbCr(in[3 * i], in[3 * i + 1], in[3 * i + 2], p);
        std::memcpy(to + 3 * i, p, 3);
    }
}

void Image::BgrToYCbCr(const BYTE* in, BYTE* out, WORD count)
{
    BYTE* to = out ? out : const_cast<BYTE*>(in);
    for (int i = 0; i < count; ++i) {
        BYTE p[3];
        ToYCbCr(in[3 * i + 2], in[3 * i + 1], in[3 * i], p);
        std::memcpy(to + 3 * i, p, 3);
    }
}

BYTE Image::DitherIndex236(BYTE r, BYTE g, BYTE b, WORD x, WORD y)
{
    using common::CubeLevel;
    const int m = common::DitherThreshold(x, y);
    // Pure black and white skip the dither and take the image's own indices, so they stay solid.
    // Other greys use the 20-step ramp, and the rest the cube, with one threshold shared by the
    // three channels.
    if (r == g && g == b) {
        if (r == 0)
            return blackIndex;
        if (r == 255)
            return whiteIndex;
        return BYTE(216 + common::GreyLevel(r, m));
    }
    return BYTE(36 * CubeLevel(r, m) + 6 * CubeLevel(g, m) + CubeLevel(b, m));
}

int Image::CompareLongs(const void* a, const void* b)
{
    std::int32_t x, y;
    std::memcpy(&x, a, 4);
    std::memcpy(&y, b, 4);
    // Compared rather than subtracted, since the difference of two 32-bit values can overflow.
    return x < y ? -1 : x > y ? 1 : 0;
}

void Image::FillBitmapinfo(tagBITMAPINFOHEADER* out, int colours)
{
    DibHeader h {};
    h.size = 40;
    h.width = width;
    // In a DIB a positive height means bottom-up rows and a negative one top-down, matching how
    // the DIB constructor reads it.
    h.height = (flags & IMG_BOTTOMUP) ? int(height) : -int(height);
    h.planes = 1;
    h.bitCount = bits;
    // At 1 and 24 bits a count of 0 stays 0, which for 1 bit means the full table.
    if (colours == 0) {
        if (bits == 4)
            colours = 16;
        else if (bits == 8)
            colours = (flags & (IMG_PALETTE | IMG_CUBE236)) == (IMG_PALETTE | IMG_CUBE236) ? 236 : 256;
    }
    h.clrUsed = std::uint32_t(colours);
    std::memcpy(static_cast<void*>(out), &h, sizeof h);
}

void Image::FillColormapInfo(tagRGBQUAD* out)
{
    auto* quads = reinterpret_cast<BYTE*>(out);
    // Writes all 256 entries, so `out` needs room for 1024 bytes whatever the depth. The fourth
    // byte of each is left as it was.
    for (int i = 0; i < 256; ++i) {
        quads[4 * i] = palette[i][2];
        quads[4 * i + 1] = palette[i][1];
        quads[4 * i + 2] = palette[i][0];
    }
}

int Image::Load(const char* path, WORD flags_)
{
    if (pixels)
        FreeBits();
    width = 0;
    blackIndex = 0;
    whiteIndex = 215;
    if (!path)
        return -2;
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return -2;
    // A file shorter than three bytes yields EOF here, which matches no signature. The rewind lets
    // the chosen reader see the file from its first byte.
    int b0 = std::fgetc(file), b1 = std::fgetc(file), b2 = std::fgetc(file);
    std::fseek(file, 0, SEEK_SET);
    int result = -10;
    // The ending is tested before the signature, so a file with this name is refused whatever its
    // first bytes are.
    if (EndsWith(path, ".tga") || EndsWith(path, ".TGA"))
        result = -10;
    else if (b0 == 0x0A)
        result = 0; // PCX is recognised but not read: the image stays empty.
    else if (b0 == 0x40 || b0 == 0x49 || (b0 == 0xFF && b1 == 0xD8))
        result = ReadJPEG(file, flags_);
    else if (b0 == 'B' && b1 == 'M')
        result = ReadBMP(file, flags_);
    else if (b0 == 'G' && b1 == 'I' && b2 == 'F')
        result = ReadGIF(file, flags_);
    else if (b0 == 0x99)
        result = ReadMIC(file, flags_);
    // A reader can fail after Create, as ReadGIF does on a decoder error. Width 0 makes CopyFrom,
    // Convert and Write_GIF treat the image as empty; the buffer is freed by the next Load or the
    // destructor.
    if (result < 0)
        width = 0;
    std::fclose(file);
    return result;
}

extern "C" {

Image* __cdecl CreateImage(const char* path)
{
    // Null means that the object could not be allocated. A failed load still returns an object,
    // with width 0, and its error code is dropped.
    return new (std::nothrow) Image(path, 0);
}

void __cdecl DeleteImage(Image* image)
{
    if (!image)
        return;
    // The destructor is not virtual; an object made here is exactly an Image.
    image->~Image();
    ::operator delete(image);
}

int __cdecl WriteJPEG(Image* image, const char* path)
{
    if (!image || !path)
        return -1;
    return image->Write_JPEG(path, nullptr, 50, 5);
}
}
