/*
 * Translates between operating system codes, class library causes and the SoundFailure record. The
 * throwing functions end in AfxThrowFileException, and the SoundFailure builders only return a
 * value, so they also serve where nothing was raised.
 */
#include "sound/FileErrors.h"

void ThrowFileError(int cause, LONG osError, const char* path)
{
    AfxThrowFileException(cause, osError, path);
}

void ThrowOsFileError(DWORD osError, const char* path)
{
    // A short write that left no error code behind can only mean the device is full.
    if (osError == ERROR_SUCCESS)
        ThrowFileError(CFileException::diskFull, ERROR_DISK_FULL, path);
    ThrowFileError(CFileException::OsErrorToException(LONG(osError)), LONG(osError), path);
}

SoundFailure SoundFailure::From(const CFileException& error)
{
    SoundFailure failure;
    // Failed() tests for a cause other than none, so a caught exception without a cause is
    // recorded as generic.
    failure.cause = error.m_cause == CFileException::none ? CFileException::generic : error.m_cause;
    failure.osError = error.m_lOsError;
    failure.fileName = error.m_strFileName;
    return failure;
}

SoundFailure SoundFailure::Of(int cause, const char* fileName)
{
    SoundFailure failure;
    failure.cause = cause;
    failure.fileName = fileName;
    return failure;
}

SoundFailure SoundFailure::OfOsError(DWORD osError, const char* fileName)
{
    SoundFailure failure = Of(CFileException::OsErrorToException(LONG(osError)), fileName);
    failure.osError = LONG(osError);
    // Keeps Failed() true even when the code maps to no cause.
    if (failure.cause == CFileException::none)
        failure.cause = CFileException::generic;
    return failure;
}
