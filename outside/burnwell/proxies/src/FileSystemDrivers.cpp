#include <burnwell/proxies/FileSystemDrivers.h>

CString CFileSystemDriver::GetName()
{
    CString result {};
    static const BYTE params[] = VTS_NONE;
    InvokeHelper(2, DISPATCH_METHOD, VT_BSTR, &result, params);
    return result;
}

CString CFileSystemDriver::GetActiveName()
{
    CString result {};
    static const BYTE params[] = VTS_NONE;
    InvokeHelper(4, DISPATCH_METHOD, VT_BSTR, &result, params);
    return result;
}

void CFileSystemDriver::SetName(LPCSTR name)
{
    static const BYTE params[] = VTS_BSTR;
    InvokeHelper(5, DISPATCH_METHOD, VT_EMPTY, nullptr, params, name);
}

LPDISPATCH CFileSystemDriver::GetOptions(LPCSTR fileSystem)
{
    LPDISPATCH result {};
    static const BYTE params[] = VTS_BSTR;
    InvokeHelper(7, DISPATCH_METHOD, VT_DISPATCH, &result, params, fileSystem);
    return result;
}

void CFileSystemOptionsDriver::SetVolumeLabel(LPCSTR label)
{
    SetProperty(5, VT_BSTR, label);
}

void CFileSystemOptionsDriver::SetOriginText(LPCSTR text)
{
    SetProperty(7, VT_BSTR, text);
}

short CFileSystemOptionsDriver::GetNameMode()
{
    short result {};
    GetProperty(11, VT_I2, &result);
    return result;
}

void CFileSystemOptionsDriver::SetNameMode(short mode)
{
    SetProperty(11, VT_I2, mode);
}
