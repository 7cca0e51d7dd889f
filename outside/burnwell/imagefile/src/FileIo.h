/*
 * Wraps 64-bit seeking and length measuring for C files, and converts little-endian fields to and
 * from byte buffers one byte at a time, so neither the host's byte order nor alignment matters.
 */
#pragma once
// 64-bit positions in C run-time files on both builds.
#include <cstdint>
#include <cstdio>

namespace imagefile {

inline bool SeekTo(std::FILE* f, uint64_t offset)
{
#if defined(_WIN32)
    return _fseeki64(f, int64_t(offset), SEEK_SET) == 0;
#else
    return fseeko(f, off_t(offset), SEEK_SET) == 0;
#endif
}

// Leaves the position at the end of the file, so a caller must seek before it reads; *length is
// untouched on failure.
inline bool LengthOf(std::FILE* f, uint64_t* length)
{
#if defined(_WIN32)
    if (_fseeki64(f, 0, SEEK_END) != 0)
        return false;
    const int64_t at = _ftelli64(f);
#else
    if (fseeko(f, 0, SEEK_END) != 0)
        return false;
    const int64_t at = ftello(f);
#endif
    if (at < 0)
        return false;
    *length = uint64_t(at);
    return true;
}

// Little-endian fields, whatever the host.
inline uint16_t Le16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}
inline uint32_t Le32(const uint8_t* p)
{
    // The casts come before the shifts: a top byte of 0x80 or more, shifted as a plain int, would
    // run into its sign.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint64_t Le64(const uint8_t* p)
{
    return uint64_t(Le32(p)) | uint64_t(Le32(p + 4)) << 32;
}
inline void Put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void Put32(uint8_t* p, uint32_t v)
{
    Put16(p, uint16_t(v));
    Put16(p + 2, uint16_t(v >> 16));
}
inline void Put64(uint8_t* p, uint64_t v)
{
    Put32(p, uint32_t(v));
    Put32(p + 4, uint32_t(v >> 32));
}

} // namespace imagefile
