#pragma once
// The one class factory of the server, which makes CTxtMenu objects. It lives as long as the
// module; its reference count is not counted, only LockServer is.
#include <windows.h>

#include <objbase.h>

namespace shellverb {

// {5E3A9C21-7B40-4D18-A6F2-0C9E4B7D1A38}
inline constexpr CLSID kClassId = {0x5E3A9C21, 0x7B40, 0x4D18, {0xA6, 0xF2, 0x0C, 0x9E, 0x4B, 0x7D, 0x1A, 0x38}};
inline constexpr char kProgId[] = "CDContextMenu";

class ClassFactory final : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    STDMETHODIMP LockServer(BOOL lock) override;
};

ClassFactory& TheClassFactory();

} // namespace shellverb
