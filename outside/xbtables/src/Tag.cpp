/*
 * Keeps a tag's keys in fixed-width slots by record number and a separate list of record numbers
 * sorted by key, so finding a place is a binary search. Compile comes first because it sets the
 * width the slots depend on. A whole tag is then filled by Load and one Sort, while Set moves a
 * single record within an already sorted list.
 */
#include "Tag.h"

#include "xbtables/xbtables.h"

#include <algorithm>
#include <cstring>

int Tag::Compile(const std::vector<FieldInfo>& fields)
{
    if (m_def.name.empty() || m_def.name.size() > 10)
        return XB_ERR_TAG;
    if (m_key.Compile(m_def.expression, fields) != XB_OK || m_key.ResultType() != Expression::Type::Text)
        return XB_ERR_EXPRESSION;
    m_hasFilter = !m_def.filter.empty();
    if (m_hasFilter
        && (m_filter.Compile(m_def.filter, fields) != XB_OK || m_filter.ResultType() != Expression::Type::Logical))
        return XB_ERR_EXPRESSION;
    m_keyLength = m_key.Width();
    return XB_OK;
}

std::string Tag::MakeKey(const uint8_t* bytes, bool& listed) const
{
    listed = !m_hasFilter || m_filter.Logical(bytes);
    // Every key has the tag's width, so keys stand at fixed places in the key store.
    std::string key = m_key.Text(bytes);
    key.resize(m_keyLength, ' ');
    return key;
}

bool Tag::Before(const char* keyA, uint32_t a, const char* keyB, uint32_t b) const
{
    int c = std::memcmp(keyA, keyB, m_keyLength);
    if (c != 0)
        return m_def.descending ? c > 0 : c < 0;
    // Equal keys fall back to the record number even in a descending tag, so no two entries tie
    // and a record has exactly one place.
    return a < b;
}

size_t Tag::LowerBound(const char* key, uint32_t record) const
{
    auto it = std::lower_bound(m_order.begin(), m_order.end(), record,
        [&](uint32_t entry, uint32_t) { return Before(KeyOf(entry), entry, key, record); });
    return static_cast<size_t>(it - m_order.begin());
}

void Tag::Set(uint32_t record, const uint8_t* bytes)
{
    bool listed = false;
    std::string key = MakeKey(bytes, listed);
    size_t index = record - 1;
    if (index >= m_listed.size()) {
        m_listed.resize(index + 1, 0);
        m_keys.resize((index + 1) * m_keyLength, ' ');
    } else if (m_listed[index]) {
        // The old entry must go while the slot still holds the old key, because PositionOf
        // searches by that key.
        bool was = false;
        size_t at = PositionOf(record, was);
        if (was)
            m_order.erase(m_order.begin() + static_cast<std::ptrdiff_t>(at));
    }
    std::memcpy(&m_keys[index * m_keyLength], key.data(), m_keyLength);
    m_listed[index] = listed ? 1 : 0;
    if (listed)
        m_order.insert(m_order.begin() + static_cast<std::ptrdiff_t>(LowerBound(KeyOf(record), record)), record);
}

void Tag::Load(uint32_t record, const uint8_t* bytes)
{
    bool listed = false;
    std::string key = MakeKey(bytes, listed);
    // The key is appended without looking at the record number, so records must arrive as 1, 2, 3
    // and so on.
    m_keys.append(key, 0, m_keyLength);
    m_listed.push_back(listed ? 1 : 0);
    if (listed)
        m_order.push_back(record);
}

void Tag::Sort()
{
    std::sort(m_order.begin(), m_order.end(), [&](uint32_t a, uint32_t b) { return Before(KeyOf(a), a, KeyOf(b), b); });
}

bool Tag::WouldRepeat(uint32_t record, const uint8_t* bytes) const
{
    if (!m_def.unique)
        return false;
    bool listed = false;
    std::string key = MakeKey(bytes, listed);
    if (!listed)
        return false;
    bool found = false;
    // Walks the run of equal keys, since the first entry may be the record itself: with records 1
    // and 3 sharing a key, checking record 1 passes over itself and stops at 3.
    for (size_t at = Seek(key.data(), m_keyLength, found); found && at < m_order.size(); ++at) {
        if (std::memcmp(KeyOf(m_order[at]), key.data(), m_keyLength) != 0)
            break;
        if (m_order[at] != record)
            return true;
    }
    return false;
}

size_t Tag::NextListed(size_t position) const
{
    if (!m_def.unique)
        return std::min(position, m_order.size());
    for (; position < m_order.size(); ++position) {
        // A position counts when its key differs from the one before: for keys A, A, B, position 1
        // moves on to 2.
        if (position == 0 || std::memcmp(KeyOf(m_order[position - 1]), KeyOf(m_order[position]), m_keyLength) != 0)
            return position;
    }
    return m_order.size();
}

size_t Tag::PreviousListed(size_t position) const
{
    while (position > 0) {
        --position;
        if (NextListed(position) == position)
            return position;
    }
    return m_order.size();
}

size_t Tag::PositionOf(uint32_t record, bool& listed) const
{
    listed = false;
    if (record == 0 || record > m_listed.size())
        return m_order.size();
    size_t at = LowerBound(KeyOf(record), record);
    // A duplicate that a unique tag hides still reports true here, as it has an entry in the
    // order.
    listed = m_listed[record - 1] && at < m_order.size() && m_order[at] == record;
    return at;
}

size_t Tag::Seek(const char* key, size_t length, bool& found) const
{
    // Only this many bytes are compared, so "AB" finds the first of "AB1" and "AB2"; a length of 0
    // matches the first entry.
    length = std::min(length, m_keyLength);
    auto before = [&](uint32_t entry, int) {
        int c = std::memcmp(KeyOf(entry), key, length);
        return m_def.descending ? c > 0 : c < 0;
    };
    size_t at = static_cast<size_t>(std::lower_bound(m_order.begin(), m_order.end(), 0, before) - m_order.begin());
    found = at < m_order.size() && std::memcmp(KeyOf(m_order[at]), key, length) == 0;
    return at;
}
