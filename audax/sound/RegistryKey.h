#pragma once
// An open registry key with one owner, and the few value helpers the settings need. Failures are
// answers (false, or an empty optional), never exceptions: stored settings may be missing or odd.
#include <windows.h>

#include <optional>
#include <string>
#include <utility>

class RegistryKey {
public:
    RegistryKey() = default;
    ~RegistryKey() { Close(); }
    RegistryKey(RegistryKey&& other) noexcept
        : m_key(std::exchange(other.m_key, nullptr))
    {
    }
    RegistryKey& operator=(RegistryKey&& other) noexcept;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // Creates or opens, non-volatile, with the given class string.
    static RegistryKey Create(HKEY parent, const std::string& path, const char* className, REGSAM access);
    static RegistryKey Open(HKEY parent, const std::string& path, REGSAM access);

    explicit operator bool() const { return m_key != nullptr; }
    HKEY Get() const { return m_key; }
    void Close();

    // The value's bytes when it exists and has exactly `size` bytes; its type plays no part.
    bool QueryExact(const char* name, void* out, DWORD size) const;
    std::optional<std::string> QueryString(const char* name) const;
    bool SetDword(const char* name, DWORD value) const;
    bool SetBinary(const char* name, const void* data, DWORD size) const;
    bool SetString(const char* name, const std::string& value) const;
    bool HasValue(const char* name) const;

private:
    HKEY m_key = nullptr;
};

// Deletes a key with everything below it; false when it was not there or could not go.
bool DeleteKeyTree(HKEY parent, const std::string& path);
