#pragma once
// The JPEG codec as the Image reader and writer use it: one baseline (T.81 sequential DCT, Huffman)
// job at a time in the process, coding a JFIF stream or the library's TIFF/JPEG dialect.
#include <cstdint>
#include <cstdio>

#include "JpegAdapter.h"
#include "picfilt/Image.h"

namespace picfilt::jpeg {

struct JpegParams;

// Where encoded bytes go.
class ByteSink {
public:
    virtual void Bytes(const void* data, std::size_t count) = 0;

protected:
    ~ByteSink() = default;
};

// Output types: 1 and 5 JFIF 4:4:4, 2 and 6 TIFF 4:4:4, 3 JFIF 4:2:0, 4 TIFF 4:2:0.
inline bool IsTiffType(int type)
{
    return type % 2 == 0;
}
inline bool IsSubsampledType(int type)
{
    return type == 3 || type == 4;
}

// What an encode makes beyond the quality: the container, the luminance sampling (1 x 1, 2 x 1
// or 2 x 2; chroma is 1 x 1), Y alone, and MCUs between restart markers (0: none).
struct EncodeOptions {
    bool tiff = false; // TIFF/JPEG instead of JFIF
    int hY = 1, vY = 1;
    bool grey = false;
    int restartInterval = 0;
    int tileWidth = 0, tileHeight = 0; // TIFF only; 0: one tile
    // Asked, when set, for a thumbnail (marker 0xE0: width, height, then 3 x width x height bytes
    // R, G, B), an APP1 segment (0xE1) and a COM segment (0xFE) of a JFIF file; it fills at most
    // `room` bytes and answers how many (0: none).
    unsigned (*segmentHook)(void* context, int marker, BYTE* payload, unsigned room) = nullptr;
    void* hookContext = nullptr;
    bool bare = false; // the entropy-coded data alone, without any container
};

// What a decode hands out beyond the pixels: each APPn and COM payload to the hook, in pieces,
// and only the pixels of the region (inclusive bounds, clipped to the image) to the image.
struct DecodeOptions {
    void (*markerHook)(void* context, int marker, const BYTE* piece, unsigned length) = nullptr;
    void* hookContext = nullptr;
    int regionLeft = 0, regionTop = 0, regionRight = 65535, regionBottom = 65535;
    // Set for a bare stream, which has no headers: the frame it codes (size, layout, sampling,
    // restart interval, each component's tables; a null table is the Annex K one).
    const JpegParams* bare = nullptr;
};

// Encodes a 24-bit image (any flags; rows are taken as B, G, R through the shared row helper) as one
// job of the codec, in full-width bands of one MCU row. 0, or a negative codec code. quality 2..255
// and type 1..6 are the caller's to check.
int Encode(const Image& image, int quality, int type, ByteSink& sink);
int Encode(const Image& image, int quality, const EncodeOptions& options, ByteSink& sink);

// What the probe finds in the file (which it leaves at its start).
JpegInfo Probe(std::FILE* file);

// Decodes the file into an image already made with the probe's size: B, G, R rows at 24 bits, grey
// levels at 8. 0, or -12 when data ends early, -1 without memory, another negative code for a
// stream that is malformed or not supported.
int Decode(std::FILE* file, bool tiff, Image& image, const DecodeOptions& options = DecodeOptions());

} // namespace picfilt::jpeg
