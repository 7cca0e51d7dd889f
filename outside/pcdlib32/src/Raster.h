#pragma once
// A decoded picture as it lies in the file (not yet turned upright): rows top to bottom, three
// bytes a pixel in the order blue, green, red, no padding.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace pcd {

struct Raster {
    int width = 0;
    int height = 0;
    std::unique_ptr<std::uint8_t[]> bgr; // every byte is written by whoever makes the raster

    Raster() = default;
    Raster(int w, int h)
        : width(w)
        , height(h)
        , bgr(std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(w) * h * 3))
    {
    }
    std::uint8_t* Row(int y) { return bgr.get() + static_cast<std::size_t>(y) * width * 3; }
    const std::uint8_t* Row(int y) const { return bgr.get() + static_cast<std::size_t>(y) * width * 3; }
};

// Twice the width and height: every source pixel lands on an even position and the pixels between
// are the mean of their neighbours, so edges stay smooth rather than stepped.
Raster Doubled(const Raster& source);
// Half the width and height, each pixel the mean of a 2 x 2 block (the width and height are even).
Raster Halved(const Raster& source);

} // namespace pcd
