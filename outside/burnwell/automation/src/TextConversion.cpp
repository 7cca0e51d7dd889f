/*
 * Converts in both directions by calling the Windows conversion twice, first to learn the length
 * and then to fill the buffer. Lengths are passed explicitly, so embedded zero characters are
 * kept.
 */
#include "TextConversion.h"

#include <oleauto.h>
#include <vector>

namespace burnwell {

BSTR ToBstr(const std::string& text)
{
    const int length = static_cast<int>(text.size());
    const int wide = length ? MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0) : 0;
    // The extra element keeps the buffer from being empty, so empty text yields an empty BSTR, not
    // null.
    std::vector<wchar_t> buffer(static_cast<size_t>(wide) + 1);
    if (wide)
        MultiByteToWideChar(CP_ACP, 0, text.data(), length, buffer.data(), wide);
    return SysAllocStringLen(buffer.data(), static_cast<UINT>(wide));
}

std::string FromBstr(BSTR text)
{
    const int length = text ? static_cast<int>(SysStringLen(text)) : 0;
    if (length == 0)
        return {};
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0)
        WideCharToMultiByte(CP_ACP, 0, text, length, out.data(), bytes, nullptr, nullptr);
    return out;
}

} // namespace burnwell
