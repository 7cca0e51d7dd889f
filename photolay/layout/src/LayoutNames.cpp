/*
 * Builds and checks the names that a layout gives its files, in the DOS form or with a longer stem
 * limit. LimitName does the cutting, and IsWithinLimit tests a name by limiting it again.
 * MakeNumberedName settles clashes by reading the numbers already in use through NumberAfterPrefix
 * and going on from the highest.
 */
#include "layout/LayoutNames.h"

#include "sources/NameRules.h"

#include <cctype>
#include <cstring>

namespace layout {

namespace {

bool IsForbidden(char c)
{
    // The cast keeps bytes from 0x80 up out of the control range, since a signed char would be
    // negative there. An equals sign would split a name=description line of INFO.INI.
    return static_cast<unsigned char>(c) < 0x20 || std::strchr("\\/:*?\"<>|=", c) != nullptr;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The number of a name that continues the prefix with one of the three numbered forms
// ("~ddd.", c1 "~dd.", c1 c2 "~d."), or -1.
long NumberAfterPrefix(const std::string& name, const std::string& prefix, int c1, int c2)
{
    if (name.compare(0, prefix.size(), prefix) != 0)
        return -1;
    const std::string rest = name.substr(prefix.size());
    // Reads up to maxDigits digits that must be followed by a dot, so ~1234. with a limit of 3
    // gives -1. The limit also keeps stol from overflowing.
    auto digitsThenDot = [&](std::size_t from, std::size_t maxDigits) -> long {
        std::size_t i = from;
        while (i < rest.size() && IsDigit(rest[i]) && i - from < maxDigits)
            ++i;
        if (i == from || i >= rest.size() || rest[i] != '.')
            return -1;
        return std::stol(rest.substr(from, i - from));
    };
    if (!rest.empty() && rest[0] == '~')
        return digitsThenDot(1, 3);
    if (c1 >= 0 && rest.size() > 1 && rest[0] == char(c1) && rest[1] == '~')
        return digitsThenDot(2, 2);
    if (c1 >= 0 && c2 >= 0 && rest.size() > 2 && rest[0] == char(c1) && rest[1] == char(c2) && rest[2] == '~')
        return digitsThenDot(3, 1);
    return -1;
}

std::string UpperAsciiCopy(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

} // namespace

bool HasForbiddenChars(const std::string& name)
{
    for (char c : name)
        if (IsForbidden(c))
            return true;
    return false;
}

std::string ReplaceForbiddenChars(std::string name)
{
    for (char& c : name)
        if (IsForbidden(c))
            c = '_';
    return name;
}

std::string LimitName(std::string candidate, bool longNames)
{
    if (!longNames) {
        sources::MakeDosName(candidate);
        return candidate;
    }
    const std::size_t dot = candidate.find('.');
    const std::size_t stem = dot == std::string::npos ? candidate.size() : dot;
    if (stem > std::size_t(kLongNameLimit))
        candidate.erase(kLongNameLimit, stem - kLongNameLimit);
    return candidate;
}

bool IsWithinLimit(const std::string& name, bool longNames)
{
    return LimitName(name, longNames) == name;
}

// Example with a limit of 8: IMG0001.PCD gives the prefix IMG0, and c1 and c2 are both the
// character 0. A present IMG000~1.PCD matches as prefix, c1, c2, tilde and one digit, so highest
// is 1. The suffix ~2.PCD then leaves room for 6 stem characters: IMG000~2.PCD.
std::string MakeNumberedName(
    const std::string& candidate, bool longNames, const EachName& names, const NameTaken& taken)
{
    const int limit = NameLimit(longNames);
    const std::size_t firstDot = candidate.find('.');
    // A name without a dot is all stem.
    const int d = firstDot == std::string::npos ? int(candidate.size()) : int(firstDot);
    const int b = std::min(limit, d);
    // Four places are kept for a tilde and three digits. c1 and c2 are the characters that a
    // shorter number lets the name keep, or -1 when the limit or the candidate has no place for
    // them.
    const int p = std::max(0, std::min(limit - 4, b));
    const std::string prefix = candidate.substr(0, std::size_t(p));
    const int c1
        = (p + 1 < limit && p < int(candidate.size())) ? static_cast<unsigned char>(candidate[std::size_t(p)]) : -1;
    const int c2 = (p + 2 < limit && p + 1 < int(candidate.size()))
        ? static_cast<unsigned char>(candidate[std::size_t(p + 1)])
        : -1;
    long highest = 0;
    names([&](const std::string& name) {
        const long n = NumberAfterPrefix(name, prefix, c1, c2);
        if (n > highest)
            highest = n;
    });
    // The caller's taken test has the last word, since a clash may come from a name that the
    // numbering did not match.
    for (long n = highest + 1;; ++n) {
        const std::string suffix = "~" + std::to_string(n) + ".PCD";
        std::string stem = candidate.substr(0, std::size_t(b));
        const int room = limit - int(suffix.size() - 4);
        if (int(stem.size()) > room)
            stem.resize(std::size_t(std::max(0, room)));
        const std::string result = stem + suffix;
        if (!taken(result))
            return result;
    }
}

std::string MakeNameWithExtension(const std::string& name, const std::string& extension, bool longNames)
{
    std::string stem;
    if (longNames) {
        const std::size_t dot = name.rfind('.');
        // An extension already there, in either case, is exchanged and not doubled: photo.PCD with
        // pcd gives photo.pcd, while photo.v2 gives photo.v2.pcd.
        if (dot != std::string::npos && UpperAsciiCopy(name.substr(dot + 1)) == UpperAsciiCopy(extension))
            stem = name.substr(0, dot);
        else
            stem = name;
        return stem + "." + extension;
    }
    const std::size_t dot = name.find('.');
    // A first dot beyond position 8 is ignored: HOLIDAYPICS.TIF with PCD gives HOLIDAYP.PCD.
    stem = (dot != std::string::npos && dot <= 8) ? name.substr(0, dot) : name.substr(0, 8);
    return UpperAsciiCopy(stem + "." + extension);
}

std::string ShortenForRebuild(const std::string& name)
{
    std::size_t lead = 0;
    while (lead < name.size() && name[lead] == '.')
        ++lead;
    // Leading dots go first, because the stem would otherwise be empty; a name of dots alone
    // reaches MakeDosName as an empty string.
    std::string result = name.substr(lead);
    sources::MakeDosName(result);
    return result;
}

} // namespace layout
