#include "Names.h"

namespace {

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Where the extension starts (its dot), or npos when the last component has none.
size_t ExtensionStart(const std::string& path)
{
    size_t slash = path.find_last_of("\\/:");
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string::npos;
    return dot;
}

bool LowerExtension(const std::string& path)
{
    size_t dot = ExtensionStart(path);
    if (dot == std::string::npos)
        return false;
    for (size_t i = dot + 1; i < path.size(); ++i) {
        if (path[i] >= 'a' && path[i] <= 'z')
            return true;
    }
    return false;
}

std::string WithExtension(const std::string& path, const std::string& extension, bool lower)
{
    size_t dot = ExtensionStart(path);
    std::string base = dot == std::string::npos ? path : path.substr(0, dot);
    std::string ext = extension;
    if (lower) {
        for (char& c : ext)
            c = Lower(c);
    }
    return base + ext;
}

} // namespace

bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Upper(a[i]) != Upper(b[i]))
            return false;
    }
    return true;
}

std::string UpperName(std::string s)
{
    for (char& c : s)
        c = Upper(c);
    return s;
}

std::string SiblingPath(const std::string& path, const std::string& upperExtension)
{
    return WithExtension(path, upperExtension, LowerExtension(path));
}

std::string SiblingPathOtherCase(const std::string& path, const std::string& upperExtension)
{
    return WithExtension(path, upperExtension, !LowerExtension(path));
}
