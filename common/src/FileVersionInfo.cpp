/*
 * Loads a file's version resource into one global memory block and looks up texts in it. Open
 * drops what an earlier call loaded, and must come before GetString, which uses the translation it
 * found. The block stays locked until Free, because m_fixed points into it.
 */
#include <common/FileVersionInfo.h>

#include <cstdio>

BOOL CFileVersionInfo::Open(const char* path)
{
    Free();
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    if (size == 0)
        return FALSE;
    m_handle = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!m_handle)
        return FALSE;
    m_block = GlobalLock(m_handle);
    if (!m_block || !GetFileVersionInfoA(path, 0, size, m_block)) {
        Free();
        return FALSE;
    }
    UINT length = 0;
    void* value = nullptr;
    if (VerQueryValueA(m_block, "\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO))
        m_fixed = static_cast<VS_FIXEDFILEINFO*>(value);
    // Without a translation the result is FALSE, yet the block and m_fixed stay available until
    // Free.
    if (!VerQueryValueA(m_block, "\\VarFileInfo\\Translation", &value, &length) || length < 4)
        return FALSE;
    const WORD* pair = static_cast<const WORD*>(value);
    // Only the first pair is used: 0x0409 and 0x04E4 give 0x040904E4, which GetString writes as
    // 040904E4.
    m_translation = static_cast<DWORD>(pair[0]) << 16 | pair[1];
    return TRUE;
}

CString CFileVersionInfo::GetString(const char* key)
{
    if (!m_block)
        return CString();
    char query[128];
    std::snprintf(query, sizeof query, "\\StringFileInfo\\%08lX\\%s", static_cast<unsigned long>(m_translation), key);
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(m_block, query, &value, &length) || !value || length == 0)
        return CString();
    return CString(static_cast<const char*>(value), static_cast<int>(strnlen(static_cast<const char*>(value), length)));
}

void CFileVersionInfo::Free()
{
    if (m_handle) {
        GlobalUnlock(m_handle);
        GlobalFree(m_handle);
    }
    m_block = nullptr;
    m_handle = nullptr;
    m_translation = 0;
    m_fixed = nullptr;
}
