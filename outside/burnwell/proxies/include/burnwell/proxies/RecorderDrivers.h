#pragma once
// Automation drivers of Burnwell's objects; see BurnwellDrivers.h for what they hold and throw.
#include <classlib/COleDispatchDriver.h>

// The collection of recorders (CBurnwellDocDriver::GetRecorders).
class CRecorderListDriver : public COleDispatchDriver {
public:
    CRecorderListDriver() = default;
    explicit CRecorderListDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE)
        : COleDispatchDriver(lpDispatch, bAutoRelease)
    {
    }

    short Count();
    LPDISPATCH Item(short index);
    LPDISPATCH GetDefault();
    void Refresh();
};

// One recorder (CRecorderListDriver::Item or GetDefault).
class CRecorderDriver : public COleDispatchDriver {
public:
    CRecorderDriver() = default;
    explicit CRecorderDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE)
        : COleDispatchDriver(lpDispatch, bAutoRelease)
    {
    }

    CString GetName();
    short GetDefaultSpeed();
    BOOL IsSpeedSupported(short speedCode);
    void GetScsiAddress(short* hostAdapter, short* target, short* lun);
};
