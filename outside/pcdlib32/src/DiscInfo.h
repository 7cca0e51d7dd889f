#pragma once
// A disc's INFO.PCD: signature, version, serial number, creation time and image count.
#include "ByteSource.h"

#include "pcdlib32/PcdTypes.h"

namespace pcd {

// PCD_ERR_READ when the file is too short, PCD_ERR_FORMAT when it does not begin "PHOTO_CD".
PCDSTATUS ReadDiscInfo(ByteSource& file, PCDDISCINFO& info);

} // namespace pcd
