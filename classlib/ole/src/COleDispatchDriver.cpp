#include <classlib/COleDispatchDriver.h>

#include "OleVariant.h"

#include <algorithm>
#include <cstdarg>
#include <ole2.h>
#include <vector>

using classlib::ole::AnsiToBstr;
using classlib::ole::BstrToAnsi;

namespace {

// The VARIANTs of one call's arguments. BSTRs made here are freed here; dispatch pointers and
// by-reference targets stay the caller's, so the VARIANTs are never cleared with VariantClear.
class ArgumentList {
public:
    ~ArgumentList()
    {
        for (VARIANT& v : m_args)
            if (v.vt == VT_BSTR)
                SysFreeString(v.bstrVal);
    }
    VARIANT& Append()
    {
        m_args.emplace_back();
        VariantInit(&m_args.back());
        return m_args.back();
    }
    // Automation takes the arguments last first.
    void Reverse() { std::reverse(m_args.begin(), m_args.end()); }
    VARIANT* Data() { return m_args.empty() ? nullptr : m_args.data(); }
    UINT Count() const { return static_cast<UINT>(m_args.size()); }

private:
    std::vector<VARIANT> m_args;
};

void TakeArgument(BYTE type, va_list& args, VARIANT& v)
{
    switch (type) {
    case VT_I2:
        v.vt = VT_I2;
        v.iVal = static_cast<short>(va_arg(args, int));
        break;
    case VT_I4:
        v.vt = VT_I4;
        v.lVal = va_arg(args, long);
        break;
    case VT_R8:
        v.vt = VT_R8;
        v.dblVal = va_arg(args, double);
        break;
    case VT_BSTR:
        // Marked BSTR before the allocation can throw, so that the list frees it only once made.
        v.bstrVal = AnsiToBstr(va_arg(args, LPCSTR));
        v.vt = VT_BSTR;
        break;
    case VT_DISPATCH:
        v.vt = VT_DISPATCH;
        v.pdispVal = va_arg(args, LPDISPATCH);
        break;
    case VT_BOOL:
        v.vt = VT_BOOL;
        v.boolVal = va_arg(args, BOOL) ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case VT_I2 | 0x40:
        v.vt = VT_I2 | VT_BYREF;
        v.piVal = va_arg(args, short*);
        break;
    case VT_R8 | 0x40:
        v.vt = VT_R8 | VT_BYREF;
        v.pdblVal = va_arg(args, double*);
        break;
    default:
        AfxThrowOleException(DISP_E_BADVARTYPE);
    }
}

[[noreturn]] void ThrowServerError(EXCEPINFO& info)
{
    if (info.pfnDeferredFillIn)
        info.pfnDeferredFillIn(&info);
    auto* e = new COleDispatchException(nullptr, 0, info.wCode);
    e->m_scError = info.wCode ? 0 : info.scode;
    e->m_strSource = BstrToAnsi(info.bstrSource);
    e->m_strDescription = BstrToAnsi(info.bstrDescription);
    e->m_dwHelpContext = info.dwHelpContext;
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    throw e;
}

} // namespace

COleDispatchDriver::COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease)
{
    AttachDispatch(lpDispatch, bAutoRelease);
}

COleDispatchDriver::COleDispatchDriver(const COleDispatchDriver& other)
{
    *this = other;
}

COleDispatchDriver& COleDispatchDriver::operator=(const COleDispatchDriver& other)
{
    if (this != &other) {
        if (other.m_lpDispatch)
            other.m_lpDispatch->AddRef();
        AttachDispatch(other.m_lpDispatch, TRUE);
    }
    return *this;
}

COleDispatchDriver::~COleDispatchDriver()
{
    ReleaseDispatch();
}

BOOL COleDispatchDriver::CreateDispatch(LPCSTR lpszProgID, COleException* pError)
{
    BSTR progId = nullptr;
    try {
        progId = AnsiToBstr(lpszProgID ? lpszProgID : "");
    } catch (COleException* e) {
        if (pError)
            pError->m_sc = e->m_sc;
        e->Delete();
        return FALSE;
    }
    CLSID clsid;
    const HRESULT hr = CLSIDFromProgID(progId, &clsid);
    SysFreeString(progId);
    if (FAILED(hr)) {
        if (pError)
            pError->m_sc = hr;
        return FALSE;
    }
    return CreateDispatch(clsid, pError);
}

BOOL COleDispatchDriver::CreateDispatch(REFCLSID clsid, COleException* pError)
{
    ReleaseDispatch();
    IUnknown* unknown = nullptr;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&unknown));
    if (SUCCEEDED(hr)) {
        // A local server's object may need to be put in its running state before it serves calls.
        hr = OleRun(unknown);
        LPDISPATCH dispatch = nullptr;
        if (SUCCEEDED(hr))
            hr = unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
        unknown->Release();
        if (SUCCEEDED(hr)) {
            AttachDispatch(dispatch, TRUE);
            return TRUE;
        }
    }
    if (pError)
        pError->m_sc = hr;
    return FALSE;
}

void COleDispatchDriver::AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease)
{
    ReleaseDispatch();
    m_lpDispatch = lpDispatch;
    m_bAutoRelease = bAutoRelease;
}

LPDISPATCH COleDispatchDriver::DetachDispatch()
{
    LPDISPATCH dispatch = m_lpDispatch;
    m_lpDispatch = nullptr;
    return dispatch;
}

void COleDispatchDriver::ReleaseDispatch()
{
    LPDISPATCH dispatch = DetachDispatch();
    if (dispatch && m_bAutoRelease)
        dispatch->Release();
}

void COleDispatchDriver::InvokeHelper(
    DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...)
{
    va_list args;
    va_start(args, pbParamInfo);
    try {
        InvokeHelperV(dwDispID, wFlags, vtRet, pvRet, pbParamInfo, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void COleDispatchDriver::InvokeHelperV(
    DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, va_list args)
{
    if (!m_lpDispatch)
        AfxThrowOleException(E_POINTER);
    ArgumentList list;
    if (pbParamInfo)
        for (const BYTE* type = pbParamInfo; *type; ++type)
            TakeArgument(*type, args, list.Append());
    list.Reverse();

    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params {};
    params.rgvarg = list.Data();
    params.cArgs = list.Count();
    if (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        params.rgdispidNamedArgs = &putId;
        params.cNamedArgs = 1;
    }

    VARIANT result;
    VariantInit(&result);
    EXCEPINFO info {};
    UINT badArgument = 0;
    const HRESULT hr = m_lpDispatch->Invoke(
        dwDispID, IID_NULL, 0, wFlags, &params, vtRet == VT_EMPTY ? nullptr : &result, &info, &badArgument);
    if (hr == DISP_E_EXCEPTION)
        ThrowServerError(info);
    if (FAILED(hr)) {
        VariantClear(&result);
        AfxThrowOleException(hr);
    }
    if (vtRet == VT_EMPTY)
        return;
    try {
        classlib::ole::StoreResult(result, vtRet, pvRet);
    } catch (...) {
        VariantClear(&result);
        throw;
    }
    VariantClear(&result);
}

void COleDispatchDriver::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const
{
    const_cast<COleDispatchDriver*>(this)->InvokeHelper(
        dwDispID, DISPATCH_PROPERTYGET, vtProp, pvProp, reinterpret_cast<const BYTE*>(VTS_NONE));
}

void COleDispatchDriver::SetProperty(DISPID dwDispID, VARTYPE vtProp, ...)
{
    const BYTE paramInfo[2] = {static_cast<BYTE>(vtProp), 0};
    va_list args;
    va_start(args, vtProp);
    try {
        InvokeHelperV(dwDispID, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, paramInfo, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}
