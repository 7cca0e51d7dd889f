/*
 * Splits a file name in place, taking the version off first so that it cannot end up in the
 * extension: "FOO.TXT;1" becomes FOO, TXT and 1.
 */
#include "volbuild/CDFileName.h"

#include <cstdlib>

namespace volbuild {

bool CDFileName::SplitVersion(std::string& text, long* version)
{
    *version = 0;
    const size_t semicolon = text.rfind(';');
    if (semicolon == std::string::npos)
        return false;
    size_t digits = semicolon + 1;
    if (digits < text.size() && text[digits] == '-')
        ++digits;
    // "A;" and "A;-" carry no digits, so the text stays whole and the version stays 0.
    if (digits == text.size())
        return false;
    for (size_t i = digits; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    // Large numbers saturate instead of wrapping into a valid-looking version.
    const long value = std::strtol(text.c_str() + semicolon + 1, nullptr, 10);
    *version = value > 99999 ? 99999 : value < -99999 ? -99999 : value;
    text.erase(semicolon);
    return true;
}

void CDFileName::GetFileNameComponents(std::string& name, std::string& extension, short* version)
{
    long v = 0;
    SplitVersion(name, &v);
    // SplitVersion lets values up to 99999 through, so "A;40000" is cut to 32767 here; a bare cast
    // would wrap it to -25536.
    if (version)
        *version = short(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        extension.clear();
        return;
    }
    extension = name.substr(dot + 1);
    name.erase(dot);
}

} // namespace volbuild
