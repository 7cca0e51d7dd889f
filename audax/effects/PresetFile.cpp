/*
 * Reads a preset file whole in the constructor, edits the set in memory and writes it back whole
 * in Save. Names are brought to their padded form before they are compared or kept, so Find and
 * Store agree with loaded records. Store and Remove only mark the set as changed; the mark is
 * cleared once the new file has taken the old one's place.
 */
#include "effects/PresetFile.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

constexpr uint32_t kMagic = 0x720F1EAC;
constexpr char kVersion[3] = {'0', '1', '\n'};

// Does no bounds check: the caller keeps at + size within the string, and size at most 4.
uint32_t Get(const std::string& bytes, size_t at, size_t size)
{
    uint32_t v = 0;
    for (size_t i = 0; i < size; ++i)
        v |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
    return v;
}

void Put(std::string& bytes, uint32_t v, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        bytes.push_back(char((v >> (8 * i)) & 0xFF));
}

} // namespace

std::string PresetFile::StoredName(const std::string& name)
{
    // Cutting to 29 characters leaves the 30th byte a blank.
    std::string stored = name.substr(0, kMaxNameChars);
    stored.resize(kNameBytes, ' ');
    return stored;
}

PresetFile::PresetFile(std::string path, unsigned valueCount)
    : m_path(std::move(path))
    , m_valueCount(valueCount)
{
    std::ifstream in(m_path, std::ios::binary);
    if (!in)
        return;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Magic 4, record size 2, version 3 and count 2 bytes, which puts the count at offset 9.
    constexpr size_t header = 11;
    if (bytes.size() < header || Get(bytes, 0, 4) != kMagic || Get(bytes, 4, 2) != RecordSize())
        return;
    const size_t count = Get(bytes, 9, 2), r = RecordSize();
    // The file's length limits the loop as well as the stored count: with four values R is 46, so
    // a 100-byte file yields one record, as a second would end at 103.
    for (size_t i = 0; i < count && header + (i + 1) * r <= bytes.size(); ++i) {
        const size_t at = header + i * r;
        Preset preset {bytes.substr(at, kNameBytes), {}};
        for (unsigned v = 0; v < m_valueCount; ++v)
            preset.values.push_back(int32_t(Get(bytes, at + kNameBytes + 4 * v, 4)));
        m_presets.push_back(std::move(preset));
    }
}

size_t PresetFile::Find(const std::string& name) const
{
    const std::string key = StoredName(name).substr(0, kIdentityBytes);
    for (size_t i = 0; i < m_presets.size(); ++i)
        if (m_presets[i].name.compare(0, kIdentityBytes, key) == 0)
            return i;
    return kNotFound;
}

bool PresetFile::Store(const std::string& name, const std::vector<int32_t>& values)
{
    if (name.empty() || name == kDefaultName || values.size() != m_valueCount)
        return false;
    const size_t found = Find(name);
    if (found != kNotFound)
        m_presets.erase(m_presets.begin() + std::ptrdiff_t(found));
    m_presets.push_back({StoredName(name), values});
    m_modified = true;
    return true;
}

bool PresetFile::Remove(size_t index)
{
    if (index >= m_presets.size())
        return false;
    // Later presets move down by one, so an index obtained before the call may now name another
    // preset.
    m_presets.erase(m_presets.begin() + std::ptrdiff_t(index));
    m_modified = true;
    return true;
}

bool PresetFile::Save(std::string* error)
{
    if (!m_modified)
        return true;
    // The count field has 16 bits.
    if (m_presets.size() > 0xFFFF) {
        *error = "too many presets";
        return false;
    }
    std::string bytes;
    Put(bytes, kMagic, 4);
    Put(bytes, uint32_t(RecordSize()), 2);
    bytes.append(kVersion, sizeof kVersion);
    Put(bytes, uint32_t(m_presets.size()), 2);
    for (const Preset& p : m_presets) {
        bytes += p.name;
        for (int32_t v : p.values)
            Put(bytes, uint32_t(v), 4);
    }
    const std::string temporary = m_path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // Flushing first brings buffered write errors into the stream state tested next.
        out.flush();
        if (!out) {
            out.close();
            std::remove(temporary.c_str());
            *error = "cannot write " + temporary;
            return false;
        }
    }
    std::error_code failure;
    // The inner scope has closed the stream by now; some systems refuse to rename an open file.
    std::filesystem::rename(temporary, m_path, failure);
    if (failure) {
        std::remove(temporary.c_str());
        *error = "cannot replace " + m_path + ": " + failure.message();
        return false;
    }
    // Reached only on success, so after a failure another Save tries again.
    m_modified = false;
    return true;
}
