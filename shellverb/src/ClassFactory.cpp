/*
 * Hands out CTxtMenu objects through one static factory, built at the first TheClassFactory call.
 * CreateInstance clears the result, refuses aggregation, then lets the new menu choose the
 * interface. LockServer feeds the module's lock count, which helps decide whether the DLL may
 * unload.
 */
#include "ClassFactory.h"

#include "Module.h"
#include "TxtMenu.h"

#include <new>

namespace shellverb {

STDMETHODIMP ClassFactory::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
        *object = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP ClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    auto* menu = new (std::nothrow) CTxtMenu;
    if (!menu)
        return E_OUTOFMEMORY;
    HRESULT result = menu->QueryInterface(iid, object);
    // Gives up the creation reference: after success the caller's remains, after failure the menu
    // is destroyed.
    menu->Release();
    return result;
}

STDMETHODIMP ClassFactory::LockServer(BOOL lock)
{
    Lock(lock != FALSE);
    return S_OK;
}

ClassFactory& TheClassFactory()
{
    static ClassFactory factory;
    return factory;
}

} // namespace shellverb
