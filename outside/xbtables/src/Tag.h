#pragma once
// One tag: a key expression, an optional filter and the records' keys in memory, kept in key order
// (descending when asked; records with equal keys in record order). A unique tag lists only the
// first record of each key.
#include "Expression.h"

#include <cstdint>
#include <string>
#include <vector>

struct TagDefinition {
    std::string name;
    std::string expression;
    std::string filter;
    int32_t unique = 0;
    bool descending = false;
};

class Table;

class Tag {
public:
    Tag(Table* table, TagDefinition definition)
        : m_table(table)
        , m_def(std::move(definition))
    {
    }

    // XB_OK, XB_ERR_TAG for a bad name, XB_ERR_EXPRESSION for expressions it cannot use.
    int Compile(const std::vector<FieldInfo>& fields);
    // Sets the key of a new or changed record (records are numbered from 1 and added in order).
    void Set(uint32_t record, const uint8_t* bytes);
    // Building a whole tag: Load every record in order, then Sort once.
    void Load(uint32_t record, const uint8_t* bytes);
    void Sort();
    // Whether writing these bytes as the record would repeat another record's key in a unique tag.
    bool WouldRepeat(uint32_t record, const uint8_t* bytes) const;

    Table* Owner() const { return m_table; }
    const TagDefinition& Definition() const { return m_def; }
    size_t KeyLength() const { return m_keyLength; }

    // Positions are indexes into the key order; Count() is one past the last.
    size_t Count() const { return m_order.size(); }
    uint32_t RecordAt(size_t position) const { return m_order[position]; }
    // The first listed position at or after `position`, or Count().
    size_t NextListed(size_t position) const;
    // The last listed position before `position`, or Count() when there is none.
    size_t PreviousListed(size_t position) const;
    // Where the record stands in the order (or would stand, when the filter leaves it out).
    size_t PositionOf(uint32_t record, bool& listed) const;
    // The first position whose key begins with (or, when none does, follows) the key; `found` tells.
    size_t Seek(const char* key, size_t length, bool& found) const;

private:
    const char* KeyOf(uint32_t record) const { return m_keys.data() + (record - 1) * m_keyLength; }
    bool Before(const char* keyA, uint32_t a, const char* keyB, uint32_t b) const;
    size_t LowerBound(const char* key, uint32_t record) const;
    std::string MakeKey(const uint8_t* bytes, bool& listed) const;

    Table* m_table;
    TagDefinition m_def;
    Expression m_key;
    Expression m_filter;
    bool m_hasFilter = false;
    size_t m_keyLength = 0;
    std::string m_keys; // KeyLength() bytes a record, in record order
    std::vector<uint8_t> m_listed; // 1 where the filter lets the record in
    std::vector<uint32_t> m_order; // records of the tag, in key order
};
