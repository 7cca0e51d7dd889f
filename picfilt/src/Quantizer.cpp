// The median-cut quantizer. The histogram of 64 x 32 x 32 cells doubles as the inverse colour map,
// which is filled lazily one update box of 8 x 4 x 4 cells at a time.
#include "Quantizer.h"

#include <cstring>
#include <new>

#include "Colour.h"

namespace picfilt {

namespace {

// Turns images into 8-bit indexed ones in two independent ways. QuantizeImage drives a Quantizer
// in a fixed order: Init allocates, Histogram counts pixels, SelectColours cuts the occupied cells
// into boxes and averages each into a colour, ClearHistogram empties the cells, DitherMap writes
// the indices and Free drops the buffers. The cells hold pixel counts before ClearHistogram and
// colour index plus one after it, so the two phases must not mix. Dither236 uses no Quantizer and
// maps each pixel straight to the fixed palette.
constexpr int kCellsY = 64, kCellsC = 32;

// IMG_BGR takes precedence: a source with both flags set is read as B, G, R and converted.
void PixelYcc(const Image& src, const BYTE* p, BYTE* ycc)
{
    if ((src.flags & IMG_YCBCR) && !(src.flags & IMG_BGR)) {
        std::memcpy(ycc, p, 3);
    } else if (src.flags & IMG_BGR) {
        ToYCbCr(p[2], p[1], p[0], ycc);
    } else {
        ToYCbCr(p[0], p[1], p[2], ycc);
    }
}

long Square(long v)
{
    return v * v;
}

} // namespace

// On failure the buffers already obtained are kept, so the caller still has to call Free. The
// colour tables hold 256 entries, so m_wanted must lie between 1 and 256.
bool Quantizer::Init(int width)
{
    m_width = width;
    m_colours = 0;
    bool ok = m_histogram.Allocate(sizeof(std::uint16_t) * kCellsY * kCellsC * kCellsC)
        && m_boxes.Allocate(sizeof(Box) * std::size_t(m_wanted));
    // Two error rows with a spare pixel at each end, so that DitherMap can spread to x - 1 and x +
    // 1 at the edges without a test.
    if (ok && m_dither)
        ok = m_errors.Allocate(2 * sizeof(std::int16_t) * 3 * std::size_t(width + 2));
    return ok;
}

void Quantizer::Free()
{
    m_histogram = GlobalBuffer();
    m_boxes = GlobalBuffer();
    m_errors = GlobalBuffer();
}

void Quantizer::Histogram(const Image& src)
{
    for (WORD y = 0; y < src.height; ++y) {
        const BYTE* row = src.GetRow(y);
        for (int x = 0; x < src.width; ++x) {
            BYTE ycc[3];
            PixelYcc(src, row + 3 * x, ycc);
            std::uint16_t& cell = Cell(ycc[0] >> 2, ycc[1] >> 3, ycc[2] >> 3);
            // A full counter stays at 65535; wrapping to 0 would make a very common colour look
            // like an empty cell.
            if (cell != 0xFFFF)
                ++cell;
        }
    }
}

void Quantizer::ClearHistogram()
{
    std::memset(m_histogram.As(), 0, sizeof(std::uint16_t) * kCellsY * kCellsC * kCellsC);
}

// Pulls each side inward while its outermost plane is empty, then counts the occupied cells, not
// their pixels. The guards stop at one cell, so a box with nothing in it ends as its upper corner
// cell with cells = 0.
void Quantizer::UpdateBox(Box& b) const
{
    auto any = [&](int y0, int y1, int cb0, int cb1, int cr0, int cr1) {
        for (int y = y0; y <= y1; ++y)
            for (int cb = cb0; cb <= cb1; ++cb)
                for (int cr = cr0; cr <= cr1; ++cr)
                    if (Cell(y, cb, cr))
                        return true;
        return false;
    };
    while (b.y0 < b.y1 && !any(b.y0, b.y0, b.cb0, b.cb1, b.cr0, b.cr1))
        ++b.y0;
    while (b.y1 > b.y0 && !any(b.y1, b.y1, b.cb0, b.cb1, b.cr0, b.cr1))
        --b.y1;
    while (b.cb0 < b.cb1 && !any(b.y0, b.y1, b.cb0, b.cb0, b.cr0, b.cr1))
        ++b.cb0;
    while (b.cb1 > b.cb0 && !any(b.y0, b.y1, b.cb1, b.cb1, b.cr0, b.cr1))
        --b.cb1;
    while (b.cr0 < b.cr1 && !any(b.y0, b.y1, b.cb0, b.cb1, b.cr0, b.cr0))
        ++b.cr0;
    while (b.cr1 > b.cr0 && !any(b.y0, b.y1, b.cb0, b.cb1, b.cr1, b.cr1))
        --b.cr1;
    long cells = 0;
    for (int y = b.y0; y <= b.y1; ++y)
        for (int cb = b.cb0; cb <= b.cb1; ++cb)
            for (int cr = b.cr0; cr <= b.cr1; ++cr)
                if (Cell(y, cb, cr))
                    ++cells;
    b.cells = cells;
}

// Splits one box per round until m_wanted exist or none can be split, so an image of few colours
// ends with fewer. The array already has room for m_wanted boxes, so pick stays valid while boxes
// are added.
void Quantizer::MedianCut()
{
    Box* boxes = m_boxes.As<Box>();
    while (m_colours < m_wanted) {
        Box* pick = nullptr;
        long best = 0;
        for (int i = 0; i < m_colours; ++i) {
            Box& b = boxes[i];
            long value;
            // Early splits go to the box with the most occupied cells, later ones to the largest.
            // With 256 wanted, the first rule holds up to 128 boxes.
            if (m_colours * 2 <= m_wanted)
                value = (b.y1 > b.y0 || b.cb1 > b.cb0 || b.cr1 > b.cr0) ? b.cells : 0;
            else
                value = Square(2 * (b.y1 - b.y0)) + Square(2 * (b.cb1 - b.cb0)) + Square(2 * (b.cr1 - b.cr0));
            // Single-cell boxes have value 0 and so are not picked; on a tie the earliest box
            // wins.
            if (value > best) {
                best = value;
                pick = &b;
            }
        }
        if (!pick)
            return;
        // Cell counts compare directly across axes: a Y cell is 4 levels at weight 2, a chroma
        // cell 8 levels at weight 1. Ties favour Y, then Cb.
        int ly = pick->y1 - pick->y0, lcb = pick->cb1 - pick->cb0, lcr = pick->cr1 - pick->cr0;
        int axis = ly >= lcb ? 0 : 1;
        if (lcr > (axis == 0 ? ly : lcb))
            axis = 2;
        Box& added = boxes[m_colours++];
        added = *pick;
        if (axis == 0) {
            // The cut is at the middle of the range, not at the median pixel: 10..15 gives m = 12,
            // so 10..12 and 13..15.
            int m = (pick->y0 + pick->y1) / 2;
            pick->y1 = m;
            added.y0 = m + 1;
        } else if (axis == 1) {
            int m = (pick->cb0 + pick->cb1) / 2;
            pick->cb1 = m;
            added.cb0 = m + 1;
        } else {
            int m = (pick->cr0 + pick->cr1) / 2;
            pick->cr1 = m;
            added.cr0 = m + 1;
        }
        UpdateBox(*pick);
        UpdateBox(added);
    }
}

// Averages the cell centres weighted by pixel count, with rounding. Y cell 10 covers 40 to 43 and
// counts as 42; chroma cell 16 covers 128 to 135 and counts as 132.
void Quantizer::BoxColour(const Box& b, BYTE* ycc) const
{
    std::uint64_t n = 0, sy = 0, scb = 0, scr = 0;
    for (int y = b.y0; y <= b.y1; ++y)
        for (int cb = b.cb0; cb <= b.cb1; ++cb)
            for (int cr = b.cr0; cr <= b.cr1; ++cr) {
                std::uint64_t count = Cell(y, cb, cr);
                n += count;
                sy += count * unsigned(4 * y + 2);
                scb += count * unsigned(8 * cb + 4);
                scr += count * unsigned(8 * cr + 4);
            }
    if (n == 0) {
        ycc[0] = ycc[1] = ycc[2] = 0;
        return;
    }
    ycc[0] = BYTE((sy + n / 2) / n);
    ycc[1] = BYTE((scb + n / 2) / n);
    ycc[2] = BYTE((scr + n / 2) / n);
}

void Quantizer::MapToRgb()
{
    for (int i = 0; i < m_colours; ++i)
        ToRgb(m_ycc[i][0], m_ycc[i][1], m_ycc[i][2], m_rgb[i]);
}

void Quantizer::SelectColours()
{
    Box* boxes = m_boxes.As<Box>();
    boxes[0] = Box {0, kCellsY - 1, 0, kCellsC - 1, 0, kCellsC - 1, 0};
    m_colours = 1;
    // Without this count cells would still be 0 and MedianCut would find nothing to split.
    UpdateBox(boxes[0]);
    MedianCut();
    for (int i = 0; i < m_colours; ++i)
        BoxColour(boxes[i], m_ycc[i]);
    MapToRgb();
}

// For each colour, l is the squared distance to the nearest point of the update box and g to the
// farthest. The smallest g is a distance that every cell can achieve, so a colour whose l exceeds
// it cannot win anywhere in the box. The colour that sets the bound passes its own test, so the
// list has an entry whenever a colour exists.
int Quantizer::FindNearbyColours(int minY, int minCb, int minCr, BYTE* candidates) const
{
    const int lo[3] = {minY, minCb, minCr}, hi[3] = {minY + 28, minCb + 24, minCr + 24};
    long least[256], bound = 0x7FFFFFFF;
    for (int i = 0; i < m_colours; ++i) {
        long l = 0, g = 0;
        for (int a = 0; a < 3; ++a) {
            int scale = a == 0 ? 2 : 1;
            int x = m_ycc[i][a], c = (lo[a] + hi[a]) >> 1;
            if (x < lo[a]) {
                l += Square(scale * (x - lo[a]));
                g += Square(scale * (x - hi[a]));
            } else if (x > hi[a]) {
                l += Square(scale * (x - hi[a]));
                g += Square(scale * (x - lo[a]));
            } else {
                g += Square(scale * (x <= c ? x - hi[a] : x - lo[a]));
            }
        }
        least[i] = l;
        if (g < bound)
            bound = g;
    }
    int count = 0;
    for (int i = 0; i < m_colours; ++i)
        if (least[i] <= bound)
            candidates[count++] = BYTE(i);
    return count;
}

void Quantizer::FindBestColours(int minY, int minCb, int minCr, const BYTE* candidates, int count, BYTE* best) const
{
    long distance[128];
    for (long& d : distance)
        d = 0x7FFFFFFF;
    for (int k = 0; k < count; ++k) {
        const BYTE* c = m_ycc[candidates[k]];
        int n = 0;
        for (int y = 0; y < 8; ++y)
            for (int cb = 0; cb < 4; ++cb)
                for (int cr = 0; cr < 4; ++cr, ++n) {
                    long d = Square(2 * (minY + 4 * y - c[0])) + Square(minCb + 8 * cb - c[1])
                        + Square(minCr + 8 * cr - c[2]);
                    if (d < distance[n]) {
                        distance[n] = d;
                        best[n] = candidates[k];
                    }
                }
    }
}

void Quantizer::FillInverseCell(int y, int cb, int cr)
{
    // Rounds down to the start of the update box. For y = 13, y0 is 8 and minY is 34, the centre
    // of cell 8 (4 x 8 + 2).
    int y0 = y & ~7, cb0 = cb & ~3, cr0 = cr & ~3;
    int minY = 32 * (y >> 3) + 2, minCb = 32 * (cb >> 2) + 4, minCr = 32 * (cr >> 2) + 4;
    BYTE candidates[256], best[128] = {};
    int count = FindNearbyColours(minY, minCb, minCr, candidates);
    FindBestColours(minY, minCb, minCr, candidates, count, best);
    // n has to advance in the same y, cb, cr order as in FindBestColours, or colours would land in
    // the wrong cells.
    int n = 0;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k, ++n)
                Cell(y0 + i, cb0 + j, cr0 + k) = std::uint16_t(best[n] + 1);
}

void Quantizer::DitherMap(const Image& src, Image& dst)
{
    const int w = src.width;
    GlobalBuffer line(3u * std::size_t(w ? w : 1));
    if (!line)
        return;
    auto* rows = m_errors.As<std::int16_t>();
    std::int16_t* errorRow[2] = {rows, rows ? rows + 3 * (w + 2) : nullptr};
    bool leftToRight = true;
    for (WORD y = 0; y < src.height; ++y) {
        BYTE* ycc = line.As();
        const BYTE* row = src.GetRow(y);
        for (int x = 0; x < w; ++x)
            PixelYcc(src, row + 3 * x, ycc + 3 * x);
        BYTE* out = dst.GetRow(y);
        // The rows swap roles with the parity of y. Row 0 reads errors that nothing here has
        // written, so it relies on Init's buffer starting at zero.
        std::int16_t* incoming = errorRow[y & 1 ? 1 : 0];
        std::int16_t* outgoing = errorRow[y & 1 ? 0 : 1];
        // This row still holds errors that the previous line has used up; they would be added
        // twice.
        if (m_dither)
            std::memset(outgoing, 0, sizeof(std::int16_t) * 3 * std::size_t(w + 2));
        int dir = leftToRight ? 1 : -1;
        int carry[3] = {};
        for (int step = 0; step < w; ++step) {
            int x = leftToRight ? step : w - 1 - step;
            int value[3];
            for (int c = 0; c < 3; ++c) {
                // Works in sixteenths: level 100 with 40 of collected error gives 1640, and (1640
                // + 8) >> 4 is 103. The clamp keeps the cell indices in range.
                int v = ycc[3 * x + c] * 16 + (m_dither ? incoming[3 * (x + 1) + c] + carry[c] : 0);
                value[c] = v <= 0 ? 0 : ((v + 8) >> 4 > 255 ? 255 : (v + 8) >> 4);
            }
            std::uint16_t cell = Cell(value[0] >> 2, value[1] >> 3, value[2] >> 3);
            // Zero marks a cell not filled yet, which is why the map stores index + 1. The value
            // was copied, so it is read again after the fill.
            if (!cell) {
                FillInverseCell(value[0] >> 2, value[1] >> 3, value[2] >> 3);
                cell = Cell(value[0] >> 2, value[1] >> 3, value[2] >> 3);
            }
            int index = cell - 1;
            out[x] = BYTE(index);
            if (!m_dither)
                continue;
            // The weights 7, 3, 5 and 1 add up to 16, so the whole error is passed on. An error of
            // 8 sends 56 to the next pixel and 24, 40 and 8 to the row below.
            for (int c = 0; c < 3; ++c) {
                int e = value[c] - m_ycc[index][c];
                carry[c] = 7 * e;
                outgoing[3 * (x + 1 - dir) + c] = std::int16_t(outgoing[3 * (x + 1 - dir) + c] + 3 * e);
                outgoing[3 * (x + 1) + c] = std::int16_t(outgoing[3 * (x + 1) + c] + 5 * e);
                outgoing[3 * (x + 1 + dir) + c] = std::int16_t(outgoing[3 * (x + 1 + dir) + c] + e);
            }
        }
        leftToRight = !leftToRight;
    }
}

// Null means that no Image could be allocated. An unsuitable source or a failed Init returns dst
// as Create left it, without indices. A new Image belongs to the caller.
Image* QuantizeImage(Quantizer& q, Image& src, Image* dst, WORD flags)
{
    if (!dst)
        dst = new (std::nothrow) Image();
    if (!dst)
        return nullptr;
    dst->Create(8, src.width, src.height, flags);
    if (!dst->pixels || !src.pixels || src.bits != 24 || !q.Init(src.width)) {
        q.Free();
        return dst;
    }
    q.Histogram(src);
    q.SelectColours();
    for (int i = 0; i < q.Colours(); ++i)
        std::memcpy(dst->palette[i], q.RgbColour(i), 3);
    // The histogram becomes the inverse colour map: empty until a pixel first lands in a cell.
    q.ClearHistogram();
    q.DitherMap(src, *dst);
    q.Free();
    return dst;
}

Image* Dither236(Image& src, Image* dst, WORD flags)
{
    if (!dst)
        dst = new (std::nothrow) Image();
    if (!dst)
        return nullptr;
    dst->Create(8, src.width, src.height, flags);
    bool is236 = src.bits == 8 && (src.flags & (IMG_PALETTE | IMG_CUBE236)) == (IMG_PALETTE | IMG_CUBE236);
    if (is236) {
        dst->CopyFrom(src);
        return dst;
    }
    if (!dst->pixels || !src.pixels || (src.bits != 8 && src.bits != 24))
        return dst;
    dst->Set236Palette();
    dst->whiteIndex = src.whiteIndex;
    dst->blackIndex = src.blackIndex;
    BYTE colours[256][3];
    // An 8-bit source has at most 256 colours, so they are converted once here and looked up per
    // pixel below.
    if (src.bits == 8) {
        for (int k = 0; k < 256; ++k) {
            const BYTE* e = src.palette[k];
            if (src.flags & IMG_YCBCR)
                ToRgb(e[0], e[1], e[2], colours[k], 261121);
            else
                std::memcpy(colours[k], e, 3);
        }
    }
    for (WORD y = 0; y < src.height; ++y) {
        const BYTE* row = src.GetRow(y);
        BYTE* out = dst->GetRow(y);
        for (int x = 0; x < src.width; ++x) {
            BYTE rgb[3];
            if (src.bits == 8) {
                std::memcpy(rgb, colours[row[x]], 3);
            } else if (src.flags & IMG_BGR) {
                rgb[0] = row[3 * x + 2];
                rgb[1] = row[3 * x + 1];
                rgb[2] = row[3 * x];
            } else if (src.flags & IMG_YCBCR) {
                ToRgb(row[3 * x], row[3 * x + 1], row[3 * x + 2], rgb, 261121);
            } else {
                std::memcpy(rgb, row + 3 * x, 3);
            }
            out[x] = dst->DitherIndex236(rgb[0], rgb[1], rgb[2], WORD(x), y);
        }
    }
    return dst;
}

} // namespace picfilt
