#pragma once
// One open overview file: the disc's small pictures, one of them selected, with the resolution
// and output format of the next load.
#include "ByteSource.h"
#include "DibAllocator.h"

#include "pcdlib32/PcdTypes.h"

#include <memory>
#include <vector>

namespace pcd {

class OverviewFile {
public:
    // PCD_ERR_FORMAT unless the file begins with the overview signature and its count.
    static PCDSTATUS Open(std::unique_ptr<ByteSource> file, std::unique_ptr<OverviewFile>& out);

    int Count() const { return m_count; }
    int Selected() const { return m_selected; }
    // From 1 to the declared count; a picture missing from a short file fails only when loaded.
    PCDSTATUS Select(int number);
    int Resolution() const { return m_resolution; }
    PCDSTATUS SetResolution(int resolution);
    PCDSTATUS SetFormat(int format);
    PCDSTATUS GetRect(PCDRECT& rect) const;
    // The whole selected picture, upright.
    PCDSTATUS Load(DibAllocator& allocator);

private:
    OverviewFile(std::unique_ptr<ByteSource> file, std::vector<std::uint8_t> header, int count);
    int Turns(int number) const;

    std::unique_ptr<ByteSource> m_file;
    std::vector<std::uint8_t> m_header;
    int m_count;
    int m_selected;
    int m_resolution = PCD_OVERVIEW_SMALL;
    int m_format = PCD_FORMAT_RGB24;
};

} // namespace pcd
