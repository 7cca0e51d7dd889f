#include <burnwell/proxies/LayoutDrivers.h>

LPDISPATCH CLayoutDriver::GetFolder(LPCSTR path)
{
    LPDISPATCH result {};
    static const BYTE params[] = VTS_BSTR;
    InvokeHelper(6, DISPATCH_METHOD, VT_DISPATCH, &result, params, path);
    return result;
}

BOOL CLayoutDriver::SetCurrentFolder(LPCSTR path)
{
    BOOL result {};
    static const BYTE params[] = VTS_BSTR;
    InvokeHelper(12, DISPATCH_METHOD, VT_BOOL, &result, params, path);
    return result;
}

LPDISPATCH CLayoutDriver::GetFamilies()
{
    LPDISPATCH result {};
    static const BYTE params[] = VTS_NONE;
    InvokeHelper(14, DISPATCH_METHOD, VT_DISPATCH, &result, params);
    return result;
}

BOOL CLayoutDriver::AddFile(LPCSTR sourcePath, LPCSTR name, LPDISPATCH family, LPCSTR volumeLabel, LPCSTR description,
    long size, long time, BOOL flag)
{
    BOOL result {};
    static const BYTE params[] = VTS_BSTR VTS_BSTR VTS_DISPATCH VTS_BSTR VTS_BSTR VTS_I4 VTS_I4 VTS_BOOL;
    InvokeHelper(16, DISPATCH_METHOD, VT_BOOL, &result, params, sourcePath, name, family, volumeLabel, description,
        size, time, flag);
    return result;
}

LPDISPATCH CLayoutFolderDriver::GetFile(LPCSTR name)
{
    LPDISPATCH result {};
    static const BYTE params[] = VTS_BSTR;
    InvokeHelper(3, DISPATCH_METHOD, VT_DISPATCH, &result, params, name);
    return result;
}

BOOL CLayoutFolderDriver::RemoveFile(LPCSTR name)
{
    BOOL result {};
    static const BYTE params[] = VTS_BSTR;
    InvokeHelper(4, DISPATCH_METHOD, VT_BOOL, &result, params, name);
    return result;
}

void CLayoutFileDriver::SetName(LPCSTR name)
{
    SetProperty(1, VT_BSTR, name);
}

void CLayoutFileDriver::SetFileFlag(BOOL bFlag)
{
    static const BYTE params[] = VTS_BOOL;
    InvokeHelper(15, DISPATCH_METHOD, VT_EMPTY, nullptr, params, bFlag);
}

LPDISPATCH CFamilyListDriver::Item(long index)
{
    LPDISPATCH result {};
    static const BYTE params[] = VTS_I4;
    InvokeHelper(3, DISPATCH_METHOD, VT_DISPATCH, &result, params, index);
    return result;
}
