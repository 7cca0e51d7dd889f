#pragma once
// Where the public Photo CD format keeps things. An image file (IMGnnnn.PCD) holds its image pack
// information sector at 0x800 and the uncompressed YCC packs of its three lowest resolutions at
// fixed places; an overview file holds a row of 192 x 128 packs after a 0x2800-byte header.
//
// A YCC pack of width w and height h is h / 2 row pairs, each of w luma bytes for the upper row, w
// for the lower row, then w / 2 bytes of C1 and w / 2 of C2 that both rows share.
#include <cstddef>
#include <cstdint>

namespace pcd {

struct PackGeometry {
    std::uint32_t offset; // in the file
    int width;
    int height;
    std::size_t Bytes() const { return static_cast<std::size_t>(width) * height * 3 / 2; }
};

namespace image_file {
constexpr std::uint32_t kInfoOffset = 0x800; // the image pack information sector
constexpr std::uint32_t kInfoSectorSize = 0x800;
constexpr const char* kSignature = "PCD_IPI";
constexpr std::uint32_t kOrientationOffset = 0xE02; // low 2 bits: quarter turns anticlockwise to stand upright
constexpr PackGeometry kBase16 {0x2000, 192, 128};
constexpr PackGeometry kBase4 {0xB800, 384, 256};
constexpr PackGeometry kBase {0x30000, 768, 512};
} // namespace image_file

namespace overview_file {
constexpr const char* kSignature = "PCD_OPA";
constexpr std::size_t kCountOffset = 10; // big-endian 16 bits
constexpr std::size_t kOrientationOffset = 12; // one byte a picture, low 2 bits as in an image file
constexpr std::uint32_t kFirstPack = 0x2800;
constexpr int kPackWidth = 192;
constexpr int kPackHeight = 128;
constexpr std::uint32_t kPackStride = kPackWidth * kPackHeight * 3 / 2;
} // namespace overview_file

namespace disc_file {
constexpr const char* kSignature = "PHOTO_CD";
constexpr std::size_t kVersionOffset = 8;
constexpr std::size_t kSerialOffset = 10; // 12 characters
constexpr std::size_t kCreatedOffset = 22; // big-endian seconds since 1970
constexpr std::size_t kCountOffset = 30; // big-endian 16 bits
constexpr std::size_t kMinimumSize = 32;
} // namespace disc_file

} // namespace pcd
