/*
 * Writes the class's registry entries so that COM can find the DLL by class id or ProgID.
 * RegisterServer takes the DLL's own path from the module instance, shortens it and passes each
 * entry to SetDefault. The instance must therefore have been set by DllMain first.
 */
#include "Registration.h"

#include "ClassFactory.h"
#include "Module.h"

#include <olectl.h>

#include <string>

namespace shellverb {
namespace {

// Sets the default value of a key under HKEY_CLASSES_ROOT; with onlyNew, a key that already
// exists keeps the value it has.
bool SetDefault(const std::string& key, const std::string& value, bool onlyNew)
{
    HKEY handle;
    if (onlyNew && RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) == ERROR_SUCCESS) {
        RegCloseKey(handle);
        return true;
    }
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr)
        != ERROR_SUCCESS)
        return false;
    // The size includes the terminating zero, as REG_SZ data requires.
    LONG status = RegSetValueExA(
        handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), static_cast<DWORD>(value.size() + 1));
    RegCloseKey(handle);
    return status == ERROR_SUCCESS;
}

std::string ClassIdText()
{
    wchar_t wide[64];
    StringFromGUID2(kClassId, wide, 64);
    char text[64];
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    return text;
}

} // namespace

HRESULT RegisterServer()
{
    try {
        char path[MAX_PATH];
        DWORD n = GetModuleFileNameA(Instance(), path, sizeof path);
        // A return equal to the buffer size means the path was cut off, so it is refused rather
        // than registered.
        if (n == 0 || n >= sizeof path)
            return SELFREG_E_CLASS;
        char shortPath[MAX_PATH];
        n = GetShortPathNameA(path, shortPath, sizeof shortPath);
        if (n == 0 || n >= sizeof shortPath)
            return SELFREG_E_CLASS;
        const std::string classKey = "CLSID\\" + ClassIdText();
        bool ok = SetDefault(kProgId, kProgId, true);
        // The call stands before && ok, so later entries are still written after one has failed.
        ok = SetDefault(classKey, kProgId, true) && ok;
        ok = SetDefault(std::string(kProgId) + "\\CLSID", ClassIdText(), false) && ok;
        ok = SetDefault(classKey + "\\ProgID", kProgId, false) && ok;
        // Overwritten on each registration, so registering a moved DLL again updates its path.
        ok = SetDefault(classKey + "\\InProcServer32", shortPath, false) && ok;
        return ok ? S_OK : SELFREG_E_CLASS;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

} // namespace shellverb
