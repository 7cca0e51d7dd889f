#include "OleVariant.h"

#include <classlib/OleExceptions.h>

#include <oleauto.h>
#include <vector>

namespace classlib::ole {

BSTR AnsiToBstr(LPCSTR text)
{
    if (!text)
        return nullptr;
    const int wide = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (wide <= 0)
        AfxThrowOleException(E_INVALIDARG);
    std::vector<wchar_t> buffer(static_cast<size_t>(wide));
    MultiByteToWideChar(CP_ACP, 0, text, -1, buffer.data(), wide);
    BSTR result = SysAllocString(buffer.data());
    if (!result)
        AfxThrowOleException(E_OUTOFMEMORY);
    return result;
}

CString BstrToAnsi(BSTR text)
{
    if (!text)
        return CString();
    const int length = static_cast<int>(SysStringLen(text));
    if (length == 0)
        return CString();
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string buffer(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0)
        WideCharToMultiByte(CP_ACP, 0, text, length, buffer.data(), bytes, nullptr, nullptr);
    return CString(std::string_view(buffer));
}

void StoreResult(VARIANT& result, VARTYPE vtRet, void* pvRet)
{
    if (result.vt != vtRet) {
        const HRESULT hr = VariantChangeType(&result, &result, 0, vtRet);
        if (FAILED(hr))
            AfxThrowOleException(hr);
    }
    switch (vtRet) {
    case VT_BSTR:
        *static_cast<CString*>(pvRet) = BstrToAnsi(result.bstrVal);
        break;
    case VT_BOOL:
        *static_cast<BOOL*>(pvRet) = result.boolVal != VARIANT_FALSE;
        break;
    case VT_I2:
        *static_cast<short*>(pvRet) = result.iVal;
        break;
    case VT_I4:
        *static_cast<long*>(pvRet) = result.lVal;
        break;
    case VT_R8:
        *static_cast<double*>(pvRet) = result.dblVal;
        break;
    case VT_DISPATCH:
        // The reference moves to the caller; the VARIANT no longer owns it.
        *static_cast<LPDISPATCH*>(pvRet) = result.pdispVal;
        result.vt = VT_EMPTY;
        break;
    default:
        AfxThrowOleException(DISP_E_BADVARTYPE);
    }
}

} // namespace classlib::ole
