/*
 * Opens, reads, writes and deletes registry keys through the ANSI registry calls. Create and Open
 * hand back a key that tests false on failure, and the value methods check the handle first, so
 * using an unopened key just yields the failure answer. The two queries ask for the stored size,
 * then read the data. DeleteKeyTree recurses through keys opened the same way, children before
 * parent.
 */
#include "sound/RegistryKey.h"

#include <vector>

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept
{
    if (this != &other) {
        Close();
        m_key = std::exchange(other.m_key, nullptr);
    }
    return *this;
}

RegistryKey RegistryKey::Create(HKEY parent, const std::string& path, const char* className, REGSAM access)
{
    RegistryKey key;
    DWORD disposition = 0;
    std::string cls = className ? className : "";
    if (RegCreateKeyExA(
            parent, path.c_str(), 0, cls.data(), REG_OPTION_NON_VOLATILE, access, nullptr, &key.m_key, &disposition)
        != ERROR_SUCCESS)
        key.m_key = nullptr;
    return key;
}

RegistryKey RegistryKey::Open(HKEY parent, const std::string& path, REGSAM access)
{
    RegistryKey key;
    if (RegOpenKeyExA(parent, path.c_str(), 0, access, &key.m_key) != ERROR_SUCCESS)
        key.m_key = nullptr;
    return key;
}

void RegistryKey::Close()
{
    if (m_key)
        RegCloseKey(std::exchange(m_key, nullptr));
}

bool RegistryKey::QueryExact(const char* name, void* out, DWORD size) const
{
    if (!m_key)
        return false;
    DWORD stored = 0;
    if (RegQueryValueExA(m_key, name, nullptr, nullptr, nullptr, &stored) != ERROR_SUCCESS || stored != size)
        return false;
    // At least one byte, so that data() is not null even for size 0: a null buffer would ask for
    // the size alone.
    std::vector<BYTE> bytes(size ? size : 1);
    DWORD got = size;
    // The value may have changed since the size was asked, so the size is checked again; out is
    // written only after both checks pass.
    if (RegQueryValueExA(m_key, name, nullptr, nullptr, bytes.data(), &got) != ERROR_SUCCESS || got != size)
        return false;
    std::copy(bytes.begin(), bytes.begin() + size, static_cast<BYTE*>(out));
    return true;
}

std::optional<std::string> RegistryKey::QueryString(const char* name) const
{
    if (!m_key)
        return std::nullopt;
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(m_key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS
        || (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::nullopt;
    // A stored string need not carry its terminating zero: read into room for one more.
    std::vector<char> text(size + 1, '\0');
    DWORD got = size;
    if (RegQueryValueExA(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &got) != ERROR_SUCCESS)
        return std::nullopt;
    // Three stored bytes "abc" without a zero give size 3 and four chars of room, and the zero
    // goes to text[3]. The result ends at the first zero.
    text[std::min<size_t>(got, size)] = '\0';
    return std::string(text.data());
}

bool RegistryKey::SetDword(const char* name, DWORD value) const
{
    return m_key
        && RegSetValueExA(m_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value)
        == ERROR_SUCCESS;
}

bool RegistryKey::SetBinary(const char* name, const void* data, DWORD size) const
{
    return m_key && RegSetValueExA(m_key, name, 0, REG_BINARY, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

bool RegistryKey::SetString(const char* name, const std::string& value) const
{
    return m_key
        && RegSetValueExA(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), DWORD(value.size() + 1))
        == ERROR_SUCCESS;
}

bool RegistryKey::HasValue(const char* name) const
{
    return m_key && RegQueryValueExA(m_key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool DeleteKeyTree(HKEY parent, const std::string& path)
{
    {
        // The inner scope closes this handle before the key itself is deleted below.
        RegistryKey key = RegistryKey::Open(parent, path, KEY_READ | KEY_WRITE);
        if (!key)
            return false;
        // Always take the first subkey: the list shrinks as they go.
        char name[MAX_PATH + 1];
        for (;;) {
            // The call overwrites length with the name's length, so it is reset on each turn.
            DWORD length = sizeof name;
            if (RegEnumKeyExA(key.Get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            // A subkey that stays would come up at index 0 forever; after the break, RegDeleteKeyA
            // refuses the parent and the result is false.
            if (!DeleteKeyTree(key.Get(), name))
                break;
        }
    }
    return RegDeleteKeyA(parent, path.c_str()) == ERROR_SUCCESS;
}
