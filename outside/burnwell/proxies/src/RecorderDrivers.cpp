#include <burnwell/proxies/RecorderDrivers.h>

short CRecorderListDriver::Count()
{
    short result {};
    static const BYTE params[] = VTS_NONE;
    InvokeHelper(2, DISPATCH_METHOD, VT_I2, &result, params);
    return result;
}

LPDISPATCH CRecorderListDriver::Item(short index)
{
    LPDISPATCH result {};
    static const BYTE params[] = VTS_I2;
    InvokeHelper(3, DISPATCH_METHOD, VT_DISPATCH, &result, params, index);
    return result;
}

LPDISPATCH CRecorderListDriver::GetDefault()
{
    LPDISPATCH result {};
    static const BYTE params[] = VTS_NONE;
    InvokeHelper(4, DISPATCH_METHOD, VT_DISPATCH, &result, params);
    return result;
}

void CRecorderListDriver::Refresh()
{
    static const BYTE params[] = VTS_NONE;
    InvokeHelper(5, DISPATCH_METHOD, VT_EMPTY, nullptr, params);
}

CString CRecorderDriver::GetName()
{
    CString result {};
    GetProperty(1, VT_BSTR, &result);
    return result;
}

short CRecorderDriver::GetDefaultSpeed()
{
    short result {};
    static const BYTE params[] = VTS_NONE;
    InvokeHelper(20, DISPATCH_METHOD, VT_I2, &result, params);
    return result;
}

BOOL CRecorderDriver::IsSpeedSupported(short speedCode)
{
    BOOL result {};
    static const BYTE params[] = VTS_I2;
    InvokeHelper(21, DISPATCH_METHOD, VT_BOOL, &result, params, speedCode);
    return result;
}

void CRecorderDriver::GetScsiAddress(short* hostAdapter, short* target, short* lun)
{
    static const BYTE params[] = VTS_PI2 VTS_PI2 VTS_PI2;
    InvokeHelper(23, DISPATCH_METHOD, VT_EMPTY, nullptr, params, hostAdapter, target, lun);
}
