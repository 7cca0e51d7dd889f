#include <burnwell/proxies/JewelCaseDrivers.h>

void CJewelCaseDriver::GetInsertOrigin(double* x, double* y)
{
    static const BYTE params[] = VTS_PR8 VTS_PR8;
    InvokeHelper(13, DISPATCH_METHOD, VT_EMPTY, nullptr, params, x, y);
}

LPDISPATCH CJewelCaseDriver::GetCurrentPage()
{
    LPDISPATCH result {};
    static const BYTE params[] = VTS_NONE;
    InvokeHelper(17, DISPATCH_METHOD, VT_DISPATCH, &result, params);
    return result;
}

void CJewelCaseDriver::SelectPage(short index)
{
    static const BYTE params[] = VTS_I2;
    InvokeHelper(23, DISPATCH_METHOD, VT_EMPTY, nullptr, params, index);
}

void CJewelCasePageDriver::InsertPicture(LPCSTR bitmapFile, LPCSTR objectName, double x, double y)
{
    static const BYTE params[] = VTS_BSTR VTS_BSTR VTS_R8 VTS_R8;
    InvokeHelper(1, DISPATCH_METHOD, VT_EMPTY, nullptr, params, bitmapFile, objectName, x, y);
}

void CJewelCasePageDriver::SelectObject(LPCSTR objectName)
{
    static const BYTE params[] = VTS_BSTR;
    InvokeHelper(2, DISPATCH_METHOD, VT_EMPTY, nullptr, params, objectName);
}

void CJewelCasePageDriver::DeleteSelection()
{
    static const BYTE params[] = VTS_NONE;
    InvokeHelper(4, DISPATCH_METHOD, VT_EMPTY, nullptr, params);
}

void CJewelCasePageDriver::ClearSelection()
{
    static const BYTE params[] = VTS_NONE;
    InvokeHelper(5, DISPATCH_METHOD, VT_EMPTY, nullptr, params);
}

void CJewelCasePageDriver::SelectAll(short flags)
{
    static const BYTE params[] = VTS_I2;
    InvokeHelper(18, DISPATCH_METHOD, VT_EMPTY, nullptr, params, flags);
}

void CJewelCasePageDriver::SetSelectionRect(double x, double y, double width, double height)
{
    static const BYTE params[] = VTS_R8 VTS_R8 VTS_R8 VTS_R8;
    InvokeHelper(22, DISPATCH_METHOD, VT_EMPTY, nullptr, params, x, y, width, height);
}
