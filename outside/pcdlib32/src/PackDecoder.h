#pragma once
// Turns one uncompressed YCC pack into RGB. Every pack size is fixed by the format, so the pack
// handed in is always exactly PackGeometry::Bytes() long.
#include "PhotoCdFormat.h"
#include "Raster.h"

namespace pcd {

class Progress;

// Reports position k after the k-th row pair when `progress` is given.
Raster DecodePack(const std::uint8_t* pack, int width, int height, const Progress* progress);

} // namespace pcd
