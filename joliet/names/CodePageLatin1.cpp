// The native build's code page: ISO 8859-1, where every byte is the character of the same number.
#include "CodePage.h"

namespace joliet {

std::u16string ToUcs2(const std::string& ansi)
{
    std::u16string out;
    out.reserve(ansi.size());
    for (unsigned char c : ansi)
        out.push_back(char16_t(c));
    return out;
}

std::string FromUcs2(const std::u16string& ucs2, bool* lossless)
{
    if (lossless)
        *lossless = true;
    std::string out;
    out.reserve(ucs2.size());
    for (char16_t c : ucs2) {
        if (c > 0xFF && lossless)
            *lossless = false;
        out.push_back(c > 0xFF ? '?' : char(c));
    }
    return out;
}

} // namespace joliet
