#pragma once
// The JPEG adapter between Image and the codec: the description of caller rows, the banded encoder
// (begin, one call a band, end) and the decoder that hands each band of rows to a row sink.
#include <cstdint>

#include "JpegJob.h"
#include "picfilt/Image.h"

namespace picfilt::jpeg {

// Caller rows: top row first, `stride` bytes apart, 8 or 24 bits a pixel.
struct ImageDesc {
    std::uint16_t reserved;
    std::uint16_t width, height, bits;
    std::uint16_t stride; // (width x bits / 8 + 3) rounded down to a multiple of 4
    std::uint16_t descFlags; // bit 0: encode one component (Y alone)
    std::uint8_t rowOrder; // 2 top row first, 0 bottom row first
    std::uint8_t packing; // 0 or 1; others are refused with -13
    std::int32_t xResolution, yResolution;
    std::uint32_t totalBytes; // stride x height

    void Set(int width, int height, int bits);
};

// Where the encoder's bytes go: 1 when taken.
using ByteSinkFn = int (*)(ImageDesc* desc, const BYTE* bytes, int count, tStreamAble* stream);
// Writes to the stream; its result is not looked at, as a client stream's meaning is not defined.
int StreamByteSink(ImageDesc* desc, const BYTE* bytes, int count, tStreamAble* stream);

// Starts an encode of desc's rows: type 1..6 (odd JFIF, even TIFF; 3 and 4 subsample 4:2:0),
// quality 2..255, bands of `bandBytes` / stride rows, a multiple of 8. The compressed bytes pass
// through `output` (outputSize bytes) to the byte sink. 1, or -9, -21, -27, -13, -11, -1, -42 or a
// codec code; on failure nothing stays allocated.
int JpegEncodeBegin(ImageDesc* desc, ByteSinkFn sink, std::uint32_t bandBytes, std::uint32_t outputSize, BYTE* output,
    int type, int quality, tStreamAble* stream);
// Codes the next band, whose rows lie stride apart from `firstRow`: 1, -1 for null, -30 with no job.
int JpegEncodeBand(const BYTE* firstRow);
// Ends the job and frees the row pointers, the tile arrays and every installed table: 1, or -57
// when rows are missing.
int JpegEncodeEnd();

// What the probe found (format 10 JFIF, 11 TIFF/JPEG; 0 neither). The probe also fixes whether
// the next JpegDecodeImage reads TIFF.
struct JpegInfo {
    int format = 0;
    int width = 0, height = 0, bits = 0;
    long fileSize = 0;
};
int JpegProbe(int handle, JpegInfo* info);

// Receives `count` decoded rows, stride bytes apart; 1 to go on, anything else stops the decode.
using RowSinkFn = int (*)(ImageDesc* desc, const BYTE* rows, int count, Image* image);
// The sink of Image::ReadJPEG: the rows go to the image's rows from the counter on.
int ImageRowSink(ImageDesc* desc, const BYTE* rows, int count, Image* image);
void ResetImageRowSink();

// Decodes the file behind `handle` (JFIF, or TIFF after a probe that found it) into bands of one
// MCU row handed to the sink, at 8 or 24 bits. 1 (a sink that stopped counts as success), or -27,
// -13, -1 or a codec code. The job is ended and every table released on every path.
int JpegDecodeImage(int handle, ImageDesc* desc, RowSinkFn sink, int bits, Image* image, int alignment);

} // namespace picfilt::jpeg
