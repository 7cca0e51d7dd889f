// GIF87a and GIF89a: the reader takes the first image (with a grey option), the writer makes a
// GIF87a file of a palette image.
#include <cstring>

#include "BitmapInfo.h"
#include "Colour.h"
#include "Io.h"
#include "Lzw.h"

using namespace picfilt;

namespace {

// Skips the data sub-blocks of an extension, up to the zero-length one.
bool SkipSubBlocks(FileReader& in)
{
    for (;;) {
        int n = in.Byte();
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!in.Skip(n))
            return false;
    }
}

// The file rows in the order an interlaced image stores them (GIF89a appendix E).
int InterlacedRow(int fileRow, int height)
{
    static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        int rows = height > start[pass] ? (height - start[pass] + step[pass] - 1) / step[pass] : 0;
        if (fileRow < rows)
            return start[pass] + fileRow * step[pass];
        fileRow -= rows;
    }
    return 0;
}

// Passes over extensions and stray bytes to the first image separator.
int FindImage(FileReader& in)
{
    for (;;) {
        int b = in.Byte();
        if (b < 0)
            return -12;
        if (b == ',')
            return 0;
        if (b == ';')
            return -13;
        if (b == '!' && (in.Byte() < 0 || !SkipSubBlocks(in)))
            return -12;
    }
}

} // namespace

int Image::ReadGIF(std::FILE* file, WORD loadFlags)
{
    FileReader in(file);
    bool grey = (loadFlags & (IMG_PALETTE | IMG_GREY)) == (IMG_PALETTE | IMG_GREY);
    WORD f = WORD(loadFlags & ~IMG_BGR);
    if (grey)
        f = WORD(f & ~(IMG_PALETTE | IMG_GREY));
    BYTE signature[6];
    if (!in.Read(signature, 6))
        return -3;
    if (signature[3] != '8' || (signature[4] != '7' && signature[4] != '9') || signature[5] != 'a')
        return -10;
    BYTE screen[7];
    if (!in.Read(screen, 7))
        return -12;
    int depth = (screen[4] & 7) + 1;
    bool table = false;
    // Without any colour table the pixels are grey levels.
    SetGreyPalette();
    if (screen[4] & 0x80) {
        if (!in.Read(palette, std::size_t(3) << depth))
            return -12;
        table = true;
    }
    int found = FindImage(in);
    if (found < 0)
        return found;
    BYTE descriptor[9];
    if (!in.Read(descriptor, 9))
        return -12;
    WORD w = WORD(Le16(descriptor + 4)), h = WORD(Le16(descriptor + 6));
    bool interlaced = descriptor[8] & 0x40;
    if (descriptor[8] & 0x80) {
        depth = (descriptor[8] & 7) + 1;
        if (!in.Read(palette, std::size_t(3) << depth))
            return -12;
        table = true;
    }
    int minimum = in.Byte();
    if (minimum < 2 || minimum > 11)
        return minimum < 0 ? -12 : -14;
    BYTE levels[256];
    if (grey)
        for (int i = 0; i < 256; ++i)
            levels[i] = Luminance(palette[i][0], palette[i][1], palette[i][2]);
    // A two-colour picture stays packed, unless the grey option turns it into levels.
    WORD memoryDepth = depth == 1 && !grey ? 1 : 8;
    // A code of at least minimum + 1 bits stands for at most 4096 pixels: a picture that the rest of
    // the file cannot hold ends early, before its memory is taken.
    std::uint64_t need = std::uint64_t(w) * h / 4096 * std::uint64_t(minimum + 1) / 8;
    if (!DataCanFollow(in, memoryDepth, w, need))
        return -12;
    LzwDecoder decoder(in, minimum);
    if (!decoder.Ready())
        return -5;
    if (table || !grey)
        f |= IMG_PALETTE;
    Create(memoryDepth, w, h, f);
    if (!pixels)
        return -5;
    GlobalBuffer line(w ? w : 1);
    if (!line)
        return -5;
    BYTE* indices = line.As();
    for (int i = 0; i < h; ++i) {
        decoder.ReadPixels(indices, w);
        if (decoder.Error())
            return decoder.Error();
        BYTE* row = GetRow(WORD(interlaced ? InterlacedRow(i, h) : i));
        if (grey)
            for (int x = 0; x < w; ++x)
                row[x] = levels[indices[x]];
        else if (memoryDepth == 1)
            for (int x = 0; x < w; ++x)
                SetPackedPixel(row, 1, x, indices[x]);
        else
            std::memcpy(row, indices, w);
    }
    if (grey) {
        SetGreyPalette();
        flags |= IMG_PALETTE | IMG_GREY;
    }
    if (flags & IMG_YCBCR)
        PaletteToYCbCr(nullptr);
    return 0;
}

namespace {

template<class Out> void PutBlock(void* context, const BYTE* block, int length)
{
    static_cast<Out*>(context)->Bytes(block, std::size_t(length));
}

} // namespace

int Image::Write_GIF(const char* path, tStreamAble* stream)
{
    if (!pixels || width == 0 || (bits != 1 && bits != 4 && bits != 8))
        return -1;
    using Out = Output<tHFileStream>;
    Out out(path, stream);
    if (!out.Ready())
        return -8;
    LzwEncoder encoder(&PutBlock<Out>, &out);
    GlobalBuffer line(width);
    if (!encoder.Ready() || !line)
        return -1;
    int minimum = bits < 2 ? 2 : bits;
    out.Bytes("GIF87a", 6);
    out.U16(width);
    out.U16(height);
    out.Byte(0x80 | (bits - 1) << 4 | (bits - 1));
    out.Byte(0);
    out.Byte(0);
    BYTE quads[256 * 4];
    FillDrawTable(*this, quads, 1 << bits);
    for (int i = 0; i < 1 << bits; ++i) {
        out.Byte(quads[4 * i + 2]);
        out.Byte(quads[4 * i + 1]);
        out.Byte(quads[4 * i]);
    }
    const BYTE descriptor[10] = {0x2C, 0, 0, 0, 0, BYTE(width), BYTE(width >> 8), BYTE(height), BYTE(height >> 8), 0};
    out.Bytes(descriptor, 10);
    out.Byte(minimum);
    encoder.Start(minimum + 1);
    for (WORD y = 0; y < height; ++y) {
        const BYTE* row = GetRow(y);
        if (bits < 8) {
            for (int x = 0; x < width; ++x)
                line.As()[x] = PackedPixel(row, bits, x);
            row = line.As();
        }
        encoder.PutPixels(row, width);
    }
    encoder.Finish();
    out.Byte(0);
    out.Byte(';');
    return out.Finish();
}
