#pragma once
// A directory record (ECMA-119 9.1) as a model, its sizing and its bytes. The identifier is held as
// the bytes recorded on the disc; the formatters turn names into those bytes (single-byte for the
// primary volume, UCS-2 for Joliet).

#include "volbuild/IsoDates.h"

#include <string>

namespace volbuild {

// File flags, ECMA-119 9.1.6.
struct CDFileFlags {
    static constexpr uint8_t kExistence = 0x01; // "hidden"
    static constexpr uint8_t kDirectory = 0x02;

    uint8_t bits = 0;
    void Clear() { bits = 0; }
    void SetHidden(bool on) { bits = on ? (bits | kExistence) : (bits & ~kExistence); }
    void SetSubdir(bool on) { bits = on ? (bits | kDirectory) : (bits & ~kDirectory); }
    bool IsHidden() const { return bits & kExistence; }
    bool IsSubdir() const { return bits & kDirectory; }
};

// The 14 bytes that Mode 2 XA adds to a directory record's system use field: owner group and user
// (zero), attributes, the signature "XA" and the file number with five reserved bytes.
constexpr size_t kXaExtensionBytes = 14;
constexpr uint16_t kXaFileAttributes = 0x0D55;
constexpr uint16_t kXaDirectoryAttributes = 0x8D55;

struct CDDirRecord {
    uint32_t extentLBN = 0;
    uint32_t dataLength = 0;
    CDFileTime time;
    CDFileFlags flags;
    uint16_t volumeSequence = 1;
    std::string fileId = std::string(1, '\0'); // recorded bytes: 00 is ".", 01 is ".."
    bool xa = false;

    // 33 + LEN_FI, one padding byte when LEN_FI is even (9.1.12), the XA extension when marked.
    static size_t GetDirRecordSize(size_t idBytes, bool xa = false)
    {
        return 33 + idBytes + (idBytes % 2 == 0 ? 1 : 0) + (xa ? kXaExtensionBytes : 0);
    }
    // The "." and ".." records of a directory without the XA extension.
    static uint32_t GetEmptyDirFileSize() { return 2 * 34; }

    size_t Size() const
    {
        SizeSink sink;
        Lay(sink);
        return sink.Size();
    }

    // ECMA-119 9.1.1 to 9.1.13.
    template<class Sink> void Lay(Sink& sink) const
    {
        const size_t idBytes = fileId.size() > 222 ? 222 : fileId.size();
        PutU8(sink, uint8_t(GetDirRecordSize(idBytes, xa))); // 9.1.1 LEN_DR
        PutU8(sink, 0); // 9.1.2 extended attribute record length
        PutBoth32(sink, extentLBN); // 9.1.3
        PutBoth32(sink, dataLength); // 9.1.4
        time.Lay(sink); // 9.1.5
        PutU8(sink, flags.bits); // 9.1.6
        PutU8(sink, 0); // 9.1.7 file unit size
        PutU8(sink, 0); // 9.1.8 interleave gap size
        PutBoth16(sink, volumeSequence); // 9.1.9
        PutU8(sink, uint8_t(idBytes)); // 9.1.10 LEN_FI
        sink.Bytes(fileId.data(), idBytes); // 9.1.11
        if (idBytes % 2 == 0)
            PutU8(sink, 0); // 9.1.12 padding field
        if (xa) {
            sink.Fill(0, 4);
            PutBe16(sink, flags.IsSubdir() ? kXaDirectoryAttributes : kXaFileAttributes);
            sink.Bytes("XA", 2);
            sink.Fill(0, 6);
        }
    }

    // Reads the record at p, of which avail bytes are readable. Fails on a LEN_DR below 34, a record
    // or identifier that overruns avail, or an identifier that overruns its own record.
    bool Read(const uint8_t* p, size_t avail);
};

} // namespace volbuild
