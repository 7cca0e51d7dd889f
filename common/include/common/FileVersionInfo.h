#pragma once
// Reads the version resource of a program file: its translation, fixed information and strings.
#include <classlib/CString.h>

#include <windows.h>

class CFileVersionInfo {
public:
    CFileVersionInfo() = default;
    ~CFileVersionInfo() { Free(); }
    CFileVersionInfo(const CFileVersionInfo&) = delete;
    CFileVersionInfo& operator=(const CFileVersionInfo&) = delete;

    // TRUE when the file has a version resource with a translation.
    BOOL Open(const char* path);
    // The text of a string such as "FileVersion" in the first translation, or an empty string.
    CString GetString(const char* key);
    const VS_FIXEDFILEINFO* GetFixedInfo() const { return m_fixed; }
    void Free();

private:
    void* m_block = nullptr; // the locked version resource
    HGLOBAL m_handle = nullptr;
    DWORD m_translation = 0; // language << 16 | code page
    VS_FIXEDFILEINFO* m_fixed = nullptr;
};
