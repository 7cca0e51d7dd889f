#include <burnwell/proxies/BurnwellDrivers.h>

#include <classlib/Win32Handles.h>

#include <string>

namespace {

// The default value of a subkey, as text; false when the key or value is missing or is no string.
bool ReadDefault(HKEY parent, const std::string& subkey, char* buffer, DWORD size)
{
    UniqueRegKey key;
    if (RegOpenKeyExA(parent, subkey.c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    DWORD length = size - 1;
    const LONG result = RegQueryValueExA(key.Get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &length);
    if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    // Registry text need not end in a zero.
    buffer[length < size ? length : size - 1] = '\0';
    return true;
}

} // namespace

BOOL IsBurnwellRegistered()
{
    char clsid[256] = {};
    if (!ReadDefault(HKEY_CLASSES_ROOT, std::string(kBurnwellProgId) + "\\CLSID", clsid, sizeof clsid))
        return FALSE;
    char server[260] = {};
    return ReadDefault(HKEY_CLASSES_ROOT, std::string("CLSID\\") + clsid + "\\LocalServer32", server, sizeof server);
}

BurnwellStartFailure ClassifyStartFailure(SCODE sc)
{
    switch (static_cast<unsigned long>(sc)) {
    case 0x80040154: // REGDB_E_CLASSNOTREG
        return BurnwellStartFailure::RegistryDamaged;
    case 0x800401F3: // CO_E_CLASSSTRING
        return BurnwellStartFailure::RegistryMissing;
    case 0x800401F5: // CO_E_APPNOTFOUND
    case 0x80080005: // CO_E_SERVER_EXEC_FAILURE
        return BurnwellStartFailure::NotFound;
    default:
        return BurnwellStartFailure::OleError;
    }
}
