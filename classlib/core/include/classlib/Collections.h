#pragma once
// The named collections. Each is one of the three templates; those with a stored form write a count
// and then their elements (objects as the archive frames them, strings in their archived form).
// Object collections hold pointers without owning them: delete the objects before emptying them.
#include <classlib/CArray.h>
#include <classlib/CList.h>
#include <classlib/CMap.h>

#define CLASSLIB_NAMED_COLLECTION(Name, Declare, ...)                                                                  \
    using Name##Base = __VA_ARGS__;                                                                                    \
    class CLASSLIB_API Name : public Name##Base {                                                                      \
        Declare(Name) public : using Name##Base::Name##Base;                                                           \
        Name() = default;                                                                                              \
    };

CLASSLIB_NAMED_COLLECTION(CObArray, DECLARE_SERIAL, CArray<CObject*, CObject*>)
CLASSLIB_NAMED_COLLECTION(CPtrArray, DECLARE_DYNAMIC, CArray<void*, void*>)
CLASSLIB_NAMED_COLLECTION(CByteArray, DECLARE_SERIAL, CArray<BYTE, BYTE>)
CLASSLIB_NAMED_COLLECTION(CWordArray, DECLARE_SERIAL, CArray<WORD, WORD>)
CLASSLIB_NAMED_COLLECTION(CDWordArray, DECLARE_SERIAL, CArray<DWORD, DWORD>)
CLASSLIB_NAMED_COLLECTION(CUIntArray, DECLARE_DYNAMIC, CArray<UINT, UINT>)
CLASSLIB_NAMED_COLLECTION(CStringArray, DECLARE_SERIAL, CArray<CString, const CString&>)

CLASSLIB_NAMED_COLLECTION(CObList, DECLARE_SERIAL, CList<CObject*, CObject*>)
CLASSLIB_NAMED_COLLECTION(CPtrList, DECLARE_DYNAMIC, CList<void*, void*>)
CLASSLIB_NAMED_COLLECTION(CStringList, DECLARE_SERIAL, CList<CString, const CString&>)

CLASSLIB_NAMED_COLLECTION(CMapStringToPtr, DECLARE_DYNAMIC, CMap<CString, LPCSTR, void*, void*>)
CLASSLIB_NAMED_COLLECTION(CMapStringToOb, DECLARE_SERIAL, CMap<CString, LPCSTR, CObject*, CObject*>)
CLASSLIB_NAMED_COLLECTION(CMapStringToString, DECLARE_SERIAL, CMap<CString, LPCSTR, CString, LPCSTR>)
CLASSLIB_NAMED_COLLECTION(CMapWordToPtr, DECLARE_DYNAMIC, CMap<WORD, WORD, void*, void*>)
CLASSLIB_NAMED_COLLECTION(CMapWordToOb, DECLARE_SERIAL, CMap<WORD, WORD, CObject*, CObject*>)
CLASSLIB_NAMED_COLLECTION(CMapPtrToPtr, DECLARE_DYNAMIC, CMap<void*, void*, void*, void*>)
CLASSLIB_NAMED_COLLECTION(CMapPtrToWord, DECLARE_DYNAMIC, CMap<void*, void*, WORD, WORD>)

#undef CLASSLIB_NAMED_COLLECTION
