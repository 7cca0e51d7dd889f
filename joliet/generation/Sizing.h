#pragma once
// The arithmetic of laying a session out: directory sizes as records are added, padding to a
// unit, and the estimate of the file-system structures a layout will need.

#include <cstdint>

namespace joliet {

// Adds a record of `record` bytes to a directory of `size` bytes: a record that would cross a
// sector boundary starts the next sector (ECMA-119 6.8.1.1). Returns the new size.
constexpr uint32_t AddRecordToDirectory(uint32_t size, uint32_t record)
{
    if (record > 2048 - size % 2048)
        size = (size + 2047) / 2048 * 2048;
    return size + record;
}

// The bytes missing from `bytes` to the next multiple of `unit`; 0 at a multiple.
constexpr uint32_t PadToMultiple(uint64_t bytes, uint32_t unit)
{
    return uint32_t((unit - bytes % unit) % unit);
}

// A byte estimate of the file-system structures for `directories` directories holding `files`
// files: 47 bytes a file, each directory rounded to sectors, and 13/10 of that for growth; 21 bytes
// a directory for the path tables; 19 sectors for the fixed area. 0 without directories.
constexpr uint32_t EstimateFileSysSize(uint32_t directories, uint32_t files)
{
    if (directories == 0)
        return 0;
    const uint64_t perDirectory = (uint64_t(47) * (files / directories) + 2047) / 2048 * 2048;
    const uint64_t records = perDirectory * directories * 13 / 10;
    const uint64_t tables = (uint64_t(21) * directories + 2047) / 2048 * 2048;
    const uint64_t total = records + tables + 19 * 2048;
    return total > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(total);
}

} // namespace joliet
