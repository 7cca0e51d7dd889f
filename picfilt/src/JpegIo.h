#pragma once
// The low-level file functions through which the JPEG reader reaches its file: open by name, read
// and write a count of bytes on a numeric handle, seek (origin 0 start, 1 current, 2 end; the new
// position or -1) and close. They start as the C run time's own.
#include <cstdio>

namespace picfilt::jpeg {

struct FileFunctions {
    int (*open)(const char* path, int flags, int mode);
    int (*read)(int handle, void* buffer, unsigned count);
    int (*write)(int handle, const void* buffer, unsigned count);
    long (*seek)(int handle, long offset, int origin);
    int (*close)(int handle);
};

// Installs the five functions; a null argument keeps the one installed before.
void JpegSetIO(decltype(FileFunctions::open) open, decltype(FileFunctions::read) read,
    decltype(FileFunctions::write) write, decltype(FileFunctions::seek) seek, decltype(FileFunctions::close) close);

// The functions installed now.
const FileFunctions& JpegIO();

// The C run time's functions, which `Image::ReadJPEG` installs, and the handle under a stream.
const FileFunctions& RuntimeFileFunctions();
int HandleOf(std::FILE* file);

// Reads `count` bytes, as many calls as a short read needs; false when they are not all there.
bool ReadFully(int handle, void* buffer, unsigned count);
// Seeks; false when the seek fails.
bool SeekTo(int handle, long offset, int origin = 0);

} // namespace picfilt::jpeg
