// The library's two file streams. Each remembers a failed write or flush, so that a writer can
// report a full disk instead of success.
#include <cstdio>
#include <cstring>

#include "Platform.h"
#include "picfilt/Image.h"

using namespace picfilt;

namespace {

// Formatted text reaches the file at once: a stream that cannot flush has failed.
template<typename T> bool PrintFlushed(std::FILE* file, const char* format, T value)
{
    return std::fprintf(file, format, value) >= 0 && std::fflush(file) == 0;
}

} // namespace

tStreamAble::~tStreamAble() = default;

int tStreamAble::IsOpen()
{
    return 1;
}

// A null path or a failed fopen leaves m_file null, which IsOpen reports as 0.
tFileStream::tFileStream(const char* path)
    : m_file(path ? std::fopen(path, "wb") : nullptr)
{
}

tFileStream::~tFileStream()
{
    // The result is lost here, so a caller who needs to know whether the data arrived must call
    // Finish first. The second call then finds no file and does nothing.
    Finish();
}

int tFileStream::Write(const void* data, int length)
{
    if (!m_file || length < 0) {
        m_failed = true;
        return 0;
    }
    // fwrite returns 0 for an item of size zero, which would be taken for a failure.
    if (length == 0)
        return 1;
    // The data goes out as one item, so the result is 1 or 0, not a number of bytes as in
    // tHFileStream::Write.
    int items = int(std::fwrite(data, std::size_t(length), 1, m_file));
    if (items != 1)
        m_failed = true;
    return items;
}

int tFileStream::Put(int byte)
{
    int result = m_file ? std::fputc(byte, m_file) : EOF;
    if (result == EOF)
        m_failed = true;
    return result;
}

tStreamAble& tFileStream::operator<<(const char* text)
{
    if (m_file && !PrintFlushed(m_file, "%s", text ? text : ""))
        m_failed = true;
    return *this;
}

tStreamAble& tFileStream::operator<<(long value)
{
    if (m_file && !PrintFlushed(m_file, "%ld", value))
        m_failed = true;
    return *this;
}

tStreamAble& tFileStream::operator<<(short value)
{
    if (m_file && !PrintFlushed(m_file, "%d", int(value)))
        m_failed = true;
    return *this;
}

tStreamAble& tFileStream::operator<<(char value)
{
    if (m_file && !PrintFlushed(m_file, "%c", value))
        m_failed = true;
    return *this;
}

int tFileStream::IsOpen()
{
    return m_file != nullptr;
}

int tFileStream::Seek(long offset)
{
    // The offset counts from the start of the file; 0 means success, and a failed seek does not
    // set m_failed.
    return m_file ? std::fseek(m_file, offset, SEEK_SET) : -1;
}

bool tFileStream::Finish()
{
    if (!m_file)
        return false;
    // fclose alone has answered success on a full device: the flush is what reports it.
    if (std::fflush(m_file) != 0)
        m_failed = true;
    if (std::fclose(m_file) != 0)
        m_failed = true;
    // Cleared so that the file is closed once; any further Finish returns false.
    m_file = nullptr;
    return !m_failed;
}

tHFileStream::tHFileStream(const char* path)
    : m_handle(path ? FileCreate(path) : -1)
{
}

tHFileStream::~tHFileStream()
{
    Finish();
}

int tHFileStream::Write(const void* data, int length)
{
    long written = m_handle >= 0 && length >= 0 ? FileWrite(m_handle, data, length) : -1;
    // A short write, as on a full disk, counts as a failure too, though the number of bytes
    // written is still returned.
    if (written != length)
        m_failed = true;
    return int(written);
}

int tHFileStream::Put(int byte)
{
    // Success gives 1 here, whereas tFileStream::Put returns the byte itself.
    BYTE b = BYTE(byte);
    return Write(&b, 1) == 1 ? 1 : -1;
}

tStreamAble& tHFileStream::operator<<(const char* text)
{
    if (text)
        Write(text, int(std::strlen(text)));
    return *this;
}

tStreamAble& tHFileStream::operator<<(long value)
{
    // A long has 32 bits on Windows, so the longest text, -2147483648, needs 12 bytes with its
    // terminator.
    char text[20];
    int n = std::snprintf(text, sizeof text, "%ld", value);
    Write(text, n);
    return *this;
}

tStreamAble& tHFileStream::operator<<(short value)
{
    char text[20];
    int n = std::snprintf(text, sizeof text, "%d", int(value));
    Write(text, n);
    return *this;
}

tStreamAble& tHFileStream::operator<<(char value)
{
    Write(&value, 1);
    return *this;
}

int tHFileStream::IsOpen()
{
    return m_handle >= 0;
}

bool tHFileStream::Finish()
{
    if (m_handle < 0)
        return false;
    if (!FileClose(m_handle))
        m_failed = true;
    // Marks the handle as closed, so that the destructor does not close it again.
    m_handle = -1;
    return !m_failed;
}
