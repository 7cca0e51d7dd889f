#pragma once
// The rules for the names that images get on the new disc (layout names): upper-case, unique in
// the layout, within the name limit (8 before the dot, or 30 with long names), and free of the
// characters that a path, a wildcard or a line of INFO.INI would read as syntax.
#include <functional>
#include <string>

namespace layout {

constexpr int kShortNameLimit = 8;
constexpr int kLongNameLimit = 30;
inline int NameLimit(bool longNames)
{
    return longNames ? kLongNameLimit : kShortNameLimit;
}

// '\', '/', ':', '*', '?', '"', '<', '>', '|', '=' and control characters.
bool HasForbiddenChars(const std::string& name);
// The same characters each replaced by '_'.
std::string ReplaceForbiddenChars(std::string name);

// A candidate brought within the limit: the 8.3 form with short names; with long names the part
// before the first '.' cut to 30 characters (the rest kept).
std::string LimitName(std::string candidate, bool longNames);

// True when some image other than the one being named holds `name` (compared without regard to
// case, as the disc's file system compares).
using NameTaken = std::function<bool(const std::string& name)>;
// Calls `visit` for every layout name of the other images.
using EachName = std::function<void(const std::function<void(const std::string&)>& visit)>;

// The numbered name for a candidate already taken: the highest "~n" number among the names of the
// same prefix, plus one, with the stem shortened so that stem, '~' and digits stay within the
// limit; numbers that are still taken are stepped past.
std::string MakeNumberedName(
    const std::string& candidate, bool longNames, const EachName& names, const NameTaken& taken);

// A typed name with the extension: long names keep the case and drop a matching extension typed by
// the user; short names keep the text before a first dot at 0..8, else 8 characters, upper-cased.
std::string MakeNameWithExtension(const std::string& name, const std::string& extension, bool longNames);

// The 8.3 form that rebuilding with short names gives a long layout name (leading dots dropped).
std::string ShortenForRebuild(const std::string& name);

// True when `name` already has the form that the limit asks for.
bool IsWithinLimit(const std::string& name, bool longNames);

} // namespace layout
