#include <burnwell/proxies/RecordSetupDrivers.h>

LPDISPATCH CRecordSetupDriver::GetOptions()
{
    LPDISPATCH result {};
    static const BYTE params[] = VTS_NONE;
    InvokeHelper(1, DISPATCH_METHOD, VT_DISPATCH, &result, params);
    return result;
}

LPDISPATCH CRecordSetupDriver::GetSwitches()
{
    LPDISPATCH result {};
    static const BYTE params[] = VTS_NONE;
    InvokeHelper(3, DISPATCH_METHOD, VT_DISPATCH, &result, params);
    return result;
}

LPDISPATCH CRecordSetupDriver::GetValues()
{
    LPDISPATCH result {};
    static const BYTE params[] = VTS_NONE;
    InvokeHelper(4, DISPATCH_METHOD, VT_DISPATCH, &result, params);
    return result;
}

void CRecordOptionsDriver::SetSimulate(BOOL b)
{
    SetProperty(1, VT_BOOL, b);
}

void CRecordOptionsDriver::SetSwitch3(BOOL b)
{
    SetProperty(3, VT_BOOL, b);
}

void CRecordOptionsDriver::SetRecordAfterSimulate(BOOL b)
{
    SetProperty(5, VT_BOOL, b);
}

void CRecordOptionsDriver::SetCopies(short copies)
{
    SetProperty(7, VT_I2, copies);
}

BOOL CRecordOptionsDriver::GetSimulateOnly()
{
    BOOL result {};
    GetProperty(12, VT_BOOL, &result);
    return result;
}

void CRecordOptionsDriver::SetSpeedCode(long code)
{
    SetProperty(15, VT_I4, code);
}

void CRecordOptionsDriver::SetDirectCopy(BOOL b)
{
    SetProperty(16, VT_BOOL, b);
}

void CRecordSwitchesDriver::SetSwitch2(BOOL b)
{
    SetProperty(2, VT_BOOL, b);
}

void CRecordSwitchesDriver::SetSwitch3(BOOL b)
{
    SetProperty(3, VT_BOOL, b);
}

void CRecordSwitchesDriver::SetSwitch6(BOOL b)
{
    SetProperty(6, VT_BOOL, b);
}

void CRecordValuesDriver::SetValue1(short value)
{
    SetProperty(1, VT_I2, value);
}

void CRecordValuesDriver::SetSwitch4(BOOL b)
{
    SetProperty(4, VT_BOOL, b);
}
