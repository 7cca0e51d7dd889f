#include "File.h"

#include <climits>

File& File::operator=(File&& other) noexcept
{
    if (this != &other) {
        Close();
        m_file = other.m_file;
        m_readOnly = other.m_readOnly;
        other.m_file = nullptr;
    }
    return *this;
}

// Tables are shared with other programs: no read is answered from a buffer of older bytes, and
// every write reaches the system at once.
void File::Unbuffer()
{
    if (m_file)
        std::setvbuf(m_file, nullptr, _IONBF, 0);
}

bool File::OpenExisting(const std::string& path)
{
    Close();
    m_file = std::fopen(path.c_str(), "r+b");
    m_readOnly = false;
    if (!m_file) {
        m_file = std::fopen(path.c_str(), "rb");
        m_readOnly = m_file != nullptr;
    }
    Unbuffer();
    return m_file != nullptr;
}

bool File::CreateNew(const std::string& path)
{
    Close();
    if (FileExists(path))
        return false;
    m_file = std::fopen(path.c_str(), "w+b");
    m_readOnly = false;
    Unbuffer();
    return m_file != nullptr;
}

bool File::CreateOrReplace(const std::string& path)
{
    Close();
    m_file = std::fopen(path.c_str(), "w+b");
    m_readOnly = false;
    Unbuffer();
    return m_file != nullptr;
}

// Offsets beyond what fseek takes are refused rather than wrapped.
bool File::SeekTo(uint64_t offset)
{
    if (!m_file || offset > static_cast<uint64_t>(LONG_MAX))
        return false;
    return std::fseek(m_file, static_cast<long>(offset), SEEK_SET) == 0;
}

int64_t File::Size()
{
    if (!m_file || std::fseek(m_file, 0, SEEK_END) != 0)
        return -1;
    long size = std::ftell(m_file);
    return size < 0 ? -1 : size;
}

bool File::ReadAt(uint64_t offset, void* out, size_t bytes)
{
    if (!SeekTo(offset))
        return false;
    return std::fread(out, 1, bytes, m_file) == bytes;
}

bool File::WriteAt(uint64_t offset, const void* data, size_t bytes)
{
    if (m_readOnly || !SeekTo(offset))
        return false;
    if (std::fwrite(data, 1, bytes, m_file) != bytes)
        return false;
    return Flush();
}

bool File::Flush()
{
    return m_file && std::fflush(m_file) == 0;
}

bool File::Close()
{
    if (!m_file)
        return true;
    bool flushed = m_readOnly || std::fflush(m_file) == 0;
    bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    return flushed && closed;
}

bool FileExists(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

bool RemoveFile(const std::string& path)
{
    return std::remove(path.c_str()) == 0;
}
