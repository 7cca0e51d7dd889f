#pragma once
// One entry of a key table: a run of record bytes that forms part of an index key.
#include <cstdint>

enum KeySegmentFlags : uint16_t {
    KS_NUMERIC = 1, // the segment is an unsigned little-endian integer
    KS_UNIQUE = 2, // no two records may share the key
    KS_CONTINUES = 4, // the next entry belongs to the same key
};

struct KeySegment {
    uint16_t offset; // where the segment starts in the record
    uint16_t length; // its length in bytes
    uint16_t flags; // KeySegmentFlags; numeric and unique count only on a key's first entry
};
static_assert(sizeof(KeySegment) == 6, "a key table is laid out as 6-byte entries");

// A segment as an index keeps it once the key table is read (and as the archive stores it).
struct SegmentSpan {
    uint16_t offset;
    uint16_t length;
    bool operator==(const SegmentSpan&) const = default;
};
