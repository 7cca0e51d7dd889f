#pragma once
// What the Photo CD access library and its callers agree on, free of windows.h: status numbers,
// resolutions, output formats, the rectangle and the disc-information block.
#include <cstdint>

#if defined(_WIN32)
#define PCDAPI __stdcall
#else
#define PCDAPI
#endif

// Every call answers a 16-bit status: 0 is success, anything else says why it failed.
typedef std::uint16_t PCDSTATUS;
constexpr PCDSTATUS PCD_OK = 0;
constexpr PCDSTATUS PCD_ERR_ARGUMENT = 1; // a null pointer, an unknown handle or a value out of range
constexpr PCDSTATUS PCD_ERR_OPEN = 2; // the file could not be opened
constexpr PCDSTATUS PCD_ERR_READ = 3; // the file ended early or could not be read
constexpr PCDSTATUS PCD_ERR_FORMAT = 4; // the file is not of the kind the call needs
constexpr PCDSTATUS PCD_ERR_MEMORY = 5; // no memory for the picture
constexpr PCDSTATUS PCD_ERR_RECT = 6; // the rectangle does not lie within the picture
constexpr PCDSTATUS PCD_ERR_INTERNAL = 7; // an unexpected failure inside the library

// Image resolutions: 1 is 192 x 128, 2 is 384 x 256, 3 is 768 x 512 and 4 is resolution 3 doubled
// to 1536 x 1024 (landscape sizes; a portrait picture has them swapped).
constexpr int PCD_RES_BASE16 = 1;
constexpr int PCD_RES_BASE4 = 2;
constexpr int PCD_RES_BASE = 3;
constexpr int PCD_RES_4BASE = 4;
// Overview resolutions: 0 is 96 x 64, 1 is 192 x 128.
constexpr int PCD_OVERVIEW_SMALL = 0;
constexpr int PCD_OVERVIEW_LARGE = 1;

// Output formats. 11 and 12 give the same 24-bit DIB; 13 gives an 8-bit DIB whose 256-entry colour
// table holds the 6 x 6 x 6 colour cube (entry 36 r + 6 g + b, levels 0, 51, ... 255) and black.
constexpr int PCD_FORMAT_RGB24 = 11;
constexpr int PCD_FORMAT_RGB24_ALT = 12;
constexpr int PCD_FORMAT_PALETTE8 = 13;

// A picture area in the picture's upright orientation: right and bottom are exclusive.
struct PCDRECT {
    std::int16_t left;
    std::int16_t top;
    std::int16_t right;
    std::int16_t bottom;
};
static_assert(sizeof(PCDRECT) == 8);

// What PcdReadDiscInfo gives of a disc's INFO.PCD. Numbers are in the machine's byte order.
struct PCDDISCINFO {
    char signature[8]; // "PHOTO_CD"
    std::uint8_t version[2]; // major, minor
    char serial[12]; // the disc's serial number, not terminated
    std::uint8_t unused22[2]; // zero; a caller may put a terminator at 22
    std::uint32_t created; // seconds since 1970
    std::uint8_t unused28[4];
    std::uint16_t imageCount;
    std::uint8_t unused34[6];
};
static_assert(sizeof(PCDDISCINFO) == 40);

// Size of the buffer that PcdReadImageInfo fills: the first bytes of the image pack information.
constexpr unsigned PCD_IMAGE_INFO_SIZE = 400;

// Called during a load with the position reached out of the range (the range stays below 32768
// and the last call has position == range). `data` is what PcdSetProgress was given.
typedef void(PCDAPI* PCDPROGRESSPROC)(int position, int range, void* data);
