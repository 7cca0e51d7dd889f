#pragma once
// The device-independent bitmap header as stored in memory and in BMP files, and what drawing needs
// of an image: a colour table that always matches its depth, and pixels in the order GDI reads.
#include <cstdint>

#include "Platform.h"
#include "picfilt/Image.h"

namespace picfilt {

// BITMAPINFOHEADER, field for field.
struct DibHeader {
    std::uint32_t size;
    std::int32_t width;
    std::int32_t height;
    std::uint16_t planes;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::uint32_t sizeImage;
    std::int32_t xPelsPerMeter;
    std::int32_t yPelsPerMeter;
    std::uint32_t clrUsed;
    std::uint32_t clrImportant;
};
static_assert(sizeof(DibHeader) == 40);

// Entries of the colour table that goes with the image's depth: 2, 16 or 256, or 0 at 24 bits.
int TableColours(const Image& image);

// Fills `colours` RGBQUADs (B, G, R, 0): the palette as R, G, B, or a grey ramp for an image
// without IMG_PALETTE.
void FillDrawTable(const Image& image, BYTE* table, int colours);

// The image's pixels as GDI reads them: its own buffer when it already holds B, G, R or indices,
// else a converted copy with the same stride and row order.
class DrawablePixels {
public:
    explicit DrawablePixels(const Image& image);
    const BYTE* Bits() const { return m_bits; }

private:
    GlobalBuffer m_copy;
    const BYTE* m_bits = nullptr;
};

} // namespace picfilt
