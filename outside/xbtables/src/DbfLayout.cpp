#include "DbfLayout.h"

#include "ByteReader.h"
#include "Names.h"
#include "xbtables/xbtables.h"

#include <cstring>
#include <ctime>

namespace {

constexpr size_t kNameBytes = 11;
constexpr uint32_t kMaxRecordLength = 65535;

bool ValidName(const std::string& name)
{
    if (name.empty() || name.size() > 10)
        return false;
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!letter(name[0]))
        return false;
    for (char c : name) {
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '_')
            return false;
    }
    return true;
}

bool ValidSize(char type, int length, int decimals)
{
    switch (type) {
    case 'C':
        return length >= 1 && length <= 254 && decimals == 0;
    case 'N':
    case 'F':
        return length >= 1 && length <= 20 && decimals >= 0 && (decimals == 0 || decimals < length - 1);
    case 'D':
        return length == 8 && decimals == 0;
    case 'L':
        return length == 1 && decimals == 0;
    default:
        return false;
    }
}

} // namespace

bool DbfLayout::HasMemo() const
{
    for (const FieldInfo& f : fields) {
        if (f.IsMemo())
            return true;
    }
    return false;
}

int DbfLayout::FindField(const std::string& name) const
{
    for (size_t i = 0; i < fields.size(); ++i) {
        if (SameName(fields[i].name, name))
            return static_cast<int>(i);
    }
    return -1;
}

bool ReadDbfPrefix(const uint8_t* prefix, size_t size, uint32_t& headerLength)
{
    ByteReader r(prefix, size);
    r.Seek(8);
    headerLength = r.U16le();
    return !r.Failed() && headerLength >= kDbfPrefixSize + 1;
}

int ParseDbfHeader(const std::vector<uint8_t>& header, uint64_t fileSize, DbfLayout& out)
{
    ByteReader r(header.data(), header.size());
    DbfLayout layout;
    layout.version = r.U8();
    r.Seek(4);
    layout.recordCount = r.U32le();
    layout.headerLength = r.U16le();
    layout.recordLength = r.U16le();
    if (r.Failed() || layout.headerLength != header.size())
        return XB_ERR_TABLE;

    // Descriptors run until the terminator; FoxPro tables keep more bytes after it.
    uint32_t used = 1;
    for (size_t at = kDbfPrefixSize; at + kDbfDescriptorSize <= header.size() && header[at] != kDbfHeaderEnd;
         at += kDbfDescriptorSize) {
        r.Seek(at);
        std::string raw = r.Text(kNameBytes);
        FieldInfo f;
        f.name = raw.substr(0, raw.find('\0'));
        f.type = static_cast<char>(r.U8());
        r.Seek(at + 16);
        f.length = r.U8();
        f.decimals = r.U8();
        if (r.Failed() || f.name.empty() || f.length == 0)
            return XB_ERR_TABLE;
        f.offset = used;
        used += f.length;
        layout.fields.push_back(std::move(f));
    }
    // A table without fields is unusual but valid (records of a deletion flag alone).
    if (used > layout.recordLength)
        return XB_ERR_TABLE;
    // Every record the header counts must be in the file; a truncated table is refused whole.
    uint64_t needed = layout.headerLength + static_cast<uint64_t>(layout.recordCount) * layout.recordLength;
    if (needed > fileSize)
        return XB_ERR_TABLE;
    out = std::move(layout);
    return XB_OK;
}

int PlanDbfLayout(const std::vector<FieldDefinition>& fields, DbfLayout& out)
{
    DbfLayout layout;
    uint32_t used = 1;
    for (const FieldDefinition& d : fields) {
        char type = UpperName(std::string(1, d.type))[0];
        if (!ValidName(d.name) || !ValidSize(type, d.length, d.decimals) || layout.FindField(d.name) >= 0)
            return XB_ERR_FIELD;
        FieldInfo f;
        f.name = UpperName(d.name);
        f.type = type;
        f.offset = used;
        f.length = static_cast<uint32_t>(d.length);
        f.decimals = static_cast<uint32_t>(d.decimals);
        used += f.length;
        if (used > kMaxRecordLength)
            return XB_ERR_FIELD;
        layout.fields.push_back(std::move(f));
    }
    if (layout.fields.empty() || layout.fields.size() > 255)
        return XB_ERR_FIELD;
    layout.version = 0x03;
    layout.recordLength = used;
    layout.headerLength = static_cast<uint32_t>(kDbfPrefixSize + kDbfDescriptorSize * layout.fields.size() + 1);
    out = std::move(layout);
    return XB_OK;
}

void StampDbfHeader(uint8_t (&bytes)[7], uint32_t recordCount)
{
    std::time_t now = std::time(nullptr);
    const std::tm* t = std::localtime(&now);
    bytes[0] = static_cast<uint8_t>(t ? t->tm_year % 256 : 0);
    bytes[1] = static_cast<uint8_t>(t ? t->tm_mon + 1 : 1);
    bytes[2] = static_cast<uint8_t>(t ? t->tm_mday : 1);
    for (int i = 0; i < 4; ++i)
        bytes[3 + i] = static_cast<uint8_t>(recordCount >> (8 * i));
}

std::vector<uint8_t> BuildDbfHeader(const DbfLayout& layout)
{
    std::vector<uint8_t> h(layout.headerLength, 0);
    h[0] = layout.version;
    uint8_t stamp[7];
    StampDbfHeader(stamp, layout.recordCount);
    std::memcpy(&h[1], stamp, sizeof stamp);
    h[8] = static_cast<uint8_t>(layout.headerLength);
    h[9] = static_cast<uint8_t>(layout.headerLength >> 8);
    h[10] = static_cast<uint8_t>(layout.recordLength);
    h[11] = static_cast<uint8_t>(layout.recordLength >> 8);
    size_t at = kDbfPrefixSize;
    for (const FieldInfo& f : layout.fields) {
        std::memcpy(&h[at], f.name.data(), f.name.size());
        h[at + 11] = static_cast<uint8_t>(f.type);
        h[at + 16] = static_cast<uint8_t>(f.length);
        h[at + 17] = static_cast<uint8_t>(f.decimals);
        at += kDbfDescriptorSize;
    }
    h[at] = kDbfHeaderEnd;
    return h;
}
