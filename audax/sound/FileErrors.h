#pragma once
// Raising the class library's file exception, and keeping what it said once it was caught.
#include "sound/ClassLibrary.h"

// Raises a file exception with this cause for `path`.
[[noreturn]] void ThrowFileError(int cause, LONG osError, const char* path);
// Raises the file exception that the operating system's error code stands for.
[[noreturn]] void ThrowOsFileError(DWORD osError, const char* path);

// What a failed file operation reported: enough for the window to word its message, the disk-full
// case included.
struct SoundFailure {
    int cause = CFileException::none;
    LONG osError = 0;
    CString fileName;

    bool IsDiskFull() const { return cause == CFileException::diskFull; }
    bool Failed() const { return cause != CFileException::none; }
    static SoundFailure From(const CFileException& error);
    static SoundFailure Of(int cause, const char* fileName);
    static SoundFailure OfOsError(DWORD osError, const char* fileName);
};

// Runs `work`; a file exception it raises is absorbed (its report kept in *failure when given) and
// the answer is false.
template<typename Work> bool CatchFileError(Work&& work, SoundFailure* failure = nullptr)
{
    try {
        work();
        return true;
    } catch (CFileException* error) {
        if (failure)
            *failure = SoundFailure::From(*error);
        error->Delete();
        return false;
    }
}
