/*
 * Writes a small disc tree from image bytes held in memory, building the overview in the same pass
 * as the image files so that both keep one order.
 */
#include "PhotoCdWriter.h"

#include <windows.h>

#include <fstream>

namespace {

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace

void WritePhotoCd(const std::string& root, const TestPhotoCd& disc)
{
    // Parents come first, because CreateDirectoryA makes one level at a time.
    for (const char* folder : {"", "\\PHOTO_CD", "\\PHOTO_CD\\IMAGES"})
        CreateDirectoryA((root + folder).c_str(), nullptr);
    const std::size_t count = disc.images.size();
    std::string overview(0x2800, '\0');
    overview.replace(0, 7, "PCD_OPA");
    overview[10] = char(count >> 8);
    overview[11] = char(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& image = disc.images[i];
        char name[16];
        wsprintfA(name, "IMG%04d.PCD", int(i + 1));
        Write(root + "\\PHOTO_CD\\IMAGES\\" + name, image);
        overview[12 + i] = image.size() > 0xE02 ? image[0xE02] : '\0';
        // The slice ends at 0x2000 + 0x9000 = 0xB000. A shorter image gets zeros instead, so later
        // pictures keep their place.
        overview += image.size() >= 0xB000 ? image.substr(0x2000, 0x9000) : std::string(0x9000, '\0');
    }
    Write(root + "\\PHOTO_CD\\overview.pcd", overview);
    std::string info(2048, '\0');
    info.replace(0, 8, disc.signature.substr(0, 8));
    info.replace(10, 12, "123456789ABC");
    // Highest byte first: 0x12345678 is stored as 12 34 56 78.
    for (int k = 0; k < 4; ++k)
        info[22 + k] = char(disc.created >> (24 - 8 * k));
    info[30] = char(count >> 8);
    info[31] = char(count);
    Write(root + "\\PHOTO_CD\\INFO.PCD", info);
}
