/*
 * Text rules for file names, with no shared state and no disk access: they shorten a name to the
 * 8.3 form, split a path, and check that a name has no path parts.
 */
#include "sources/NameRules.h"

#include <algorithm>

namespace sources {

void MakeDosName(std::string& name)
{
    for (;;) {
        const std::size_t first = name.find('.');
        if (name.empty() || first == std::string::npos)
            break;
        const std::size_t last = name.rfind('.');
        // A sole leading dot is dropped and the rest is judged again: .PROFILE becomes PROFILE and
        // then meets only the length cut.
        if (first == 0 && first == last) {
            name.erase(0, 1);
            continue;
        }
        if (first == last && first <= 8 && name.size() - first - 1 <= 3)
            return;
        for (std::size_t i = 0; i < last; ++i)
            if (name[i] == '.' || name[i] == ' ')
                name[i] = '_';
        // MY.LONG NAME.PCD has its last dot at 12, so eight characters of MY_LONG_NAME and four
        // from the dot give MY_LONG_.PCD.
        name = name.substr(0, std::min<std::size_t>(last, 8)) + name.substr(last, 4);
        return;
    }
    if (name.size() >= 9)
        name.resize(8);
}

std::size_t FileNamePart(const std::string& path)
{
    const std::size_t sep = path.find_last_of("\\/");
    // A path that ends in its separator gives 0, the same result as a bare name.
    if (sep == std::string::npos || sep + 1 == path.size())
        return 0;
    return sep + 1;
}

std::string RemoveFirstDot(const std::string& name)
{
    std::string out = name;
    const std::size_t dot = out.find('.');
    if (dot != std::string::npos)
        out.erase(dot, 1);
    return out;
}

int ThumbnailWidth(int mode)
{
    return mode == 2 ? 96 : mode == 3 ? 192 : 124;
}

bool IsPlainEntryName(const std::string& name)
{
    return !name.empty() && name.find_first_of("\\/:") == std::string::npos;
}

std::string UpperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

} // namespace sources
