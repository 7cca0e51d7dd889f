// Two classes the library enters in the class library's registry of run-time classes. Nothing
// else of them exists and nothing here uses them; a host may still find them by name.
#include <classlib/CFile.h>
#include <classlib/CObject.h>

class Compressor : public CObject {
    DECLARE_DYNAMIC(Compressor)
};

class CMyFile : public CFile {
    DECLARE_DYNAMIC(CMyFile)
};

IMPLEMENT_DYNAMIC(Compressor, CObject)
IMPLEMENT_DYNAMIC(CMyFile, CFile)
