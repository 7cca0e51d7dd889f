#pragma once
// Colour reduction to 8-bit indices: a median-cut quantizer over a Y, Cb, Cr histogram with
// serpentine Floyd-Steinberg mapping, and ordered dither to the fixed 236-colour palette.
#include <cstdint>

#include "Platform.h"
#include "picfilt/Image.h"

namespace picfilt {

class Quantizer {
public:
    struct Box {
        int y0, y1, cb0, cb1, cr0, cr1;
        long cells;
    };

    explicit Quantizer(bool dither = true, int wanted = 256)
        : m_dither(dither)
        , m_wanted(wanted)
    {
    }

    bool Init(int width);
    void Histogram(const Image& src);
    void SelectColours();
    void ClearHistogram();
    void DitherMap(const Image& src, Image& dst);
    void Free();

    int Colours() const { return m_colours; }
    const BYTE* YccColour(int i) const { return m_ycc[i]; }
    const BYTE* RgbColour(int i) const { return m_rgb[i]; }

    // Exposed for tests of the colour-space search.
    void UpdateBox(Box& box) const;
    void MedianCut();
    void BoxColour(const Box& box, BYTE* ycc) const;
    void MapToRgb();
    void FillInverseCell(int y, int cb, int cr);

private:
    std::uint16_t& Cell(int y, int cb, int cr) const
    {
        return m_histogram.As<std::uint16_t>()[(y * 32 + cb) * 32 + cr];
    }
    int FindNearbyColours(int minY, int minCb, int minCr, BYTE* candidates) const;
    void FindBestColours(int minY, int minCb, int minCr, const BYTE* candidates, int count, BYTE* best) const;

    bool m_dither;
    int m_wanted;
    int m_colours = 0;
    int m_width = 0;
    GlobalBuffer m_histogram;
    GlobalBuffer m_boxes;
    GlobalBuffer m_errors;
    BYTE m_ycc[256][3] = {};
    BYTE m_rgb[256][3] = {};
};

// Makes dst an 8-bit image of src's size with `flags` (a new Image when dst is null).
Image* QuantizeImage(Quantizer& q, Image& src, Image* dst, WORD flags);
Image* Dither236(Image& src, Image* dst, WORD flags);

} // namespace picfilt
