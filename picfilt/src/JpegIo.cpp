// The C run time's low-level file functions behind the JPEG reader, and the slot that holds them.
#include "JpegIo.h"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace picfilt::jpeg {

namespace {

// Reaches files through a replaceable set of five functions. The Runtime wrappers give both
// platforms' calls one signature, so that kRuntime can hold them and g_installed can start from
// it. JpegSetIO swaps entries of g_installed one by one, while ReadFully and SeekTo look the entry
// up at each call and so follow the latest installation.
int RuntimeOpen(const char* path, int flags, int mode)
{
#ifdef _WIN32
    // In text mode the Windows run time would turn CR LF pairs into LF and take byte 0x1A as end
    // of file, which ruins binary data.
    return _open(path, flags | _O_BINARY, mode);
#else
    return ::open(path, flags, mode);
#endif
}

int RuntimeRead(int handle, void* buffer, unsigned count)
{
#ifdef _WIN32
    return _read(handle, buffer, count);
#else
    return int(::read(handle, buffer, count));
#endif
}

int RuntimeWrite(int handle, const void* buffer, unsigned count)
{
#ifdef _WIN32
    return _write(handle, buffer, count);
#else
    return int(::write(handle, buffer, count));
#endif
}

long RuntimeSeek(int handle, long offset, int origin)
{
#ifdef _WIN32
    return _lseek(handle, offset, origin);
#else
    return long(::lseek(handle, offset, origin));
#endif
}

int RuntimeClose(int handle)
{
#ifdef _WIN32
    return _close(handle);
#else
    return ::close(handle);
#endif
}

constexpr FileFunctions kRuntime = {RuntimeOpen, RuntimeRead, RuntimeWrite, RuntimeSeek, RuntimeClose};

FileFunctions g_installed = kRuntime;

} // namespace

void JpegSetIO(decltype(FileFunctions::open) open, decltype(FileFunctions::read) read,
    decltype(FileFunctions::write) write, decltype(FileFunctions::seek) seek, decltype(FileFunctions::close) close)
{
    if (open)
        g_installed.open = open;
    if (read)
        g_installed.read = read;
    if (write)
        g_installed.write = write;
    if (seek)
        g_installed.seek = seek;
    if (close)
        g_installed.close = close;
}

// Refers to the live slot: a caller that keeps the reference sees later JpegSetIO calls.
const FileFunctions& JpegIO()
{
    return g_installed;
}

const FileFunctions& RuntimeFileFunctions()
{
    return kRuntime;
}

int HandleOf(std::FILE* file)
{
#ifdef _WIN32
    return _fileno(file);
#else
    return fileno(file);
#endif
}

bool ReadFully(int handle, void* buffer, unsigned count)
{
    auto* at = static_cast<unsigned char*>(buffer);
    while (count > 0) {
        int got = g_installed.read(handle, at, count);
        // End of file (0) and an error (negative) both give false; bytes already read stay in the
        // buffer.
        if (got <= 0)
            return false;
        at += got;
        count -= unsigned(got);
    }
    return true;
}

bool SeekTo(int handle, long offset, int origin)
{
    return g_installed.seek(handle, offset, origin) != -1;
}

} // namespace picfilt::jpeg
