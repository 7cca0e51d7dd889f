#pragma once
// One effect's named parameter sets, kept in a small file beside the program:
//   u32 magic 0x720F1EAC, u16 record size R, "01\n", u16 count, count records of R bytes,
// little-endian. A record is a 30-byte name padded with blanks, no terminator, then the values as
// signed 32-bit integers. Two records are the same preset when their first 20 bytes are equal.
#include <cstdint>
#include <string>
#include <vector>

class PresetFile {
public:
    static constexpr size_t kNameBytes = 30;
    static constexpr size_t kIdentityBytes = 20;
    static constexpr size_t kMaxNameChars = 29;
    static constexpr size_t kNotFound = size_t(-1);
    // The entry that stands for the built-in defaults; never stored.
    static constexpr const char* kDefaultName = "(Default)";

    struct Preset {
        std::string name; // as stored: 30 bytes, trailing blanks included
        std::vector<int32_t> values;
    };

    // Reads the file if it is there. A missing, short or foreign file (another magic, or a record
    // size other than this effect's) gives an empty set; a record cut short ends the set.
    PresetFile(std::string path, unsigned valueCount);

    const std::vector<Preset>& Presets() const { return m_presets; }
    // The first preset whose first 20 name bytes equal those of `name` padded as stored.
    size_t Find(const std::string& name) const;
    // Stores the values under the name cut to 29 characters, replacing the preset equal in 20
    // bytes (the new one goes to the end). An empty name or "(Default)" stores nothing: false.
    bool Store(const std::string& name, const std::vector<int32_t>& values);
    bool Remove(size_t index);
    bool IsModified() const { return m_modified; }

    // Writes the set, an empty one too, if it changed: into a file beside the old one, which it then
    // replaces, so that a failed write leaves the old file whole. False with a reason on failure.
    bool Save(std::string* error);

    const std::string& Path() const { return m_path; }
    size_t RecordSize() const { return kNameBytes + 4 * size_t(m_valueCount); }
    static std::string StoredName(const std::string& name);

private:
    std::string m_path;
    unsigned m_valueCount;
    std::vector<Preset> m_presets;
    bool m_modified = false;
};
