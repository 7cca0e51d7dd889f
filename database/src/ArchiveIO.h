#pragma once
// Small helpers for the layout archive: fixed-width reads and the one way a damaged archive ends.
#include <classlib/CArchive.h>
#include <classlib/Exceptions.h>

#include <cstdint>

// A layout archive whose contents contradict themselves ends the load with this cause.
constexpr int kDamagedArchiveCause = CArchiveException::badIndex;

[[noreturn]] inline void ThrowDamaged()
{
    AfxThrowArchiveException(kDamagedArchiveCause);
}

inline int32_t ReadInt32(CArchive& ar)
{
    int32_t v;
    ar >> v;
    return v;
}

inline uint32_t ReadUInt32(CArchive& ar)
{
    return static_cast<uint32_t>(ReadInt32(ar));
}

// Checks a stored count against what is left of the archive, so that a damaged count cannot make
// a load allocate for data that is not there. Archives whose length is unknown pass.
inline void RequireCount(CArchive& ar, int64_t count, int64_t bytesEach)
{
    if (count < 0)
        ThrowDamaged();
    ar.RequireLeft(static_cast<ULONGLONG>(count) * static_cast<ULONGLONG>(bytesEach));
}
