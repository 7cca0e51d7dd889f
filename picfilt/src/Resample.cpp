// Size and colour conversions of the converting constructor: box-average shrink with a nearest
// fallback, grey levels, a one-pass resize with ordered dither, and palette expansion to 24 bits.
#include <cstdint>
#include <cstring>

#include "Colour.h"
#include "Platform.h"

using namespace picfilt;

namespace {

// Fills an image from a source of another size or colour form. Resample averages where it can and
// otherwise hands over to NearestResize, which shares the column table with ResizeDither236. These
// methods and ToGrey write into pixels that must already exist and leave them alone when the
// source does not fit, while PaletteTo24 creates its own. Rows are reached through GetRow, except
// in Resample, which computes storage rows itself.
bool IsGrey(const Image& image)
{
    return image.bits == 8 && (image.flags & (IMG_PALETTE | IMG_GREY)) == (IMG_PALETTE | IMG_GREY);
}

// Column j of the destination samples source column j x sw / dw; worked out once per call.
bool ColumnTable(GlobalBuffer& table, int dw, int sw, int scale)
{
    // GlobalBytes answers null for a size of zero, so zero columns still ask for one entry.
    if (!table.Allocate(sizeof(std::uint32_t) * std::size_t(dw ? dw : 1)))
        return false;
    // The division rounds down before scale is applied, so each offset falls on the start of a
    // pixel. With sw = 10, dw = 4 and scale = 3, the columns 0, 2, 5, 7 become 0, 6, 15, 21.
    auto* u = table.As<std::uint32_t>();
    for (int j = 0; j < dw; ++j)
        u[j] = std::uint32_t(std::uint64_t(j) * std::uint32_t(sw) / std::uint32_t(dw) * scale);
    return true;
}

// For i below d the result stays below s, so it is a valid source position. The 64-bit product
// cannot overflow; d must not be 0.
inline unsigned Sample(int i, int s, int d)
{
    return unsigned(std::uint64_t(i) * unsigned(s) / unsigned(d));
}

} // namespace

void Image::NearestResize(Image& src)
{
    if (!pixels || !src.pixels || bits != src.bits || (bits != 8 && bits != 24))
        return;
    int bpp = bits / 8;
    GlobalBuffer table;
    if (!ColumnTable(table, width, src.width, bpp))
        return;
    auto* u = table.As<std::uint32_t>();
    for (int i = 0; i < height; ++i) {
        const BYTE* from = src.GetRow(WORD(Sample(i, src.height, height)));
        BYTE* to = GetRow(WORD(i));
        for (int j = 0; j < width; ++j)
            std::memcpy(to + j * bpp, from + u[j], std::size_t(bpp));
    }
}

void Image::Resample(Image& src)
{
    if (!pixels || !src.pixels || bits != src.bits)
        return;
    int sw = src.width, sh = src.height, dw = width, dh = height;
    // Averaging serves shrinking only, and only where a byte is a level: the mean of two palette
    // indices would be an unrelated colour. The destination's own flags decide what counts as
    // grey.
    if (dw > sw || dh > sh || !(bits == 24 || IsGrey(*this))) {
        NearestResize(src);
        return;
    }
    int channels = bits / 8;
    // The source is walked in storage order; the destination's order flips with it, so that storage
    // row i of the destination samples storage row v(i) of the source.
    bool flip = src.flags & IMG_BOTTOMUP;
    auto srcRow = [&](unsigned r) { return src.pixels + std::size_t(r) * src.stride; };
    auto dstRow = [&](int i) {
        // Rows run in parallel when both images store them in the same order. If the orders
        // differ, with dh = 4, row 0 goes to storage row 3.
        bool bottomUp = bool(flags & IMG_BOTTOMUP) != flip;
        return pixels + std::size_t(bottomUp ? dh - 1 - i : i) * stride;
    };
    // The first row and the first column have no earlier sample to span a box with, so they take
    // the nearest pixel.
    for (int j = 0; j < dw; ++j)
        std::memcpy(dstRow(0) + j * channels, srcRow(0) + Sample(j, sw, dw) * channels, std::size_t(channels));
    for (int i = 1; i < dh; ++i) {
        // Each pixel averages the source from the previous sample up to, but not including, its
        // own. With sw = 10 and dw = 4 the samples are 0, 2, 5, 7, so column 2 averages source
        // columns 2 to 4.
        unsigned v0 = Sample(i - 1, sh, dh), v1 = Sample(i, sh, dh);
        BYTE* to = dstRow(i);
        std::memcpy(to, srcRow(v1), std::size_t(channels));
        for (int j = 1; j < dw; ++j) {
            unsigned u0 = Sample(j - 1, sw, dw), u1 = Sample(j, sw, dw);
            std::uint64_t count = std::uint64_t(v1 - v0) * (u1 - u0);
            for (int c = 0; c < channels; ++c) {
                if (count == 0) {
                    to[j * channels + c] = srcRow(v1)[c];
                    continue;
                }
                std::uint64_t sum = 0;
                for (unsigned r = v0; r < v1; ++r) {
                    const BYTE* row = srcRow(r);
                    for (unsigned x = u0; x < u1; ++x)
                        sum += row[x * channels + c];
                }
                to[j * channels + c] = BYTE(sum / count);
            }
        }
    }
}

void Image::ToGrey(Image& src)
{
    // A source of another size gives this image the grey palette but no new pixels.
    if (!pixels || !src.pixels || width != src.width || height != src.height) {
        SetGreyPalette();
        return;
    }
    if (src.bits == 8) {
        BYTE table[256];
        for (int k = 0; k < 256; ++k) {
            const BYTE* e = src.palette[k];
            if (IsGrey(src))
                table[k] = BYTE(k);
            else if (src.flags & IMG_YCBCR)
                table[k] = e[0];
            else
                table[k] = Luminance(e[0], e[1], e[2]);
        }
        for (WORD y = 0; y < height; ++y) {
            const BYTE* from = src.GetRow(y);
            BYTE* to = GetRow(y);
            for (int x = 0; x < width; ++x)
                to[x] = table[from[x]];
        }
    } else if (src.bits == 24) {
        for (WORD y = 0; y < height; ++y) {
            const BYTE* from = src.GetRow(y);
            BYTE* to = GetRow(y);
            for (int x = 0; x < width; ++x) {
                const BYTE* p = from + 3 * x;
                if ((src.flags & IMG_YCBCR) && !(src.flags & IMG_BGR))
                    to[x] = p[0];
                else if (src.flags & IMG_BGR)
                    to[x] = Luminance(p[2], p[1], p[0]);
                else
                    to[x] = Luminance(p[0], p[1], p[2]);
            }
        }
    }
    SetGreyPalette();
}

void Image::ResizeDither236(Image& src)
{
    if (!pixels || !src.pixels || src.bits != 24)
        return;
    GlobalBuffer table;
    if (!ColumnTable(table, width, src.width, 3))
        return;
    auto* u = table.As<std::uint32_t>();
    for (int i = 0; i < height; ++i) {
        const BYTE* from = src.GetRow(WORD(Sample(i, src.height, height)));
        BYTE* to = GetRow(WORD(i));
        for (int j = 0; j < width; ++j) {
            BYTE rgb[3];
            PixelRgb(src, from + u[j], rgb);
            // The dither position is that of the destination, so the pattern is laid out at the
            // output size and not scaled with the source.
            to[j] = DitherIndex236(rgb[0], rgb[1], rgb[2], WORD(j), WORD(i));
        }
    }
    Set236Palette();
}

void Image::PaletteTo24(Image& src, WORD f)
{
    // This runs before src is examined, so a refused source still costs this image its former
    // pixels; src must be another image.
    FreeBits();
    if (!src.pixels || src.bits != 8)
        return;
    // 0xFFFF asks for the source's own flags, less those that describe a palette. IMG_BORROWED is
    // masked out in either case, because the pixels are newly created.
    WORD target = f == 0xFFFF ? WORD(src.flags & ~(IMG_PALETTE | IMG_GREY | IMG_CUBE236)) : f;
    Create(24, src.width, src.height, WORD(target & ~IMG_BORROWED));
    if (!pixels)
        return;
    // Each entry in the destination's own order, from the source palette's colours.
    BYTE entries[256][3];
    for (int k = 0; k < 256; ++k) {
        const BYTE* e = src.palette[k];
        BYTE rgb[3];
        if (src.flags & IMG_YCBCR)
            ToRgb(e[0], e[1], e[2], rgb, 261121);
        else
            std::memcpy(rgb, e, 3);
        BYTE* out = entries[k];
        if (flags & IMG_BGR) {
            out[0] = rgb[2];
            out[1] = rgb[1];
            out[2] = rgb[0];
        } else if (flags & IMG_YCBCR) {
            // Y, Cb, Cr entries are copied as they are, which avoids the rounding of a trip
            // through R, G, B.
            if (src.flags & IMG_YCBCR)
                std::memcpy(out, e, 3);
            else
                ToYCbCr(rgb[0], rgb[1], rgb[2], out);
        } else {
            std::memcpy(out, rgb, 3);
        }
    }
    for (WORD y = 0; y < height; ++y) {
        const BYTE* from = src.GetRow(y);
        BYTE* to = GetRow(y);
        for (int x = 0; x < width; ++x)
            std::memcpy(to + 3 * x, entries[from[x]], 3);
    }
}
