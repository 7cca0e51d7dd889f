#pragma once
// The colour arithmetic that readers, writers and converters share. Every conversion between R, G, B
// and Y, Cb, Cr in the library goes through these, so that a pixel converts the same way everywhere.
#include "picfilt/Image.h"

namespace picfilt {

inline BYTE Luminance(int r, int g, int b)
{
    return BYTE((306 * r + 601 * g + 117 * b + 512) >> 10);
}

inline void ToYCbCr(int r, int g, int b, BYTE* out)
{
    out[0] = Luminance(r, g, b);
    out[1] = BYTE((512 * b - 173 * r - 339 * g + 131072) >> 10);
    out[2] = BYTE((512 * r - 429 * g - 83 * b + 131072) >> 10);
}

// Y, Cb, Cr back to R, G, B; each sum saturates at 0 and at `top` (262144 for the quantizer's
// colour map, 261121 for the 236-colour dither).
inline BYTE FromSum(int sum, int top)
{
    if (sum < 0)
        return 0;
    if (sum >= top)
        return 255;
    return BYTE(sum >> 10);
}

inline void ToRgb(int y, int cb, int cr, BYTE* rgb, int top = 262144)
{
    rgb[0] = FromSum(1024 * y + 1436 * (cr - 128) + 512, top);
    rgb[1] = FromSum(1024 * y - 352 * (cb - 128) - 731 * (cr - 128) + 512, top);
    rgb[2] = FromSum(1024 * y + 1815 * (cb - 128) + 512, top);
}

enum class Order { Rgb, Bgr };

// Row y of a 24-bit image as R, G, B or B, G, R whatever its flags (Y, Cb, Cr is converted); `out`
// holds 3 x width bytes. The image is not changed.
void RowAs(const Image& image, WORD y, BYTE* out, Order order);

// One pixel of a 24-bit row as R, G, B, read as the image's flags say.
void PixelRgb(const Image& image, const BYTE* pixel, BYTE* rgb);

// The palette as R, G, B whatever the flags (a Y, Cb, Cr palette is converted).
void PaletteRgb(const Image& image, BYTE (*out)[3]);

// Pixel x of a row of `bits` bits per pixel (1, 4 or 8), and storing one.
inline BYTE PackedPixel(const BYTE* row, int bits, int x)
{
    if (bits == 8)
        return row[x];
    if (bits == 4)
        return (x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4;
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

inline void SetPackedPixel(BYTE* row, int bits, int x, BYTE value)
{
    if (bits == 8) {
        row[x] = value;
    } else if (bits == 4) {
        BYTE& b = row[x >> 1];
        b = (x & 1) ? BYTE((b & 0xF0) | (value & 15)) : BYTE((b & 0x0F) | (value << 4));
    } else {
        BYTE mask = BYTE(0x80 >> (x & 7));
        BYTE& b = row[x >> 3];
        b = (value & 1) ? BYTE(b | mask) : BYTE(b & ~mask);
    }
}

} // namespace picfilt
