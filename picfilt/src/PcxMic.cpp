// Two small formats: PCX (written only) and the library's own raw MIC format.
#include <cstring>

#include "BitmapInfo.h"
#include "Colour.h"
#include "Io.h"

using namespace picfilt;

namespace {

// One line, run-length encoded (runs of at most 63, never across lines).
template<class Out> void PutPcxLine(Out& out, const BYTE* line, int count)
{
    int i = 0;
    while (i < count) {
        BYTE value = line[i];
        int run = 1;
        // Six bits hold the run length, so 70 equal bytes of 0x20 become 0xFF 0x20 0xC7 0x20.
        while (i + run < count && line[i + run] == value && run < 63)
            ++run;
        // A byte with both top bits set reads as a run count, so such a value needs a count even
        // when it stands alone: 0xC5 is written as 0xC1 0xC5.
        if (run > 1 || value >= 0xC0)
            out.Byte(0xC0 | run);
        out.Byte(value);
        i += run;
    }
}

} // namespace

int Image::Write_PCX(const char* path, tStreamAble* stream)
{
    if (!pixels || width == 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24))
        return -1;
    Output<tFileStream> out(path, stream);
    if (!out.Ready())
        return -8;
    // A 24-bit picture is stored as three 8-bit planes per line, the other depths as one plane of
    // the row bytes as they are.
    bool planar = bits == 24;
    int lineBytes = planar ? width : rowBytes;
    BYTE header[128] = {};
    header[0] = 0x0A;
    header[1] = 5;
    header[2] = 1;
    header[3] = BYTE(planar ? 8 : bits);
    // The header holds the last column and row, not the size, low byte first: width 640 is stored
    // as 639, bytes 0x7F and 0x02.
    header[8] = BYTE(width - 1);
    header[9] = BYTE((width - 1) >> 8);
    header[10] = BYTE(height - 1);
    header[11] = BYTE((height - 1) >> 8);
    header[12] = 300 & 255;
    header[13] = 300 >> 8;
    header[14] = 300 & 255;
    header[15] = 300 >> 8;
    BYTE quads[256 * 4];
    int colours = TableColours(*this);
    FillDrawTable(*this, quads, colours);
    if (bits == 1 || bits == 4)
        for (int i = 0; i < colours; ++i) {
            // The table entries run blue, green, red, while the header wants red first. Sixteen
            // colours fill bytes 16 to 63.
            header[16 + 3 * i] = quads[4 * i + 2];
            header[17 + 3 * i] = quads[4 * i + 1];
            header[18 + 3 * i] = quads[4 * i];
        }
    header[65] = BYTE(planar ? 3 : 1);
    // This must equal the count given to PutPcxLine for each plane, or a reader would split the
    // lines in the wrong places.
    header[66] = BYTE(lineBytes);
    header[67] = BYTE(lineBytes >> 8);
    out.Bytes(header, 128);
    // A size of 0 would give a null buffer and fail the check below, so a picture that needs no
    // buffers asks for one byte each.
    GlobalBuffer rgb(planar ? 3u * width : 1u), plane(planar ? width : 1u);
    if (!rgb || !plane)
        return -1;
    for (WORD y = 0; y < height; ++y) {
        if (!planar) {
            PutPcxLine(out, GetRow(y), rowBytes);
            continue;
        }
        RowAs(*this, y, rgb.As(), Order::Rgb);
        // Two pixels R0 G0 B0 R1 G1 B1 go out as R0 R1, then G0 G1, then B0 B1, each plane encoded
        // on its own.
        for (int c = 0; c < 3; ++c) {
            for (int x = 0; x < width; ++x)
                plane.As()[x] = rgb.As()[3 * x + c];
            PutPcxLine(out, plane.As(), width);
        }
    }
    // The 256-colour trailer follows every palette picture, and an 8-bit one without a palette
    // (its grey ramp): the one place an 8-bit file keeps its colours.
    if (bits == 8 || (bits < 8 && (flags & IMG_PALETTE))) {
        out.Byte(0x0C);
        for (int i = 0; i < 256; ++i) {
            out.Byte(quads[4 * i + 2]);
            out.Byte(quads[4 * i + 1]);
            out.Byte(quads[4 * i]);
        }
    }
    return out.Finish();
}

int Image::Write_MIC(const char* path, tStreamAble* stream)
{
    if (!pixels || width == 0 || (bits == 8 && width > 8191) || (bits != 1 && bits != 4 && bits != 8 && bits != 24))
        return -1;
    Output<tFileStream> out(path, stream);
    if (!out.Ready())
        return -8;
    std::uint32_t paletteBytes = (flags & IMG_PALETTE) ? (bits == 8 ? 768 : 48) : 0;
    BYTE header[20] = {};
    header[0] = 0x99;
    header[2] = 1;
    header[3] = BYTE(bits);
    header[4] = BYTE(paletteBytes);
    header[5] = BYTE(paletteBytes >> 8);
    // For 8-bit pictures the 16-bit field holds the width in bits, which is why widths above 8191
    // are refused: 8191 x 8 = 65528 still fits. Other depths store the width itself.
    unsigned rowBits = bits == 8 ? width * 8u : width;
    header[16] = BYTE(rowBits);
    header[17] = BYTE(rowBits >> 8);
    header[18] = BYTE(height);
    header[19] = BYTE(height >> 8);
    out.Bytes(header, 20);
    // Without a palette the grey values are cut to six bits. ReadMIC's default ramp multiplies by
    // 4 again, so 203 is stored as 50 and comes back as 200.
    bool sixBit = bits == 8 && !(flags & IMG_PALETTE);
    for (WORD y = 0; y < height; ++y) {
        const BYTE* row = GetRow(y);
        if (sixBit)
            for (int x = 0; x < width; ++x)
                out.Byte(row[x] >> 2);
        else
            out.Bytes(row, rowBytes);
    }
    BYTE rgb[256][3];
    PaletteRgb(*this, rgb);
    out.Bytes(rgb, paletteBytes);
    return out.Finish();
}

int Image::ReadMIC(std::FILE* file, WORD loadFlags)
{
    FileReader in(file);
    BYTE h[20];
    if (!in.Read(h, 20))
        return -3;
    if (h[0] != 0x99 || (h[3] != 8 && h[3] != 12) || h[2] != 1)
        return -10;
    // The file decides whether the picture has a palette, so the caller's palette and grey flags
    // are dropped first.
    WORD f = WORD(loadFlags & ~(IMG_PALETTE | IMG_GREY));
    int kind = h[11];
    bool colour = kind == 'D' || kind == 'B';
    WORD depth = h[3];
    if (colour) {
        depth = 24;
        f = WORD((f | IMG_YCBCR) & ~(IMG_BGR | IMG_CUBE236));
    } else {
        f |= IMG_PALETTE;
    }
    WORD w = WORD(Le16(h + 16) / h[3]);
    WORD rows = WORD(Le16(h + 18));
    std::uint32_t paletteBytes = Le32(h + 4);
    // For w = 5, kind 'D' takes 15 bytes a row and kind 'B' takes 8, as it stores whole pairs
    // only; 8-bit rows without a kind take 5.
    std::uint64_t rowData = kind == 'D' ? 3u * w : kind == 'B' ? 4u * (w / 2u) : (std::uint64_t(depth) * w + 7) / 8;
    // Checked before Create, so a header that promises more than the file can hold ends here,
    // ahead of the pixel allocation.
    if (!DataCanFollow(in, depth, w, rowData * rows))
        return -12;
    Create(depth, w, rows, f);
    if (!pixels)
        return -5;
    GlobalBuffer line(4u * w + 4);
    if (!line)
        return -5;
    BYTE* bytes = line.As();
    for (WORD y = 0; y < rows; ++y) {
        BYTE* row = GetRow(y);
        if (kind == 'D') {
            if (!in.Read(row, 3u * w))
                return -12;
            for (int x = 0; x < w; ++x) {
                // Flipping the top bit moves the zero point of the two colour bytes to 128: 0
                // becomes 128 and 0xFF becomes 127.
                row[3 * x + 1] ^= 0x80;
                row[3 * x + 2] ^= 0x80;
            }
        } else if (kind == 'B') {
            std::size_t pairs = w / 2u;
            if (!in.Read(bytes, 4 * pairs))
                return -12;
            // Four bytes make two pixels: the first and last are their own first components, and
            // the middle two are shared. With an odd width the last pixel is not in the data and
            // is not set here.
            for (std::size_t p = 0; p < pairs; ++p) {
                const BYTE* q = bytes + 4 * p;
                BYTE* px = row + 6 * p;
                px[0] = q[0];
                px[1] = px[4] = BYTE(q[1] ^ 0x80);
                px[2] = px[5] = BYTE(q[2] ^ 0x80);
                px[3] = q[3];
            }
        } else if (!in.Read(row, rowBytes)) {
            return -12;
        }
    }
    if (!colour) {
        for (int u = 0; u < 64; ++u)
            palette[u][0] = palette[u][1] = palette[u][2] = BYTE(4 * u);
        // The palette that the writer stores after the pixels, when it is all there.
        BYTE stored[768];
        // Read into a separate array so that a short palette leaves the grey ramp whole; a header
        // size other than 768 keeps the ramp too.
        if (paletteBytes == 768 && in.Read(stored, 768))
            std::memcpy(palette, stored, 768);
        // Comes last so that it converts whichever palette was chosen, ramp or stored.
        if (flags & IMG_YCBCR)
            PaletteToYCbCr(nullptr);
    }
    return 0;
}
