// The operating-system calls of the portable build: the C library stands in for global memory and
// file handles, and there is no display.
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "Platform.h"
#include "picfilt/Image.h"

namespace picfilt {

void* GlobalBytes(std::size_t size)
{
    if (size == 0 || size > 0x7FFFFFFFu)
        return nullptr;
    return std::calloc(1, size);
}

void FreeGlobalBytes(void* memory)
{
    std::free(memory);
}

// A handle of the portable build is the block's own address.
void* LockHandle(void* handle)
{
    return handle;
}
void UnlockHandle(void*) { }

int FileCreate(const char* path)
{
    return ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
}

long FileWrite(int handle, const void* data, long length)
{
    return ::write(handle, data, std::size_t(length));
}

bool FileClose(int handle)
{
    return ::close(handle) == 0;
}

} // namespace picfilt

// Nothing to draw on without a display.
void Image::Draw(HDC__*, int, int) { }
void Image::DrawStretch(HDC__*, int, int) { }
