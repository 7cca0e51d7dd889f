#pragma once
// Turns one uncompressed YCC pack into RGB rows, reading it from the file a slice of row pairs at a
// time, so that no copy of the whole pack is ever held.
#include "ByteSource.h"
#include "PhotoCdFormat.h"
#include "Raster.h"

#include "pcdlib32/PcdTypes.h"

#include <cstddef>

namespace pcd {

class Progress;

// Where each stored row of a pack goes: row y starts at first + y * step (step may be negative,
// for a bottom-up DIB), three bytes a pixel in the order blue, green, red.
struct RowDestination {
    std::uint8_t* first;
    std::ptrdiff_t step;
};

// PCD_ERR_READ when the pack is not all in the file, checked before anything is written; a read
// that fails later leaves the destination holding no whole picture. Reports position k after the
// k-th row pair when `progress` is given.
PCDSTATUS DecodePack(ByteSource& file, const PackGeometry& pack, const RowDestination& rows, const Progress* progress);
// The same into a raster of the pack's size: `out` is kept when it has that size, else made anew.
PCDSTATUS DecodePack(ByteSource& file, const PackGeometry& pack, Raster& out, const Progress* progress);

} // namespace pcd
