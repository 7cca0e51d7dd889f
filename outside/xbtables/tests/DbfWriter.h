#pragma once
// Writes .DBF and .FPT fixtures byte for byte from the xBase file formats, independently of the
// library, so that tests can also hand it files that are damaged in exact places.
#include <cstdint>
#include <string>
#include <vector>

struct FixtureField {
    std::string name;
    char type;
    int length;
    int decimals = 0;
};

class DbfWriter {
public:
    explicit DbfWriter(std::vector<FixtureField> fields, uint8_t version = 0x03);
    // One record; each value is blank-padded on the right to its field's length (give numbers
    // already right-aligned). A deleted record carries '*' as its flag.
    void Add(const std::vector<std::string>& values, bool deleted = false);
    std::string Bytes() const;
    // Offsets into Bytes(), for damaging exact places.
    size_t HeaderLength() const { return 32 + 32 * m_fields.size() + 1; }
    size_t RecordLength() const;

private:
    std::vector<FixtureField> m_fields;
    uint8_t m_version;
    std::vector<std::string> m_records;
};

// A FoxPro memo file; memos are placed in blocks after the 512-byte header.
class FptWriter {
public:
    explicit FptWriter(uint16_t blockSize = 64)
        : m_blockSize(blockSize)
    {
    }
    // The block number to store in the memo field.
    uint32_t Add(const std::string& bytes, uint32_t type = 0);
    std::string Bytes() const;

private:
    uint16_t m_blockSize;
    std::string m_blocks;
};

// Right-aligns a number's text in a field of `length` characters.
std::string Right(const std::string& text, int length);
// The ten-character form of a memo block number in a dBase or FoxPro table.
std::string MemoRef(uint32_t block);
// The four-byte little-endian form that Visual FoxPro tables use.
std::string MemoRef4(uint32_t block);
