#pragma once
// Automation drivers of Burnwell's objects; see BurnwellDrivers.h for what they hold and throw.
#include <classlib/COleDispatchDriver.h>

// The layout of the document (CBurnwellDocDriver::GetLayout).
class CLayoutDriver : public COleDispatchDriver {
public:
    CLayoutDriver() = default;
    explicit CLayoutDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE)
        : COleDispatchDriver(lpDispatch, bAutoRelease)
    {
    }

    LPDISPATCH GetFolder(LPCSTR path);
    BOOL SetCurrentFolder(LPCSTR path);
    LPDISPATCH GetFamilies();
    BOOL AddFile(LPCSTR sourcePath, LPCSTR name, LPDISPATCH family, LPCSTR volumeLabel, LPCSTR description, long size,
        long time, BOOL flag);
};

// One folder of the layout (CLayoutDriver::GetFolder).
class CLayoutFolderDriver : public COleDispatchDriver {
public:
    CLayoutFolderDriver() = default;
    explicit CLayoutFolderDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE)
        : COleDispatchDriver(lpDispatch, bAutoRelease)
    {
    }

    LPDISPATCH GetFile(LPCSTR name);
    BOOL RemoveFile(LPCSTR name);
};

// One file of the layout (CLayoutFolderDriver::GetFile).
class CLayoutFileDriver : public COleDispatchDriver {
public:
    CLayoutFileDriver() = default;
    explicit CLayoutFileDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE)
        : COleDispatchDriver(lpDispatch, bAutoRelease)
    {
    }

    void SetName(LPCSTR name);
    void SetFileFlag(BOOL bFlag);
};

// The file families of the layout (CLayoutDriver::GetFamilies).
class CFamilyListDriver : public COleDispatchDriver {
public:
    CFamilyListDriver() = default;
    explicit CFamilyListDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE)
        : COleDispatchDriver(lpDispatch, bAutoRelease)
    {
    }

    LPDISPATCH Item(long index);
};
