#pragma once
// An image held in memory, which can be told to refuse writes from some offset on.

#include "volbuild/ImageFile.h"

#include <cstring>
#include <vector>

class MemoryImage : public volbuild::ImageFile {
public:
    bool WriteAt(uint64_t offset, const void* bytes, size_t n) override
    {
        if (offset + n > failFrom)
            return false;
        if (data.size() < offset + n)
            data.resize(offset + n);
        std::memcpy(data.data() + offset, bytes, n);
        return true;
    }
    bool ReadAt(uint64_t offset, void* bytes, size_t n) override
    {
        if (offset + n > data.size())
            return false;
        std::memcpy(bytes, data.data() + offset, n);
        return true;
    }

    std::vector<uint8_t> data;
    uint64_t failFrom = ~uint64_t(0);
};
