#pragma once
// The temporary image as the writers see it: one Win32 file handle shared by every writer, each
// write at its own offset.
#include <volbuild/ImageFile.h>

#include <windows.h>

class HandleImageFile : public volbuild::ImageFile {
public:
    explicit HandleImageFile(HANDLE file)
        : m_file(file)
    {
    }
    bool WriteAt(uint64_t offset, const void* bytes, size_t n) override
    {
        DWORD done = 0;
        return Seek(offset) && WriteFile(m_file, bytes, DWORD(n), &done, nullptr) && done == n;
    }
    bool ReadAt(uint64_t offset, void* bytes, size_t n) override
    {
        DWORD done = 0;
        return Seek(offset) && ReadFile(m_file, bytes, DWORD(n), &done, nullptr) && done == n;
    }
    bool Seek(uint64_t offset)
    {
        LARGE_INTEGER at;
        at.QuadPart = LONGLONG(offset);
        return SetFilePointerEx(m_file, at, nullptr, FILE_BEGIN) != 0;
    }

private:
    HANDLE m_file;
};
