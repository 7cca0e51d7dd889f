#pragma once
// The disc image file (".cif"): a sequence of RIFF chunks, of which three forms must appear in this
// order, each found by stepping over whatever chunks lie before it:
//
//   RIFF "imag"  the image header: a revision word, the word 2 and the zero-terminated text
//                "Placeholder for the image header"
//   RIFF "disc"  the disc: a DiscHeader, then the stored frames of every track
//   RIFF "ofs "  the track table: a 16-bit track count, then per track a TrackRecord, a 16-bit
//                extent count and that many Extents
//
// A chunk is the four-character id, a 32-bit little-endian size of what follows and the data,
// padded to an even length. A form's data begin with the form type; the 8 bytes after it are
// reserved (written as zeros, skipped by readers), so a form's payload starts 20 bytes after the
// chunk's first byte. Every number is little-endian. Frames are absolute disc positions, 75 a
// second, the first track normally at 150.
#include <cstdint>

namespace imagefile {

inline constexpr char kFormImage[4] = {'i', 'm', 'a', 'g'};
inline constexpr char kFormDisc[4] = {'d', 'i', 's', 'c'};
inline constexpr char kFormOffsets[4] = {'o', 'f', 's', ' '};

// Bytes from a chunk's start to its payload: id, size, form type and the 8 reserved bytes.
constexpr uint32_t kPayloadOffset = 20;
// The chunk size field counts the form type and the reserved bytes as well.
constexpr uint32_t kFormOverhead = 12;

inline constexpr char kImageHeaderText[] = "Placeholder for the image header";
constexpr uint16_t kImageHeaderMark = 2; // the second word of the header
constexpr uint16_t kImageRevision = 1; // the first word; readers do not check it
// Bytes of the header a reader compares: two words and the text with its terminating zero.
constexpr uint32_t kImageHeaderBytes = 4 + sizeof kImageHeaderText;
static_assert(kImageHeaderBytes == 37);
// The least chunk size of a valid "imag" form.
constexpr uint32_t kImageFormMinSize = kFormOverhead + kImageHeaderBytes;

// Limits that every reader holds a file to.
constexpr int kMaxTracks = 99;
constexpr int kMaxExtents = 100; // per track

enum : uint8_t { kModeAudio = 0, kMode1 = 1, kMode2 = 2 };

#pragma pack(push, 1)
struct DiscHeader {
    uint16_t revision; // 1
    uint16_t trackCount; // equals the track table's count
    uint16_t sessionCount; // 1 and up; sessions are numbered from 1 without gaps
    uint16_t reserved; // 0
    uint32_t leadOut; // the frame after the last track
};
static_assert(sizeof(DiscHeader) == 12);

// One track: where it lies on the disc and how its frames are stored.
struct TrackRecord {
    uint8_t number; // 1-99, ascending through the table
    uint8_t mode; // kModeAudio, kMode1 or kMode2
    uint8_t session; // 1-based
    uint8_t control; // the table of contents' control bits: 0x40 a data track, 0 audio
    uint16_t sectorSize; // bytes a stored frame takes: 2352 raw; 2048 Mode 1 user data; 2336 Mode 2
    uint16_t reserved; // 0
    uint32_t pregapStart; // first frame of index 0 (equals start without a pregap)
    uint32_t start; // first frame of index 1
    uint32_t end; // the frame after the track's last one
};
static_assert(sizeof(TrackRecord) == 20);

// A run of consecutive frames of one track stored in the "disc" form, placed relative to that
// form, so that chunks may come and go before it. A track's frames that no
// extent covers read as zeros (an unrecorded pregap). Extents of a track ascend and do not overlap.
struct Extent {
    uint32_t firstFrame; // absolute frame, within the track's pregapStart..end
    uint32_t frameCount; // at least 1
    uint64_t discOffset; // bytes from the first byte of the "disc" chunk to the first frame
};
static_assert(sizeof(Extent) == 16);
#pragma pack(pop)

// Whether a sector size suits a mode.
constexpr bool IsSectorSizeOfMode(uint8_t mode, uint16_t size)
{
    switch (mode) {
    case kModeAudio:
        return size == 2352;
    case kMode1:
        return size == 2048 || size == 2352;
    case kMode2:
        return size == 2336 || size == 2352;
    default:
        return false;
    }
}

} // namespace imagefile
