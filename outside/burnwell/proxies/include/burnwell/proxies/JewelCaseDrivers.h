#pragma once
// Automation drivers of Burnwell's objects; see BurnwellDrivers.h for what they hold and throw.
#include <classlib/COleDispatchDriver.h>

// The jewel-case insert (CBurnwellDocDriver::GetJewelCase).
class CJewelCaseDriver : public COleDispatchDriver {
public:
    CJewelCaseDriver() = default;
    explicit CJewelCaseDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE)
        : COleDispatchDriver(lpDispatch, bAutoRelease)
    {
    }

    void GetInsertOrigin(double* x, double* y);
    LPDISPATCH GetCurrentPage();
    void SelectPage(short index);
};

// One page of the jewel-case insert (CJewelCaseDriver::GetCurrentPage).
class CJewelCasePageDriver : public COleDispatchDriver {
public:
    CJewelCasePageDriver() = default;
    explicit CJewelCasePageDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE)
        : COleDispatchDriver(lpDispatch, bAutoRelease)
    {
    }

    void InsertPicture(LPCSTR bitmapFile, LPCSTR objectName, double x, double y);
    void SelectObject(LPCSTR objectName);
    void DeleteSelection();
    void ClearSelection();
    void SelectAll(short flags);
    void SetSelectionRect(double x, double y, double width, double height);
};
