/*
 * Gives the collection classes their runtime class data and supplies the element serializers for
 * object pointers, strings and untyped pointers. The first two use one loop for both directions,
 * with the archive's mode choosing between storing and loading.
 */
#include <classlib/Collections.h>

IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CStringList, CObject, 0)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_SERIAL(CMapStringToOb, CObject, 0)
IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
IMPLEMENT_SERIAL(CMapWordToOb, CObject, 0)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToWord, CObject)

void SerializeElements(CArchive& ar, CObject** pElements, size_t nCount)
{
    for (size_t i = 0; i < nCount; ++i) {
        if (ar.IsStoring())
            ar << pElements[i];
        else
            ar >> pElements[i];
    }
}

// Loading assigns into elements that already exist, so the caller must have made nCount of them
// beforehand.
void SerializeElements(CArchive& ar, CString* pElements, size_t nCount)
{
    for (size_t i = 0; i < nCount; ++i) {
        if (ar.IsStoring())
            ar << pElements[i];
        else
            ar >> pElements[i];
    }
}

// An address means nothing once stored, so any element is refused in both directions; an empty
// collection passes.
void SerializeElements(CArchive&, void**, size_t nCount)
{
    if (nCount)
        AfxThrowNotSupportedException();
}
