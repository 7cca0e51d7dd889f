#pragma once
// A FoxPro memo file (.FPT): text and binary memos in blocks, read only.
//
//   header (512 bytes): next free block (32-bit BE) at 0, block size (16-bit BE) at 6;
//   a memo at block n starts at n x block size: type (32-bit BE; 0 picture, 1 text),
//   length (32-bit BE), then the bytes.
#include "File.h"

#include <cstdint>
#include <string>
#include <vector>

class MemoFile {
public:
    // XB_OK, XB_ERR_MEMO for a file that is missing or has no usable header.
    int Open(const std::string& path);
    // The memo at the block (0: none, an empty result). XB_OK, or XB_ERR_MEMO when the block or its
    // length lies outside the file; nothing is allocated beyond what the file holds.
    int Read(uint32_t block, std::vector<uint8_t>& out);

private:
    File m_file;
    uint64_t m_size = 0;
    uint32_t m_blockSize = 0;
};

// The block number that a memo field's bytes hold: ten ASCII digits (blank for none), or a 32-bit
// little-endian number in a 4-byte field. False for bytes that are neither.
bool ParseMemoReference(const uint8_t* bytes, uint32_t length, uint32_t& block);
