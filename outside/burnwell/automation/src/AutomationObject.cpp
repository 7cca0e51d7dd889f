#include "AutomationObject.h"

#include "CallLog.h"
#include "ServerLifetime.h"
#include "ServerSettings.h"
#include "TextConversion.h"

#include <oleauto.h>

namespace burnwell {

namespace {

std::string Describe(const VARIANT& v)
{
    switch (v.vt) {
    case VT_BSTR:
        return "\"" + FromBstr(v.bstrVal) + "\"";
    case VT_BOOL:
        return v.boolVal ? "TRUE" : "FALSE";
    case VT_I2:
        return std::to_string(v.iVal);
    case VT_I4:
        return std::to_string(v.lVal);
    case VT_R8:
        return std::to_string(v.dblVal);
    case VT_DISPATCH:
        return v.pdispVal ? "object" : "null";
    default:
        return (v.vt & VT_BYREF) ? "&" : "?";
    }
}

// "Document.CopyDisc("D", "NAME", object, object)" or "RecordOptions.Copies := 3".
std::string DescribeCall(const std::string& name, WORD kind, const DISPPARAMS& params)
{
    std::string args;
    for (UINT i = params.cArgs; i-- > 0;)
        args += (args.empty() ? "" : ", ") + Describe(params.rgvarg[i]);
    if (kind == AutomationObject::kPut)
        return name + " := " + args;
    if (kind == AutomationObject::kGet)
        return name;
    return name + "(" + args + ")";
}

} // namespace

DispatchCall::DispatchCall(DISPPARAMS* params, VARIANT* result)
    : m_params(params)
    , m_result(result)
{
}

VARIANT& DispatchCall::At(size_t i) const
{
    return m_params->rgvarg[m_params->cArgs - 1 - i];
}

VARIANT DispatchCall::Converted(size_t i, VARTYPE type) const
{
    VARIANT v;
    VariantInit(&v);
    const HRESULT hr = VariantChangeType(&v, &At(i), 0, type);
    if (FAILED(hr))
        throw hr;
    return v;
}

std::string DispatchCall::Text(size_t i) const
{
    const VARIANT& given = At(i);
    if (given.vt == VT_BSTR)
        return FromBstr(given.bstrVal);
    VARIANT v = Converted(i, VT_BSTR);
    std::string text = FromBstr(v.bstrVal);
    VariantClear(&v);
    return text;
}

short DispatchCall::Short(size_t i) const
{
    return Converted(i, VT_I2).iVal;
}

long DispatchCall::Long(size_t i) const
{
    return Converted(i, VT_I4).lVal;
}

bool DispatchCall::Bool(size_t i) const
{
    return Converted(i, VT_BOOL).boolVal != VARIANT_FALSE;
}

double DispatchCall::Double(size_t i) const
{
    return Converted(i, VT_R8).dblVal;
}

IDispatch* DispatchCall::Object(size_t i) const
{
    const VARIANT& v = At(i);
    if (v.vt == VT_DISPATCH)
        return v.pdispVal;
    if (v.vt == (VT_DISPATCH | VT_BYREF))
        return v.ppdispVal ? *v.ppdispVal : nullptr;
    if (v.vt == VT_EMPTY || v.vt == VT_NULL || v.vt == VT_ERROR)
        return nullptr;
    throw static_cast<HRESULT>(DISP_E_TYPEMISMATCH);
}

void DispatchCall::SetShortRef(size_t i, short value) const
{
    const VARIANT& v = At(i);
    if (v.vt != (VT_I2 | VT_BYREF) || !v.piVal)
        throw static_cast<HRESULT>(DISP_E_TYPEMISMATCH);
    *v.piVal = value;
}

void DispatchCall::SetDoubleRef(size_t i, double value) const
{
    const VARIANT& v = At(i);
    if (v.vt != (VT_R8 | VT_BYREF) || !v.pdblVal)
        throw static_cast<HRESULT>(DISP_E_TYPEMISMATCH);
    *v.pdblVal = value;
}

void DispatchCall::ReturnText(const std::string& text)
{
    if (!m_result)
        return;
    m_result->vt = VT_BSTR;
    m_result->bstrVal = ToBstr(text);
}

void DispatchCall::ReturnShort(short value)
{
    if (!m_result)
        return;
    m_result->vt = VT_I2;
    m_result->iVal = value;
}

void DispatchCall::ReturnLong(long value)
{
    if (!m_result)
        return;
    m_result->vt = VT_I4;
    m_result->lVal = value;
}

void DispatchCall::ReturnBool(bool value)
{
    if (!m_result)
        return;
    m_result->vt = VT_BOOL;
    m_result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

void DispatchCall::ReturnObject(IDispatch* object)
{
    if (!m_result)
        return;
    if (object)
        object->AddRef();
    m_result->vt = VT_DISPATCH;
    m_result->pdispVal = object;
}

AutomationObject::AutomationObject(const std::vector<Member>& members)
    : m_members(members)
{
    ServerLifetime::ObjectCreated();
}

AutomationObject::~AutomationObject()
{
    ServerLifetime::ObjectDestroyed();
}

// Asked for by the server alone, to know its own objects when a caller hands them back; no proxy
// can answer it, so a foreign object is never taken for one of ours.
static const IID kOwnObject = {0x5c0a5e7e, 0x2b4d, 0x4f7a, {0x9d, 0x61, 0x3e, 0x0b, 0x8f, 0x52, 0x17, 0xa4}};

AutomationObject* AutomationObject::FromDispatch(IDispatch* dispatch)
{
    void* own = nullptr;
    if (!dispatch || FAILED(dispatch->QueryInterface(kOwnObject, &own)) || !own)
        return nullptr;
    auto* object = static_cast<AutomationObject*>(own);
    object->Release();
    return object;
}

HRESULT STDMETHODCALLTYPE AutomationObject::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == kOwnObject) {
        *ppv = this;
        AddRef();
        return S_OK;
    }
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
        *ppv = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE AutomationObject::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_refs));
}

ULONG STDMETHODCALLTYPE AutomationObject::Release()
{
    const LONG left = InterlockedDecrement(&m_refs);
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

HRESULT STDMETHODCALLTYPE AutomationObject::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE AutomationObject::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info)
        *info = nullptr;
    return DISP_E_BADINDEX;
}

HRESULT STDMETHODCALLTYPE AutomationObject::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return DISP_E_UNKNOWNNAME;
}

HRESULT STDMETHODCALLTYPE AutomationObject::Invoke(
    DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info, UINT*)
{
    // A property put comes with its value as the one named argument DISPID_PROPERTYPUT.
    const WORD kind = flags & (kMethod | kGet | kPut | DISPATCH_PROPERTYPUTREF);
    const WORD wanted = (kind & DISPATCH_PROPERTYPUTREF) ? WORD(kPut) : kind;
    const Member* member = nullptr;
    for (const Member& m : m_members)
        if (m.id == id && (m.kinds & wanted))
            member = &m;
    if (!member)
        return DISP_E_MEMBERNOTFOUND;
    if (!params)
        return E_INVALIDARG;
    if (params->cArgs != member->arguments)
        return DISP_E_BADPARAMCOUNT;
    if (result)
        VariantInit(result);

    const std::string name = std::string(ObjectName()) + "." + member->name;
    CallLog::Write(DescribeCall(name, wanted, *params));
    try {
        const ServerSettings settings = ServerSettings::Load();
        if (settings.failingMember == member->name || settings.failingMember == name)
            throw AutomationError {settings.failText.empty() ? "Burnwell refused " + name : settings.failText};
        DispatchCall call(params, result);
        member->handler(*this, call);
        return S_OK;
    } catch (const AutomationError& e) {
        CallLog::Write("error in " + name + ": " + e.description);
        if (result)
            VariantClear(result);
        if (info) {
            *info = EXCEPINFO {};
            info->wCode = 1001;
            info->bstrSource = ToBstr("Burnwell");
            info->bstrDescription = ToBstr(e.description);
        }
        return DISP_E_EXCEPTION;
    } catch (HRESULT hr) {
        if (result)
            VariantClear(result);
        return hr;
    } catch (...) {
        // No exception may leave a COM method.
        if (result)
            VariantClear(result);
        return E_UNEXPECTED;
    }
}

} // namespace burnwell
