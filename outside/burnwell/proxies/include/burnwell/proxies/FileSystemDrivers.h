#pragma once
// Automation drivers of Burnwell's objects; see BurnwellDrivers.h for what they hold and throw.
#include <classlib/COleDispatchDriver.h>

// The document's choice of file system (CBurnwellDocDriver::GetFileSystem).
class CFileSystemDriver : public COleDispatchDriver {
public:
    CFileSystemDriver() = default;
    explicit CFileSystemDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE)
        : COleDispatchDriver(lpDispatch, bAutoRelease)
    {
    }

    CString GetName();
    CString GetActiveName();
    void SetName(LPCSTR name);
    LPDISPATCH GetOptions(LPCSTR fileSystem);
};

// The options of one file system (CFileSystemDriver::GetOptions).
class CFileSystemOptionsDriver : public COleDispatchDriver {
public:
    CFileSystemOptionsDriver() = default;
    explicit CFileSystemOptionsDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE)
        : COleDispatchDriver(lpDispatch, bAutoRelease)
    {
    }

    void SetVolumeLabel(LPCSTR label);
    void SetOriginText(LPCSTR text);
    short GetNameMode();
    void SetNameMode(short mode);
};
