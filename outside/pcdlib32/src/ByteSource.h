#pragma once
// Where the decoder's bytes come from: an open file in the library, memory in the tests.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pcd {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Fills `size` bytes from `offset`; false, with `out` in no particular state, when the source
    // holds fewer bytes or cannot be read.
    virtual bool ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t size) = 0;
};

// A source over bytes that it keeps.
class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::vector<std::uint8_t> bytes)
        : m_bytes(std::move(bytes))
    {
    }
    std::uint64_t Size() const override { return m_bytes.size(); }
    bool ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t size) override;

private:
    std::vector<std::uint8_t> m_bytes;
};

// Reads `size` bytes from `offset` into a new buffer; empty, with `ok` false, when they are not all there.
std::vector<std::uint8_t> ReadBlock(ByteSource& source, std::uint64_t offset, std::size_t size, bool& ok);

} // namespace pcd
