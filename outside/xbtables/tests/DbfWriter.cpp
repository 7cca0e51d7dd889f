/*
 * Builds .DBF and .FPT images in memory as strings; writing them to disk is left to the caller.
 * Both writers gather data through Add and assemble the whole file anew in Bytes. A memo goes
 * through FptWriter::Add first, because the block number it returns is what MemoRef or MemoRef4
 * turns into the value of a memo field.
 */
#include "DbfWriter.h"

namespace {

void Put16(std::string& out, uint32_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Numbers in the memo file have their high byte first, unlike those in the table file.
void Put32be(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xFF);
}

} // namespace

DbfWriter::DbfWriter(std::vector<FixtureField> fields, uint8_t version)
    : m_fields(std::move(fields))
    , m_version(version)
{
}

size_t DbfWriter::RecordLength() const
{
    // Starts at 1 for the deletion flag that Add puts in front of the fields.
    size_t length = 1;
    for (const FixtureField& f : m_fields)
        length += static_cast<size_t>(f.length);
    return length;
}

void DbfWriter::Add(const std::vector<std::string>& values, bool deleted)
{
    std::string record(1, deleted ? '*' : ' ');
    for (size_t i = 0; i < m_fields.size(); ++i) {
        // A missing value becomes all blanks, and the resize cuts one that is too long, so the
        // record keeps the length the header states.
        std::string v = i < values.size() ? values[i] : std::string();
        v.resize(static_cast<size_t>(m_fields[i].length), ' ');
        record += v;
    }
    m_records.push_back(record);
}

std::string DbfWriter::Bytes() const
{
    std::string out;
    out += static_cast<char>(m_version);
    out += static_cast<char>(126); // 2026
    out += static_cast<char>(12);
    out += static_cast<char>(29);
    Put32(out, static_cast<uint32_t>(m_records.size()));
    Put16(out, static_cast<uint32_t>(HeaderLength()));
    Put16(out, static_cast<uint32_t>(RecordLength()));
    out += std::string(20, '\0');
    for (const FixtureField& f : m_fields) {
        std::string name = f.name;
        name.resize(11, '\0');
        out += name;
        out += f.type;
        out += std::string(4, '\0');
        out += static_cast<char>(f.length);
        out += static_cast<char>(f.decimals);
        out += std::string(14, '\0');
    }
    out += '\x0D';
    for (const std::string& r : m_records)
        out += r;
    out += '\x1A';
    return out;
}

uint32_t FptWriter::Add(const std::string& bytes, uint32_t type)
{
    size_t at = 512 + m_blocks.size();
    std::string block;
    Put32be(block, type);
    Put32be(block, static_cast<uint32_t>(bytes.size()));
    block += bytes;
    // Rounds up to whole blocks: with 64-byte blocks, 8 + 54 bytes fill one block and 8 + 57 take
    // two.
    block.resize((block.size() + m_blockSize - 1) / m_blockSize * m_blockSize, '\0');
    m_blocks += block;
    // The header counts as blocks too, so with 64-byte blocks the first memo is number 512 / 64 =
    // 8.
    return static_cast<uint32_t>(at / m_blockSize);
}

std::string FptWriter::Bytes() const
{
    std::string out;
    // The first block after the last memo, where the next one would go.
    Put32be(out, static_cast<uint32_t>((512 + m_blocks.size()) / m_blockSize));
    Put16(out, 0);
    out += static_cast<char>(m_blockSize >> 8);
    out += static_cast<char>(m_blockSize & 0xFF);
    out.resize(512, '\0');
    return out + m_blocks;
}

std::string Right(const std::string& text, int length)
{
    if (text.size() >= static_cast<size_t>(length))
        return text;
    return std::string(static_cast<size_t>(length) - text.size(), ' ') + text;
}

std::string MemoRef(uint32_t block)
{
    // Block 0 lies in the header and so can stand for "no memo", written as blanks.
    return block ? Right(std::to_string(block), 10) : std::string(10, ' ');
}

std::string MemoRef4(uint32_t block)
{
    std::string out;
    Put32(out, block);
    return out;
}
