#include <burnwell/proxies/DocumentDrivers.h>

void CBurnwellDocDriver::SetOwnerWindow(long hWnd)
{
    SetProperty(1, VT_I4, hWnd);
}

void CBurnwellDocDriver::ShowAbout()
{
    static const BYTE params[] = VTS_NONE;
    InvokeHelper(3, DISPATCH_METHOD, VT_EMPTY, nullptr, params);
}

long CBurnwellDocDriver::GetSpaceRemaining()
{
    long result {};
    static const BYTE params[] = VTS_NONE;
    InvokeHelper(4, DISPATCH_METHOD, VT_I4, &result, params);
    return result;
}

LPDISPATCH CBurnwellDocDriver::GetJewelCase()
{
    LPDISPATCH result {};
    static const BYTE params[] = VTS_NONE;
    InvokeHelper(5, DISPATCH_METHOD, VT_DISPATCH, &result, params);
    return result;
}

void CBurnwellDocDriver::SetVisible(BOOL bVisible)
{
    static const BYTE params[] = VTS_BOOL;
    InvokeHelper(7, DISPATCH_METHOD, VT_EMPTY, nullptr, params, bVisible);
}

LPDISPATCH CBurnwellDocDriver::GetRecorders()
{
    LPDISPATCH result {};
    static const BYTE params[] = VTS_NONE;
    InvokeHelper(8, DISPATCH_METHOD, VT_DISPATCH, &result, params);
    return result;
}

void CBurnwellDocDriver::Close()
{
    static const BYTE params[] = VTS_NONE;
    InvokeHelper(22, DISPATCH_METHOD, VT_EMPTY, nullptr, params);
}

LPDISPATCH CBurnwellDocDriver::GetLayout()
{
    LPDISPATCH result {};
    static const BYTE params[] = VTS_NONE;
    InvokeHelper(26, DISPATCH_METHOD, VT_DISPATCH, &result, params);
    return result;
}

LPDISPATCH CBurnwellDocDriver::GetFileSystem()
{
    LPDISPATCH result {};
    static const BYTE params[] = VTS_NONE;
    InvokeHelper(28, DISPATCH_METHOD, VT_DISPATCH, &result, params);
    return result;
}

void CBurnwellDocDriver::SetClientMode(BOOL bClient)
{
    static const BYTE params[] = VTS_BOOL;
    InvokeHelper(29, DISPATCH_METHOD, VT_EMPTY, nullptr, params, bClient);
}

void CBurnwellDocDriver::ClearLayout(BOOL bClear)
{
    static const BYTE params[] = VTS_BOOL;
    InvokeHelper(30, DISPATCH_METHOD, VT_EMPTY, nullptr, params, bClear);
}

BOOL CBurnwellDocDriver::RecordLayout(LPDISPATCH options)
{
    BOOL result {};
    static const BYTE params[] = VTS_DISPATCH;
    InvokeHelper(31, DISPATCH_METHOD, VT_BOOL, &result, params, options);
    return result;
}

LPDISPATCH CBurnwellDocDriver::GetRecordSetup()
{
    LPDISPATCH result {};
    static const BYTE params[] = VTS_NONE;
    InvokeHelper(32, DISPATCH_METHOD, VT_DISPATCH, &result, params);
    return result;
}

BOOL CBurnwellDocDriver::CopyDisc(LPCSTR drive, LPCSTR discName, LPDISPATCH recorder, LPDISPATCH options)
{
    BOOL result {};
    static const BYTE params[] = VTS_BSTR VTS_BSTR VTS_DISPATCH VTS_DISPATCH;
    InvokeHelper(34, DISPATCH_METHOD, VT_BOOL, &result, params, drive, discName, recorder, options);
    return result;
}

BOOL CBurnwellDocDriver::RecordImage(LPCSTR imagePath, LPDISPATCH recorder, LPDISPATCH options)
{
    BOOL result {};
    static const BYTE params[] = VTS_BSTR VTS_DISPATCH VTS_DISPATCH;
    InvokeHelper(35, DISPATCH_METHOD, VT_BOOL, &result, params, imagePath, recorder, options);
    return result;
}

BOOL CBurnwellDocDriver::PrepareRecording()
{
    BOOL result {};
    static const BYTE params[] = VTS_NONE;
    InvokeHelper(36, DISPATCH_METHOD, VT_BOOL, &result, params);
    return result;
}
