// Windows and OS/2 bitmap files: the reader (uncompressed, RLE8, RLE4) and the writer.
#include <cstring>

#include "BitmapInfo.h"
#include "Colour.h"
#include "Io.h"
#include "Platform.h"

using namespace picfilt;

namespace {

// Reads a BMP file into an Image and writes an Image out as one. On reading, the headers are
// checked first, then the colour table is loaded, the image is created, and the pixels go through
// ReadRows or ReadRle; each step relies on the file position the previous one left. The row
// readers need the size and flags that Create has set, since they place rows through GetRow.
// Writing sends headers, table and padded rows, bottom row first, to one output.
constexpr WORD kPaletteFlags = IMG_PALETTE | IMG_GREY | IMG_CUBE236;

// The file's rows are bottom row first unless its height was negative.
WORD TargetRow(const Image& image, int fileRow, bool topDown)
{
    // The result counts from the top, and GetRow maps it to the storage order. In a picture 4
    // high, file row 0 is row 3, or row 0 when the file is top-down.
    return WORD(topDown ? fileRow : image.height - 1 - fileRow);
}

int ReadRows(Image& image, FileReader& in, int fileBits, bool topDown)
{
    // File rows are padded to 4 bytes: 5 pixels at 4 bits are 20 bits, so 3 bytes of pixels and 4
    // with padding.
    std::size_t rowSize = (std::size_t(fileBits) * image.width + 7) / 8;
    std::size_t padded = (rowSize + 3) & ~std::size_t(3);
    GlobalBuffer line(padded);
    if (!line)
        return -5;
    BYTE* bytes = line.As();
    for (int i = 0; i < image.height; ++i) {
        // The padding of the last row may be missing; the pixels may not.
        if (!in.Read(bytes, rowSize))
            return -1;
        if (i + 1 < image.height && !in.Skip(long(padded - rowSize)))
            return -1;
        BYTE* row = image.GetRow(TargetRow(image, i, topDown));
        if (fileBits == 24) {
            if (image.flags & IMG_YCBCR)
                image.BgrToYCbCr(bytes, row, image.width);
            else if (image.flags & IMG_BGR)
                std::memcpy(row, bytes, rowSize);
            else
                for (int x = 0; x < image.width; ++x) {
                    row[3 * x] = bytes[3 * x + 2];
                    row[3 * x + 1] = bytes[3 * x + 1];
                    row[3 * x + 2] = bytes[3 * x];
                }
        } else {
            // Files of 1, 4 and 8 bits all become one index byte a pixel, since ReadBMP creates
            // their image 8 bits deep.
            for (int x = 0; x < image.width; ++x)
                row[x] = PackedPixel(bytes, fileBits, x);
        }
    }
    return 0;
}

// RLE8 and RLE4 (one run structure, on bytes or on nibbles). Whatever falls outside the image is
// dropped.
int ReadRle(Image& image, FileReader& in, bool nibbles)
{
    int x = 0, y = 0; // y counts file rows from the bottom
    auto put = [&](BYTE value) {
        if (x < image.width && y < image.height)
            image.GetRow(WORD(image.height - 1 - y))[x] = value;
        // x advances even when the pixel is dropped, so what follows keeps its place.
        ++x;
    };
    for (;;) {
        int n = in.Byte();
        if (n < 0)
            return -12;
        if (n > 0) {
            int value = in.Byte();
            if (value < 0)
                return -12;
            // Each RLE4 run starts with the high nibble: count 5 and value 0x3A give 3, A, 3, A,
            // 3. The loop ends at the right edge, as the rest would be dropped anyway.
            for (int i = 0; i < n && x < image.width; ++i)
                put(nibbles ? BYTE(i & 1 ? value & 15 : value >> 4) : BYTE(value));
            continue;
        }
        int e = in.Byte();
        if (e < 0)
            return -12;
        if (e == 0) {
            x = 0;
            ++y;
        } else if (e == 1) {
            // Only this end code gives success; data that stops before it gives -12. Pixels no run
            // reached keep the zero that the buffer was filled with.
            return 0;
        } else if (e == 2) {
            // dx is read before dy, so a file that ends at dx has no dy either and one test covers
            // both.
            int dx = in.Byte(), dy = in.Byte();
            if (dy < 0)
                return -12;
            x += dx;
            y += dy;
        } else {
            // Literal pixels, padded to an even number of bytes. Five RLE4 pixels take 3 bytes,
            // the last low nibble is unused, and one padding byte follows.
            int bytes = nibbles ? (e + 1) / 2 : e;
            for (int i = 0; i < bytes; ++i) {
                int value = in.Byte();
                if (value < 0)
                    return -12;
                if (nibbles) {
                    put(BYTE(value >> 4));
                    if (2 * i + 1 < e)
                        put(BYTE(value & 15));
                } else {
                    put(BYTE(value));
                }
            }
            if (bytes & 1)
                in.Byte();
        }
    }
}

} // namespace

namespace {

// What the two headers of a BMP file say, once checked.
struct BmpHeader {
    std::uint32_t offset = 0, headerSize = 0;
    // After ReadHeaders the height is the number of rows; its sign survives only in topDown.
    long width = 0, height = 0;
    bool topDown = false;
    unsigned bitCount = 0;
    // colours is the number of table entries to read; 0 means 24 bits, and ReadBMP chooses the
    // depth by it.
    std::uint32_t compression = 0, colours = 0;
    int entrySize = 0;
};

// Leaves the file at the colour table. The result is -3 when the file header is short, -12 when
// the info header is cut off and -10 for a kind of bitmap not read here.
int ReadHeaders(FileReader& in, BmpHeader& h)
{
    BYTE fileHeader[14];
    if (!in.Read(fileHeader, 14))
        return -3;
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M')
        return -10;
    h.offset = Le32(fileHeader + 10);
    BYTE info[64];
    if (!in.Read(info, 4))
        return -12;
    h.headerSize = Le32(info);
    // Checked before the next read, whose length comes from the file: above 64 it would overrun
    // info, and below 4 the subtraction would wrap.
    if (h.headerSize < 12 || h.headerSize > 64)
        return -10;
    if (!in.Read(info + 4, h.headerSize - 4))
        return -12;
    if (h.headerSize != 12 && h.headerSize != 40 && h.headerSize != 64)
        return -10;
    bool os2 = h.headerSize == 12;
    unsigned planes;
    std::uint32_t colourCount = 0;
    if (os2) {
        h.width = long(Le16(info + 4));
        h.height = long(Le16(info + 6));
        planes = Le16(info + 8);
        h.bitCount = Le16(info + 10);
    } else {
        h.width = long(std::int32_t(Le32(info + 4)));
        h.height = long(std::int32_t(Le32(info + 8)));
        planes = Le16(info + 12);
        h.bitCount = Le16(info + 14);
        h.compression = Le32(info + 16);
        colourCount = Le32(info + 32);
    }
    h.topDown = h.height < 0;
    if (h.topDown)
        h.height = -h.height;
    if (h.width < 0 || h.width > 0xFFFF || h.height > 0xFFFF || planes != 1)
        return -10;
    h.entrySize = os2 ? 3 : 4;
    switch (h.bitCount) {
    case 1:
        if (os2)
            return -10;
        h.colours = 2;
        break;
    case 4:
        // At 4 bits a count above 16 is taken as 16, while at 8 bits one above 256 is refused.
        h.colours = os2 || colourCount == 0 || colourCount > 16 ? 16 : colourCount;
        break;
    case 8:
        h.colours = os2 || colourCount == 0 ? 256 : colourCount;
        if (h.colours > 256)
            return -10;
        break;
    case 24:
        break;
    default:
        return -10;
    }
    // RLE8 at 8 bits and RLE4 at 4 only, bottom row first as the runs run.
    if (h.compression > 2 || (h.compression == 1 && h.bitCount != 8) || (h.compression == 2 && h.bitCount != 4)
        || (h.compression != 0 && h.topDown))
        return -10;
    return 0;
}

} // namespace

int Image::ReadBMP(std::FILE* file, WORD loadFlags)
{
    FileReader in(file);
    BmpHeader h;
    int result = ReadHeaders(in, h);
    if (result < 0)
        return result;
    BYTE table[256][3] = {};
    for (std::uint32_t i = 0; i < h.colours; ++i) {
        BYTE entry[4];
        if (!in.Read(entry, std::size_t(h.entrySize)))
            return -12;
        // The file stores B, G, R, and a fourth byte in the newer headers, which is ignored; the
        // palette holds R, G, B.
        table[i][0] = entry[2];
        table[i][1] = entry[1];
        table[i][2] = entry[0];
    }
    // The pixel offset is honoured when it points past the headers and into the file.
    if (h.offset >= 14 + h.headerSize && long(h.offset) < in.Size())
        in.Seek(long(h.offset));

    WORD f = loadFlags;
    WORD depth = 8;
    if (h.colours) {
        // IMG_BGR describes 24-bit pixels only, so it is dropped for indices.
        f = WORD((f | IMG_PALETTE) & ~IMG_BGR);
    } else {
        // 24 bits: B, G, R as stored when either storage flag is asked, Y, Cb, Cr when that is.
        depth = 24;
        f = WORD(f & ~kPaletteFlags);
        if (f & IMG_YCBCR)
            f = WORD(f & ~IMG_BGR);
        else if (f & (IMG_BOTTOMUP | IMG_BGR))
            f |= IMG_BGR;
    }
    if (h.compression == 0 && h.height > 0) {
        // Every row but the last padding must be in the file (ReadRows refuses it alike).
        std::uint64_t rowSize = (std::uint64_t(h.bitCount) * std::uint64_t(h.width) + 7) / 8;
        // For 5 x 3 pixels at 24 bits a row is 15 bytes, 16 padded, so 2 * 16 + 15 = 47 are
        // needed. The sum is in 64 bits because the largest sizes exceed 32, and a height of 0 is
        // kept out because height - 1 would wrap.
        std::uint64_t need = std::uint64_t(h.height - 1) * ((rowSize + 3) & ~std::uint64_t(3)) + rowSize;
        if (!DataCanFollow(in, depth, unsigned(h.width), need))
            return -1;
    }
    std::memcpy(palette, table, sizeof table);
    Create(depth, WORD(h.width), WORD(h.height), f);
    // The table just copied is R, G, B, but with both flags the palette must hold Y, Cb, Cr.
    if ((flags & (IMG_YCBCR | IMG_PALETTE)) == (IMG_YCBCR | IMG_PALETTE))
        PaletteToYCbCr(nullptr);
    if (!pixels)
        return -5;
    if (h.compression == 1)
        return ReadRle(*this, in, false);
    if (h.compression == 2)
        return ReadRle(*this, in, true);
    return ReadRows(*this, in, int(h.bitCount), h.topDown);
}

int Image::Write_BMP(const char* path, tStreamAble* stream)
{
    if (!pixels || width == 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24))
        return -1;
    Output<tHFileStream> out(path, stream);
    if (!out.Ready())
        return -8;
    int colours = TableColours(*this);
    std::uint32_t paddedRow = 4u * ((rowBytes + 3u) / 4u);
    out.Bytes("BM", 2);
    // 54 is the 14-byte file header plus the 40-byte info header. With 256 colours the pixels
    // start at 54 + 1024 = 1078.
    out.U32(54 + 4 * colours + height * paddedRow);
    out.U32(0);
    out.U32(54 + 4 * colours);
    DibHeader header;
    FillBitmapinfo(reinterpret_cast<tagBITMAPINFOHEADER*>(&header), colours);
    // The rows go out bottom first whatever the storage order, which a positive height tells the
    // reader.
    if (header.height < 0)
        header.height = -header.height;
    BYTE raw[40];
    std::memcpy(raw, &header, 40); // the header's fields are little-endian, as the file's are
    out.Bytes(raw, 40);
    BYTE quads[256 * 4];
    FillDrawTable(*this, quads, colours);
    out.Bytes(quads, std::size_t(4 * colours));
    // Room for one converted row; at other depths the stored rows are written directly and this
    // stays unused.
    GlobalBuffer converted(bits == 24 ? 3u * width : 1u);
    if (!converted)
        return -1;
    for (int y = height - 1; y >= 0; --y) {
        const BYTE* row = GetRow(WORD(y));
        if (bits == 24) {
            RowAs(*this, WORD(y), converted.As(), Order::Bgr);
            row = converted.As();
        }
        out.Bytes(row, rowBytes);
        out.Zeros(paddedRow - rowBytes);
    }
    return out.Finish();
}
