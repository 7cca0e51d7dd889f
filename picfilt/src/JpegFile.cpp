// JPEG files as the Image object sees them: recognising JFIF and TIFF/JPEG, reading into an image,
// and writing an image as either container.
#include <cstring>

#include "Colour.h"
#include "Io.h"
#include "Jpeg.h"
#include "JpegAdapter.h"
#include "JpegIo.h"
#include "JpegSource.h"
#include "JpegTables.h"

using namespace picfilt;

namespace picfilt::jpeg {

namespace {

// Walks the marker segments from the start of the file to the first frame; only a baseline frame
// (SOF0) is found. Any short read ends the walk.
bool FindFrame(int file, JpegInfo& info)
{
    if (!SeekTo(file, 0))
        return false;
    for (;;) {
        BYTE b[4];
        if (!ReadFully(file, b, 4) || b[0] != 0xFF)
            return false;
        int marker = b[1], length = b[2] << 8 | b[3];
        long back = 0;
        if (marker == 0xFF) {
            back = 3; // a fill byte before the marker
        } else if (marker == 0xC0) {
            BYTE f[6];
            if (!ReadFully(file, f, 6))
                return false;
            info.height = f[1] << 8 | f[2];
            info.width = f[3] << 8 | f[4];
            info.bits = f[5] == 1 ? 8 : 24;
            info.format = 10;
            return true;
        } else if (marker == 0xD8 || marker == 0xD9 || marker == 0x01 || marker == 0xD0) {
            back = 2;
        } else if (marker == 0xDF) {
            back = 1;
        } else if (marker == 0xC4 || marker == 0xCC || (marker >= 0xDA && marker <= 0xDE)
            || (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE) {
            if (length < 2)
                return false;
            back = -(length - 2);
        } else {
            return false;
        }
        if (!SeekTo(file, -back, 1))
            return false;
    }
}

// A TIFF file whose first IFD names JPEG compression (6). Either byte order is recognised here.
bool TiffProbe(int file, JpegInfo& info)
{
    BYTE h[8];
    if (!SeekTo(file, 0) || !ReadFully(file, h, 8))
        return false;
    bool big = h[0] == 'M' && h[1] == 'M';
    if (!big && !(h[0] == 'I' && h[1] == 'I'))
        return false;
    auto u16 = [big](const BYTE* p) { return big ? unsigned(p[0] << 8 | p[1]) : unsigned(p[0] | p[1] << 8); };
    auto u32 = [big](const BYTE* p) {
        return big ? std::uint32_t(p[0]) << 24 | std::uint32_t(p[1] << 16 | p[2] << 8 | p[3])
                   : std::uint32_t(p[0] | p[1] << 8 | p[2] << 16) | std::uint32_t(p[3]) << 24;
    };
    if (u16(h + 2) != 42 || !SeekTo(file, long(u32(h + 4))))
        return false;
    BYTE n[2];
    if (!ReadFully(file, n, 2))
        return false;
    unsigned entries = u16(n);
    int width = 640, height = 350, bits = 8, compression = 1;
    for (unsigned e = 0; e < entries; ++e) {
        BYTE r[12];
        if (!ReadFully(file, r, 12))
            return false;
        unsigned tag = u16(r), type = u16(r + 2);
        std::uint32_t count = u32(r + 4);
        std::uint32_t value = type == 3 ? u16(r + 8) : u32(r + 8);
        if (tag == 256)
            width = int(value);
        else if (tag == 257)
            height = int(value);
        else if (tag == 259)
            compression = int(value);
        else if (tag == 258) {
            if (count == 1 || type != 3) {
                bits = int(value);
            } else {
                // The values lie inline when they fit the field, else at its offset.
                long here = JpegIO().seek(file, 0, 1);
                BYTE values[64] = {};
                std::size_t bytes = count > 32 ? 64 : 2 * count;
                bool ok = true;
                if (bytes <= 4)
                    std::memcpy(values, r + 8, bytes);
                else
                    ok = here != -1 && SeekTo(file, long(u32(r + 8))) && ReadFully(file, values, unsigned(bytes));
                if (!ok)
                    return false;
                bits = 0;
                for (std::size_t i = 0; i < bytes / 2; ++i) {
                    unsigned v = u16(values + 2 * i);
                    bits += v == 15 ? 16 : int(v);
                }
                if (!SeekTo(file, here))
                    return false;
            }
        }
    }
    if (compression != 6)
        return false;
    info.format = 11;
    info.width = width;
    info.height = height;
    info.bits = bits;
    return true;
}

bool g_tiffMode = false;
WORD g_rowCounter = 0;

} // namespace

int JpegProbe(int handle, JpegInfo* info)
{
    *info = JpegInfo();
    const long size = JpegIO().seek(handle, 0, 2);
    SeekTo(handle, 0);
    int result = -9;
    if (FindFrame(handle, *info)) {
        g_tiffMode = false;
        result = 1;
    } else {
        *info = JpegInfo();
        SeekTo(handle, 0);
        if (TiffProbe(handle, *info)) {
            g_tiffMode = true;
            result = 1;
        } else {
            *info = JpegInfo();
            SeekTo(handle, 0);
        }
    }
    info->fileSize = size < 0 ? 0 : size;
    return result;
}

JpegInfo Probe(std::FILE* stream)
{
    const int file = HandleOf(stream);
    JpegInfo info;
    JpegProbe(file, &info);
    SeekTo(file, 0);
    return info;
}

int ImageRowSink(ImageDesc* desc, const BYTE* rows, int count, Image* image)
{
    for (int i = 0; i < count && g_rowCounter < image->height; ++i, ++g_rowCounter)
        std::memcpy(image->GetRow(g_rowCounter), rows + std::size_t(i) * desc->stride, desc->stride);
    return 1;
}

void ResetImageRowSink()
{
    g_rowCounter = 0;
}

int JpegDecodeImage(int handle, ImageDesc* desc, RowSinkFn sink, int bits, Image* image, int alignment)
{
    if (bits != 8 && bits != 24)
        return -27;
    if (desc->packing > 1 || alignment < 0)
        return -13;
    FileSource source(handle);
    if (!source.Ready())
        return kNoMemory;
    JpegParams p;
    JpgDefaultParams(&p);
    p.container = g_tiffMode ? 2 : 1;
    p.readSource = FileSource::Read;
    p.context = &source;
    if (bits == 8) {
        p.pixelClass = 1;
        p.sampleBits[1] = p.sampleBits[2] = 0;
    }
    BandRect band;
    int r = JpgDecompressStart(&p, &band);
    if (r < 0) {
        JpgRelease();
        return r;
    }
    desc->xResolution = p.xDensity;
    desc->yResolution = p.yDensity;
    // The band: bandHeight rows of the image's width, each rounded up to the alignment. Rows bound
    // for an Image whose size is the stream's are decoded in place, as the sink would only copy them.
    constexpr std::size_t kChunk = 5242880;
    const std::size_t bytesPerPixel = std::size_t(bits / 8);
    std::size_t rowBytes = bytesPerPixel * p.width;
    if (alignment > 1)
        rowBytes = (rowBytes + std::size_t(alignment) - 1) / std::size_t(alignment) * std::size_t(alignment);
    const bool inPlace = sink == ImageRowSink && image && image->pixels && image->width == p.width
        && image->height == p.height && image->bits == bits && image->stride == rowBytes;
    GlobalBuffer bandMemory, rowMemory(sizeof(BYTE*) * p.bandHeight);
    if (!rowMemory
        || (!inPlace && (rowBytes * p.bandHeight > kChunk || !bandMemory.Allocate(rowBytes * p.bandHeight)))) {
        JpgDecompressEnd();
        JpgRelease();
        return kNoMemory;
    }
    BYTE** rows = rowMemory.As<BYTE*>();
    for (;;) {
        const int count = band.bottom - band.top + 1;
        for (int i = 0; i < count; ++i)
            rows[i] = inPlace ? image->GetRow(WORD(band.top + i)) : bandMemory.As() + std::size_t(i) * rowBytes;
        BandRect done;
        r = JpgDecompressRows(rows, &done);
        if (r < 0 || done.Empty())
            break;
        if (inPlace)
            g_rowCounter = WORD(done.bottom + 1);
        else if (sink(desc, bandMemory.As(), done.bottom - done.top + 1, image) != 1)
            r = -29;
        if (r < 0 || done.bottom + 1 >= p.height)
            break;
        // Full-width bands of one MCU row: the next starts below this one.
        band.top = done.bottom + 1;
        band.bottom = band.top + p.bandHeight - 1 < p.height - 1 ? band.top + p.bandHeight - 1 : p.height - 1;
    }
    JpgDecompressEnd();
    JpgRelease();
    return r == 0 || r == -29 ? 1 : r;
}

} // namespace picfilt::jpeg

int Image::ReadJPEG(std::FILE* file, WORD loadFlags)
{
    // The reader works on the file's low-level handle through the run time's own functions.
    const jpeg::FileFunctions& runtime = jpeg::RuntimeFileFunctions();
    jpeg::JpegSetIO(runtime.open, runtime.read, runtime.write, runtime.seek, runtime.close);
    const int handle = jpeg::HandleOf(file);
    jpeg::JpegInfo info;
    jpeg::JpegProbe(handle, &info);
    jpeg::SeekTo(handle, 0);
    if (info.format == 0 || info.width <= 0 || info.height <= 0 || info.width > 0xFFFF || info.height > 0xFFFF)
        return -5;
    if (info.bits != 8 && info.bits != 24)
        return -10;
    // Every 8 x 8 block of luminance costs at least two bits (a DC and an AC code): a file too
    // short for the blocks of the size it claims ends early, before the picture's memory is taken.
    if (std::uint64_t(info.width) * std::uint64_t(info.height) / 256 > std::uint64_t(info.fileSize))
        return -12;
    WORD f = loadFlags;
    if (info.bits == 24)
        f = WORD((f | IMG_BGR) & ~(IMG_PALETTE | IMG_GREY | IMG_CUBE236));
    else
        f = WORD((f | IMG_PALETTE | IMG_GREY) & ~(IMG_CUBE236 | IMG_BGR));
    Create(WORD(info.bits), WORD(info.width), WORD(info.height), f);
    if (!pixels)
        return -5;
    jpeg::ImageDesc desc;
    desc.Set(width, height, bits);
    jpeg::ResetImageRowSink();
    int result = jpeg::JpegDecodeImage(handle, &desc, jpeg::ImageRowSink, bits, this, 4);
    if (result == jpeg::kShortData)
        return -12;
    if (result == jpeg::kNoMemory)
        return -5;
    if (result < 0)
        return -10;
    if (flags & IMG_YCBCR) {
        // Asked for Y, Cb, Cr: the decoded B, G, R become that, and the flags say so.
        if (bits == 24) {
            for (WORD y = 0; y < height; ++y)
                BgrToYCbCr(GetRow(y), nullptr, width);
            flags = WORD(flags & ~IMG_BGR);
        } else {
            PaletteToYCbCr(nullptr);
        }
    }
    return 0;
}

int Image::Write_JPEG(const char* path, tStreamAble* stream, WORD quality, WORD type)
{
    if (!pixels || width == 0 || quality < 2 || quality > 255 || type < 1 || type > 6)
        return -1;
    if (bits != 24) {
        if (bits != 8)
            return -1;
        Image converted(*this, IMG_BGR, 24, width, height);
        if (!converted.pixels || converted.width == 0)
            return -1;
        return converted.Write_JPEG(path, stream, quality, type);
    }
    const int rowsPerBand = jpeg::IsSubsampledType(type) ? 16 : 8;
    const std::uint32_t bandBytes = std::uint32_t(rowsPerBand) * stride;
    GlobalBuffer output(8192);
    if (!output)
        return -1;
    Output<tFileStream> out(path, stream);
    if (!out.Ready())
        return -8;
    jpeg::ImageDesc desc;
    desc.Set(width, height, 24);
    int result
        = jpeg::JpegEncodeBegin(&desc, jpeg::StreamByteSink, bandBytes, 8192, output.As(), type, quality, out.Stream());
    // Rows go to the encoder as B, G, R, top row first: straight from the image when it holds them
    // so, else through a band buffer filled by the row helper.
    const bool direct = (flags & (IMG_BGR | IMG_YCBCR | IMG_BOTTOMUP)) == IMG_BGR;
    GlobalBuffer band;
    if (result > 0 && !direct && !band.Allocate(bandBytes))
        result = -1;
    for (WORD y = 0; result > 0 && y < height; y = WORD(y + (direct ? rowsPerBand : 1))) {
        if (direct) {
            result = jpeg::JpegEncodeBand(GetRow(y));
            continue;
        }
        RowAs(*this, y, band.As() + std::size_t(y % rowsPerBand) * stride, Order::Bgr);
        if ((y + 1) % rowsPerBand == 0 || y + 1 == height)
            result = jpeg::JpegEncodeBand(band.As());
    }
    const int ended = jpeg::JpegEncodeEnd();
    const int finished = out.Finish();
    if (result < 0 || ended < 0)
        return -1;
    return finished;
}
