/*
 * Converts names through the Windows ANSI code page, asking the API for the size in a first call
 * and filling the buffer in a second.
 */
#include "CodePage.h"

#include <windows.h>

namespace joliet {

std::u16string ToUcs2(const std::string& ansi)
{
    // The API takes a length of zero as an error, so empty text returns early.
    if (ansi.empty())
        return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), nullptr, 0);
    std::u16string out(size_t(n > 0 ? n : 0), u'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), reinterpret_cast<wchar_t*>(out.data()), n);
    return out;
}

std::string FromUcs2(const std::u16string& ucs2, bool* lossless)
{
    if (lossless)
        *lossless = true;
    if (ucs2.empty())
        return {};
    // wchar_t has 16 bits on Windows, so the char16_t data passes unchanged.
    const wchar_t* wide = reinterpret_cast<const wchar_t*>(ucs2.data());
    BOOL defaulted = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, 0, wide, int(ucs2.size()), nullptr, 0, "?", &defaulted);
    std::string out(size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_ACP, 0, wide, int(ucs2.size()), out.data(), n, "?", &defaulted);
    if (lossless && defaulted)
        *lossless = false;
    return out;
}

} // namespace joliet
