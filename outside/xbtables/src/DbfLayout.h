#pragma once
// The header of a .DBF file (dBase III and its FoxPro descendants): version, record count, the
// header and record lengths and the field descriptors, read from and written to its bytes.
//
//   0 version, 1-3 date of last update (YY-1900, MM, DD), 4 record count (32-bit LE),
//   8 header length (16-bit LE), 10 record length (16-bit LE), 32 field descriptors of 32 bytes
//   (name 11 bytes zero-padded, type, 4 reserved, length, decimals, 14 reserved), then 0x0D.
//   Records follow the header: a deletion flag (' ' or '*') and the fields' bytes; 0x1A ends the file.
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kDbfPrefixSize = 32;
constexpr size_t kDbfDescriptorSize = 32;
constexpr uint8_t kDbfHeaderEnd = 0x0D;
constexpr uint8_t kDbfFileEnd = 0x1A;

struct FieldInfo {
    std::string name;
    char type = 'C';
    uint32_t offset = 0; // from the start of the record, after the deletion flag
    uint32_t length = 0;
    uint32_t decimals = 0;

    bool IsMemo() const { return type == 'M' || type == 'G' || type == 'P'; }
    bool IsNumeric() const { return type == 'N' || type == 'F'; }
};

struct DbfLayout {
    uint8_t version = 0x03;
    uint32_t recordCount = 0;
    uint32_t headerLength = 0;
    uint32_t recordLength = 0;
    std::vector<FieldInfo> fields;

    bool HasMemo() const;
    int FindField(const std::string& name) const; // -1 when missing; any case
};

// Reads the fixed prefix: the header length that the whole header needs. False for a prefix that
// cannot start a table.
bool ReadDbfPrefix(const uint8_t* prefix, size_t size, uint32_t& headerLength);
// Reads the whole header and checks it against the file's length. XB_OK or XB_ERR_TABLE.
int ParseDbfHeader(const std::vector<uint8_t>& header, uint64_t fileSize, DbfLayout& out);
// The header of a new, empty table; fails with XB_ERR_FIELD for a definition it refuses.
struct FieldDefinition {
    std::string name;
    char type;
    int length;
    int decimals;
};
int PlanDbfLayout(const std::vector<FieldDefinition>& fields, DbfLayout& out);
std::vector<uint8_t> BuildDbfHeader(const DbfLayout& layout);
// Bytes 1 to 7: the date of last update and the record count, as they are rewritten after an append.
void StampDbfHeader(uint8_t (&bytes)[7], uint32_t recordCount);
