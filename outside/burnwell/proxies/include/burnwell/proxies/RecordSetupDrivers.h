#pragma once
// Automation drivers of Burnwell's objects; see BurnwellDrivers.h for what they hold and throw.
#include <classlib/COleDispatchDriver.h>

// The document's record set-up (CBurnwellDocDriver::GetRecordSetup).
class CRecordSetupDriver : public COleDispatchDriver {
public:
    CRecordSetupDriver() = default;
    explicit CRecordSetupDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE)
        : COleDispatchDriver(lpDispatch, bAutoRelease)
    {
    }

    LPDISPATCH GetOptions();
    LPDISPATCH GetSwitches();
    LPDISPATCH GetValues();
};

// The record options (CRecordSetupDriver::GetOptions).
class CRecordOptionsDriver : public COleDispatchDriver {
public:
    CRecordOptionsDriver() = default;
    explicit CRecordOptionsDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE)
        : COleDispatchDriver(lpDispatch, bAutoRelease)
    {
    }

    void SetSimulate(BOOL b);
    void SetSwitch3(BOOL b);
    void SetRecordAfterSimulate(BOOL b);
    void SetCopies(short copies);
    BOOL GetSimulateOnly();
    void SetSpeedCode(long code);
    void SetDirectCopy(BOOL b);
};

// A set of record switches (CRecordSetupDriver::GetSwitches).
class CRecordSwitchesDriver : public COleDispatchDriver {
public:
    CRecordSwitchesDriver() = default;
    explicit CRecordSwitchesDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE)
        : COleDispatchDriver(lpDispatch, bAutoRelease)
    {
    }

    void SetSwitch2(BOOL b);
    void SetSwitch3(BOOL b);
    void SetSwitch6(BOOL b);
};

// A set of record values (CRecordSetupDriver::GetValues).
class CRecordValuesDriver : public COleDispatchDriver {
public:
    CRecordValuesDriver() = default;
    explicit CRecordValuesDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE)
        : COleDispatchDriver(lpDispatch, bAutoRelease)
    {
    }

    void SetValue1(short value);
    void SetSwitch4(BOOL b);
};
