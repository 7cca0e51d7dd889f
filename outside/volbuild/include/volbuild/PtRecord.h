#pragma once
// A path table record (ECMA-119 9.4) as a model, its sizing and its bytes in either byte order.

#include "volbuild/FieldSink.h"

#include <string>

namespace volbuild {

struct CDPtRecord {
    uint32_t extentLBN = 0;
    uint16_t parent = 1; // directory number of the parent; the root's is 1
    std::string dirId = std::string(1, '\0'); // recorded bytes; the root's is the single byte 00

    // 8 + LEN_DI, one padding byte when LEN_DI is odd (9.4.8).
    static size_t GetPtRecordSize(size_t idBytes) { return 8 + idBytes + (idBytes % 2); }

    // ECMA-119 9.4.1 to 9.4.8; bigEndian selects a type M table (9.4.3, 9.4.4).
    template<class Sink> void Lay(Sink& sink, bool bigEndian) const
    {
        const size_t idBytes = dirId.size() > 255 ? 255 : dirId.size();
        PutU8(sink, uint8_t(idBytes));
        PutU8(sink, 0);
        if (bigEndian) {
            PutBe32(sink, extentLBN);
            PutBe16(sink, parent);
        } else {
            PutLe32(sink, extentLBN);
            PutLe16(sink, parent);
        }
        sink.Bytes(dirId.data(), idBytes);
        if (idBytes % 2)
            PutU8(sink, 0);
    }

    // Reads one record of a table; fails when LEN_DI is 0 or the record overruns avail.
    bool Read(const uint8_t* p, size_t avail, bool bigEndian);
};

} // namespace volbuild
