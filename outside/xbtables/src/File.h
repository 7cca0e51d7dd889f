#pragma once
// One open file with checked reads and writes at an offset. Every write is followed by a flush
// whose result counts, so a full disk is reported and never taken for success. Nothing is buffered,
// so bytes that another program changed are read as they now are.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class File {
public:
    File() = default;
    ~File() { Close(); }
    File(File&& other) noexcept
        : m_file(other.m_file)
        , m_readOnly(other.m_readOnly)
    {
        other.m_file = nullptr;
    }
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens an existing file for reading and writing, or for reading only where the medium or the
    // file's attributes refuse writing. False when it cannot be opened at all.
    bool OpenExisting(const std::string& path);
    // Creates a new file; false when one exists already or it cannot be made.
    bool CreateNew(const std::string& path);
    // Creates or empties a file for writing.
    bool CreateOrReplace(const std::string& path);

    bool IsOpen() const { return m_file != nullptr; }
    bool IsReadOnly() const { return m_readOnly; }
    // The file's length; -1 when it cannot be told.
    int64_t Size();
    bool ReadAt(uint64_t offset, void* out, size_t bytes);
    bool WriteAt(uint64_t offset, const void* data, size_t bytes);
    bool Flush();
    // Closes the file; false when buffered data could not be written.
    bool Close();

private:
    bool SeekTo(uint64_t offset);
    void Unbuffer();

    std::FILE* m_file = nullptr;
    bool m_readOnly = false;
};

bool FileExists(const std::string& path);
bool RemoveFile(const std::string& path);
