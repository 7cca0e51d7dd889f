#pragma once
// Writes catalogs from the published table of the format, independently of the reader, with hooks
// to damage one field of one entry.
#include <cstdint>
#include <string>
#include <vector>

struct TestEntry {
    std::string name;
    std::string dib; // a packed DIB, or empty for an entry of type 0
    std::uint16_t flag = 0;
    std::int64_t sizeOverride = -1; // the chunk size field, when set
    std::int64_t nameLengthOverride = -1;
    std::int64_t dibLengthOverride = -1; // the "DIB length + 2" field, when set
};

std::string WriteCatalog(const std::vector<TestEntry>& entries);

// A packed 24-bit DIB of w x h whose pixels are (x, y, seed) as blue, green, red, rows padded
// unless `trimLastRow` leaves the padding of the top row off.
std::string TestDib24(int w, int h, int seed, bool trimLastRow = false);
