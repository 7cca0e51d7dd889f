/*
 * Finds values by key in text held in memory. Lookup cuts the text into lines and MatchAt tests
 * one of them; m_cursor carries over between calls and stands at the start of a line or at the end
 * of the text, so lookups in file order do not rescan earlier lines.
 */
#include "sources/IniText.h"

#include "sources/NameRules.h"

namespace sources {

bool IniText::MatchAt(std::size_t start, std::size_t end, const std::string& key, std::string& value) const
{
    std::string line = m_text.substr(start, end - start);
    std::erase(line, '\r');
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos)
        return false;
    // key has to arrive in upper case, as Lookup passes it.
    if (UpperAscii(line.substr(0, eq)) != key)
        return false;
    value = line.substr(eq + 1);
    return true;
}

std::string IniText::Lookup(const std::string& key)
{
    const std::string wanted = UpperAscii(key);
    const std::size_t size = m_text.size();
    // Lines from the cursor to the end, then from the start up to the cursor.
    for (int pass = 0; pass < 2; ++pass) {
        std::size_t pos = pass == 0 ? m_cursor : 0;
        // The second pass ends where the first began. With the lines A=1 and B=2, finding A leaves
        // the cursor at 4; asking for A again fails from 4 on and succeeds from 0.
        const std::size_t stop = pass == 0 ? size : m_cursor;
        while (pos < stop) {
            std::size_t end = m_text.find('\n', pos);
            const std::size_t next = end == std::string::npos ? size : end + 1;
            if (end == std::string::npos)
                end = size;
            std::string value;
            if (MatchAt(pos, end, wanted, value)) {
                m_cursor = next;
                return value;
            }
            pos = next;
        }
    }
    return {};
}

} // namespace sources
