#pragma once
// The parameter record of one JPEG job and the checks that every start makes of it, in their fixed
// order, so that a job the codec cannot run is refused with the code that names the first fault.
#include <cstdint>

namespace picfilt::jpeg {

// Codes of the start checks.
enum : int {
    kJobRunning = -31,
    kNoCallback = -53,
    kBadClass = -40,
    kBadFormat = -41,
    kBadLayout = -38,
    kNoSize = -44,
    kBadTile = -45,
    kBandTooSmall = -46,
    kNoQuant = -49,
    kNoDc = -50,
    kNoAc = -51,
    kTooManyDc = -54,
    kTooManyAc = -55,
    kQualityRange = -36,
    kBadContainer = -9,
    kBadLength = -52,
};

// The byte source and sink of a job, and the optional hooks. A hook receives the marker, the
// segment's payload and its length; a segment hook fills at most `room` bytes and answers how many.
using ReadSource = int (*)(void* context, std::uint8_t** buffer, int position, unsigned* count, short* ended);
using WriteSink = int (*)(void* context, std::uint8_t** buffer, int position, unsigned* count, int flags);
using MarkerHook = void (*)(void* context, int marker, const std::uint8_t* payload, unsigned length);
using SegmentHook = unsigned (*)(void* context, int marker, std::uint8_t* payload, unsigned room);

struct JpegParams {
    std::uint16_t width, height;
    std::uint16_t tileWidth, tileHeight;
    std::uint16_t restartInterval;
    std::uint16_t container; // 0 bare stream, 1 JFIF, 2 TIFF
    std::uint16_t layout; // 0 Y, Cb, Cr; 1 Y; 2 and 3 no components
    std::uint16_t hSamp[4], vSamp[4];
    const std::uint8_t* quantTables[4]; // 64 entries, zig-zag order
    const std::uint8_t* dcTables[4]; // DHT form: 16 counts, then the symbols
    const std::uint8_t* acTables[4];
    std::uint32_t* tileByteCounts;
    std::uint32_t* tileOffsets;
    std::uint16_t tileCount;
    std::uint16_t densityUnits, xDensity, yDensity;
    ReadSource readSource;
    MarkerHook markerHook;
    std::uint16_t bandWidth, bandHeight;
    std::uint32_t bandBytes;
    std::uint16_t pixelClass; // 0 three samples, 1 one sample, 2 none
    std::uint16_t sampleBits[4], samplePad[4];
    std::uint16_t quality;
    WriteSink writeSink;
    SegmentHook segmentHook;
    void* context; // handed to the byte source and sink
    std::uint16_t regionLeft, regionTop, regionRight, regionBottom;
    std::uint16_t bottomUpRows; // encoder: the caller's rows come bottom row first (TIFF Orientation 3)
    void* hookContext; // handed to the marker and segment hooks
};

void JpgDefaultParams(JpegParams* params);

// A band of the image, inclusive bounds. Empty: left 1, right 0.
struct BandRect {
    int left = 1, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right < left; }
};

// How an image is cut into bands, and where the walk stands. Tiles and bands lie on the MCU grid;
// a band is clipped to the image where it passes its edge.
struct BandPlan {
    int shape = 3; // 0 part of a tile row's MCU row, 1 one tile wide, 2 tiles across, 3 the whole width
    int width = 0, height = 0, mcuWidth = 8, mcuHeight = 8;
    int tileWidth = 0, tileHeight = 0, tilesAcross = 0, tilesDown = 0;
    int bandWidth = 0, bandHeight = 0;
    int mcusPerCall = 0; // MCU columns the block coder takes per call
    // The walk: the unit (a tile for shapes 0 and 1, a band otherwise) and the band inside it.
    int unitX = 0, unitY = 0, inX = 0, inY = 0;
    bool ended = false;
};

// Plans the bands from the image and tile sizes and either the requested band size or the byte
// budget (bytes of a band w pixels by h rows: ceil(w x bits / 8) x h, w counted inside the image).
// 0, -44 (no size), -45 (tile 0 or off the MCU grid), -46 (band or budget below one MCU (row)) or
// -58 (no MCU columns per call).
int PlanBands(const JpegParams& params, int mcuWidth, int mcuHeight, int bitsPerPixel, BandPlan& plan);
// The band the walk stands at, clipped to the image; empty once the walk has ended.
BandRect CurrentBand(const BandPlan& plan);
// Steps to the next band: across a unit, down it, then to the next unit across and down. False
// after the last band.
bool NextBand(BandPlan& plan);

// Components of a layout: 3, 1 or 0.
int LayoutComponents(int layout);

// The checks of a start, in order; `running` says whether a job already runs. For a decompression
// the record holds the stream's values (its headers were read first). 0 when the job can run; the
// MCU size is then in mcuWidth and mcuHeight.
// Walks the MCUs that a band codes, in coding order: tile row by tile row, tile by tile, each
// tile's MCU rows inside the band from left to right, MCUs past the image's right edge included; a
// band that ends a tile at the image's bottom also takes that tile's MCU rows below the image.
// enter(tx, ty) runs before a tile's MCUs, mcu(tx, mx, my) for each and leave(tx, ty) after it; the
// first negative result ends the walk and is returned.
template<class Enter, class Mcu, class Leave>
int WalkBandMcus(const BandPlan& b, const BandRect& band, Enter enter, Mcu mcu, Leave leave)
{
    const int tw = b.tileWidth, th = b.tileHeight, mcuW = b.mcuWidth, mcuH = b.mcuHeight;
    for (int ty = band.top / th; ty <= band.bottom / th; ++ty)
        for (int tx = band.left / tw; tx <= band.right / tw; ++tx) {
            const int tileLeft = tx * tw, tileTop = ty * th;
            const int x0 = band.left > tileLeft ? band.left : tileLeft;
            const int y0 = band.top > tileTop ? band.top : tileTop;
            const int x1 = band.right + 1 == b.width || band.right + 1 > tileLeft + tw ? tileLeft + tw : band.right + 1;
            const int rowsEnd = (band.bottom + mcuH) / mcuH * mcuH;
            const int yEnd = rowsEnd < tileTop + th ? rowsEnd : tileTop + th;
            const bool last = band.bottom + 1 == b.height && x1 == tileLeft + tw;
            int r = enter(tx, ty);
            for (int my = y0; r >= 0 && my < yEnd; my += mcuH)
                for (int mx = x0; r >= 0 && mx < x1; mx += mcuW)
                    r = mcu(tx, mx, my);
            for (int my = yEnd; r >= 0 && last && my < tileTop + th; my += mcuH)
                for (int mx = tileLeft; r >= 0 && mx < tileLeft + tw; mx += mcuW)
                    r = mcu(tx, mx, my);
            if (r >= 0)
                r = leave(tx, ty);
            if (r < 0)
                return r;
        }
    return 0;
}

int CheckStart(const JpegParams& params, bool compress, bool running, int* mcuWidth = nullptr, int* mcuHeight = nullptr,
    BandPlan* plan = nullptr);

// Bits per pixel of the record's pixel format (the samples of its pixel class).
int BitsPerPixel(const JpegParams& params);

// The one job of the process: 0 idle, 1 compressing, 2 decompressing.
enum : int { kIdle = 0, kCompressing = 1, kDecompressing = 2 };
int JobState();
// Takes the job for a direction; false when one runs. Ending it returns the state to idle.
bool TakeJob(int state);
void EndJob();

// Holds the job (as a compression) for the life of the object: a start meanwhile gets -31.
class Job {
public:
    Job();
    ~Job();
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    bool Running() const { return m_owner; }

private:
    bool m_owner;
};

// The tile offset and byte-count arrays of the last job (count entries each), kept until the next
// start or JpgRelease.
bool AllocateTileArrays(std::uint32_t count);
std::uint32_t* TileOffsets();
std::uint32_t* TileByteCounts();
void FreeTileArrays();

// Frees the tile arrays and every installed table.
void JpgRelease();

// The quality factor the next JpegEncodeBegin puts into its job: 1, or -21 outside 2..255.
int JpegSetQuality(int quality);
int JpegQuality();

// The codec's calls. A start copies the record; the decompression start reads the headers first
// and copies the completed record back. `first` receives the first band. The compression rows are
// the current band's rows (row i is band row top + i, its first byte the band's left pixel);
// `next` receives the next band, or an empty one after the last (trailer written, job idle). The
// decompression rows receive the band reported in `done`; in another state it is empty and the
// result 0.
int JpgCompressStart(JpegParams* params, BandRect* first);
int JpgCompressRows(const std::uint8_t* const* rows, BandRect* next);
void JpgCompressEnd();
int JpgDecompressStart(JpegParams* params, BandRect* first);
int JpgDecompressRows(std::uint8_t* const* rows, BandRect* done);
void JpgDecompressEnd();

// Number of distinct tables among those the components use, compared by content (a table of a
// Huffman kind is 16 counts and their symbols); `index` receives each component's number.
int NumberTables(const std::uint8_t* const* tables, int components, int kind, int* index);

} // namespace picfilt::jpeg
