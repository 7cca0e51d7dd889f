// The converting constructor: a size change first (on a temporary when needed), then the depth and
// palette change. Results always own their pixels; a temporary is released on every path.
#include "Quantizer.h"

using namespace picfilt;

namespace {

bool AsksGrey(WORD f)
{
    return (f & (IMG_PALETTE | IMG_GREY)) == (IMG_PALETTE | IMG_GREY);
}
bool Asks236(WORD f)
{
    return (f & (IMG_PALETTE | IMG_CUBE236)) == (IMG_PALETTE | IMG_CUBE236);
}
bool IsGrey(const Image& i)
{
    return i.bits == 8 && AsksGrey(i.flags);
}
bool Is236(const Image& i)
{
    return i.bits == 8 && Asks236(i.flags);
}

} // namespace

void Image::Convert(Image& s, WORD f, WORD b, WORD w, WORD h)
{
    whiteIndex = s.whiteIndex;
    blackIndex = s.blackIndex;
    // Packed 1- and 4-bit pictures are not converted: the result stays empty, as for any other
    // combination that has no conversion.
    if (!s.pixels || s.width == 0 || (s.bits != 8 && s.bits != 24))
        return;
    if (f == 0xFFFF)
        f = WORD(s.flags & ~(IMG_PALETTE | IMG_GREY | IMG_CUBE236));
    f = WORD(f & ~IMG_BORROWED);

    Image temporary;
    Image* t = &s;
    if (w != 0 && h != 0 && (w != s.width || h != s.height)) {
        if (Asks236(f) && s.bits == 24) {
            Create(8, w, h, f);
            ResizeDither236(s);
            return;
        }
        if (AsksGrey(f)) {
            Image* g = &s;
            if (!IsGrey(s)) {
                temporary.Create(8, s.width, s.height, f);
                temporary.ToGrey(s);
                g = &temporary;
            }
            Create(8, w, h, f);
            Resample(*g);
            return;
        }
        WORD tf = WORD(((s.flags & ~IMG_BOTTOMUP) | (f & IMG_BOTTOMUP)) & ~IMG_BORROWED);
        temporary.Create(s.bits, w, h, tf);
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c)
                temporary.palette[i][c] = s.palette[i][c];
        temporary.Resample(s);
        t = &temporary;
    }

    if (b == 24 && t->bits == 8) {
        PaletteTo24(*t, f);
    } else if (AsksGrey(f) && !IsGrey(s)) {
        Create(8, t->width, t->height, f);
        ToGrey(*t);
    } else if (b == 8) {
        if (t->bits == 24 || (Asks236(f) && !Is236(s))) {
            if (Asks236(f)) {
                Dither236(*t, this, f);
            } else {
                Quantizer q;
                QuantizeImage(q, *t, this, f);
            }
        } else if (t->bits == 8) {
            TakeOver(*t);
        }
    } else if (b == 24 && t->bits == 24) {
        TakeOver(*t);
    }
}
