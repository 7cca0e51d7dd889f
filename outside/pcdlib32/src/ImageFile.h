#pragma once
// One open Photo CD image file and the choices made for its next load: resolution, output format
// and progress callback. The file is read only when a call needs it, and only the pack that the
// chosen resolution lies in, so that a thumbnail costs 36 KB of reading, not the whole file.
#include "ByteSource.h"
#include "DibAllocator.h"
#include "Progress.h"

#include "pcdlib32/PcdTypes.h"

#include <memory>

namespace pcd {

class ImageFile {
public:
    explicit ImageFile(std::unique_ptr<ByteSource> file)
        : m_file(std::move(file))
    {
    }

    // PCD_ERR_FORMAT for a file that is not a Photo CD image; fills PCD_IMAGE_INFO_SIZE bytes.
    PCDSTATUS ReadInfo(std::uint8_t* info);
    int Resolution() const { return m_resolution; }
    PCDSTATUS SetResolution(int resolution);
    PCDSTATUS SetFormat(int format);
    void SetProgress(const ProgressTarget& target) { m_progress = target; }
    PCDSTATUS GetRect(PCDRECT& rect);
    // Writes the area `rect` of the upright picture into memory from `allocator`.
    PCDSTATUS Load(const PCDRECT& rect, DibAllocator& allocator);

private:
    PCDSTATUS ReadHeader();

    std::unique_ptr<ByteSource> m_file;
    bool m_headerRead = false;
    PCDSTATUS m_headerStatus = PCD_OK;
    std::uint8_t m_info[PCD_IMAGE_INFO_SIZE] = {};
    int m_turns = 0;
    int m_resolution = PCD_RES_BASE16;
    int m_format = PCD_FORMAT_RGB24;
    ProgressTarget m_progress;
};

} // namespace pcd
