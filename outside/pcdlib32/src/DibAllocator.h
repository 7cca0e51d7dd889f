#pragma once
// Gives a load the memory its DIB is written into: a global-memory block in the library, a
// vector in the tests.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pcd {

class DibAllocator {
public:
    virtual ~DibAllocator() = default;
    // `bytes` writable bytes, or null when there is no memory. Called at most once a load.
    virtual std::uint8_t* Allocate(std::size_t bytes) = 0;
};

class VectorAllocator : public DibAllocator {
public:
    std::uint8_t* Allocate(std::size_t bytes) override
    {
        dib.assign(bytes, 0xCD); // not zero, so that a byte left unwritten shows in a test
        return dib.data();
    }
    std::vector<std::uint8_t> dib;
};

} // namespace pcd
