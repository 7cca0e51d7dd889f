// The exported entry points of the in-process server.
#include "Module.h"

#include "ClassFactory.h"
#include "Registration.h"

namespace shellverb {
namespace {

HINSTANCE g_instance;
// Both counts change through interlocked calls, since objects may be created and released on
// several threads. A missed decrement would keep the DLL loaded for good.
LONG g_objects;
LONG g_locks;

} // namespace

HINSTANCE Instance()
{
    return g_instance;
}

void ObjectCreated()
{
    InterlockedIncrement(&g_objects);
}

void ObjectDestroyed()
{
    InterlockedDecrement(&g_objects);
}

void Lock(bool lock)
{
    if (lock)
        InterlockedIncrement(&g_locks);
    else
        InterlockedDecrement(&g_locks);
}

bool InUse()
{
    return g_objects != 0 || g_locks != 0;
}

} // namespace shellverb

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        // Instance() returns null until this has run; menu texts, registration and the chooser's
        // path depend on it.
        shellverb::g_instance = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // The result is already null here, so a caller asking for another class never sees a stale
    // pointer.
    if (!IsEqualCLSID(clsid, shellverb::kClassId))
        return CLASS_E_CLASSNOTAVAILABLE;
    return shellverb::TheClassFactory().QueryInterface(iid, object);
}

extern "C" HRESULT WINAPI DllCanUnloadNow()
{
    // S_FALSE keeps the DLL loaded while a menu object or a server lock remains.
    return shellverb::InUse() ? S_FALSE : S_OK;
}

extern "C" HRESULT WINAPI DllRegisterServer()
{
    return shellverb::RegisterServer();
}
