#pragma once
// Looks values up in the text of an INI file (key=value lines) with a cursor, so that a file whose
// lines follow the order of the lookups is read in one pass. Keys are compared upper-cased; section
// lines and lines without '=' never match; carriage returns are ignored.
#include <string>

namespace sources {

class IniText {
public:
    explicit IniText(std::string text)
        : m_text(std::move(text))
    {
    }

    // The value of the first line from the cursor on (then from the start up to the cursor) whose
    // key equals `key`; the cursor moves past it. Empty, cursor kept, when no line matches.
    std::string Lookup(const std::string& key);

private:
    bool MatchAt(std::size_t start, std::size_t end, const std::string& key, std::string& value) const;

    std::string m_text;
    std::size_t m_cursor = 0;
};

} // namespace sources
