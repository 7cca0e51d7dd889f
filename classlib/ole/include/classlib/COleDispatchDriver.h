#pragma once
// A caller's handle on one automation object: it holds the object's IDispatch pointer and calls its
// members by dispatch id. Nothing is looked up by name and no type library is read; each call names
// its argument types in a parameter string built from the VTS_ codes below, and its arguments follow
// as the C types that the table names:
//     VTS_BSTR  LPCSTR (zero-terminated ANSI; the driver makes the BSTR)   VTS_BOOL  BOOL
//     VTS_I2    short (passed as int)   VTS_I4  long   VTS_R8  double   VTS_DISPATCH  LPDISPATCH
//     VTS_PI2   short*   VTS_PR8  double*   (by reference: the server fills them)
// A dispatch argument is passed as it stands, without an extra reference.
// Results are written through pvRet as: VT_BSTR CString*, VT_BOOL BOOL*, VT_I2 short*, VT_I4 long*,
// VT_R8 double*, VT_DISPATCH LPDISPATCH* (one reference, now the caller's); VT_EMPTY asks for none.
// Failures throw: COleDispatchException when the server reported an error, COleException with the
// SCODE for anything else (also for a call on a driver that holds no object).
#include <classlib/CString.h>
#include <classlib/OleExceptions.h>

#include <oaidl.h>
#include <windows.h>

#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R8 "\x05"
#define VTS_BSTR "\x08"
#define VTS_DISPATCH "\x09"
#define VTS_BOOL "\x0B"
#define VTS_PI2 "\x42"
#define VTS_PR8 "\x45"
#define VTS_NONE ""

class CLASSLIB_API COleDispatchDriver {
public:
    COleDispatchDriver() = default;
    // Takes the pointer as AttachDispatch does.
    explicit COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE);
    // A copy holds its own reference to the same object.
    COleDispatchDriver(const COleDispatchDriver& other);
    COleDispatchDriver& operator=(const COleDispatchDriver& other);
    // Releases the object when the driver owns its reference.
    virtual ~COleDispatchDriver();

    // Starts (or connects to) the server of the ProgID or class and holds its document object, owned.
    // FALSE on failure, with the SCODE in *pError when it is given; a held object is released first.
    BOOL CreateDispatch(LPCSTR lpszProgID, COleException* pError = nullptr);
    BOOL CreateDispatch(REFCLSID clsid, COleException* pError = nullptr);

    // Holds the pointer (a held one is released first). With bAutoRelease the reference becomes the
    // driver's and ReleaseDispatch or the destructor releases it; without, the caller keeps it.
    void AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE);
    // Gives the pointer up without releasing it.
    LPDISPATCH DetachDispatch();
    // Releases the held object when the reference is the driver's, and forgets it in any case.
    void ReleaseDispatch();

    void InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...);
    // A property get into pvProp (types as for results).
    void GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const;
    // A property put of one value of the given type, passed as for arguments.
    void SetProperty(DISPID dwDispID, VARTYPE vtProp, ...);

    LPDISPATCH m_lpDispatch = nullptr;
    BOOL m_bAutoRelease = TRUE;

private:
    void InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, va_list args);
};
