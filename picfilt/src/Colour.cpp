// Rows and palettes in a known colour order, whatever the image's flags say they hold.
#include <cstring>

#include "BitmapInfo.h"
#include "Colour.h"

namespace picfilt {

void PixelRgb(const Image& image, const BYTE* p, BYTE* rgb)
{
    if (image.flags & IMG_BGR) {
        rgb[0] = p[2];
        rgb[1] = p[1];
        rgb[2] = p[0];
    } else if (image.flags & IMG_YCBCR) {
        ToRgb(p[0], p[1], p[2], rgb);
    } else {
        std::memcpy(rgb, p, 3);
    }
}

void RowAs(const Image& image, WORD y, BYTE* out, Order order)
{
    const BYTE* row = image.GetRow(y);
    const int width = image.width;
    // Held in the order asked: the bytes as they are; held in the other: each pixel's two ends
    // swapped. Only Y, Cb, Cr goes through the conversion of each pixel.
    if (!(image.flags & IMG_YCBCR) || (image.flags & IMG_BGR)) {
        const bool bgr = (image.flags & IMG_BGR) != 0;
        if (bgr == (order == Order::Bgr)) {
            std::memcpy(out, row, std::size_t(width) * 3);
            return;
        }
        for (int x = 0; x < width; ++x, row += 3, out += 3) {
            const BYTE first = row[0], second = row[1], third = row[2];
            out[0] = third;
            out[1] = second;
            out[2] = first;
        }
        return;
    }
    for (int x = 0; x < width; ++x) {
        BYTE rgb[3];
        PixelRgb(image, row + 3 * x, rgb);
        BYTE* o = out + 3 * x;
        if (order == Order::Rgb) {
            o[0] = rgb[0];
            o[1] = rgb[1];
            o[2] = rgb[2];
        } else {
            o[0] = rgb[2];
            o[1] = rgb[1];
            o[2] = rgb[0];
        }
    }
}

void PaletteRgb(const Image& image, BYTE (*out)[3])
{
    for (int i = 0; i < 256; ++i) {
        const BYTE* e = image.palette[i];
        if (image.flags & IMG_YCBCR)
            ToRgb(e[0], e[1], e[2], out[i]);
        else
            std::memcpy(out[i], e, 3);
    }
}

int TableColours(const Image& image)
{
    if (image.bits > 8)
        return 0;
    return 1 << image.bits;
}

void FillDrawTable(const Image& image, BYTE* table, int colours)
{
    BYTE rgb[256][3];
    if (image.flags & IMG_PALETTE) {
        PaletteRgb(image, rgb);
    } else {
        // Pixels without a palette are grey levels of their depth.
        int top = colours > 1 ? colours - 1 : 1;
        for (int i = 0; i < 256; ++i)
            rgb[i][0] = rgb[i][1] = rgb[i][2] = BYTE(i * 255 / top);
    }
    for (int i = 0; i < colours; ++i) {
        table[4 * i] = rgb[i][2];
        table[4 * i + 1] = rgb[i][1];
        table[4 * i + 2] = rgb[i][0];
        table[4 * i + 3] = 0;
    }
}

DrawablePixels::DrawablePixels(const Image& image)
{
    if (image.bits != 24 || (image.flags & IMG_BGR)) {
        m_bits = image.pixels;
        return;
    }
    if (!m_copy.Allocate(std::size_t(image.height) * image.stride))
        return;
    BYTE* base = m_copy.As();
    for (WORD y = 0; y < image.height; ++y) {
        std::size_t offset = std::size_t(image.GetRow(y) - image.pixels);
        RowAs(image, y, base + offset, Order::Bgr);
    }
    m_bits = base;
}

} // namespace picfilt
