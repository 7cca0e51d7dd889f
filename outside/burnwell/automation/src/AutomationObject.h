#pragma once
// A hand-written automation object: IDispatch over a table of members, each a dispatch id, the
// kinds of call it answers and a handler. No type library exists; GetIDsOfNames knows no names.
// Handlers read their arguments through a DispatchCall and throw AutomationError to report a
// failure to the caller, which arrives there as DISP_E_EXCEPTION with the text as description.
// Every live object keeps the server process alive (ServerLifetime).
#include <oaidl.h>
#include <windows.h>

#include <string>
#include <vector>

namespace burnwell {

// A failure that the caller is told about in words.
struct AutomationError {
    std::string description;
};

// The arguments and result of one call, in the caller's order (automation passes them last first).
class DispatchCall {
public:
    DispatchCall(DISPPARAMS* params, VARIANT* result);

    size_t Count() const { return m_params->cArgs; }
    // Each converts the argument to its type or fails with DISP_E_TYPEMISMATCH (thrown as HRESULT).
    std::string Text(size_t i) const;
    short Short(size_t i) const;
    long Long(size_t i) const;
    bool Bool(size_t i) const;
    double Double(size_t i) const;
    // The object passed, or null; lent for the call.
    IDispatch* Object(size_t i) const;
    // By-reference arguments, which the handler fills.
    void SetShortRef(size_t i, short value) const;
    void SetDoubleRef(size_t i, double value) const;

    void ReturnText(const std::string& text);
    void ReturnShort(short value);
    void ReturnLong(long value);
    void ReturnBool(bool value);
    // Hands the caller one reference to the object (which may be null).
    void ReturnObject(IDispatch* object);

private:
    VARIANT Converted(size_t i, VARTYPE type) const;
    VARIANT& At(size_t i) const;

    DISPPARAMS* m_params;
    VARIANT* m_result;
};

class AutomationObject : public IDispatch {
public:
    enum Kind : WORD { kMethod = DISPATCH_METHOD, kGet = DISPATCH_PROPERTYGET, kPut = DISPATCH_PROPERTYPUT };
    using Handler = void (*)(AutomationObject& self, DispatchCall& call);
    struct Member {
        DISPID id;
        WORD kinds; // the Kind bits this entry answers
        const char* name; // for the log and error texts
        size_t arguments; // exactly this many are required
        Handler handler;
    };

    // The table must outlive the object (a static array of the derived class).
    explicit AutomationObject(const std::vector<Member>& members);
    virtual ~AutomationObject();
    AutomationObject(const AutomationObject&) = delete;
    AutomationObject& operator=(const AutomationObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
        EXCEPINFO* info, UINT* badArgument) override;

    // The server's own object behind a pointer that a caller handed back, or null for a foreign one.
    static AutomationObject* FromDispatch(IDispatch* dispatch);

protected:
    // The name the log gives the object's members ("Document", "RecordOptions", ...).
    virtual const char* ObjectName() const = 0;

private:
    const std::vector<Member>& m_members;
    LONG m_refs = 1;
};

// Keeps a typed handler short: the object as its own class.
template<class T> T& As(AutomationObject& self)
{
    return static_cast<T&>(self);
}

} // namespace burnwell
