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
    void* context;
    std::uint16_t regionLeft, regionTop, regionRight, regionBottom;
};

void JpgDefaultParams(JpegParams* params);

// Components of a layout: 3, 1 or 0.
int LayoutComponents(int layout);

// The checks of a start, in order; `running` says whether a job already runs. For a decompression
// the record holds the stream's values (its headers were read first). 0 when the job can run; the
// MCU size is then in mcuWidth and mcuHeight.
int CheckStart(
    const JpegParams& params, bool compress, bool running, int* mcuWidth = nullptr, int* mcuHeight = nullptr);

// Number of distinct tables among those the components use, compared by content (a table of a
// Huffman kind is 16 counts and their symbols); `index` receives each component's number.
int NumberTables(const std::uint8_t* const* tables, int components, int kind, int* index);

} // namespace picfilt::jpeg
