#pragma once
// What the readers of disc files need of a file: its length and reads at an offset. A read that
// cannot be had in full fails; nothing beyond the file is ever asked for.
#include <cstddef>
#include <cstdint>
#include <string>

namespace sources {

class ByteFile {
public:
    virtual ~ByteFile() = default;
    virtual std::uint64_t Length() const = 0;
    virtual bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) = 0;
};

// A file held in memory (tests, and catalogs read whole).
class MemoryByteFile : public ByteFile {
public:
    explicit MemoryByteFile(std::string bytes)
        : m_bytes(std::move(bytes))
    {
    }
    std::uint64_t Length() const override { return m_bytes.size(); }
    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) override;

private:
    std::string m_bytes;
};

} // namespace sources
