#pragma once
// The file a session's structures are written into, and where a session offset lies in it. In
// Mode 1 a sector is its 2048 bytes of user data; in Mode 2 XA each sector is an 8-byte subheader
// followed by its 2048 bytes, 2056 in all.

#include <cstdint>
#include <cstdio>
#include <string>

namespace volbuild {

constexpr uint32_t kUserBytes = 2048;
constexpr uint32_t kXaSectorBytes = 2056;

// Writers share one file: every write names its own offset, so none relies on another's position.
class ImageFile {
public:
    virtual ~ImageFile() = default;
    virtual bool WriteAt(uint64_t offset, const void* bytes, size_t n) = 0;
    virtual bool ReadAt(uint64_t offset, void* bytes, size_t n) = 0;
};

// An ImageFile over the C library's files. Opening never truncates unless asked to.
class StdioImageFile : public ImageFile {
public:
    StdioImageFile() = default;
    ~StdioImageFile() override;
    StdioImageFile(const StdioImageFile&) = delete;
    StdioImageFile& operator=(const StdioImageFile&) = delete;

    bool Open(const std::string& path, bool create);
    // Flushes and closes; false when anything written did not reach the file.
    bool Close();
    bool WriteAt(uint64_t offset, const void* bytes, size_t n) override;
    bool ReadAt(uint64_t offset, void* bytes, size_t n) override;

private:
    std::FILE* m_file = nullptr;
    bool m_failed = false;
};

// Sizes in 2048-byte units: the number of units that hold `bytes`, rounded up.
inline uint64_t GetNumBlocksIn(uint64_t bytes, uint64_t unit)
{
    return (bytes + unit - 1) / unit;
}

// Byte position in the image of a session sector's start, or of a session offset counted in
// 2048-byte sectors of user data.
inline uint64_t SectorStart(uint64_t sector, bool xa)
{
    return sector * (xa ? kXaSectorBytes : kUserBytes);
}
inline uint64_t GetActualFileByteCount(uint64_t sessionOffset, bool xa)
{
    return SectorStart(sessionOffset / kUserBytes, xa) + (xa ? 8 : 0) + sessionOffset % kUserBytes;
}

// Submodes of a Mode 2 subheader (IEC 10149 / the XA system description): data; data and end of
// record for descriptors; and end of file for the terminator and an extent's last sector.
namespace submode {
constexpr uint8_t kData = 0x08, kDescriptor = 0x09, kLast = 0x89;
}

// Writes the 8-byte subheader of a session sector: file, channel, submode, coding, twice.
bool WriteXaSubheader(ImageFile& image, uint64_t sector, uint8_t mode);
// Writes a whole session sector of 2048 bytes, after its subheader (with `mode`) in Mode 2 XA.
bool WriteSessionSector(ImageFile& image, uint64_t sector, const uint8_t* data, bool xa, uint8_t mode);

} // namespace volbuild
