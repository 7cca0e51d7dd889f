/*
 * Reads and writes an image at 64-bit offsets through stdio, and writes sectors with their XA
 * subheaders. A failed write sticks until the next Open, so a caller can issue many writes and
 * learn of a failure from Close.
 */
#include "volbuild/ImageFile.h"

namespace volbuild {
namespace {

bool SeekTo(std::FILE* f, uint64_t offset)
{
#ifdef _WIN32
    return _fseeki64(f, int64_t(offset), SEEK_SET) == 0;
#else
    return fseeko(f, off_t(offset), SEEK_SET) == 0;
#endif
}

} // namespace

StdioImageFile::~StdioImageFile()
{
    Close();
}

bool StdioImageFile::Open(const std::string& path, bool create)
{
    Close();
    m_failed = false;
    // The first mode empties an existing file, the second requires one; both allow reading and
    // writing.
    m_file = std::fopen(path.c_str(), create ? "w+b" : "r+b");
    return m_file != nullptr;
}

bool StdioImageFile::Close()
{
    if (!m_file)
        return !m_failed;
    // Buffered writes can report success and still fail here, on a full disk.
    if (std::fflush(m_file) != 0 || std::ferror(m_file))
        m_failed = true;
    if (std::fclose(m_file) != 0)
        m_failed = true;
    m_file = nullptr;
    return !m_failed;
}

// The seek before each transfer also lets reads and writes alternate on one stream, which C
// demands.
bool StdioImageFile::WriteAt(uint64_t offset, const void* bytes, size_t n)
{
    if (!m_file || m_failed || !SeekTo(m_file, offset) || std::fwrite(bytes, 1, n, m_file) != n)
        m_failed = true;
    return !m_failed;
}

// A short read, such as one past the end, does not set m_failed.
bool StdioImageFile::ReadAt(uint64_t offset, void* bytes, size_t n)
{
    return m_file && SeekTo(m_file, offset) && std::fread(bytes, 1, n, m_file) == n;
}

bool WriteXaSubheader(ImageFile& image, uint64_t sector, uint8_t mode)
{
    const uint8_t header[8] = {0, 0, mode, 0, 0, 0, mode, 0};
    return image.WriteAt(SectorStart(sector, true), header, sizeof header);
}

bool WriteSessionSector(ImageFile& image, uint64_t sector, const uint8_t* data, bool xa, uint8_t mode)
{
    if (xa && !WriteXaSubheader(image, sector, mode))
        return false;
    return image.WriteAt(GetActualFileByteCount(sector * kUserBytes, xa), data, kUserBytes);
}

} // namespace volbuild
