/*
 * Gives each kind of Windows handle its own owning type, so that the release call matching the
 * handle runs when the owner goes or is reset. The macro makes a traits struct and an OwnedHandle
 * alias from one line, and the lines below it differ only in handle type, empty value and release
 * call.
 */
#pragma once
// The Windows handle kinds, one line each, over OwnedHandle. Includes the Windows headers.
#include <classlib/OwnedHandle.h>
#include <windows.h>

#define CLASSLIB_HANDLE_KIND(Name, HandleType, NoneValue, CloseCall)                                                   \
    struct Name##Traits {                                                                                              \
        using Type = HandleType;                                                                                       \
        static Type None() { return NoneValue; }                                                                       \
        static void Close(Type h) { CloseCall(h); }                                                                    \
    };                                                                                                                 \
    using Name = OwnedHandle<Name##Traits>;

// Files and searches use INVALID_HANDLE_VALUE as "none" because CreateFile and FindFirstFile
// return it on failure; with nullptr here, a failed open would count as held.
CLASSLIB_HANDLE_KIND(UniqueFile, HANDLE, INVALID_HANDLE_VALUE, CloseHandle)
CLASSLIB_HANDLE_KIND(UniqueKernelObject, HANDLE, nullptr, CloseHandle) // events, mutexes, threads, processes
CLASSLIB_HANDLE_KIND(UniqueRegKey, HKEY, nullptr, RegCloseKey)
CLASSLIB_HANDLE_KIND(UniqueLibrary, HMODULE, nullptr, FreeLibrary)
CLASSLIB_HANDLE_KIND(UniqueGlobal, HGLOBAL, nullptr, GlobalFree)
CLASSLIB_HANDLE_KIND(UniqueFindFile, HANDLE, INVALID_HANDLE_VALUE, FindClose)
CLASSLIB_HANDLE_KIND(UniqueGdiObject, HGDIOBJ, nullptr, DeleteObject) // fonts, brushes, pens, bitmaps
